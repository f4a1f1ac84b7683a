// A file made by qpdf whose objects are read into the typed classes and
// written back through the COS document: qpdf must accept the result and see
// the same objects, unmodelled entries included.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Document/Dictionary_BoxColorInformation.h"
#include "Folvex/ADP/Document/Dictionary_Measure.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextStream.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::Json;
using COS::Testing::JsonSame;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfObjects;
using COS::Testing::RunCommand;

typedef Testing::ClassRewrite Rewrite;
using Testing::ThroughClass;

class TypedRoundTripTest : public Testing::TypedTest
{
};

TEST_F(TypedRoundTripTest, ObjectsWrittenBackFromTheirClassesAreWhatQpdfReadBefore)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";

    // The typed objects hang off the page: its box colours, its contents and
    // a private array of one object per value class. Unmodelled keys sit in
    // every dictionary and stream.
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /BoxColorInfo 5 0 R "
               "/VorixPrivate [6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R] >>");
    pdf.Add(4, "<< /Length 18 /Vendor (kept) >>\nstream\n0 0 m 100 100 l S\n\nendstream");
    pdf.Add(5, "<< /TrimBox 17 0 R /ArtBox << /W 1.5 /S /D /D [3 2] >> /Vendor << /A [1 (x) /N] >> >>");
    pdf.Add(17, "<< /W 2 /S /B /C [0 1 0] /Extra 3.25 >>");
    pdf.Add(6, "<< /Type /Measure /Subtype /GEO /GPTS [0 0 1 1] /Bounds [0 0 1 0 1 1] >>");
    // UTF-16 with a character outside PDFDocEncoding, so it is written so again.
    pdf.Add(7, "<< /Length 10 /Type /Note >>\nstream\n" + std::string("\xfe\xff\x00" "A\x00" "B\x4e\x2d\x00" "C", 10) +
                   "\nendstream");
    pdf.Add(8, "[0 0 612.5 792]");
    pdf.Add(9, "2.5");
    pdf.Add(10, "/Helvetica");
    pdf.Add(11, "<00ff8041>");
    pdf.Add(12, "(Title \\(one\\))");
    pdf.Add(13, "true");
    pdf.Add(14, "-42");
    pdf.Add(15, "<< /Any [1 (x) << /Deep [null] >>] /R 9 0 R >>");
    pdf.Add(16, "[4 2 1 3]");
    pdf.StartXRef(pdf.Table("/Size 18 /Root 1 0 R"));
    const std::string built = Path("built.pdf");
    const std::string source = Path("source.pdf");
    const std::string target = Path("target.pdf");
    WriteBytes(built, pdf.bytes);
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable --compress-streams=y '" + built + "' '" + source +
                           "' >/dev/null 2>&1"));
    WriteBytes(target, ReadBytes(source));

    std::vector<std::pair<std::string, Rewrite>> classes = {
        {"Measure", ThroughClass<Dictionary_Measure>()},  {"TextStream", ThroughClass<TextStream>()},
        {"Rectangle", ThroughClass<Rectangle>()},         {"Number", ThroughClass<Number>()},
        {"Name", ThroughClass<Name>()},                   {"String", ThroughClass<String>()},
        {"TextString", ThroughClass<TextString>()},       {"Boolean", ThroughClass<Boolean>()},
        {"Integer", ThroughClass<Integer>()},             {"Stub", ThroughClass<Stub>()},
        {"RectangleDiff", ThroughClass<RectangleDiff>()},
    };
    std::vector<COS::ObjID> rewritten;
    {
        Document typed(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                       COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr);
        COS::Document& cos = *typed.GetCOSDocument();
        // qpdf numbers objects its own way: find them from the catalog.
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const COS::ObjectPtr pages = cos.ReadIndirectObject(*catalog->dictItems.Get("Pages"));
        const COS::ObjectPtr pageRef = pages->dictItems.Get("Kids")->arrayItems[0];
        const COS::ObjectPtr page = cos.ReadIndirectObject(*pageRef);
        std::vector<std::pair<COS::ObjectPtr, Rewrite>> targets = {
            {page->dictItems.Get("Contents"), ThroughClass<Stream>()},
            {page->dictItems.Get("BoxColorInfo"), ThroughClass<Dictionary_BoxColorInformation>()},
        };
        const COS::ObjectPtr colours = cos.ReadIndirectObject(*page->dictItems.Get("BoxColorInfo"));
        targets.push_back({colours->dictItems.Get("TrimBox"), ThroughClass<Dictionary_BoxStyle>()});
        const COS::ObjectPtr privates = page->dictItems.Get("VorixPrivate");
        ASSERT_EQ(privates->arrayItems.Size(), classes.size());
        for (std::size_t i = 0; i < classes.size(); ++i)
            targets.push_back({privates->arrayItems[i], classes[i].second});

        rewritten = Testing::RewriteThroughClasses(typed, targets);
        ASSERT_TRUE(cos.Finalize(nullptr));
    }

    std::string check;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(target, &check)) << check;
    const std::map<COS::ObjID, Json> before = QpdfObjects(source);
    const std::map<COS::ObjID, Json> after = QpdfObjects(target);
    ASSERT_FALSE(before.empty());
    const std::set<std::string> encoding = {"/Length", "/Filter", "/DecodeParms"};
    for (const COS::ObjID& id : rewritten) {
        SCOPED_TRACE(id.number);
        ASSERT_TRUE(before.count(id) && after.count(id));
        EXPECT_TRUE(JsonSame(before.at(id), after.at(id), encoding));
        if (before.at(id).Get("stream")) {
            const std::string show = "qpdf --show-object=" + std::to_string(id.number) + " --filtered-stream-data '";
            EXPECT_EQ(CommandOutput(show + target + "'"), CommandOutput(show + source + "'"));
        }
    }
    EXPECT_EQ(rewritten.size(), classes.size() + 3);
    // The update really holds new copies of them.
    EXPECT_GT(ReadBytes(target).size(), ReadBytes(source).size());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
