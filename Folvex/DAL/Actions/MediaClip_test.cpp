// Media clips read from a hand-written file, built from values, written,
// read back and exported; qpdf checks what is saved.
#include <sys/stat.h>

#include <type_traits>

#include <gtest/gtest.h>

#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Actions/MediaClip.h"
#include "Folvex/DAL/Actions/RenditionAction.h"
#include "Folvex/DAL/Annotations/Screen.h"
#include "Folvex/DAL/Document/EmbeddedFile.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Values/FileExportTesting.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;
using Testing::HaveTool;
using Testing::PdfBuilder;
typedef ADP::Dictionary_Media_Permissions Permissions;

const std::string movieBytes("MOV\0IE\xff\x01" "data", 13);

class DalMediaClipTest : public Testing::ActionsTest
{
protected:
    // Page 3 carries a screen annotation (6) whose rendition action (7)
    // plays rendition 8; its clip 9 embeds movieBytes through file
    // specification 10 and stream 11. Clip 12 names its data by a plain
    // string, section 13 cuts from 9, clip 14 is of no known kind.
    std::string MakeFile()
    {
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R] >>");
        pdf.Add(6, "<< /Type /Annot /Subtype /Screen /NM (screen) /Rect [0 0 100 100] /P 3 0 R /A 7 0 R >>");
        pdf.Add(7, "<< /Type /Action /S /Rendition /OP 0 /AN 6 0 R /R 8 0 R >>");
        pdf.Add(8, "<< /Type /Rendition /S /MR /N (clip) /C 9 0 R /Extra (kept) >>");
        pdf.Add(9, "<< /Type /MediaClip /S /MCD /N (movie) /CT (video/mp4) /D 10 0 R /P << /Type /MediaPermissions "
                   "/TF (TEMPACCESS) >> /Alt [(en) (A movie)] >>");
        pdf.Add(10, "<< /Type /Filespec /F (m.mp4) /UF (movie.mp4) /EF << /F 11 0 R >> >>");
        pdf.Add(11, "<< /Type /EmbeddedFile /Length " + std::to_string(movieBytes.size()) + " >>\nstream\n" +
                        movieBytes + "\nendstream");
        pdf.Add(12, "<< /Type /MediaClip /S /MCD /D (plain.mp4) >>");
        pdf.Add(13, "<< /Type /MediaClip /S /MCS /D 9 0 R /Alt [(fr) (Un film)] >>");
        pdf.Add(14, "<< /Type /MediaClip /S /MCX >>");
        pdf.Add(15, "<< /Type /Rendition /S /XR >>");
        pdf.StartXRef(pdf.Table("/Size 16 /Root 1 0 R"));
        const std::string path = Path("clips.pdf");
        WriteBytes(path, pdf.bytes);
        return path;
    }

    // qpdf's JSON of one object of the file.
    static std::string ObjectJson(const std::string& path, int number)
    {
        return COS::Testing::CommandOutput("qpdf --json=2 --json-key=qpdf --json-object=" + std::to_string(number) +
                                           " '" + path + "' 2>/dev/null");
    }

    static void PutClip(const Core::Ptr& core, const ADP::Dictionary_MediaClipPtr& clip)
    {
        const auto rendition = Handle<ADP::Dictionary_Rendition>(core, 8);
        MarkModified(rendition);
        rendition->C = clip;
    }
};

// Clips and renditions are classes of their own, without a base that
// forbids copies.
static_assert(std::is_copy_constructible<MediaClipData>::value, "a clip can be copied");
static_assert(std::is_copy_constructible<MediaRendition>::value, "a rendition can be copied");

