// Which definition of a number counts when a newer section defines a
// number that an older section used for its cross-reference stream or an
// object stream: hand-built files of two sections, read in strict and
// lenient documents.
#include "Folvex/COS/Store/DocumentTesting.h"

#include <functional>

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class CrossReferenceChain : public DocumentTest
{
};

// The original section: catalog, pages and page 1 to 3, object stream 5
// holding 7 and 8, and cross-reference stream 6 listing them and itself.
std::int64_t AddOriginal(PdfBuilder& pdf)
{
    AddMinimalPages(pdf);
    const std::string header = "7 0 8 8 ", members = "(seven) (eight)";
    pdf.Add(5, "<< /Type /ObjStm /N 2 /First " + std::to_string(header.size()) + " /Length " +
                   std::to_string(header.size() + members.size()) + " >>\nstream\n" + header + members +
                   "\nendstream");
    const std::int64_t at = static_cast<std::int64_t>(pdf.bytes.size());
    std::string rows = XRefRow(0, 0, 65535);
    for (ObjNo n : {1, 2, 3, 5})
        rows += XRefRow(1, static_cast<std::uint64_t>(pdf.offsets[n]), 0);
    rows += XRefRow(1, static_cast<std::uint64_t>(at), 0) + XRefRow(2, 5, 0) + XRefRow(2, 5, 1);
    pdf.Add(6, "<< /Type /XRef /W [1 4 2] /Index [0 4 5 4] /Size 9 /Root 1 0 R /Length " +
                   std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream");
    pdf.StartXRef(at);
    return at;
}

TEST_F(CrossReferenceChain, ANewerSectionDecidesWhatAStructureNumberHolds)
{
    struct Expected
    {
        ObjNo number;
        const char* value;       // the string the object reads as; null: hidden
        bool unreadable = false; // listed, but reading it is ERR_PDF_STRUCTURE
    };
    struct Case
    {
        const char* name;
        // Adds the update's objects; the numbers its table lists.
        std::function<std::vector<ObjNo>(PdfBuilder&)> update;
        std::vector<Expected> expected;
        bool qpdfAgrees; // qpdf reads every object alike
    } cases[] = {
        {"the cross-reference stream's number given to a string",
         [](PdfBuilder& pdf) {
             pdf.Add(6, "(six)");
             return std::vector<ObjNo>{6};
         },
         {{6, "six"}, {7, "seven"}, {5, nullptr}},
         true},
        {"the cross-reference stream listed again where it lies",
         [](PdfBuilder&) { return std::vector<ObjNo>{6}; },
         {{6, nullptr}, {8, "eight"}},
         true},
        {"the object stream's number given to a string, its members defined again",
         [](PdfBuilder& pdf) {
             pdf.Add(5, "(five)");
             pdf.Add(7, "(new seven)");
             pdf.Add(8, "(new eight)");
             return std::vector<ObjNo>{5, 7, 8};
         },
         {{5, "five"}, {7, "new seven"}, {8, "new eight"}, {6, nullptr}},
         true},
        // 8 still points into a stream that no longer exists.
        {"the object stream's number given to a string, one member left in it",
         [](PdfBuilder& pdf) {
             pdf.Add(5, "(five)");
             pdf.Add(7, "(new seven)");
             return std::vector<ObjNo>{5, 7};
         },
         {{5, "five"}, {7, "new seven"}, {8, "", true}},
         false},
        {"the object stream written again under its number",
         [](PdfBuilder& pdf) {
             const std::string data = "7 0 8 12 (new seven) (new eight)";
             pdf.Add(5, "<< /Type /ObjStm /N 2 /First 9 /Length " + std::to_string(data.size()) +
                            " >>\nstream\n" + data + "\nendstream");
             return std::vector<ObjNo>{5};
         },
         {{5, nullptr}, {7, "new seven"}, {8, "new eight"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfBuilder pdf("%PDF-1.5\n");
        const std::int64_t prev = AddOriginal(pdf);
        const std::vector<ObjNo> listed = c.update(pdf);
        pdf.StartXRef(pdf.Table("/Size 9 /Root 1 0 R /Prev " + std::to_string(prev), listed));
        const std::string path = Path("chain.pdf");
        WriteBytes(path, pdf.bytes);
        for (bool strict : {false, true}) {
            SCOPED_TRACE(strict ? "strict" : "lenient");
            Document::Ptr document = Open(path, strict);
            EXPECT_NE(document->startXRef, -1); // read through its sections
            std::vector<ObjID> ids;
            document->GetExistingIndirectObjects(ids, 0, 0);
            for (const Expected& e : c.expected) {
                SCOPED_TRACE(e.number);
                const ObjID id(e.number, 0);
                const bool listed = std::find(ids.begin(), ids.end(), id) != ids.end();
                EXPECT_EQ(document->CheckIfIndirectObjectExists(id), e.value != nullptr);
                EXPECT_EQ(listed, e.value != nullptr);
                if (!e.value)
                    continue;
                ObjectPtr value;
                const Bastra::Errors errors =
                    Bastra::CaughtErrors([&] { value = document->ReadIndirectObject(id); });
                if (e.unreadable) {
                    EXPECT_EQ(LastCode(errors), CodeOf(ERR_PDF_STRUCTURE));
                    continue;
                }
                ASSERT_TRUE(errors.empty()) << LastCode(errors);
                EXPECT_EQ(value->valueText, e.value);
            }
        }
        if (c.qpdfAgrees && HaveTool("qpdf"))
            EXPECT_GT(CompareWithQpdf(*Open(path), path), 3u);
    }
}

} // namespace
