#include "Mintor/DocumentInfo.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Mintor/PostProcessingTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using namespace Testing;

class MintorDocumentInfo : public PostProcessingTest
{
};

TEST_F(MintorDocumentInfo, NonEmptyOptionsReplaceWhatThePrintJobSet)
{
    // A job that names its own title and author, as applications do.
    const std::string ps = Path("job.ps");
    std::ofstream(ps) << "%!PS\n[ /Title (From the job) /Author (Job author) /Subject (Job subject) /DOCINFO "
                         "pdfmark\n/Helvetica findfont 12 scalefont setfont 72 700 moveto (Hi) show showpage\n";
    const std::string made = Path("job.pdf");
    ASSERT_TRUE(RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + made + "' '" + ps +
                           "' >/dev/null 2>&1"));
    ASSERT_EQ(PdfinfoValue(made, "Title"), "From the job");

    Options options;
    options.GetDocument().SetTitle(L"Rapport trimestriel \u2014 \u5831\u544a");
    options.GetDocument().SetKeywords(L"print, \u03b5\u03b9\u03b4\u03bf\u03c0\u03bf\u03af\u03b7\u03c3\u03b7");
    const Folvex::DAL::Document::Ptr document = OpenDocument(made);
    AddDocumentInfo(options, document);
    const std::string path = SaveNew(document, "info.pdf");
    Folvex::DAL::Testing::ExpectQpdfClean(path);

    EXPECT_EQ(PdfinfoValue(path, "Title"), "Rapport trimestriel \u2014 \u5831\u544a");
    EXPECT_EQ(PdfinfoValue(path, "Keywords"), "print, \u03b5\u03b9\u03b4\u03bf\u03c0\u03bf\u03af\u03b7\u03c3\u03b7");
    // Empty options leave the job's own entries.
    EXPECT_EQ(PdfinfoValue(path, "Author"), "Job author");
    EXPECT_EQ(PdfinfoValue(path, "Subject"), "Job subject");
}

// The print system's header names the job and its user as PostScript
// strings; title and author are the text they hold, not the notation.
TEST_F(MintorDocumentInfo, APrintHeaderTitleLosesItsStringNotation)
{
    struct Row
    {
        const char* header;
        const char* title;
    };
    int n = 0;
    for (const Row& row : {Row{"(Quarterly Report)", "Quarterly Report"}, Row{"(a \\(b\\) c)", "a (b) c"},
                           Row{"Plain words", "Plain words"}}) {
        SCOPED_TRACE(row.header);
        const std::string name = std::to_string(++n);
        const std::string ps = Path("header" + name + ".ps");
        std::ofstream(ps) << "%!PS-Adobe-3.0\n%%Title: " << row.header << "\n%%For: " << row.header
                          << "\n%%EndComments\n/Helvetica findfont 12 scalefont setfont 72 700 moveto (Hi) show "
                             "showpage\n";
        const std::string made = Path("header" + name + ".pdf");
        ASSERT_TRUE(RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + made + "' '" + ps +
                               "' >/dev/null 2>&1"));
        const Folvex::DAL::Document::Ptr document = OpenDocument(made);
        AddDocumentInfo(Options(), document);
        const std::string path = SaveNew(document, "header-info" + name + ".pdf");
        EXPECT_EQ(PdfinfoValue(path, "Title"), row.title);
        EXPECT_EQ(PdfinfoValue(path, "Author"), row.title);
    }
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
