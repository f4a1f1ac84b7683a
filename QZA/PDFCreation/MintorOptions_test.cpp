#include "QZA/PDFCreation/MintorOptions.h"

#include <sys/resource.h>

#include <csignal>

#include <QFileInfo>

#include <Poco/SAX/SAXException.h>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Mintor/ErrorCodes.h"
#include "Mintor/OptionsTesting.h"
#include "Mintor/SecurityHandlerFactory.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/Options.h"
#include "QZA/PDFCreation/OptionsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using MO = Mintor::Options;

std::string CodeOf(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.front().code;
}

// What an action failed with: "parser" for the XML parser's own exception,
// which a malformed file raises through the engine and the set unchanged,
// else the first code of its error list; empty when it did not fail.
template <typename Action>
std::string FailureOf(Action action)
{
    try {
        action();
    } catch (const Poco::XML::SAXParseException&) {
        return "parser";
    } catch (const Bastra::Errors& errors) {
        return errors.empty() ? std::string("(empty list)") : CodeOf(errors);
    }
    return std::string();
}

class QZAMintorOptions : public Testing::OptionSetTest
{
protected:
    void SetUp() override
    {
        Testing::OptionSetTest::SetUp();
        Mintor::SetCredentialStore(&m_Store);
    }
    void TearDown() override
    {
        Mintor::SetCredentialStore(nullptr);
        QFile::remove(FactoryPath());
        Testing::OptionSetTest::TearDown();
    }

    static QString FactoryPath() { return GetDataDirPath(true) + QLatin1String(MintorOptions::FileName); }
    QString DefaultPath() const { return UserFile(QLatin1String(MintorOptions::FileName)); }
    // The factory file the build ships, placed in this program's data folder.
    static void InstallFactoryFile()
    {
        ASSERT_TRUE(QDir().mkpath(GetDataDirPath(false)));
        QFile::remove(FactoryPath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTRELLE_DATA_DIR "/Options.Mintor.mintort"), FactoryPath()));
    }

    // A set with a value changed in every section.
    static MintorOptions Changed()
    {
        MintorOptions options;
        options.GetDocument().SetTitle(QStringLiteral("Zürich \U0001F600 <&>"));
        options.GetSecurity().SetSecurePDF(true);
        options.GetSecurity().SetPasswordOpen(QStringLiteral("öffnen"));
        options.GetSecurity().SetAllowPrint(false);
        options.GetPage().SetPaperSize(MO::Page::PaperCustom, 100, 200);
        options.GetPage().SetScale(50);
        options.GetCompression().GetColorImages().SetResolution(72);
        options.GetCompression().GetGreyscaleImages().SetQuality(MO::Compression::QualityHigh);
        options.GetCompression().GetMonochromeImages().SetCompression(MO::Compression::MonochromeImages::MonoFlate);
        options.GetFonts().SetUseNeverList(QStringLiteral("Courier;Times New Roman"));
        options.GetColor().SetColorModel(MO::Color::ColorModelGray);
        options.GetView().SetPageLayout(MO::View::LayoutTwoColumnRight);
        options.GetMisc().SetMergeAfterList(QStringLiteral("/a/b.pdf"));
        return options;
    }

    Mintor::MemoryCredentialStore m_Store;
};

