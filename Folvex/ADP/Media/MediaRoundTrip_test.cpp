// A file made by qpdf whose movie, movie activation and sound of two
// annotations, and whose media, 3D and action-parameter dictionaries, are
// read into their classes and written back through the COS document: qpdf
// must accept the result and see the same objects, unmodelled entries and
// the sound's samples included.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/Dictionary_Media_Duration.h"
#include "Folvex/ADP/Media/Dictionary_Media_PlayParameters.h"
#include "Folvex/ADP/Media/Dictionary_Media_ScreenParameters.h"
#include "Folvex/ADP/Media/Dictionary_Movie.h"
#include "Folvex/ADP/Media/Dictionary_MovieActivation.h"
#include "Folvex/ADP/Media/Dictionary_Projection.h"
#include "Folvex/ADP/Media/Dictionary_RenderMode.h"
#include "Folvex/ADP/Media/Dictionary_Target.h"
#include "Folvex/ADP/Media/Dictionary_URI.h"
#include "Folvex/ADP/Media/Dictionary_WindowsLaunchParameter.h"
#include "Folvex/ADP/Media/Stream_Sound.h"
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

class MediaRoundTripTest : public Testing::TypedTest
{
};

// The file is built by hand, passed through qpdf to give source, and copied to target. Only target
// is rewritten, so source stays as the reference for the comparison at the end.
TEST_F(MediaRoundTripTest, MoviesSoundsAndParametersWrittenBackAreWhatQpdfReadBefore)
{
    // Both the input file and the final comparison come from qpdf, so without it nothing here can
    // be checked.
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";

    // One sample of each byte value from 0 to 255, so zero bytes, line ends and bytes above 127
    // must all survive the rewriting.
    std::string samples;
    for (int i = 0; i < 256; ++i)
        samples += static_cast<char>(i);
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /URI 20 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // The private entry keeps objects 21 to 27 reachable from the page. qpdf leaves unreferenced
    // objects out of the file it writes, and the test would then have nothing to find.
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R 6 0 R] "
               "/VorixPrivate [21 0 R 22 0 R 23 0 R 24 0 R 25 0 R 26 0 R 27 0 R] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Movie /Rect [10 10 110 110] /Movie 7 0 R /A 8 0 R >>");
    pdf.Add(7, "<< /F << /Type /Filespec /F (clip.mov) >> /Aspect [320 240] /Rotate 90 /Poster true "
               "/Vorix (kept) >>");
    pdf.Add(8, "<< /Rate 1.5 /Volume 0.5 /ShowControls true /Mode /Palindrome /FWScale [1 1] /Start 10 >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Sound /Rect [120 10 140 30] /Sound 9 0 R /Name /Speaker >>");
    // The length is taken from the samples themselves, here 256. /Signed is not the default
    // encoding, so the class has to read it and write it again.
    pdf.Add(9, "<< /Type /Sound /R 8000 /C 1 /B 8 /E /Signed /Vorix [1 2] /Length " +
                   std::to_string(samples.size()) + " >>\nstream\n" + samples + "\nendstream");
    pdf.Add(20, "<< /Base (http://www.example.com/) >>");
    pdf.Add(21, "<< /R /C /N (embedded.pdf) /P 0 /A (Note) /T << /R /C /N (inner.pdf) >> >>");
    pdf.Add(22, "<< /F (app.exe) /D (C:\\\\) /O (print) /P (-x) >>");
    pdf.Add(23, "<< /Subtype /P /CS /XNF /FOV 45 /PS /Min /Vorix 1 >>");
    pdf.Add(24, "<< /Type /3DRenderMode /Subtype /Solid /AC [/DeviceRGB 1 0 0] /FC /BackgroundColor /O 0.5 >>");
    // /D refers to object 27, which is also rewritten on its own as the last target, so one
    // duration is met both inside its owner and alone.
    pdf.Add(25, "<< /Type /MediaPlayParams /MH << /V 80 /D 27 0 R /RC 2 >> /BE << /A true >> >>");
    pdf.Add(26, "<< /Type /MediaScreenParams /BE << /W 0 /B [1 1 (x)] /F << /Type /FWParams /D [100 50] >> >> >>");
    pdf.Add(27, "<< /Type /MediaDuration /S /T /T << /Type /Timespan /S /S /V 12 >> >>");
    pdf.StartXRef(pdf.Table("/Size 28 /Root 1 0 R"));
    const std::string built = Path("built.pdf");
    const std::string source = Path("source.pdf");
    const std::string target = Path("target.pdf");
    WriteBytes(built, pdf.bytes);
    // With object streams disabled, qpdf writes each object separately in the file body instead of
    // packing several into one compressed stream.
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable '" + built + "' '" + source + "' >/dev/null 2>&1"));
    WriteBytes(target, ReadBytes(source));

    std::vector<COS::ObjID> rewritten;
    COS::ObjID sound;
    {
        // The document lives only in this block, so it is destroyed before qpdf opens target and
        // before its size is read.
        Document typed(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                       COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr);
        COS::Document& cos = *typed.GetCOSDocument();
        // qpdf numbers objects its own way: find them from the catalog.
        auto read = [&](const COS::ObjectPtr& reference) { return cos.ReadIndirectObject(reference->objID); };
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const COS::ObjectPtr pages = read(catalog->dictItems.Get("Pages"));
        const COS::ObjectPtr page = read(pages->dictItems.Get("Kids")->arrayItems[0]);
        const COS::ObjectPtr annots = page->dictItems.Get("Annots");
        const COS::ObjectPtr movie = read(annots->arrayItems[0]);
        const COS::ObjectPtr speaker = read(annots->arrayItems[1]);
        const COS::ObjectPtr privates = page->dictItems.Get("VorixPrivate");
        // Kept outside the block because qpdf is asked for this object by number after the
        // document is gone.
        sound = speaker->dictItems.Get("Sound")->objID;
        // Each target pairs an entry's value, as found in its owner, with the class that must read
        // and write it. The private array keeps its order, so item 0 is the former object 21 and
        // item 6 the former object 27.
        const std::vector<std::pair<COS::ObjectPtr, Rewrite>> targets = {
            {movie->dictItems.Get("Movie"), ThroughClass<Dictionary_Movie>()},
            {movie->dictItems.Get("A"), ThroughClass<Dictionary_MovieActivation>()},
            {speaker->dictItems.Get("Sound"), ThroughClass<Stream_Sound>()},
            {catalog->dictItems.Get("URI"), ThroughClass<Dictionary_URI>()},
            {privates->arrayItems[0], ThroughClass<Dictionary_Target>()},
            {privates->arrayItems[1], ThroughClass<Dictionary_WindowsLaunchParameter>()},
            {privates->arrayItems[2], ThroughClass<Dictionary_Projection>()},
            {privates->arrayItems[3], ThroughClass<Dictionary_RenderMode>()},
            {privates->arrayItems[4], ThroughClass<Dictionary_Media_PlayParameters>()},
            {privates->arrayItems[5], ThroughClass<Dictionary_Media_ScreenParameters>()},
            {privates->arrayItems[6], ThroughClass<Dictionary_Media_Duration>()},
        };
        rewritten = Testing::RewriteThroughClasses(typed, targets);
        // The changes must be finalized while the document is still open; the checks below read
        // target from disk.
        ASSERT_TRUE(cos.Finalize(nullptr));
    }

    // How a stream's data are stored is the writer's choice.
    Testing::ExpectRewrittenAsSource(source, target, rewritten, {"/Length", "/Filter", "/DecodeParms"});
    // Two parts of the movie annotation, one sound, one URI dictionary and seven private objects
    // make 11. A target that was skipped would show up here.
    EXPECT_EQ(rewritten.size(), 11u);
    // qpdf prints the decoded data, so the comparison holds whichever filter the writer chose. The
    // command ends in an open quote that each call closes after its path.
    const std::string show = "qpdf --show-object=" + std::to_string(sound.number) + " --filtered-stream-data '";
    EXPECT_EQ(CommandOutput(show + target + "'"), samples);
    // The source is checked in the same way, which shows that the samples were intact before the
    // rewriting and that the command's output carries binary data unchanged.
    EXPECT_EQ(CommandOutput(show + source + "'"), samples);
    // Target began as a byte copy of source, so a rewrite that wrote nothing would pass the
    // comparison; the growth shows that something was written.
    EXPECT_GT(ReadBytes(target).size(), ReadBytes(source).size());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
