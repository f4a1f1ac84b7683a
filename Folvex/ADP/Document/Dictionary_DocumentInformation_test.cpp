// The document information: texts, dates and the trapping state, entries
// kept as they were unless their members change, custom keys kept.
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::HaveTool;
using COS::Testing::QpdfCheckClean;
using Testing::Parse;
using Testing::Ref;
typedef Dictionary_DocumentInformation Info;

class Dictionary_DocumentInformationTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_DocumentInformationTest, ReadsItsEntriesAndWritesThemBackAsTheyWere)
{
    const std::string subject = Ref(Put("(Figures)"));
    const std::string emptySubject = Ref(Put("()"));
    const struct
    {
        std::string input;
        std::string written;
        std::function<void(const Info&)> check;
    } cases[] = {
        {"<< >>", "<< >>",
         [](const Info& i) {
             EXPECT_TRUE(i.title.value.empty() && i.producer.value.empty());
             EXPECT_TRUE(i.creationDate.IsEmpty() && i.modDate.IsEmpty());
             EXPECT_EQ(i.trapped, Info::Trapped::Unknown);
         }},
        {"<< /Title (Report) >>", "<< /Title (Report) >>", [](const Info& i) { EXPECT_EQ(i.title.value, u"Report"); }},
        // An empty text is written back as it was, in whatever form.
        {"<< /Title () /Author <FEFF> /Subject " + emptySubject + " >>",
         "<< /Title () /Author <FEFF> /Subject " + emptySubject + " >>",
         [](const Info& i) { EXPECT_TRUE(i.title.value.empty() && i.author.value.empty() && i.subject.value.empty()); }},
        // What is no text, or text in broken UTF-16, stays as it was.
        {"<< /Author 5 /Keywords <FEFF004100> /Creator " + Ref(Missing()) + " >>",
         "<< /Author 5 /Keywords <FEFF004100> /Creator " + Ref(Missing()) + " >>",
         [](const Info& i) { EXPECT_TRUE(i.author.value.empty() && i.keywords.value.empty() && i.creator.value.empty()); }},
        // A text given by reference, and UTF-16 that PDFDocEncoding could
        // hold, are written as they were.
        {"<< /Subject " + subject + " /Producer <FEFF00460069006700FC> >>",
         "<< /Subject " + subject + " /Producer <FEFF00460069006700FC> >>",
         [](const Info& i) {
             EXPECT_EQ(i.subject.value, u"Figures");
             EXPECT_EQ(i.producer.value, u"Fig\u00fc");
         }},
        // Dates: the standard syntax, a damaged one, one with Ghostscript's
        // zone, and one that no reader takes: written as they were.
        {"<< /CreationDate (D:20200101120000Z) /ModDate (D:20261216141128Z00'00') >>",
         "<< /CreationDate (D:20200101120000Z) /ModDate (D:20261216141128Z00'00') >>",
         [](const Info& i) {
             EXPECT_EQ(i.creationDate->hour, 12);
             EXPECT_EQ(i.modDate->year, 2026);
             EXPECT_EQ(i.modDate->second, 28);
         }},
        {"<< /CreationDate (D:2020) /ModDate (D:someday) >>", "<< /CreationDate (D:2020) /ModDate (D:someday) >>",
         [](const Info& i) {
             EXPECT_EQ(i.creationDate->year, 2020);
             EXPECT_FALSE(i.modDate.IsEmpty());
         }},
        // Without the prefix it is no date.
        {"<< /CreationDate (2020-01-01) >>", "<< /CreationDate (2020-01-01) >>",
         [](const Info& i) { EXPECT_TRUE(i.creationDate.IsEmpty()); }},
        {"<< /Trapped /True >>", "<< /Trapped /True >>",
         [](const Info& i) { EXPECT_EQ(i.trapped, Info::Trapped::True); }},
        {"<< /Trapped /False >>", "<< /Trapped /False >>",
         [](const Info& i) { EXPECT_EQ(i.trapped, Info::Trapped::False); }},
        {"<< /Trapped /Unknown >>", "<< /Trapped /Unknown >>",
         [](const Info& i) { EXPECT_EQ(i.trapped, Info::Trapped::Unknown); }},
        {"<< /Trapped true >>", "<< /Trapped true >>", [](const Info& i) { EXPECT_EQ(i.trapped, Info::Trapped::Unknown); }},
        // Custom entries are kept, after the table's keys, which come in
        // the table's order.
        {"<< /Company (Example Ltd) /Trapped /False /ModDate (D:20240101) /CreationDate (D:20230101) "
         "/Producer (P) /Creator (C) /Keywords (K) /Subject (S) /Author (A) /Title (T) /SourceModified (D:2022) >>",
         "<< /Title (T) /Author (A) /Subject (S) /Keywords (K) /Creator (C) /Producer (P) /CreationDate (D:20230101) "
         "/ModDate (D:20240101) /Trapped /False /Company (Example Ltd) /SourceModified (D:2022) >>",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Info info(*document, Parse(c.input));
        if (c.check)
            c.check(info);
        ExpectWritten(info, c.written);
    }
    ExpectWritten(Info(), "<< >>");
    EXPECT_EQ(Testing::Code(Bastra::ExpectErrors([&] { Info(*document, Parse("(Title)")); })),
              Testing::CodeText(ERR_PDF_SYNTAX));
}

TEST_F(Dictionary_DocumentInformationTest, ChangedMembersAreWrittenInTheStandardForms)
{
    Info info(*document, Parse("<< /Title <FEFF00460069006700FC> /Subject " + Ref(Put("(Figures)")) +
                               " /Author (Ann) /CreationDate (D:20261216141128Z00'00') /ModDate (D:2020) "
                               "/Trapped /True >>"));
    info.title.value = u"Fig\u00fc!";
    info.subject.value = u"Tables";
    info.author.value.clear();
    info.creationDate->day = 17;
    info.modDate.Reset(new Date(DateFields{2025, 2, 3, 4, 5, 6, -8, 30}));
    info.trapped = static_cast<Info::Trapped>(7);
    // PDFDocEncoding holds the u with diaeresis as 0xFC.
    EXPECT_TRUE(info.SaveSerialize()->IsEqual(*Parse("<< /Title <466967FC21> /Subject (Tables) "
                                                     "/CreationDate (D:20261217141128Z) "
                                                     "/ModDate (D:20250203040506-08'30') >>")));
    // An empty text read stays while the member holds it; the empty text a
    // caller assigns is no entry.
    Info empty(*document, Parse("<< /Title () /Author () /Keywords () >>"));
    empty.title = TextString();
    empty.author.value.clear();
    empty.subject.value = u"S";
    EXPECT_TRUE(empty.SaveSerialize()->IsEqual(*Parse("<< /Author () /Subject (S) /Keywords () >>")));
    // A caller's text equal to the one read is a direct string; the same
    // text written in place counts as unchanged and keeps the form read.
    Info same(*document, Parse("<< /Title " + Ref(Put("(Report)")) + " /Subject <FEFF0041> >>"));
    TextString assigned;
    assigned.value = u"Report";
    same.title = assigned;
    same.subject.value = u"A";
    EXPECT_TRUE(same.SaveSerialize()->IsEqual(*Parse("<< /Title (Report) /Subject <FEFF0041> >>")));
    // A replaced date with the fields of the old one is a new date all the same.
    Info again(*document, Parse("<< /CreationDate (D:2020) >>"));
    again.creationDate.Reset(new Date(static_cast<const DateFields&>(*again.creationDate)));
    EXPECT_TRUE(again.SaveSerialize()->IsEqual(*Parse("<< /CreationDate (D:20200101000000Z) >>")));
}

// The access layer sets the information of every job: custom entries of the
// file must survive that.
TEST_F(Dictionary_DocumentInformationTest, ACustomEntrySurvivesANewTitle)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfinfo"))
        GTEST_SKIP() << "needs qpdf and pdfinfo";
    const std::string source = MakeMarkedFile("custom.pdf");
    if (source.empty())
        GTEST_SKIP() << "needs gs";
    const std::string target = Path("retitled.pdf");
    WriteBytes(target, ReadBytes(source));
    {
        std::unique_ptr<Document> document = Testing::OpenWritable(target);
        Dictionary_DocumentInformationPtr info(document->documentInfo);
        info.PrepareChange();
        info->title.value = u"Annual Report";
        document->Save(nullptr);
    }
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(target, &check)) << check;
    std::vector<std::string> expected = InfoLines(source, "-custom -rawdates", {"Producer:"});
    for (std::string& line : expected)
        if (line.compare(0, 6, "Title:") == 0)
            line = "Title:           Annual Report";
    EXPECT_EQ(InfoLines(target, "-custom -rawdates", {"Producer:"}), expected);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "Company:         Example Ltd"), expected.end());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