TEST_F(DalMediaClipTest, AClipDataReadsItsFileTypeAndPermission)
{
    const Core::Ptr core = OpenCore(MakeFile());
    const MediaClip::Ptr clip = MediaClip::Create(Handle<ADP::Dictionary_MediaClip>(core, 9), core);
    ASSERT_EQ(clip->GetMediaType(), MediaClip::Kind::MCD);
    const MediaClipData& data = dynamic_cast<const MediaClipData&>(*clip);
    EXPECT_EQ(data.GetMimeData(), Bastra::ToU8(std::string("video/mp4"), 0));
    EXPECT_EQ(data.GetMediaPermission(), Permissions::TEMPACCESS);
    EXPECT_EQ(data.GetFileName(), u"movie.mp4"); // /UF before /F
    EXPECT_EQ(data.GetEmbededFileStream(), movieBytes);

    // A plain string as /D: no file specification to name or read.
    const MediaClip::Ptr plain = MediaClip::Create(Handle<ADP::Dictionary_MediaClip>(core, 12), core);
    const MediaClipData& plainData = dynamic_cast<const MediaClipData&>(*plain);
    EXPECT_EQ(plainData.GetMediaPermission(), Permissions::TEMPNEVER);
    EXPECT_TRUE(plainData.GetMimeData().empty());
    EXPECT_EQ(Failure([&] { plainData.GetFileName(); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(Failure([&] { plainData.GetEmbededFileStream(); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
}

TEST_F(DalMediaClipTest, TheFactoryChoosesByKindAndRefusesWhatItCannotWrap)
{
    const Core::Ptr core = OpenCore(MakeFile());
    const MediaClip::Ptr section = MediaClip::Create(Handle<ADP::Dictionary_MediaClip>(core, 13), core);
    EXPECT_EQ(section->GetMediaType(), MediaClip::Kind::MCS);
    EXPECT_TRUE(section->GetName().empty());
    EXPECT_EQ(Failure([&] { dynamic_cast<const MediaClipSection&>(*section).GetAlternateTextDesc({'f', 'r'}); }).first,
              CodeOf(ERR_OBJECT_NOT_FOUND));
    const auto unknown = Failure([&] { MediaClip::Create(Handle<ADP::Dictionary_MediaClip>(core, 14), core); });
    EXPECT_EQ(unknown.first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(unknown.second, std::vector<std::wstring>{L"MCX"});
    EXPECT_EQ(Failure([&] { MediaClip::Create(ADP::Dictionary_MediaClipPtr(), core); }).first,
              CodeOf(ERR_MM_GENERAL_FAILURE));
    EXPECT_EQ(Failure([&] { MediaClip::Create(Handle<ADP::Dictionary_MediaClip>(core, 9), Core::Ptr()); }).first,
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { MediaClipData(u"x", EmbeddedFile::Ptr(), {}, Permissions::TEMPNEVER); }).first,
              CodeOf(ERR_WRONG_PARAM));
}

TEST_F(DalMediaClipTest, ASectionKeepsItsDescriptionsInLanguageOrder)
{
    const Bastra::U8String en{'e', 'n'}, fr{'f', 'r'}, de{'d', 'e'};
    const MediaClipSection section(u"part", {{fr, Bastra::ToU8(std::string("Un film"), 0)},
                                             {en, Bastra::ToU8(std::string("A movie"), 0)}});
    EXPECT_EQ(section.GetAlternateTextDesc(en), Bastra::ToU8(std::string("A movie"), 0));
    EXPECT_EQ(section.GetAlternateTextDesc(fr), Bastra::ToU8(std::string("Un film"), 0));
    EXPECT_EQ(Failure([&] { section.GetAlternateTextDesc(de); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
}

// A media rendition built from a section gets a clip dictionary of its own
// (an empty clip data: a section needs the clip it cuts from), which the
// saved file passes qpdf with and reads back; no name is written.
TEST_F(DalMediaClipTest, ARenditionOfASectionIsSavedAndReadBack)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const Core::Ptr core = OpenCore(MakeFile());
    const MediaClip::Ptr section(new MediaClipSection(u"part", {{{'e', 'n'}, {'A'}}}));
    const boost::shared_ptr<MediaRendition> rendition(new MediaRendition(u"intro", MediaRendition::Hidden, section));
    const ADP::Dictionary_MediaClipPtr own = rendition->GetMediaClipADP();
    ASSERT_FALSE(own.IsEmpty());
    EXPECT_EQ(own->Subtype, MediaClip::Kind::MCD);
    EXPECT_TRUE(own->N.IsEmpty());
    const Screen::Ptr screen = boost::make_shared<Screen>(Handle<ADP::Dictionary_Annotation>(core, 6),
                                                          Handle<ADP::Dictionary_Page>(core, 3), core);
    screen->SetAction(boost::make_shared<RenditionAction>(core, rendition, screen, RenditionAction::Play, L""));
    const std::string saved = SaveCopy(core, "section.pdf");
    EXPECT_TRUE(COS::Testing::RunCommand("qpdf --check '" + saved + "' >/dev/null 2>&1"));
    const Core::Ptr again = OpenCore(saved);
    const auto read = boost::dynamic_pointer_cast<RenditionAction>(
        Screen(Handle<ADP::Dictionary_Annotation>(again, 6), Handle<ADP::Dictionary_Page>(again, 3), again)
            .GetAction());
    ASSERT_TRUE(read);
    const auto media = boost::dynamic_pointer_cast<MediaRendition>(read->GetRendition());
    ASSERT_TRUE(media);
    EXPECT_EQ(media->GetBestEffortWindowType(), MediaRendition::Hidden);
    EXPECT_EQ(media->GetMediaClip()->GetMediaType(), MediaClip::Kind::MCD);
}

// A rendition action read and written back shares its rendition, and the
// clip with it: the file is the same to qpdf.
TEST_F(DalMediaClipTest, AWrappedClipIsSavedUnchanged)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const std::string path = MakeFile();
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1"));
    const Core::Ptr core = OpenCore(path);
    Screen screen(Handle<ADP::Dictionary_Annotation>(core, 6), Handle<ADP::Dictionary_Page>(core, 3), core);
    screen.SetAction(screen.GetAction());
    const std::string saved = SaveCopy(core, "clips-saved.pdf");
    for (const int number : {8, 9, 10, 11, 13}) {
        const std::string before = ObjectJson(path, number);
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(ObjectJson(saved, number), before) << number;
    }
}

// A clip made from values embeds the file; the media rendition built of it
// writes a clip dictionary of the clip's type, permission and file (no
// name), which reads back; qpdf's stream data is the file's bytes.
TEST_F(DalMediaClipTest, ANewClipEmbedsTheFileAndReadsBack)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const std::string movie = Path("film.mp4");
    WriteBytes(movie, movieBytes);
    ::chmod(movie.c_str(), 0444); // only ever read
    const Core::Ptr core = OpenCore(MakeFile());
    const EmbeddedFile::Ptr file =
        boost::make_shared<EmbeddedFile>(MediaClipData::EmbedFile(core, COS::Testing::Wide(movie)), core);
    const MediaClip::Ptr clip(
        new MediaClipData(u"new clip", file, Bastra::ToU8(std::string("video/mp4"), 0), Permissions::TEMPALWAYS));
    ADP::Dictionary_MediaClipPtr written = MediaRendition(u"r", MediaRendition::Floating, clip).GetMediaClipADP();
    core->m_Document.AddNewObject(written);
    PutClip(core, written);
    const std::string saved = SaveCopy(core, "clips-new.pdf");

    const COS::ObjID id = written.GetObjID();
    const auto objects = COS::Testing::QpdfObjects(saved);
    const COS::Testing::Json& json = objects.at(id);
    EXPECT_EQ(json.Get("/S")->text, "/MCD");
    EXPECT_EQ(json.Get("/CT")->text, "u:video/mp4");
    EXPECT_EQ(json.Get("/N"), nullptr);
    EXPECT_EQ(json.Get("/P")->Get("/TF")->text, "u:TEMPALWAYS");
    unsigned long long spec = 0, stream = 0;
    ASSERT_EQ(std::sscanf(json.Get("/D")->text.c_str(), "%llu", &spec), 1);
    const COS::Testing::Json& specJson = objects.at(COS::ObjID(spec, 0));
    EXPECT_EQ(specJson.Get("/F")->text, "u:film.mp4");
    EXPECT_EQ(specJson.Get("/UF")->text, "u:film.mp4");
    EXPECT_EQ(specJson.Get("/EF")->Get("/F")->text, specJson.Get("/EF")->Get("/UF")->text);
    ASSERT_EQ(std::sscanf(specJson.Get("/EF")->Get("/F")->text.c_str(), "%llu", &stream), 1);
    EXPECT_EQ(COS::Testing::CommandOutput("qpdf --show-object=" + std::to_string(stream) +
                                          " --filtered-stream-data '" + saved + "'"),
              movieBytes);

    const Core::Ptr again = OpenCore(saved);
    const MediaClip::Ptr read =
        MediaClip::Create(DAL::LoadTyped(Handle<ADP::Dictionary_Rendition>(again, 8)).C, again);
    const MediaClipData& data = dynamic_cast<const MediaClipData&>(*read);
    EXPECT_EQ(data.GetFileName(), u"film.mp4");
    EXPECT_EQ(data.GetMediaPermission(), Permissions::TEMPALWAYS);
    EXPECT_EQ(data.GetMimeData(), Bastra::ToU8(std::string("video/mp4"), 0));
    EXPECT_EQ(data.GetEmbededFileStream(), movieBytes);
}

// Export writes a new file or replaces one whole (never through a link,
// never half), and a clip without data leaves nothing behind.
TEST_F(DalMediaClipTest, ExportReplacesWholeAndLeavesNothingPartial)
{
    const Core::Ptr core = OpenCore(MakeFile());
    MediaClip::Ptr clip = MediaClip::Create(Handle<ADP::Dictionary_MediaClip>(core, 9), core);
    MediaClipData& data = dynamic_cast<MediaClipData&>(*clip);
    const std::string target = Path("out.mp4");
    data.ExportEmbededFileStream(COS::Testing::Wide(target));
    EXPECT_EQ(ReadBytes(target), movieBytes);

    Testing::ExpectExportReplaces(Path("replaced"),
                                  [&](const std::wstring& path) { data.ExportEmbededFileStream(path); }, movieBytes);
    Testing::ExpectExportFailsAsOpeningWould(Path("refused"),
                                             [&](const std::wstring& path) { data.ExportEmbededFileStream(path); });

    MediaClip::Ptr plain = MediaClip::Create(Handle<ADP::Dictionary_MediaClip>(core, 12), core);
    const std::string none = Path("none.mp4");
    EXPECT_EQ(Failure([&] { dynamic_cast<MediaClipData&>(*plain).ExportEmbededFileStream(COS::Testing::Wide(none)); })
                  .first,
              CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_FALSE(boost::filesystem::exists(none));
}

// New media on a screen: a clip of an embedded file, a media rendition
// made of it with a window type, a rendition action of the screen playing
// it. The saved file holds /R with /SP /BE /W and the clip, passes qpdf,
// and reads back as the same action.
TEST_F(DalMediaClipTest, ARenditionForNewMediaIsBuiltSavedAndReadBack)
{
    const std::string movie = Path("new.mp4");
    WriteBytes(movie, movieBytes);
    const Core::Ptr core = OpenCore(MakeFile());
    const MediaClip::Ptr clip(new MediaClipData(
        u"new clip",
        boost::make_shared<EmbeddedFile>(MediaClipData::EmbedFile(core, COS::Testing::Wide(movie)), core),
        Bastra::ToU8(std::string("video/mp4"), 0), Permissions::TEMPALWAYS));
    const boost::shared_ptr<MediaRendition> rendition(new MediaRendition(u"intro", MediaRendition::Embedded, clip));
    EXPECT_EQ(rendition->GetBestEffortWindowType(), MediaRendition::Embedded);
    // Built from its parts it wraps no dictionary and has no core.
    EXPECT_EQ(Failure([&] { rendition->GetRenditionType(); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(Failure([&] { rendition->GetName(); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(Failure([&] { rendition->GetMediaClip(); }).first, CodeOf(ERR_WRONG_PARAM));
    const ADP::Dictionary_MediaClipPtr own = rendition->GetMediaClipADP();
    ASSERT_FALSE(own.IsEmpty());
    EXPECT_EQ(ADP::ASCIIConvert(own->mcd.CT), "video/mp4");
    EXPECT_EQ(own->mcd.P->TF, Permissions::TEMPALWAYS);

    const ADP::Dictionary_PagePtr page = Handle<ADP::Dictionary_Page>(core, 3);
    const Screen::Ptr screen = boost::make_shared<Screen>(Handle<ADP::Dictionary_Annotation>(core, 6), page, core);
    screen->SetAction(boost::make_shared<RenditionAction>(core, rendition, screen, RenditionAction::Pause, L""));
    // No window type: no screen parameters.
    const ADP::Dictionary_ActionPtr unplaced =
        RenditionAction(core, boost::make_shared<MediaRendition>(u"x", MediaRendition::Unspecified, clip), screen,
                        RenditionAction::Play, L"")
            .MakeADPObject();
    ASSERT_FALSE(unplaced->rendition.r.IsEmpty());
    EXPECT_TRUE(unplaced->rendition.r->SP.IsEmpty());
    EXPECT_FALSE(unplaced->rendition.r->C.IsEmpty());

    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const std::string saved = SaveCopy(core, "new-media.pdf");
    const Core::Ptr again = OpenCore(saved);
    const Action::Ptr action =
        Screen(Handle<ADP::Dictionary_Annotation>(again, 6), Handle<ADP::Dictionary_Page>(again, 3), again)
            .GetAction();
    const auto read = boost::dynamic_pointer_cast<RenditionAction>(action);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetOperation(), RenditionAction::Pause);
    EXPECT_TRUE(read->GetParentScreenAnnot()->GetAnnotationADP().IsSameObject(
        Handle<ADP::Dictionary_Annotation>(again, 6)));
    const auto media = boost::dynamic_pointer_cast<MediaRendition>(read->GetRendition());
    ASSERT_TRUE(media);
    EXPECT_EQ(media->GetBestEffortWindowType(), MediaRendition::Embedded);
    const MediaClip::Ptr readClip = media->GetMediaClip();
    const auto data = boost::dynamic_pointer_cast<MediaClipData>(readClip);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetEmbededFileStream(), movieBytes);
    EXPECT_EQ(data->GetMimeData(), Bastra::ToU8(std::string("video/mp4"), 0));
    EXPECT_EQ(data->GetMediaPermission(), Permissions::TEMPALWAYS);
}

// A media rendition needs a clip, and a MIME type it can write: a type
// beyond ASCII fails with the conversion's record and the rendition's own.
TEST_F(DalMediaClipTest, ARenditionRefusesWhatItCannotWrite)
{
    const Core::Ptr core = OpenCore(MakeFile());
    EXPECT_EQ(Failure([&] { MediaRendition(u"x", MediaRendition::Floating, MediaClip::Ptr()); }).first,
              CodeOf(ERR_WRONG_PARAM));
    const MediaClip::Ptr accented(new MediaClipData(u"",
                                                    boost::make_shared<EmbeddedFile>(
                                                        Handle<ADP::Dictionary_FileSpecification>(core, 10), core),
                                                    Bastra::ToU8(std::u16string(u"vid\u00e9o/mp4")),
                                                    Permissions::TEMPNEVER));
    try {
        MediaRendition(u"x", MediaRendition::Floating, accented);
        ADD_FAILURE() << "accepted";
    } catch (const Bastra::Errors& errors) {
        ASSERT_GE(errors.size(), 2u);
        EXPECT_EQ(errors.back().code, CodeOf(ERR_WRONG_PARAM));
    }
    // A rendition of no known kind names the kind it has.
    const auto unknown = Failure([&] { Rendition::Create(Handle<ADP::Dictionary_Rendition>(core, 15), core); });
    EXPECT_EQ(unknown.first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(unknown.second, std::vector<std::wstring>{L"XR"});
    // A wrapped rendition gives its clip as an object of the clip's kind.
    const auto wrapped = boost::dynamic_pointer_cast<MediaRendition>(
        Rendition::Create(Handle<ADP::Dictionary_Rendition>(core, 8), core));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->GetMediaClip()->GetMediaType(), MediaClip::Kind::MCD);
    EXPECT_EQ(wrapped->GetName(), u"clip");
    // Without /C the clip is read through an empty handle.
    const auto noClip = boost::make_shared<MediaRendition>(
        ADP::Dictionary_RenditionPtr(new ADP::Dictionary_Rendition()), core);
    EXPECT_EQ(Failure([&] { noClip->GetMediaClip(); }).first, CodeOf(ERR_MM_GENERAL_FAILURE));
}

// A rendition action reads a script given as a text stream, and the one
// made of parts refuses a screen its reader would refuse: not a Screen
// annotation, not an object of its own, or without its page.
TEST_F(DalMediaClipTest, ARenditionActionReadsStreamedScriptsAndNamesOnlyScreens)
{
    const Core::Ptr core = OpenCore(MakeFile());
    ADP::TextStreamPtr script(new ADP::TextStream());
    script->text = u"play(\u00e9)";
    core->m_Document.AddNewObject(script);
    ADP::Dictionary_ActionPtr dictionary(new ADP::Dictionary_Action());
    dictionary->s = ADP::Dictionary_Action::S::Rendition;
    dictionary->rendition.jsStream = script;
    core->m_Document.AddNewObject(dictionary);
    const RenditionAction streamed(dictionary, core);
    EXPECT_EQ(streamed.GetJSCode(), L"play(\u00e9)");

    const ADP::Dictionary_PagePtr page = Handle<ADP::Dictionary_Page>(core, 3);
    // A screen without its /P page, or one that is not an indirect object,
    // could not be read back.
    const auto annotation = [&](bool onPage, bool indirect) {
        ADP::Dictionary_AnnotationPtr made(new ADP::Dictionary_Annotation());
        made->subtype = ADP::Dictionary_Annotation::Subtype::Screen;
        if (onPage)
            made->page = page;
        if (indirect)
            core->m_Document.AddNewObject(made);
        return boost::make_shared<Screen>(made, page, core);
    };
    for (const Screen::Ptr& refused : {annotation(false, true), annotation(true, false), Screen::Ptr()})
        EXPECT_EQ(Failure([&] { RenditionAction(core, Rendition::Ptr(), refused, RenditionAction::Stop, L""); }).first,
                  CodeOf(ERR_WRONG_PARAM));
    const Screen::Ptr placed = annotation(true, true);
    const RenditionAction accepted(core, Rendition::Ptr(), placed, RenditionAction::Stop, L"");
    EXPECT_EQ(accepted.GetParentScreenAnnot(), placed);
    EXPECT_EQ(accepted.GetOperation(), RenditionAction::Stop);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