TEST_F(QZAMintorOptions, RoundTripKeepsPasswordsOutOfTheFile)
{
    const MintorOptions saved = Changed();
    EXPECT_TRUE(m_Boxes.isEmpty()) << m_Boxes.join(QLatin1Char('\n')).toStdString();
    saved.SaveDefault();
    const QByteArray text = Read(DefaultPath());
    EXPECT_TRUE(text.contains("<Mintor")) << text.constData();
    EXPECT_FALSE(text.contains(QStringLiteral("öffnen").toUtf8()));
    EXPECT_EQ("öffnen", (m_Store.entries[{DefaultPath().toStdWString(), L"PasswordOpen"}]));

    MintorOptions loaded;
    EXPECT_FALSE(loaded.LoadDefault());
    EXPECT_TRUE(loaded == saved);
    EXPECT_EQ(QStringLiteral("Zürich \U0001F600 <&>"), loaded.GetDocument().GetTitle());
    EXPECT_EQ(QStringLiteral("öffnen"), loaded.GetSecurity().GetPasswordOpen());
    double width = 0;
    double height = 0;
    EXPECT_EQ(MO::Page::PaperCustom, loaded.GetPage().GetPaperSize(width, height));
    EXPECT_EQ(100, width);
    EXPECT_EQ(200, height);

    // Saving again replaces the file and leaves nothing else behind.
    MintorOptions other = saved;
    other.GetSecurity().SetPasswordOpen(QString());
    other.GetView().SetZoomPercentage(250);
    other.SaveDefault();
    loaded.LoadDefault();
    EXPECT_EQ(250, loaded.GetView().GetZoomPercentage());
    EXPECT_TRUE(loaded.GetSecurity().GetPasswordOpen().isEmpty());
    EXPECT_EQ(0u, m_Store.entries.count({DefaultPath().toStdWString(), L"PasswordOpen"}));
    EXPECT_EQ(QStringList{QLatin1String(MintorOptions::FileName)}, Entries(m_Home.UserDataDirPath()));
    EXPECT_TRUE(m_Boxes.isEmpty()) << m_Boxes.join(QLatin1Char('\n')).toStdString();
}

