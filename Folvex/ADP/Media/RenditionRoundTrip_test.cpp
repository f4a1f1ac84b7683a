// A file made by qpdf with a screen annotation whose rendition action plays
// a media rendition held indirectly, with its clip, a selector rendition and
// a clip section: each is read into its class and written back through the
// COS document, and qpdf must accept the result and see the same objects,
// unmodelled entries included.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/Dictionary_MediaClip.h"
#include "Folvex/ADP/Media/Dictionary_Rendition.h"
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

typedef Testing::ClassRewrite Rewrite;
using Testing::ThroughClass;

class RenditionRoundTripTest : public Testing::TypedTest
{
};

TEST_F(RenditionRoundTripTest, RenditionsAndClipsWrittenBackFromTheirClassesAreWhatQpdfReadBefore)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";

    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R] "
               "/VorixPrivate [13 0 R 14 0 R] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Screen /Rect [10 10 110 110] /P 3 0 R /A 6 0 R >>");
    pdf.Add(6, "<< /Type /Action /S /Rendition /R 10 0 R /AN 5 0 R /OP 0 >>");
    // Every typed dictionary carries its /Type, which the classes always write.
    pdf.Add(10, "<< /Type /Rendition /S /MR /N (Movie) /C 11 0 R /P << /Type /MediaPlayParams /BE << /C 1 >> >> "
                "/SP << /Type /MediaScreenParams /W 0 >> "
                "/MH << /C << /Type /MediaCriteria /A true /D << /Type /MinBitDepth /V 8 /M 1 >> "
                "/V [<< /U (vnd.example:viewer) /L [5] >>] /P [/1.5] /Vorix 3 >> >> "
                "/BE << /C << /Type /MediaCriteria /S false >> >> /Vorix (kept) >>");
    pdf.Add(11, "<< /Type /MediaClip /S /MCD /D 12 0 R /CT (video/mp4) /P << /Type /MediaPermissions /TF (TEMPACCESS) "
                ">> /Alt [(en) (A movie) (de)] /PL << /Type /MediaPlayers /MU [<< /Type /MediaPlayerInfo "
                "/PID << /U (vnd.example:player) >> /MH << /X 1 >> >>] /A [] >> /MH << /BU (http://example.org/) >> "
                "/N (Clip) /Vorix [1 2] >>");
    pdf.Add(12, "<< /Type /Filespec /F (movie.mp4) /UF (movie.mp4) >>");
    pdf.Add(13, "<< /Type /Rendition /S /SR /N (Choose) /R [10 0 R << /Type /Rendition /S /MR /C << /Type /MediaClip "
                "/S /MCD /D (plain.mov) >> >> << /Type /Rendition /S /XR >>] >>");
    pdf.Add(14, "<< /Type /MediaClip /S /MCS /D 11 0 R /Alt [] /BE << /B << /Type /MediaOffset /S /T "
                "/T << /Type /Timespan /S /S /V 5 >> >> /E << /Type /MediaOffset /S /F /F 240 >> >> "
                "/MH << /B << /Type /MediaOffset /S /M /M (start) >> >> >>");
    pdf.StartXRef(pdf.Table("/Size 15 /Root 1 0 R"));
    const std::string built = Path("built.pdf");
    const std::string source = Path("source.pdf");
    const std::string target = Path("target.pdf");
    WriteBytes(built, pdf.bytes);
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable '" + built + "' '" + source + "' >/dev/null 2>&1"));
    WriteBytes(target, ReadBytes(source));

    std::vector<COS::ObjID> rewritten;
    {
        Document typed(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                       COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr);
        COS::Document& cos = *typed.GetCOSDocument();
        // qpdf numbers objects its own way: find them from the catalog.
        auto read = [&](const COS::ObjectPtr& reference) { return cos.ReadIndirectObject(reference->objID); };
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const COS::ObjectPtr pages = read(catalog->dictItems.Get("Pages"));
        const COS::ObjectPtr page = read(pages->dictItems.Get("Kids")->arrayItems[0]);
        const COS::ObjectPtr screen = read(page->dictItems.Get("Annots")->arrayItems[0]);
        const COS::ObjectPtr action = read(screen->dictItems.Get("A"));
        const COS::ObjectPtr rendition = action->dictItems.Get("R");
        const COS::ObjectPtr privates = page->dictItems.Get("VorixPrivate");
        const std::vector<std::pair<COS::ObjectPtr, Rewrite>> targets = {
            {rendition, ThroughClass<Dictionary_Rendition>()},
            {read(rendition)->dictItems.Get("C"), ThroughClass<Dictionary_MediaClip>()},
            {privates->arrayItems[0], ThroughClass<Dictionary_Rendition>()},
            {privates->arrayItems[1], ThroughClass<Dictionary_MediaClip>()},
        };
        rewritten = Testing::RewriteThroughClasses(typed, targets);
        // The selector offers the referenced rendition and the direct one;
        // the kind this model does not hold is passed over.
        const Dictionary_RenditionPtr selector = Dictionary_Rendition::Create(typed, privates->arrayItems[0], true);
        EXPECT_EQ(Dictionary_Rendition::MediaRenditions(selector).size(), 2u);
        const Dictionary_MediaClipPtr section = Dictionary_MediaClip::Create(typed, privates->arrayItems[1], true);
        EXPECT_EQ(Dictionary_MediaClip::Sources(section).size(), 2u);
        ASSERT_TRUE(cos.Finalize(nullptr));
    }

    Testing::ExpectRewrittenAsSource(source, target, rewritten);
    EXPECT_EQ(rewritten.size(), 4u);
    EXPECT_GT(ReadBytes(target).size(), ReadBytes(source).size());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
