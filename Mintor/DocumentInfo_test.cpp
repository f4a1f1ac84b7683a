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
protected:
    // The PDF Ghostscript makes of the PostScript, at name.pdf; empty when
    // Ghostscript fails.
    std::string Distill(const std::string& name, const std::string& postScript)
    {
        const std::string ps = Path(name + ".ps"), made = Path(name + ".pdf");
        std::ofstream(ps) << postScript;
        if (!RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + made + "' '" + ps +
                        "' >/dev/null 2>&1"))
            return std::string();
        return made;
    }

    // That PDF with the document information of the options, saved anew at
    // name.
    std::string WithInfo(const std::string& made, const Options& options, const std::string& name)
    {
        const Folvex::DAL::Document::Ptr document = OpenDocument(made);
        AddDocumentInfo(options, document);
        const std::string path = SaveNew(document, name);
        Folvex::DAL::Testing::ExpectQpdfClean(path);
        return path;
    }
};

TEST_F(MintorDocumentInfo, NonEmptyOptionsReplaceWhatThePrintJobSet)
{
    // A job that names its own title and author, as applications do.
    const std::string made =
        Distill("job", "%!PS\n[ /Title (From the job) /Author (Job author) /Subject (Job subject) /DOCINFO "
                       "pdfmark\n/Helvetica findfont 12 scalefont setfont 72 700 moveto (Hi) show showpage\n");
    ASSERT_FALSE(made.empty());
    ASSERT_EQ(PdfinfoValue(made, "Title"), "From the job");

    Options options;
    options.GetDocument().SetTitle(L"Rapport trimestriel \u2014 \u5831\u544a");
    options.GetDocument().SetKeywords(L"print, \u03b5\u03b9\u03b4\u03bf\u03c0\u03bf\u03af\u03b7\u03c3\u03b7");
    const std::string path = WithInfo(made, options, "info.pdf");

    EXPECT_EQ(PdfinfoValue(path, "Title"), "Rapport trimestriel \u2014 \u5831\u544a");
    EXPECT_EQ(PdfinfoValue(path, "Keywords"), "print, \u03b5\u03b9\u03b4\u03bf\u03c0\u03bf\u03af\u03b7\u03c3\u03b7");
    // Empty options leave the job's own entries.
    EXPECT_EQ(PdfinfoValue(path, "Author"), "Job author");
    EXPECT_EQ(PdfinfoValue(path, "Subject"), "Job subject");
}

// The print system's header names the job, its user and the program that
// made it as PostScript strings, non-ASCII characters as octal escapes of
// their UTF-8 bytes; title, author and creator are the text they hold, not
// the notation, and not the bytes read as PDFDocEncoding.
TEST_F(MintorDocumentInfo, APrintHeaderTitleLosesItsStringNotation)
{
    struct Row
    {
        const char* header;
        const char* title;
    };
    const Row rows[] = {
        {"(Quarterly Report)", "Quarterly Report"},
        {"(a \\(b\\) c)", "a (b) c"},
        {"Plain words", "Plain words"},
        // As the print system writes a job titled so.
        {"(\\303\\205ngstr\\303\\266m \\342\\200\\223 \\346\\235\\261\\344\\272\\254 report)",
         "\u00c5ngstr\u00f6m \u2013 \u6771\u4eac report"},
        // Bytes that PDFDocEncoding leaves undefined (9F, AD) come through.
        {"(Stra\\303\\237e \\303\\255ndice)", "Stra\u00dfe \u00edndice"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.header);
        const std::string name = std::to_string(++n);
        const std::string header = row.header;
        const std::string made =
            Distill("header" + name, "%!PS-Adobe-3.0\n%%Title: " + header + "\n%%For: " + header +
                                         "\n%%Creator: " + header +
                                         "\n%%EndComments\n/Helvetica findfont 12 scalefont setfont 72 700 "
                                         "moveto (Hi) show showpage\n");
        ASSERT_FALSE(made.empty());
        const std::string path = WithInfo(made, Options(), "header-info" + name + ".pdf");
        EXPECT_EQ(PdfinfoValue(path, "Title"), row.title);
        EXPECT_EQ(PdfinfoValue(path, "Author"), row.title);
        EXPECT_EQ(PdfinfoValue(path, "Creator"), row.title);
    }
}

// A job's own document information (pdfmark) is read the same way: UTF-8
// bytes as UTF-8; text in PDFDocEncoding, or UTF-16 with its mark, as it
// stands.
TEST_F(MintorDocumentInfo, TheJobsOwnTextsKeepTheirCharacters)
{
    const std::string made =
        Distill("marks", "%!PS\n[ /Title (Caf\\351 cr\\350me) /Author <FEFF004A00F60072006700206771> "
                         "/Subject (\\316\\265\\316\\271\\316\\264\\317\\214\\317\\202) "
                         "/Keywords (plain, words) /DOCINFO pdfmark\n"
                         "/Helvetica findfont 12 scalefont setfont 72 700 moveto (Hi) show showpage\n");
    ASSERT_FALSE(made.empty());
    const std::string path = WithInfo(made, Options(), "marks-info.pdf");
    EXPECT_EQ(PdfinfoValue(path, "Title"), "Caf\u00e9 cr\u00e8me");
    EXPECT_EQ(PdfinfoValue(path, "Author"), "J\u00f6rg \u6771");
    EXPECT_EQ(PdfinfoValue(path, "Subject"), "\u03b5\u03b9\u03b4\u03cc\u03c2");
    EXPECT_EQ(PdfinfoValue(path, "Keywords"), "plain, words");
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