// "Secure PDF" survives a store that cannot give the passwords, and every
// copy of the set (a job's) knows which ones it lacks; a password the store
// does not take is an error once the file is written, and known as not kept.
TEST_F(QZAMintorOptions, PasswordsTheStoreCannotGiveOrTake)
{
    MintorOptions saved = Changed();
    saved.GetSecurity().SetPasswordChange(QStringLiteral("owner"));
    saved.SaveDefault();
    m_Store.entries.clear();

    MintorOptions loaded;
    EXPECT_FALSE(loaded.LoadDefault());
    EXPECT_TRUE(loaded.GetSecurity().GetSecurePDF());
    EXPECT_TRUE(loaded.GetSecurity().GetPasswordOpen().isEmpty());
    EXPECT_EQ(MO::Security::KeepingUnreadable, loaded.GetSecurity().GetPasswordOpenKeeping());
    EXPECT_EQ(MO::Security::KeepingUnreadable, loaded.GetSecurity().GetPasswordChangeKeeping());
    const MintorOptions job(loaded);
    EXPECT_EQ(Mintor::GetErrorCodeString(Mintor::ERR_ENCRYPT),
              CodeOf(Bastra::CaughtErrors([&] { Mintor::CheckPasswordsReadable(job.GetOptions()); })));

    m_Store.refuseStores = true;
    MintorOptions typed = loaded;
    typed.GetSecurity().SetPasswordOpen(QStringLiteral("new"));
    EXPECT_EQ(Mintor::GetErrorCodeString(Mintor::ERR_FILE_SAVE),
              CodeOf(Bastra::CaughtErrors([&] { typed.SaveDefault(); })));
    EXPECT_EQ(MO::Security::KeepingRefused, typed.GetSecurity().GetPasswordOpenKeeping());
    EXPECT_EQ(MO::Security::KeepingUnreadable, typed.GetSecurity().GetPasswordChangeKeeping());
    EXPECT_FALSE(Read(DefaultPath()).contains("new"));
    MintorOptions reread;
    reread.LoadDefault();
    EXPECT_TRUE(reread.GetSecurity().GetSecurePDF());
    EXPECT_EQ(MO::Security::KeepingUnreadable, reread.GetSecurity().GetPasswordOpenKeeping());
    EXPECT_TRUE(m_Boxes.isEmpty()) << m_Boxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(QZAMintorOptions, FactoryFileResetAndDamagedUserFile)
{
    double width = 0;
    double height = 0;
    // The shipped factory file is what the engine writes for its defaults.
    InstallFactoryFile();
    const QString written = UserFile(QStringLiteral("defaults.mintort"));
    MintorOptions().SaveTo(written);
    EXPECT_EQ(Read(written), Read(FactoryPath()));
    MintorOptions defaults;
    defaults.LoadFrom(written);
    ASSERT_TRUE(QFile::remove(written));

    MintorOptions options = Changed();
    options.Reset();
    EXPECT_TRUE(options == defaults);
    EXPECT_EQ(MO::Page::PaperLetter, options.GetOptions().GetPage().GetPaperSize(width, height));
    EXPECT_EQ(216, width);
    EXPECT_EQ(279, height);

    options = Changed();
    EXPECT_TRUE(options.LoadDefault());
    EXPECT_TRUE(options == defaults);

    // A damaged user file fails the load: the factory options (encryption
    // off among them) never stand in for what the user chose, and the file
    // stays as it is.
    const MintorOptions saved = Changed();
    saved.SaveDefault();
    const QByteArray whole = Read(DefaultPath());
    const struct
    {
        QByteArray bytes;
        bool malformed;
    } cases[] = {{whole.left(whole.size() / 2), true},
                 {QByteArray(), true},
                 {"<Mintor Version=\"9.9\"/>", false},
                 {"<Other/>", false},
                 {QByteArray(QZA::Options::MaxFileSize + 1, '<'), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.left(40).constData());
        Write(DefaultPath(), c.bytes);
        options = Changed();
        const std::string failure = FailureOf([&] { options.LoadDefault(); });
        EXPECT_FALSE(failure.empty());
        EXPECT_EQ(c.malformed, failure == "parser") << failure;
        EXPECT_TRUE(options == Changed());
        EXPECT_EQ(c.bytes, Read(DefaultPath()));
    }

    // Without a factory file there is nothing to fall back on.
    ASSERT_TRUE(QFile::remove(FactoryPath()));
    ASSERT_TRUE(QFile::remove(DefaultPath()));
    const Bastra::Errors missing = Bastra::ExpectErrors([&] { options.LoadDefault(); });
    EXPECT_EQ(GetErrorCodeString(ERR_MISSING_RESOURCE), CodeOf(missing));
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(std::list<std::wstring>{FactoryPath().toStdWString()}, missing.front().data);
    EXPECT_EQ(GetErrorCodeString(ERR_MISSING_RESOURCE), CodeOf(Bastra::ExpectErrors([&] { options.Reset(); })));
    EXPECT_TRUE(m_Boxes.isEmpty());
}

TEST_F(QZAMintorOptions, FailedLoadsAndSavesChangeNothing)
{
    MintorOptions options = Changed();
    const MintorOptions before = options;
    const Bastra::Errors absent = Bastra::ExpectErrors([&] { options.LoadFrom(DefaultPath()); });
    EXPECT_EQ(GetErrorCodeString(ERR_FILE_OPEN), CodeOf(absent));
    ASSERT_FALSE(absent.empty());
    EXPECT_EQ(std::list<std::wstring>{DefaultPath().toStdWString()}, absent.front().data);
    EXPECT_TRUE(options == before);

    // A damaged or foreign file leaves every option as it was.
    MintorOptions().SaveTo(DefaultPath());
    const QByteArray whole = Read(DefaultPath());
    const QByteArray damaged[] = {whole.left(whole.size() - 20), "<Mintor Version=\"5.0\"/>",
                                  "<QZA><Options/></QZA>"};
    for (const QByteArray& bytes : damaged) {
        Write(DefaultPath(), bytes);
        EXPECT_FALSE(FailureOf([&] { options.LoadFrom(DefaultPath()); }).empty()) << bytes.constData();
        EXPECT_TRUE(options == before) << bytes.constData();
    }

    // A failed save keeps the old file (a size limit stops root as well).
    MintorOptions().SaveTo(DefaultPath());
    const QByteArray old = Read(DefaultPath());
    const int code = RunInChild([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {64, 64};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        const Bastra::Errors errors = Bastra::CaughtErrors([] { Changed().SaveDefault(); });
        return errors.Has(GetErrorCodeString(ERR_FILE_SAVE)) ? 0 : 3;
    });
    EXPECT_EQ(0, code);
    EXPECT_EQ(old, Read(DefaultPath()));
    EXPECT_EQ(QStringList{QLatin1String(MintorOptions::FileName)}, Entries(m_Home.UserDataDirPath()));
    // An empty path: the engine's refusal for the save, a missing file for
    // the load.
    EXPECT_EQ(Mintor::GetErrorCodeString(Mintor::ERR_WRONG_PARAM),
              CodeOf(Bastra::ExpectErrors([&] { options.SaveTo(QString()); })));
    const Bastra::Errors noName = Bastra::ExpectErrors([&] { options.LoadFrom(QString()); });
    EXPECT_EQ(GetErrorCodeString(ERR_FILE_OPEN), CodeOf(noName));
    ASSERT_FALSE(noName.empty());
    EXPECT_EQ(std::list<std::wstring>{std::wstring()}, noName.front().data);
    EXPECT_TRUE(options == before);
}

TEST_F(QZAMintorOptions, RejectedValuesShowOneBoxAndKeepTheOldValue)
{
    MintorOptions options;
    MintorOptions::Compression::ColorImages& color = options.GetCompression().GetColorImages();
    color.SetResolution(300);
    color.SetResolution(MO::Compression::PDF_IMG_RES_MAX + 1);
    ASSERT_EQ(1, m_Boxes.size());
    EXPECT_TRUE(m_Boxes.front().contains(QLatin1String(Mintor::GetErrorCodeString(Mintor::ERR_WRONG_PARAM))))
        << m_Boxes.front().toStdString();
    EXPECT_EQ(300, color.GetResolution());
    // The caller goes on with its next setter.
    options.GetCompression().GetGreyscaleImages().SetResolution(200);
    EXPECT_EQ(200, options.GetCompression().GetGreyscaleImages().GetResolution());
    EXPECT_EQ(1, m_Boxes.size());

    struct Row
    {
        std::function<void()> set;
        std::function<bool()> kept;
    };
    const Row rows[] = {
        {[&] { options.GetView().SetZoomPercentage(-1); }, [&] { return options.GetView().GetZoomPercentage() == 100; }},
        {[&] { options.GetPage().SetScale(0); }, [&] { return options.GetPage().GetScale() == 100; }},
        {[&] { options.GetFonts().SetPercentage(101); }, [&] { return options.GetFonts().GetPercentage() == 100; }},
        {[&] { options.GetColor().SetColorModel(MO::Color::ColorModel(9)); },
         [&] { return options.GetColor().GetColorModel() == MO::Color::ColorModelRGB; }},
        {[&] { options.GetPage().SetPaperSize(MO::Page::PaperCustom, 0, 10); },
         [&] {
             double w = 0, h = 0;
             return options.GetPage().GetPaperSize(w, h) == MO::Page::PaperLetter;
         }},
    };
    for (const Row& row : rows) {
        m_Boxes.clear();
        row.set();
        EXPECT_EQ(1, m_Boxes.size());
        EXPECT_TRUE(row.kept());
    }
}

TEST_F(QZAMintorOptions, PasswordsAreUtf8Bytes)
{
    MintorOptions options;
    MintorOptions::Security& security = options.GetSecurity();
    const QString sixteen(16, QChar(0x00E9)); // 32 bytes in UTF-8
    security.SetPasswordOpen(sixteen);
    EXPECT_TRUE(m_Boxes.isEmpty());
    EXPECT_EQ(sixteen, security.GetPasswordOpen());
    EXPECT_EQ(sixteen.toUtf8().toStdString(), options.GetOptions().GetSecurity().GetPasswordOpen());

    // Seventeen characters are 34 bytes, over the engine's limit.
    security.SetPasswordOpen(QString(17, QChar(0x00E9)));
    EXPECT_EQ(1, m_Boxes.size());
    EXPECT_EQ(sixteen, security.GetPasswordOpen());
    // The euro sign holds a byte the engine refuses.
    m_Boxes.clear();
    security.SetPasswordChange(QStringLiteral("a\u20ACb"));
    EXPECT_EQ(1, m_Boxes.size());
    EXPECT_TRUE(security.GetPasswordChange().isEmpty());
    // No box ever shows a password.
    for (const QString& box : m_Boxes)
        EXPECT_FALSE(box.contains(QStringLiteral("\u20AC")));
}

// The engine stores 1 x 1 in place of the custom dimensions whenever the
// size is a named one; the dimensions a file held are written back while the
// options still hold such a size, also from copies, and a custom size that
// was set is written as set.
TEST_F(QZAMintorOptions, PaperDimensionsOfANamedSizeAreWrittenBackAsRead)
{
    const auto dimensions = [](const QString& path) {
        const QByteArray text = Read(path);
        const auto value = [&text](const char* name) {
            const QByteArray open = QByteArray("<") + name + ">";
            const int from = text.indexOf(open) + open.size();
            return QString::fromUtf8(text.mid(from, text.indexOf('<', from) - from));
        };
        return value("PaperWidth") + "x" + value("PaperHeight");
    };
    const QString source = UserFile(QStringLiteral("source.mintort"));
    MintorOptions custom;
    custom.GetPage().SetPaperSize(MO::Page::PaperCustom, 123.5, 456);
    custom.SaveTo(source);
    QByteArray text = Read(source);
    text.replace("<PaperSize>0</PaperSize>", "<PaperSize>204</PaperSize>");
    Write(source, text);

    MintorOptions loaded;
    loaded.LoadFrom(source);
    EXPECT_EQ(loaded.GetOptions().GetPage().GetPaperWidth(), 1.0);
    const QString written = UserFile(QStringLiteral("written.mintort"));
    loaded.SaveTo(written);
    EXPECT_EQ(dimensions(written), "123.5x456");
    MintorOptions copy(loaded);
    MintorOptions assigned;
    assigned = copy;
    assigned.SaveTo(written);
    EXPECT_EQ(dimensions(written), "123.5x456");

    assigned.GetPage().SetPaperSize(MO::Page::PaperCustom, 100, 200);
    assigned.SaveTo(written);
    EXPECT_EQ(dimensions(written), "100x200");
    // A fresh set has nothing read: the engine's own values.
    MintorOptions().SaveTo(written);
    EXPECT_EQ(dimensions(written), "216x279");
    EXPECT_TRUE(m_Boxes.isEmpty());
}

TEST_F(QZAMintorOptions, CopiesAssignmentAndEquality)
{
    MintorOptions source = Changed();
    MintorOptions target;
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(QLatin1String(MintorOptions::FileName), target.GetFileName());
    // The target's facades still work on the target's own options.
    source.GetDocument().SetTitle(QStringLiteral("later"));
    EXPECT_NE(QStringLiteral("later"), target.GetDocument().GetTitle());
    target.GetView().SetPageNumber(9);
    EXPECT_EQ(9, target.GetOptions().GetView().GetPageNumber());
    EXPECT_EQ(1, source.GetOptions().GetView().GetPageNumber());

    const MintorOptions copy(source);
    EXPECT_TRUE(copy == source);
    source.GetMisc().SetRetainComments(true);
    EXPECT_FALSE(copy.GetMisc().GetRetainComments());
    EXPECT_TRUE(copy != source);
    EXPECT_EQ(&copy.GetOptions().GetMisc(), &copy.GetOptions().GetMisc());

    MintorOptions moved;
    moved = MintorOptions(copy);
    EXPECT_TRUE(moved == copy);
    EXPECT_EQ(MintorOptions::GetInstance(), MintorOptions::GetInstance());
    EXPECT_TRUE(m_Boxes.isEmpty());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
