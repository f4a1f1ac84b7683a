// Screenshots of the dialogs on a real X server: the options dialog (each
// page), the save-as prompt, the existing-file prompt, the Ghostscript notice
// and a message box, at UI scale 1 and 2 in both themes. The pictures are
// kept under the build folder for a look by eye; the test checks the theme
// colours of the body and the button bar, that the icons and the help button
// draw something, and that Qt complained about no image it could not open.
//
// The test process's own application runs on the offscreen platform, so the
// grabs run in a child process of this executable, on a private Xvfb that
// the test starts and stops.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "Mintor/OptionsTesting.h"
#include "QZA/Common/Paths.h"
#include "QZA/Common/Theme.h"
#include "QZA/Common/ThemeImages.h"
#include "QZA/Common/UIScale.h"
#include "QZA/Dialogs/ExistingPDFDialog.h"
#include "QZA/Dialogs/GhostScriptDialog.h"
#include "QZA/Dialogs/JobFailureDialog.h"
#include "QZA/Dialogs/MainDialog.h"
#include "QZA/Dialogs/MessageDialog.h"
#include "QZA/Dialogs/PDFCreationOptionsDialog.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/OptionsTesting.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/PDFCreation/UIOptions.h"
#include "QZA/Widgets/ImageLabel.h"

extern char** environ;

namespace Vantrelle {
namespace QZA {
namespace {

// Set in the child process only: the grabs run there.
constexpr const char* ChildVariable = "VANTRELLE_DIALOG_SCREENSHOTS";

// A private X server on a display number it picks itself; stopped when this
// goes away.
class PrivateXServer
{
public:
    explicit PrivateXServer(const QString& program)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        // The server writes its display number to the pipe once it accepts
        // clients.
        const QByteArray displayFd = QByteArray::number(fds[1]);
        const QByteArray path = program.toLocal8Bit();
        char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>("-displayfd"),
                        const_cast<char*>(displayFd.constData()), const_cast<char*>("-screen"),
                        const_cast<char*>("0"), const_cast<char*>("3000x2400x24"), const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Keep the server's chatter out of the test's output.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            m_Pid = -1;
            close(fds[0]);
            return;
        }
        QByteArray number;
        char c = 0;
        for (;;) {
            const ssize_t got = read(fds[0], &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        bool ok = false;
        const int display = number.toInt(&ok);
        if (ok && display >= 0)
            m_Display = QStringLiteral(":%1").arg(display);
    }
    ~PrivateXServer()
    {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            int status = 0;
            while (waitpid(m_Pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", empty when the server did not come up.
    const QString& Display() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    QString m_Display;
};

TEST(DialogScreenshots, GrabbedOnAPrivateXServer)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    Testing::EnsureApplication();
    PrivateXServer server(xvfb);
    ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";

    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), server.Display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The X client libraries keep their connection data for the life of the
    // process; only their leaks would show in the child.
    QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!asan.isEmpty())
        asan += QLatin1Char(':');
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral("detect_leaks=0"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DialogScreenshotsUnderX.*"), QStringLiteral("--gtest_color=no")});
    ASSERT_TRUE(child.waitForStarted(60000));
    // Generous: the whole set of dialogs under the sanitizers on a busy
    // machine.
    const bool finished = child.waitForFinished(600000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!finished) {
        child.kill();
        child.waitForFinished(10000);
    }
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test")) && !output.contains(QStringLiteral("SKIPPED")))
        << output.toStdString();
}

// --- The child's side -------------------------------------------------------

// Qt's complaints about images it could not load, collected while installed.
class ImageWarnings
{
public:
    ImageWarnings()
    {
        Collected().clear();
        m_Previous = qInstallMessageHandler(&ImageWarnings::Handle);
    }
    ~ImageWarnings() { qInstallMessageHandler(m_Previous); }
    ImageWarnings(const ImageWarnings&) = delete;
    ImageWarnings& operator=(const ImageWarnings&) = delete;

    static QStringList& Collected()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        static const char* const signs[] = {"could not open", "cannot open", "missing image", "cannot read",
                                            "could not create", "qsvghandler", "could not load", "no such file"};
        const QString lower = message.toLower();
        for (const char* sign : signs) {
            if (lower.contains(QLatin1String(sign))) {
                Collected() << message;
                return;
            }
        }
    }

    QtMessageHandler m_Previous = nullptr;
};

class DialogScreenshotsUnderX : public Testing::OptionSetTest
{
protected:
    static void SetUpTestSuite()
    {
        if (!qEnvironmentVariableIsSet(ChildVariable))
            return;
        // The application of this process is made here, on the X server the
        // parent started, before anything makes an offscreen one.
        static int argc = 1;
        static char name[] = "QZADialogs_tests";
        static char* argv[] = {name, nullptr};
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(ChildVariable))
            GTEST_SKIP() << "runs in the child process of DialogScreenshots";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_SetUp = true;
        Testing::OptionSetTest::SetUp();
        InitThemeResources();
        Mintor::SetCredentialStore(&m_Store);
        ASSERT_TRUE(QDir().mkpath(m_Artifacts));
    }
    void TearDown() override
    {
        if (!m_SetUp)
            return;
        SetUIScaleFactor(1);
        Mintor::SetCredentialStore(nullptr);
        Testing::OptionSetTest::TearDown();
    }

