// A file made by qpdf whose border, appearance, bead, destination,
// fixed-print, seed-value and floating-window dictionaries are read into
// their classes and written back through the COS document: qpdf must accept
// the result and see the same objects, unmodelled entries included.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/ADP/Annotations/Dictionary_Bead.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderEffect.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"
#include "Folvex/ADP/Annotations/Dictionary_CertificateSeedValue.h"
#include "Folvex/ADP/Annotations/Dictionary_Destination.h"
#include "Folvex/ADP/Annotations/Dictionary_FixedPrint.h"
#include "Folvex/ADP/Annotations/Dictionary_FloatingWindowParameters.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::HaveTool;
using COS::Testing::Json;
using COS::Testing::JsonSame;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfObjects;
using COS::Testing::RunCommand;

// One type for the rewriting step of any class, so that steps for different dictionary classes fit
// in one list.
typedef Testing::ClassRewrite Rewrite;
using Testing::ThroughClass;

class AnnotationDictionariesRoundTripTest : public Testing::TypedTest
{
};

TEST_F(AnnotationDictionariesRoundTripTest, DictionariesWrittenBackFromTheirClassesAreWhatQpdfReadBefore)
{
    // qpdf also prepares the source file below, so without it there is nothing to compare and the
    // test is skipped, not failed.
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";

    const std::string square = "0 0 1 rg 0 0 20 20 re f";
    PdfBuilder pdf;
    // qpdf writes only the objects it can reach from the trailer, so each dictionary under test
    // has to hang from this catalog in some way, here through the page tree, /Threads or /Dests.
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /Threads [20 0 R] /Dests 30 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // Seed values and floating-window parameters have no natural holder in this small file; the
    // private page key keeps objects 40 and 41 reachable.
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R 6 0 R 7 0 R] "
               "/B [21 0 R 22 0 R] /VorixPrivate [40 0 R 41 0 R] >>");
    // /Length counts the 23 bytes of the drawing operators alone; the line break before endstream
    // is not part of the data.
    pdf.Add(4, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length " + std::to_string(square.size()) +
                   " >>\nstream\n" + square + "\nendstream");
    pdf.Add(11, "<< /Subtype /Form /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream");
    pdf.Add(5, "<< /Type /Annot /Subtype /Widget /Rect [10 10 30 30] /FT /Btn /T (b) /BS 8 0 R /MK 9 0 R "
               "/AP 10 0 R /AS /Off /P 3 0 R >>");
    // /Vorix, here and in other dictionaries below, is a key no class models; it has to survive
    // the rewrite along with the known ones.
    pdf.Add(8, "<< /Type /Border /W 2 /S /D /D [3 1] /Vorix 1 >>");
    // Mixes value shapes: a three-number and a one-number colour, a reference to a stream in /I
    // and a nested direct dictionary in /IF.
    pdf.Add(9, "<< /R 90 /BC [1 0 0] /BG [0.9] /CA (OK) /I 4 0 R /IF << /SW /B /S /A /A [0 1] /FB true >> "
               "/TP 1 /Vorix (kept) >>");
    // The two forms of an appearance entry: /N is a dictionary of states, /D refers straight to a
    // stream.
    pdf.Add(10, "<< /N << /On 4 0 R /Off 11 0 R >> /D 4 0 R /Vorix [1] >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Circle /Rect [50 50 100 100] /BE 12 0 R /C [0 0 1] >>");
    pdf.Add(12, "<< /S /C /I 1 >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 50 50] /FixedPrint 13 0 R >>");
    pdf.Add(13, "<< /Type /FixedPrint /Matrix [1 0 0 1 72 -72] /H 0.1 /V 0.25 >>");
    pdf.Add(20, "<< /Type /Thread /F 21 0 R /I << /Title (Story) >> >>");
    // The two beads form a ring, each being the other's next and previous, so following references
    // without end while reading one would never finish.
    pdf.Add(21, "<< /Type /Bead /T 20 0 R /N 22 0 R /V 22 0 R /P 3 0 R /R [0 0 100 100] >>");
    pdf.Add(22, "<< /Type /Bead /T 20 0 R /N 21 0 R /V 21 0 R /P 3 0 R /R [100 0 200 100] >>");
    // Chap1 is an indirect dictionary and is rewritten below; Chap2 is a direct array, which has
    // no object number of its own, and only has to stay as it is.
    pdf.Add(30, "<< /Chap1 31 0 R /Chap2 [3 0 R /Fit] >>");
    pdf.Add(31, "<< /D [3 0 R /XYZ 0 200 null] /Vorix true >>");
    // /Subject is an array of strings while /Issuer is a single string; both have to come back in
    // the shape they had.
    pdf.Add(40, "<< /Type /SVCert /Subject [<3082>] /Issuer <3083> /URL (http://ca.example) /URLType /Browser "
                "/Ff 3 >>");
    pdf.Add(41, "<< /Type /FWParams /D [200 100] /P 4 /T true /TT [(en) (Title)] >>");
    // /Size is one more than the highest object number, 41; the numbers between need not all be
    // used.
    pdf.StartXRef(pdf.Table("/Size 42 /Root 1 0 R"));
    const std::string built = Path("built.pdf");
    const std::string source = Path("source.pdf");
    const std::string target = Path("target.pdf");
    WriteBytes(built, pdf.bytes);
    // Passing the built file through qpdf gives a source in qpdf's own layout. With object streams
    // disabled, each object stands by itself in the file and not inside a compressed stream.
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable '" + built + "' '" + source + "' >/dev/null 2>&1"));
    // The target starts as a byte copy and is the only file changed, so the source remains the
    // reference for the comparison.
    WriteBytes(target, ReadBytes(source));

    // Declared outside the block because the IDs are needed after the document has been destroyed
    // at its end.
    std::vector<COS::ObjID> rewritten;
    {
        Document typed(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                       COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr);
        COS::Document& cos = *typed.GetCOSDocument();
        // qpdf numbers objects its own way: find them from the catalog.
        auto read = [&](const COS::ObjectPtr& reference) { return cos.ReadIndirectObject(reference->objID); };
        // Only references go through read, since it uses objID. /Annots and /VorixPrivate were
        // written as direct arrays, so they are used without it, and their elements are the
        // references.
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const COS::ObjectPtr pages = read(catalog->dictItems.Get("Pages"));
        const COS::ObjectPtr page = read(pages->dictItems.Get("Kids")->arrayItems[0]);
        const COS::ObjectPtr annots = page->dictItems.Get("Annots");
        const COS::ObjectPtr widget = read(annots->arrayItems[0]);
        const COS::ObjectPtr circle = read(annots->arrayItems[1]);
        const COS::ObjectPtr watermark = read(annots->arrayItems[2]);
        const COS::ObjectPtr thread = read(catalog->dictItems.Get("Threads")->arrayItems[0]);
        // Kept as a reference, as the target list needs it; it is resolved there only to reach the
        // second bead through /N.
        const COS::ObjectPtr firstBead = thread->dictItems.Get("F");
        const COS::ObjectPtr dests = read(catalog->dictItems.Get("Dests"));
        const COS::ObjectPtr privates = page->dictItems.Get("VorixPrivate");
        // Ten references for nine classes, the bead class being used for both beads of the ring.
        const std::vector<std::pair<COS::ObjectPtr, Rewrite>> targets = {
            {widget->dictItems.Get("BS"), ThroughClass<Dictionary_BorderStyle>()},
            {widget->dictItems.Get("MK"), ThroughClass<Dictionary_AppearanceCharacteristics>()},
            {widget->dictItems.Get("AP"), ThroughClass<Dictionary_Appearance>()},
            {circle->dictItems.Get("BE"), ThroughClass<Dictionary_BorderEffect>()},
            {watermark->dictItems.Get("FixedPrint"), ThroughClass<Dictionary_FixedPrint>()},
            {firstBead, ThroughClass<Dictionary_Bead>()},
            {read(firstBead)->dictItems.Get("N"), ThroughClass<Dictionary_Bead>()},
            {dests->dictItems.Get("Chap1"), ThroughClass<Dictionary_Destination>()},
            {privates->arrayItems[0], ThroughClass<Dictionary_CertificateSeedValue>()},
            {privates->arrayItems[1], ThroughClass<Dictionary_FloatingWindowParameters>()},
        };
        rewritten = Testing::RewriteThroughClasses(typed, targets);
        // Must succeed before the block ends: the comparison below reads the target from disk, not
        // from this document.
        ASSERT_TRUE(cos.Finalize(nullptr));
    }

    Testing::ExpectRewrittenAsSource(source, target, rewritten);
    // One ID for each of the ten targets, so a dictionary that was passed over cannot go
    // unnoticed.
    EXPECT_EQ(rewritten.size(), 10u);
    // The update really holds new copies of them.
    EXPECT_GT(ReadBytes(target).size(), ReadBytes(source).size());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
