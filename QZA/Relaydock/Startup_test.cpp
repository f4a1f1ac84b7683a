#include "QZA/Relaydock/Startup.h"

#include <unistd.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "Bastra/Initialization.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Mintor/Engine.h"
#include "Mintor/FileCredentialStore.h"
#include "Mintor/PortMon/DirectoryWatcher.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/CreationTesting.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PrintingJobSecurityRequest.h"
#include "QZA/Relaydock/HeadlessOptions.h"
#include "QZA/Relaydock/MainController.h"
#include "QZA/Relaydock/ControllerTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Testing::PrepareHeadlessQt();
        PrintingJobSecurityRequest::Reset();
        ASSERT_TRUE(m_spool.isValid());
        Testing::CopyFactoryCreationOptions(m_home);
        m_settings.watchDir = (m_spool.path() + QStringLiteral("/")).toStdString();
        m_previousError = SetErrorDialogPresenter([this](const QString& text, QWidget*) { m_errors << text; });
    }
    void TearDown() override
    {
        SetErrorDialogPresenter(m_previousError);
        PrintingJobSecurityRequest::Reset();
    }

    // Runs the program; the log takes standard output while it runs, and the
    // test's output comes back afterwards.
    int Run()
    {
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        static char name[] = "Relaydock";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        const int code = RunRelaydock(argc, argv, m_settings);
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        return code;
    }
    QString Log() const
    {
        QFile file(m_home.UserDataDirPath() + QStringLiteral("/Relaydock.log"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    static void ExpectNothingStarted()
    {
        EXPECT_FALSE(Mintor::IsInitialized());
        EXPECT_FALSE(Folvex::DAL::IsInitialized());
        EXPECT_FALSE(Bastra::IsInitialized());
    }

    Testing::TempHome m_home;
    QTemporaryDir m_spool;
    StartupSettings m_settings;
    QStringList m_errors;
    ErrorDialogPresenter m_previousError;
    bool m_started = false;
};

TEST_F(StartupTest, RunsUntilQuitAndLeavesNoThreadBehind)
{
    const int threadsBefore = Testing::ThreadCount();
    m_settings.started = [this](MainController& controller) {
        m_started = true;
        EXPECT_NE(controller.GetMessageListener(), nullptr);
        EXPECT_TRUE(Mintor::IsInitialized());
        QTimer::singleShot(0, &controller, [&controller] { controller.Quit(true); });
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(m_started);
    EXPECT_TRUE(m_errors.isEmpty());
    ExpectNothingStarted();
    EXPECT_EQ(Testing::ThreadCountSettledAt(threadsBefore), threadsBefore);

    const QString log = Log();
    const char* stages[] = {"Initialing Bastra...",        "Loading options...",          "Initialing libraries...",
                            "Initialing Folvex...",        "Initialing Mintor...",        "Uninitialing Mintor...",
                            "Uninitialing Folvex...",      "Uninitialing file system...", "Uninitialing Bastra...",
                            "Uninitialing the rest..."};
    int from = 0;
    for (const char* stage : stages) {
        const int at = log.indexOf(QStringLiteral("---------------------------------------- ") + QLatin1String(stage), from);
        EXPECT_GE(at, 0) << stage;
        if (at >= 0)
            from = at;
    }
}

// Told so, the program keeps the option files' passwords in the user's own
// file while it runs (the options are loaded through it), and hands the
// store back at the end.
TEST_F(StartupTest, PasswordsInAFileUseTheUsersPasswordFile)
{
    m_settings.passwordsInFile = true;
    std::wstring used;
    m_settings.loadCreationOptions = [&used] {
        if (auto* file = dynamic_cast<Mintor::FileCredentialStore*>(&Mintor::GetCredentialStore()))
            used = file->GetPath();
    };
    m_settings.started = [](MainController& controller) {
        QTimer::singleShot(0, &controller, [&controller] { controller.Quit(true); });
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(m_errors.isEmpty());
    EXPECT_EQ(QString::fromStdWString(used),
              m_home.UserDataDirPath() + QLatin1Char('/') + QLatin1String(MintorOptions::PasswordFileName));
    EXPECT_EQ(dynamic_cast<Mintor::FileCredentialStore*>(&Mintor::GetCredentialStore()), nullptr);
}

TEST_F(StartupTest, FailingLibraryStartRollsBackWhatStarted)
{
    struct Case
    {
        bool failFolvex;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {false,
         {QStringLiteral("Uninitialing Folvex..."), QStringLiteral("Uninitialing file system..."),
          QStringLiteral("Uninitialing Bastra...")},
         {QStringLiteral("Uninitialing Mintor...")}},
        {true,
         {QStringLiteral("Uninitialing file system..."), QStringLiteral("Uninitialing Bastra...")},
         {QStringLiteral("Uninitialing Mintor..."), QStringLiteral("Uninitialing Folvex...")}},
    };
    for (const Case& c : cases) {
        QFile::remove(m_home.UserDataDirPath() + QStringLiteral("/Relaydock.log"));
        m_settings = StartupSettings();
        m_settings.watchDir = (m_spool.path() + QStringLiteral("/")).toStdString();
        m_settings.started = [this](MainController&) { m_started = true; };
        const auto failing = [](auto&&...) { return Bastra::Errors(QZA_ERROR(ERR_NOT_INITIALIZED)); };
        if (c.failFolvex)
            m_settings.initializeFolvex = failing;
        else
            m_settings.initializeMintor = failing;

        EXPECT_EQ(Run(), 0);
        EXPECT_FALSE(m_started);
        ExpectNothingStarted();
        const QString log = Log();
        EXPECT_TRUE(log.contains(QLatin1String(GetErrorCodeString(ERR_NOT_INITIALIZED))));
        for (const QString& line : c.present)
            EXPECT_TRUE(log.contains(line)) << line.toStdString();
        for (const QString& line : c.absent)
            EXPECT_FALSE(log.contains(line)) << line.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Uninitialing the rest...")));
    }
}

// A user's creation options that cannot be read stop the start with one box;
// the factory options (encryption off among them) never convert a job in
// their place. The file is kept aside with its bytes, so that the next start
// goes on with the factory options and nothing overwrites it.
TEST_F(StartupTest, DamagedUserCreationOptionsStopTheStartAndAreKeptAside)
{
    const QString path = m_home.UserDataDirPath() + QLatin1Char('/') + QLatin1String(MintorOptions::FileName);
    QFile factory(path);
    ASSERT_TRUE(factory.open(QIODevice::ReadOnly));
    const QByteArray whole = factory.readAll();
    factory.close();
    const QByteArray cases[] = {whole.left(whole.size() / 2), QByteArray(), "<Other/>"};
    int round = 0;
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(40).constData());
        ++round;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        m_errors.clear();
        m_started = false;
        m_settings.started = [this](MainController&) { m_started = true; };

        EXPECT_EQ(Run(), 0);
        EXPECT_FALSE(m_started);
        ExpectNothingStarted();
        ASSERT_EQ(m_errors.size(), 1);
        const QString aside = path + QStringLiteral(".damaged") +
                              (round == 1 ? QString() : QStringLiteral("-%1").arg(round));
        const QString text = m_errors[0];
        const int message = text.indexOf(QStringLiteral(
            "One of the application components is missing or corrupted (Options.Mintor.mintort)."));
        EXPECT_GE(message, 0) << text.toStdString();
        EXPECT_GT(text.indexOf(QStringLiteral("The damaged file is kept as \"%1\".").arg(aside)), message)
            << text.toStdString();
        // A malformed file's box says where the parser stopped.
        if (round <= 2)
            EXPECT_GT(text.indexOf(QStringLiteral(" column ")), message) << text.toStdString();
        EXPECT_FALSE(QFile::exists(path));
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << aside.toStdString();
        EXPECT_EQ(kept.readAll(), bytes);
    }

    // The next start goes on with the factory options.
    m_errors.clear();
    m_settings.started = [this](MainController& controller) {
        m_started = true;
        QTimer::singleShot(0, &controller, [&controller] { controller.Quit(true); });
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(m_started);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StartupTest, UnloadableCreationOptionsAreShownAndStopTheStart)
{
    // Whatever the load fails with comes after the message, in the same box.
    m_settings.loadCreationOptions = [] { QZA_THROW(ERR_WRONG_FORMAT, L"Options.Mintor.mintort"); };
    m_settings.started = [this](MainController&) { m_started = true; };

    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(m_started);
    ASSERT_EQ(m_errors.size(), 1);
    // One box: the message first, then the load's own errors.
    const QString text = m_errors[0];
    const int message = text.indexOf(QStringLiteral(
        "One of the application components is missing or corrupted (Options.Mintor.mintort)."));
    const int cause = text.indexOf(QLatin1String(GetErrorCodeString(ERR_WRONG_FORMAT)));
    EXPECT_GE(message, 0);
    EXPECT_GT(cause, message);
    EXPECT_TRUE(text.contains(QLatin1String(GetErrorCodeString(ERR_MISSING_RESOURCE))));
    ExpectNothingStarted();
    EXPECT_TRUE(Log().contains(QStringLiteral("Uninitialing Mintor...")));
}

// The style sheet's families come with the program: registered from the data
// folder at start-up, not found on the desktop by chance.
TEST_F(StartupTest, RegistersTheInterfaceFontsFromTheDataFolder)
{
    QStringList registered;
    QStringList known;
    m_settings.started = [&](MainController& controller) {
        // Application fonts have small ids; an id never used gives nothing.
        for (int id = 0; id < 256; ++id)
            registered << QFontDatabase::applicationFontFamilies(id);
        known = QFontDatabase().families();
        QTimer::singleShot(0, &controller, [&controller] { controller.Quit(true); });
    };
    EXPECT_EQ(Run(), 0);
    for (const char* family : {"Open Sans", "Roboto Condensed"}) {
        EXPECT_TRUE(registered.contains(QLatin1String(family))) << family;
        EXPECT_TRUE(known.contains(QLatin1String(family))) << family;
    }
    EXPECT_FALSE(Log().contains(QStringLiteral("Cannot register the interface font")));
}

// A job that fails in the running program is logged by its title, its job
// number and the reason, and shown in the job-failure box; its spool file
// goes.
TEST_F(StartupTest, AFailedJobIsLoggedByTitleAndReason)
{
    const std::string user = Mintor::PortMon::DirectoryWatcher(nullptr, m_settings.watchDir, 1).GetUserName();
    if (user.empty())
        GTEST_SKIP() << "the test's user has no entry in the user database";
    // Results without a prompt, as on a machine without a display.
    ASSERT_TRUE(WriteHeadlessCreationOptions(m_spool.path() + QStringLiteral("/out")));
    const QString spool = m_spool.path() + QStringLiteral("/%1_7.ps").arg(QString::fromStdString(user));
    const int fd = ::open(spool.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL, 0200);
    ASSERT_GE(fd, 0);
    ::close(fd);
    Testing::WriteBrokenPostScriptJob(spool);
    // The title on the second line, as the backend writes it.
    QFile file(spool);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    bytes.insert(bytes.indexOf('\n') + 1, "%%Vorix: Quarterly\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ::chmod(spool.toLocal8Bit().constData(), 0600);

    QStringList shown;
    const JobFailurePresenter saved = SetJobFailurePresenter(
        [&shown](const QString& text, const QString& details) { shown << text << details; });
    int ticks = 0;
    m_settings.started = [&](MainController& controller) {
        // Quits once the failure is shown, or after a generous while.
        auto* poll = new QTimer(&controller);
        QObject::connect(poll, &QTimer::timeout, &controller, [&controller, &shown, &ticks, poll] {
            if (!shown.isEmpty() || ++ticks > 1200) {
                poll->stop();
                controller.Quit(true);
            }
        });
        poll->start(100);
    };
    EXPECT_EQ(Run(), 0);
    SetJobFailurePresenter(saved);

    const QString expected = QStringLiteral(
        "The print job \"Quarterly\" (job 7) could not be converted.\nGhostscript could not convert the job's data "
        "and stopped with an error (Mintor::ERR_PROC_FAILED: 1).");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], expected);
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("The print job \"Quarterly\" (job 7):\n")));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Mintor::ERR_PROC_FAILED")));
    QString oneLine = expected;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_TRUE(Log().contains(oneLine));
    EXPECT_FALSE(QFile::exists(spool));
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

// Each run of the program makes and destroys an application object, whose
// offscreen screen Qt never frees (the leak is suppressed by the plugin's
// name, which only a full unwind of the allocation shows).
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