    // Shows the window, waits for the X server to map it, and checks and
    // saves one grab after another: prepare() readies each grab and names
    // it.
    QImage Shoot(QWidget& window, const QString& name, UITheme theme, int scale)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << name.toStdString();
        const QString file =
            QStringLiteral("%1-%2-%3x.png")
                .arg(name, theme == UIThemeDark ? QStringLiteral("dark") : QStringLiteral("light"))
                .arg(scale);
        QApplication::processEvents();
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) {
            ADD_FAILURE() << "nothing grabbed of " << name.toStdString();
            return image;
        }
        EXPECT_TRUE(image.save(QDir(m_Artifacts).filePath(file))) << file.toStdString();

        const QColor body = GetThemeColor(theme, static_cast<ColorType>(7));
        const QColor bar = GetThemeColor(theme, static_cast<ColorType>(8));
        const int ratio = qRound(image.devicePixelRatio());
        const auto pixel = [&](int x, int y) { return QColor(image.pixel(x * ratio, y * ratio)).rgb(); };
        const int height = image.height() / ratio;
        const int barHeight = GetUIScaledSize(46);
        EXPECT_EQ(barHeight, 46 * scale);
        EXPECT_EQ(pixel(1, 1), body.rgb()) << file.toStdString();
        EXPECT_EQ(pixel(1, height - barHeight - 1), body.rgb()) << file.toStdString();
        EXPECT_EQ(pixel(1, height - barHeight), bar.rgb()) << file.toStdString();
        EXPECT_EQ(pixel(1, height - 1), bar.rgb()) << file.toStdString();

        // The help button, where there is one, draws its picture.
        if (QWidget* help = window.findChild<QWidget*>(QStringLiteral("help"))) {
            const QRect area(help->mapTo(&window, QPoint(0, 0)), help->size());
            EXPECT_EQ(area.width(), 26 * scale);
            EXPECT_TRUE(Differs(image, area, bar.rgb())) << "blank help button in " << file.toStdString();
        }
        return image;
    }

    // Whether any pixel in the area (in widget units) is not the colour.
    static bool Differs(const QImage& image, const QRect& area, QRgb colour)
    {
        const int ratio = qRound(image.devicePixelRatio());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (QColor(image.pixel(x * ratio, y * ratio)).rgb() != colour)
                    return true;
        return false;
    }

    // The X server's own copy of the mapped window shows the body colour
    // (drawn by the server once Qt has flushed; waited for, not timed).
    static void ExpectOnScreen(QWidget& window, const QColor& body)
    {
        QScreen* screen = window.windowHandle() != nullptr ? window.windowHandle()->screen() : nullptr;
        ASSERT_NE(screen, nullptr);
        QRgb seen = 0;
        for (int attempt = 0; attempt < 500; ++attempt) {
            const QImage shot = screen->grabWindow(window.winId(), 0, 0, 8, 8).toImage();
            if (!shot.isNull()) {
                seen = QColor(shot.pixel(2, 2)).rgb();
                if (seen == body.rgb())
                    break;
            }
            QTest::qWait(20);
        }
        EXPECT_EQ(seen, body.rgb()) << window.windowTitle().toStdString();
    }

