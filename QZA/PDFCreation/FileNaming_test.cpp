/*
 * Checks the naming rules with tables of titles and expected names, and the numbering and the
 * claims with paths in a temporary folder. The tables cover stems, cleaning, default names and the
 * byte limit; the fixture tests then create files or claims and look at which number comes next.
 * One test races threads for a single path, and the last one replaces the error presenter to see
 * what would be shown and over which widget.
 */
#include "QZA/PDFCreation/FileNaming.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "QZA/Common/ErrorDialog.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Gives failed comparisons a readable text, and the long-title test the length in bytes.
std::string UTF8(const std::wstring& text)
{
    return QString::fromStdWString(text).toStdString();
}

std::wstring Wide(const QString& text)
{
    return text.toStdWString();
}

TEST(FileNaming, FileStemName)
{
    // In ".." the last dot is the second character, so the stem is "."; this is why IsUsableTitle
    // has to refuse a stem of "." as well.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"Quarterly report.docx", L"Quarterly report"},
        {L"archive.tar.gz", L"archive.tar"},
        {L"dir.old/file", L"file"},
        {L"folder\\x.txt", L"folder\\x"},
        {L"notes/a:b.txt", L"a:b"},
        {L".profile", L""},
        {L"", L""},
        {L"..", L"."},
        {L"../../etc/passwd", L"passwd"},
        {L"a/", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UTF8(GetFileStemName(c.first)), UTF8(c.second)) << UTF8(c.first);
}

TEST(FileNaming, RemoveInvalidFileNameChars)
{
    // "Con", "COM10" and "LPT0" stay as they are because reserved names match exactly and their
    // digits run from 1 to 9. The name with a null character is built from a count, since a plain
    // literal would end at the null.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"Con", L"Con"},
        {L"COM10", L"COM10"},
        {L"LPT0", L"LPT0"},
        {L"aux", L"Document"},
        {L"LPT9", L"Document"},
        {L"com1", L"Document"},
        {L"a:b/c", L"a_b_c"},
        {L"?", L"_"},
        {L"\"*<>|\\", L"______"},
        {L"", L"Document"},
        // A title must not name the folder or its parent.
        {L".", L"Document"},
        {L"..", L"Document"},
        {L"...", L"..."},
        // Control characters would spoil the name in every listing.
        {L"a\nb\tc\rd", L"a_b_c_d"},
        {std::wstring(L"x\x7f" L"y\x85z"), L"x_y_z"},
        {std::wstring(1, L'\0') + L"n", L"_n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UTF8(RemoveInvalidFileNameChars(c.first)), UTF8(c.second)) << UTF8(c.first);
}

TEST(FileNaming, DefaultOutputFileName)
{
    // Folders in a title never reach the result: "../../../etc/cron.d/job" leaves "job". U+3000 is
    // a blank as well, so a stem made of it and a tab falls back to the default name.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"Quarterly report.docx", L"Quarterly report.pdf"},
        {L"notes/a:b.txt", L"a_b.pdf"},
        {L"CON", L"Document.pdf"},
        {L".profile", L"Document.pdf"},
        {L"", L"Document.pdf"},
        {L"..", L"Document.pdf"},
        {L"../../../etc/cron.d/job", L"job.pdf"},
        {L"Line one\nLine two.txt", L"Line one_Line two.pdf"},
        {L"\u00c9t\u00e9 \U0001F600.txt", L"\u00c9t\u00e9 \U0001F600.pdf"},
        // Nothing left to name the file with: the default name.
        {L"   ", L"Document.pdf"},
        {L" \t\u3000.txt", L"Document.pdf"},
        {L"???", L"Document.pdf"},
        {L"<*>|.doc", L"Document.pdf"},
        {L"\x01\x02", L"Document.pdf"},
        {L"a?", L"a_.pdf"},
        {L" x ", L" x .pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UTF8(GetDefaultOutputFileName(c.first)), UTF8(c.second)) << UTF8(c.first);
}

// The name a job goes by agrees with its file name: the title itself when
// it can name a file, else the default name.
TEST(FileNaming, JobDocumentName)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"Quarterly report.docx", L"Quarterly report.docx"},
        {L"a?", L"a?"},
        {L"", L"Document"},
        {L"  ", L"Document"},
        {L"???", L"Document"},
        {L"notes/", L"Document"},
        {L".profile", L"Document"},
        {L"CON", L"Document"},
        {L"..", L"Document"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UTF8(GetJobDocumentName(c.first)), UTF8(c.second)) << UTF8(c.first);
        // In this table a title comes back unchanged exactly when it is usable, so comparing the
        // two columns gives the expected answer.
        EXPECT_EQ(IsUsableTitle(c.first), c.first == c.second) << UTF8(c.first);
        if (!IsUsableTitle(c.first))
            EXPECT_EQ(UTF8(GetDefaultOutputFileName(c.first)), "Document.pdf") << UTF8(c.first);
    }
}

// Long titles are cut to what one file name may hold, between characters.
TEST(FileNaming, LongTitlesFitOneFileName)
{
    // They take 400, 400, 300, 400 and 401 bytes, so each one has to be cut. The leading "x"
    // shifts the 4-byte characters, so that the cut falls at another offset.
    const std::vector<std::wstring> titles = {
        std::wstring(400, L'a'),
        std::wstring(200, L'\u00e9'),      // 2 bytes each
        std::wstring(100, L'\u20ac'),      // 3 bytes each
        std::wstring(100, L'\U0001F600'),  // 4 bytes each
        L"x" + std::wstring(100, L'\U0001F600'),
    };
    for (const auto& title : titles) {
        const std::wstring name = GetDefaultOutputFileName(title + L".txt");
        const std::string bytes = UTF8(name);
        EXPECT_LE(bytes.size(), MaxFileNameBytes);
        // The extension leaves 251 bytes for the name. 62 characters of 4 bytes take 248, which
        // makes 252 with ".pdf"; a 63rd would not fit. Anything at or below 247 would mean that a
        // character was dropped needlessly.
        EXPECT_GT(bytes.size(), MaxFileNameBytes - 4 - 4) << "cut more than one character";
        EXPECT_EQ(name.substr(name.size() - 4), L".pdf");
        // Valid UTF-8: a round trip gives the same text.
        EXPECT_EQ(QString::fromUtf8(bytes.c_str()).toStdWString(), name);
        // Without an extension the name may use all 255 bytes.
        EXPECT_LE(UTF8(RemoveInvalidFileNameChars(title)).size(), MaxFileNameBytes);
    }

    // A file of that name can be made.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Puts the limit to the file system itself and not just to the constant.
    const std::wstring path = Wide(dir.path()) + L"/" + GetDefaultOutputFileName(std::wstring(100, L'\U0001F600'));
    QFile file(QString::fromStdWString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
}

// Gives each test a folder of its own, which is removed with the fixture, so numbers taken in one
// test do not affect another.
class AutoFileNameTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::wstring Path(const QString& name) const { return Wide(m_dir.path() + "/" + name); }
    // Makes an empty file, which is enough for a name to count as taken. A failed assertion here
    // leaves this helper but does not stop the test that called it.
    void Touch(const QString& name) const
    {
        QFile file(m_dir.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
};

TEST_F(AutoFileNameTest, FirstFreeNumber)
{
    Touch("Report.pdf");
    std::wstring path = Path("Report.pdf");
    Bastra::Errors errors;
    ASSERT_TRUE(GetAutoFileName(path, errors));
    EXPECT_EQ(path, Path("Report (0).pdf"));

    Touch("Report (0).pdf");
    Touch("Report (1).pdf");
    path = Path("Report.pdf");
    ASSERT_TRUE(GetAutoFileName(path, errors));
    EXPECT_EQ(path, Path("Report (2).pdf"));

    // No "a.b.pdf" exists, yet the result is numbered: the function does not try the path as
    // given, so callers ask first whether it is taken. Only the last dot starts the extension.
    path = Path("a.b.pdf");
    ASSERT_TRUE(GetAutoFileName(path, errors));
    EXPECT_EQ(path, Path("a.b (0).pdf"));

    // An empty name before the dot is allowed; the number then stands alone.
    path = Path(".pdf");
    ASSERT_TRUE(GetAutoFileName(path, errors));
    EXPECT_EQ(path, Path(" (0).pdf"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(AutoFileNameTest, NoExtension)
{
    // The first two have a dot in a folder name, once with each kind of separator, and it must not
    // be taken for the start of an extension.
    for (const std::wstring& original : {std::wstring(L"/x/y.z/report"), std::wstring(L"C:\\y.z\\report"),
                                        std::wstring(L"report")}) {
        std::wstring path = original;
        Bastra::Errors errors;
        EXPECT_FALSE(GetAutoFileName(path, errors));
        EXPECT_EQ(path, original);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, GetErrorCodeString(ERR_WRONG_PARAM));
        ASSERT_EQ(errors[0].data.size(), 1u);
        EXPECT_EQ(errors[0].data.front(), L": no file name extension");
        EXPECT_NE(std::string(errors[0].function).find("GetAutoFileName"), std::string::npos);
    }
}

TEST_F(AutoFileNameTest, LongNameStaysWithinOneFileName)
{
    // The name fits by itself, but " (0)" would bring it to 258 bytes. The name part may keep 255
    // - 8 = 247, which holds 123 characters of 2 bytes, so the result takes 246 + 8 = 254.
    const QString name = QString(125, QChar(0x00e9)) + ".pdf"; // 250 + 4 bytes
    Touch(name);
    std::wstring path = Path(name);
    Bastra::Errors errors;
    ASSERT_TRUE(GetAutoFileName(path, errors));
    const QString found = QString::fromStdWString(path);
    EXPECT_TRUE(found.endsWith(" (0).pdf"));
    EXPECT_LE(QFileInfo(found).fileName().toUtf8().size(), static_cast<int>(MaxFileNameBytes));
    QFile file(found);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
}

// Two jobs with one title: the second must not get the name that the first
// conversion is still writing.
TEST_F(AutoFileNameTest, ClaimedPathsAreTaken)
{
    const std::wstring report = Path("Report.pdf");
    EXPECT_FALSE(IsOutputPathTaken(report));
    {
        // No file is created in this test, so whatever is taken below is taken by a claim alone.
        OutputPathClaim first(report);
        ASSERT_TRUE(first.IsHeld());
        EXPECT_TRUE(IsOutputPathTaken(report));
        // The same file under another spelling is the same claim.
        EXPECT_FALSE(OutputPathClaims::Claim(Wide(m_dir.path() + "/./sub/../Report.pdf")));

        std::wstring second = report;
        Bastra::Errors errors;
        ASSERT_TRUE(GetAutoFileName(second, errors));
        EXPECT_EQ(second, Path("Report (0).pdf"));
        OutputPathClaim secondClaim(second);
        EXPECT_TRUE(secondClaim.IsHeld());

        // Starts from the same path again: number 0 is now claimed by secondClaim, so the search
        // goes on to 1.
        std::wstring third = report;
        ASSERT_TRUE(GetAutoFileName(third, errors));
        EXPECT_EQ(third, Path("Report (1).pdf"));

        // The claim passes to the new object, and the path stays taken throughout.
        OutputPathClaim moved(std::move(secondClaim));
        EXPECT_TRUE(moved.IsHeld());
        EXPECT_FALSE(secondClaim.IsHeld());
        EXPECT_TRUE(IsOutputPathTaken(second));
    }
    // Leaving the block destroyed both holders and so freed both paths; the object that was moved
    // from had nothing left to release.
    EXPECT_FALSE(IsOutputPathTaken(report));
    EXPECT_FALSE(IsOutputPathTaken(Path("Report (0).pdf")));
}

// Many threads claiming one name: exactly one wins.
TEST_F(AutoFileNameTest, OneClaimWinsARace)
{
    const std::wstring path = Path("Same.pdf");
    std::atomic<int> wins{0};
    std::vector<std::thread> threads;
    // The claims outlive the threads. Were they local to each thread, the winner would release the
    // path at its end and a later thread could win as well. Every thread writes to its own
    // element, so the vector needs no lock.
    std::vector<OutputPathClaim> claims(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // The temporary hands its claim over to the element, so its own destructor releases
            // nothing.
            claims[i] = OutputPathClaim(path);
            if (claims[i].IsHeld())
                ++wins;
        });
    // All threads must be done before the count is read and before the claims they write to are
    // destroyed.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wins.load(), 1);
}

TEST_F(AutoFileNameTest, FailureIsShownOverTheParent)
{
    if (Testing::EnsureWidgetApplication() == nullptr)
        GTEST_SKIP() << "the test process has an application without widgets";
    QWidget* shownParent = nullptr;
    QStringList shown;
    // Watches what would be shown, without a box waiting for a click.
    const ErrorDialogPresenter previous = SetErrorDialogPresenter([&](const QString& text, QWidget* parent) {
        shown << text;
        shownParent = parent;
    });
    QWidget widget;
    QWidget* const parent = &widget;
    std::wstring path = L"/x/y.z/report";
    EXPECT_FALSE(GetAutoFileName(path, parent));
    // Put back before the assertions, because ASSERT_EQ may leave the test early and the lambda
    // refers to locals that would then be gone.
    SetErrorDialogPresenter(previous);
    EXPECT_EQ(path, L"/x/y.z/report");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("QZA::ERR_WRONG_PARAM")));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("no file name extension")));
    // The box must belong to the widget that the caller passed in.
    EXPECT_EQ(shownParent, parent);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