    const QString m_Artifacts = QStringLiteral(VANTRELLE_SCREENSHOTS_DIR);
    Mintor::MemoryCredentialStore m_Store;
    bool m_SetUp = false;
};

TEST_F(DialogScreenshotsUnderX, EveryDialogAtBothScalesAndThemes)
{
    const UITheme saved = UIOptions::GetInstance()->GetUITheme();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
        UIOptions::GetInstance()->SetUITheme(theme);
        for (const int scale : {1, 2}) {
            SetUIScaleFactor(scale);
            ImageWarnings warnings;
            {
                MintorOptions options;
                PDFCreationOptions pdfOptions;
                PDFCreationOptionsDialog dialog(PDFCreationOptionsDialog::Appearance::Full, options, pdfOptions,
                                                nullptr);
                QTabWidget* tabs = dialog.findChild<QTabWidget*>();
                ASSERT_NE(tabs, nullptr);
                ASSERT_EQ(tabs->count(), 6);
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    QString title = tabs->tabText(i);
                    title.remove(QLatin1Char('&')).remove(QLatin1Char(' '));
                    Shoot(dialog, QStringLiteral("options-") + title, theme, scale);
                }
                ExpectOnScreen(dialog, GetThemeColor(theme, static_cast<ColorType>(7)));
            }
            {
                MintorOptions options;
                PDFCreationOptions pdfOptions;
                MainDialog dialog(files.filePath(QStringLiteral("out.pdf")), options, pdfOptions, nullptr);
                Shoot(dialog, QStringLiteral("save-as"), theme, scale);
                ExpectOnScreen(dialog, GetThemeColor(theme, static_cast<ColorType>(7)));
            }
            {
                ExistingPDFDialog dialog;
                Shoot(dialog, QStringLiteral("existing-file"), theme, scale);
            }
            {
                GhostScriptDialog dialog;
                Shoot(dialog, QStringLiteral("ghostscript"), theme, scale);
            }
            {
                JobFailureDialog box;
                box.AddFailure(QStringLiteral("The print job \"Quarterly\" (job 12) could not be converted.\n"
                                              "Ghostscript could not convert the job's data and stopped with an "
                                              "error (Mintor::ERR_PROC_FAILED: 1)."),
                               QStringLiteral("The print job \"Quarterly\" (job 12):\nCode:     "
                                              "Mintor::ERR_PROC_FAILED\nData#1:   1"));
                box.AddFailure(QStringLiteral("The print job \"Document\" (job 13) could not be converted.\n"
                                              "The PDF file could not be saved (QZA::ERR_FILE_SAVE)."),
                               QStringLiteral("The print job \"Document\" (job 13):\nCode:     QZA::ERR_FILE_SAVE"));
                Shoot(box, QStringLiteral("job-failures"), theme, scale);
                ExpectOnScreen(box, GetThemeColor(theme, static_cast<ColorType>(7)));
            }
            for (const int variant : {MessageDialog::Error, MessageDialog::Warning, MessageDialog::Information}) {
                MessageDialog box(variant, QString(), QStringLiteral("The file could not be written."), 0,
                                  MessageDialog::Yes | MessageDialog::No, MessageDialog::No, nullptr);
                const QImage image = Shoot(box, QStringLiteral("message-%1").arg(variant), theme, scale);
                // The box's icon draws its picture.
                auto* icon = box.findChild<ImageLabel*>();
                ASSERT_NE(icon, nullptr);
                EXPECT_TRUE(Differs(image, QRect(icon->mapTo(&box, QPoint(0, 0)), icon->size()),
                                    GetThemeColor(theme, static_cast<ColorType>(7)).rgb()))
                    << "blank icon of variant " << variant;
            }
            EXPECT_TRUE(ImageWarnings::Collected().isEmpty())
                << ImageWarnings::Collected().join(QLatin1Char('\n')).toStdString();
        }
    }
    UIOptions::GetInstance()->SetUITheme(saved);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
