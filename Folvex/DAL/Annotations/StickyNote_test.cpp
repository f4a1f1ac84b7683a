#include "Folvex/DAL/Annotations/StickyNote.h"

#include <algorithm>
#include <limits>

#include <boost/make_shared.hpp>

#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class StickyNoteTest : public Testing::AnnotationsTest
{
protected:
    static StickyNote::Ptr NoteOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<StickyNote>(core, number);
    }
    static std::string Form(const std::string& content, const std::string& extra = std::string())
    {
        return "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] " + extra + " /Length " +
               std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    // The content of a form as qpdf decodes it.
    std::string StreamOf(const std::string& path, COS::ObjNo number)
    {
        return COS::Testing::CommandOutput("qpdf --show-object=" + std::to_string(number) +
                                           " --filtered-stream-data '" + path + "'");
    }
    static std::string Rewritten(const StickyNote& note, const std::string& content,
                                 const Annotation::ColorRGB& color, bool& painted)
    {
        ADP::Content::Operators operators;
        ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(content), PDF_1_7, false, operators);
        painted = note.UpdateAppStm(operators, color);
        std::string bytes;
        ADP::Content::Save(operators, PDF_1_7, COS::Compression(), boost::make_shared<IO::StringBuffer>(bytes));
        std::replace(bytes.begin(), bytes.end(), '\n', ' ');
        while (!bytes.empty() && bytes.back() == ' ')
            bytes.pop_back();
        return bytes;
    }
};

// The icon drawing takes the note's colour in its fills; "h S" and "h s"
// become filled shapes with a colour, fills become closed outlines
// without one.
TEST_F(StickyNoteTest, IconDrawingRecoloured)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] >>");
    const Core::Ptr core = CoreOf(pdf);
    const StickyNote::Ptr note = NoteOf(core, 4);
    const Annotation::ColorRGB red(255, 0, 0), white(255, 255, 255), none;
    struct Row
    {
        const char* content;
        Annotation::ColorRGB color;
        const char* expected;
        bool painted;
    };
    const Row rows[] = {
        {"0 0 1 rg 0 0 m 1 1 l h S", red, "1 0 0 rg 0 0 m 1 1 l B*", true},
        {"/DeviceRGB cs 0 0 1 sc 0 0 m h s", white, "1 g 1 g 0 0 m b*", true},
        {"0 0 m 1 1 l S h", red, "0 0 m 1 1 l S h", false},
        {"S 0 0 1 RG", red, "S 0 0 1 RG", false},
        {"0.5 g 0 0 5 5 re f", red, "1 0 0 rg 0 0 5 5 re f", false},
        {"0.5 g 0 0 5 5 re f 0 0 m B* 0 0 m b", none, "0.5 g 0 0 5 5 re h S 0 0 m h S 0 0 m h s", true},
        {"1 0 0 rg 0 0 m S 0 0 m s 0 0 m n", none, "1 0 0 rg 0 0 m S 0 0 m s 0 0 m n", false},
    };
    for (const Row& row : rows) {
        bool painted = false;
        EXPECT_EQ(Rewritten(*note, row.content, row.color, painted), row.expected) << row.content;
        EXPECT_EQ(painted, row.painted) << row.content;
    }
}

// A new note: flags 24, the Note icon's appearance; recoloured, at half
// opacity and given another icon, saved clean, with the drawing in the new
// colour and opacity for mutool and poppler alike.
TEST_F(StickyNoteTest, CreatedRecolouredTranslucentAndSaved)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    StickyNote note(core, dict, PageOf(core), RectAltUS(100, 100, 140, 140), L"note");
    EXPECT_EQ(note.GetFlags(), 24u);
    EXPECT_EQ(note.GetIcon(), ADP::Dictionary_Annotation::Text::Name::note);
    EXPECT_FALSE(note.GetAppStmADP(Annotation::Normal).IsEmpty());
    const std::string created = SaveCopy(core, "created.pdf");
    EXPECT_EQ(COS::Testing::QpdfObjects(created).at(COS::ObjID(dict.GetObjID().number, 0)).Get("/Name"), nullptr);

    note.SetColor(Annotation::ColorRGB(255, 0, 0));
    note.SetOpacity(0.5);
    note.SetIsOpen(true);
    note.SetFlags(0);
    EXPECT_EQ(FailureCode([&] { note.SetOpacity(std::numeric_limits<double>::quiet_NaN()); }),
              CodeOf(ERR_WRONG_PARAM));
    const std::string path = SaveCopy(core, "note.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& saved = objects.at(COS::ObjID(dict.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/Subtype")->text, "/Text");
    EXPECT_EQ(saved.Get("/F")->number, 24);
    EXPECT_EQ(saved.Get("/CA")->number, 0.5);
    EXPECT_EQ(saved.Get("/C")->items.size(), 3u);
    EXPECT_TRUE(saved.Get("/Open")->boolean);
    const COS::ObjNo normal = static_cast<COS::ObjNo>(std::stoul(saved.Get("/AP")->Get("/N")->text));
    const COS::Testing::Json& form = objects.at(COS::ObjID(normal, 0));
    const COS::Testing::Json* resources = form.Get("stream")->Get("dict")->Get("/Resources");
    EXPECT_EQ(resources->Get("/ExtGState")->Get("/GS0")->Get("/ca")->number, 0.5);
    const std::string content = StreamOf(path, normal);
    EXPECT_EQ(content.find("/GS0 gs"), 0u) << content;
    EXPECT_NE(content.find("1 0 0 rg"), std::string::npos) << content;
    EXPECT_NE(content.find("B*"), std::string::npos) << content;

    if (!COS::Testing::HaveTool("mutool") || !COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "mutool or pdftoppm is missing";
    const std::string trace = Trace(path);
    EXPECT_NE(trace.find("<fill_path winding=\"eofill\" colorspace=\"DeviceRGB\" color=\"1 0 0\" alpha=\".5\""),
              std::string::npos)
        << trace;
    const std::string prefix = Path("drawn");
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + prefix + "'"));
    const Rendering::Testing::RenderedPage drawn = Rendering::Testing::ReadPNM(prefix + ".ppm");
    ASSERT_EQ(drawn.depth, 3u);
    // Inside the page of the note (template 2..16 of 20, scaled by 2): red
    // at half opacity over white.
    const std::size_t p = (static_cast<std::size_t>(drawn.height - 1 - 113) * drawn.width + 108) * 3;
    EXPECT_EQ(drawn.pixels[p], 255);
    EXPECT_GT(drawn.pixels[p + 1], 100);
    EXPECT_LT(drawn.pixels[p + 1], 160);
}

// The icon: the same one changes nothing, another rebuilds the normal
// appearance and drops rollover and down, a name that is no template
// (or a path) fails and changes nothing.
TEST_F(StickyNoteTest, IconChange)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /F 4 /AP << /N 5 0 R /R 5 0 R /D 5 0 R >> >>");
    pdf.Add(5, Form("0 0 1 rg 0 0 10 10 re f"));
    const Core::Ptr core = CoreOf(pdf);
    const StickyNote::Ptr note = NoteOf(core, 4);
    EXPECT_EQ(note->GetFlags(), 28u);
    note->SetIcon(ADP::Dictionary_Annotation::Text::Name::note);
    EXPECT_EQ(FailureCode([&] { note->SetIcon(COS::NameString()); }), CodeOf(ERR_WRONG_PARAM));
    const COS::NameString path = COS::NameConvert("../Stamp-Draft");
    EXPECT_NE(FailureCode([&] { note->SetIcon(path); }), std::string());
    EXPECT_EQ(note->GetIcon(), ADP::Dictionary_Annotation::Text::Name::note);
    EXPECT_EQ(note->GetAppStmADP(Annotation::Rollover).GetObjID().number, 5u);

    note->SetIcon(ADP::Dictionary_Annotation::Text::Name::comment);
    const auto saved = COS::Testing::QpdfObjects(SaveCopy(core, "icon.pdf")).at(COS::ObjID(4, 0));
    EXPECT_EQ(saved.Get("/Name")->text, "/Comment");
    EXPECT_EQ(saved.Get("/AP")->Get("/R"), nullptr);
    EXPECT_EQ(saved.Get("/AP")->Get("/D"), nullptr);
    EXPECT_NE(saved.Get("/AP")->Get("/N")->text, "5 0 R");
}

// Colour changes on drawings from files: a drawing is kept, recoloured in
// place, only where an "h" directly followed by "S" or "s" takes the
// colour; the others are regenerated (normal) or removed (rollover, down's
// "Off"). A form shared with another note is copied rather than changed; a
// note's own appearance dictionary and form stay where they are, with every
// entry they hold; forms that draw one another in a cycle are reported and
// the normal appearance regenerated.
TEST_F(StickyNoteTest, ColourOnDrawingsFromFiles)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /C [0 0 1] "
               "/AP << /N 10 0 R /R 11 0 R /D << /On 12 0 R /Off 11 0 R >> >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /C [0 0 1] /AP << /N 10 0 R >> >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /C [0 0 1] /AP << /N 13 0 R >> >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /C [0 0 1] /AP 15 0 R >>");
    pdf.Add(10, Form("0 0 1 rg /Inner Do", "/Resources << /XObject << /Inner 12 0 R >> >>"));
    pdf.Add(11, Form("0 0 1 rg 0 0 10 10 re f"));
    pdf.Add(12, Form("0 0 m 10 10 l h S"));
    pdf.Add(13, Form("/Loop Do", "/Resources << /XObject << /Loop 14 0 R >> >>"));
    pdf.Add(14, Form("0 0 1 rg /Back Do", "/Resources << /XObject << /Back 13 0 R >> >>"));
    pdf.Add(15, "<< /N 16 0 R /Custom (kept) >>");
    pdf.Add(16, Form("0 0 1 rg 0 0 m 10 10 l h S", "/StructParent 3 /Custom (kept)"));
    const Core::Ptr core = CoreOf(pdf);
    const std::string before = SaveCopy(core, "before.pdf");

    NoteOf(core, 4)->SetColor(Annotation::ColorRGB(0, 255, 0));
    {
        COS::Testing::WarningCollector warnings;
        EXPECT_EQ(FailureCode([&] { NoteOf(core, 6)->SetColor(Annotation::ColorRGB(0, 255, 0)); }), "");
        EXPECT_FALSE(warnings.received.empty());
    }
    NoteOf(core, 7)->SetColor(Annotation::ColorRGB(0, 255, 0));
    const std::string path = SaveCopy(core, "after.pdf");
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(path));
    const auto objects = COS::Testing::QpdfObjects(path);
    // The other note and every shared form are as they were.
    EXPECT_TRUE(COS::Testing::JsonSame(COS::Testing::QpdfObjects(before).at(COS::ObjID(5, 0)),
                                       objects.at(COS::ObjID(5, 0)), {}));
    for (const COS::ObjNo kept : {10, 11, 12, 13, 14})
        EXPECT_EQ(StreamOf(path, kept), StreamOf(before, kept)) << kept;

    const COS::Testing::Json& ap = *objects.at(COS::ObjID(4, 0)).Get("/AP");
    const auto number = [](const COS::Testing::Json* ref) {
        return static_cast<COS::ObjNo>(std::stoul(ref->text));
    };
    // N drew a form whose outline now fills in green: both copied.
    const COS::ObjNo normal = number(ap.Get("/N"));
    EXPECT_TRUE(normal < 10 || normal > 16) << normal;
    EXPECT_NE(StreamOf(path, normal).find("0 1 0 rg"), std::string::npos);
    const COS::Testing::Json* resources = objects.at(COS::ObjID(normal, 0)).Get("stream")->Get("dict")->Get("/Resources");
    ASSERT_NE(resources, nullptr);
    const COS::ObjNo inner = number(resources->Get("/XObject")->Get("/Inner"));
    EXPECT_NE(inner, 12u);
    EXPECT_NE(StreamOf(path, inner).find("B*"), std::string::npos);
    // R and D's Off only had a fill colour: removed; D's On kept.
    EXPECT_EQ(ap.Get("/R"), nullptr);
    ASSERT_NE(ap.Get("/D"), nullptr);
    EXPECT_EQ(ap.Get("/D")->Get("/Off"), nullptr);
    ASSERT_NE(ap.Get("/D")->Get("/On"), nullptr);
    EXPECT_NE(StreamOf(path, number(ap.Get("/D")->Get("/On"))).find("B*"), std::string::npos);
    EXPECT_EQ(objects.at(COS::ObjID(4, 0)).Get("/C")->items.at(1).number, 1);
    // The looping drawing gave way to the template's.
    EXPECT_NE(number(objects.at(COS::ObjID(6, 0)).Get("/AP")->Get("/N")), 13u);
    // The note's own appearance dictionary and form, changed where they are.
    EXPECT_EQ(objects.at(COS::ObjID(7, 0)).Get("/AP")->text, "15 0 R");
    EXPECT_EQ(objects.at(COS::ObjID(15, 0)).Get("/N")->text, "16 0 R");
    EXPECT_EQ(objects.at(COS::ObjID(15, 0)).Get("/Custom")->text, "u:kept");
    const COS::Testing::Json& own = *objects.at(COS::ObjID(16, 0)).Get("stream")->Get("dict");
    EXPECT_EQ(own.Get("/StructParent")->number, 3);
    EXPECT_EQ(own.Get("/Custom")->text, "u:kept");
    EXPECT_NE(StreamOf(path, 16).find("0 1 0 rg"), std::string::npos);
    EXPECT_NE(StreamOf(path, 16).find("B*"), std::string::npos);

    // No colour: nothing recoloured in place; N rebuilt, the others gone.
    NoteOf(core, 4)->SetColor(Annotation::ColorRGB());
    const auto outlines = COS::Testing::QpdfObjects(SaveCopy(core, "plain.pdf"));
    const COS::Testing::Json& plain = *outlines.at(COS::ObjID(4, 0)).Get("/AP");
    EXPECT_NE(plain.Get("/N"), nullptr);
    EXPECT_EQ(plain.Get("/R"), nullptr);
    const COS::Testing::Json* down = plain.Get("/D");
    EXPECT_TRUE(down == nullptr || (down->Get("/On") == nullptr && down->Get("/Off") == nullptr));
}

// An opacity change rewrites the note's own drawings in place: every
// appearance stays (normal, rollover, down and its states), each shows
// the opacity, a form another note shares is copied rather than changed,
// and poppler draws the note's own square at half opacity.
TEST_F(StickyNoteTest, OpacityKeepsTheNotesOwnDrawings)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Text /Rect [100 100 120 120] /C [0 0 1] "
               "/AP << /N 10 0 R /R 11 0 R /D << /On 12 0 R /Off 13 0 R >> >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Text /Rect [200 100 220 120] /AP << /N 10 0 R >> >>");
    pdf.Add(10, Form("0 0 1 rg 2 2 16 16 re f"));
    pdf.Add(11, Form("0 1 0 rg 2 2 16 16 re f"));
    pdf.Add(12, Form("1 0 0 rg 2 2 16 16 re f"));
    pdf.Add(13, Form("/Half gs 0 0 0 rg 2 2 16 16 re f",
                     "/Resources << /ExtGState << /Half << /CA 0.8 /ca 0.8 >> >> >>"));
    const Core::Ptr core = CoreOf(pdf);
    const std::string before = SaveCopy(core, "before.pdf");

    const StickyNote::Ptr note = NoteOf(core, 4);
    ADP::Stream_XObject_FormPtr alone = note->GetAppStmADP(Annotation::Rollover);
    EXPECT_TRUE(note->UpdateAppStm(alone, 0.75));
    note->SetOpacity(0.5);
    EXPECT_EQ(note->GetOpacity(), 0.5);
    const std::string path = SaveCopy(core, "translucent.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& ap = *objects.at(COS::ObjID(4, 0)).Get("/AP");
    const auto number = [](const COS::Testing::Json* ref) {
        return static_cast<COS::ObjNo>(std::stoul(ref->text));
    };
    const auto opacityOf = [&](COS::ObjNo form) {
        const COS::Testing::Json* resources = objects.at(COS::ObjID(form, 0)).Get("stream")->Get("dict")->Get(
            "/Resources");
        EXPECT_NE(resources, nullptr) << form;
        if (resources == nullptr)
            return -1.0;
        for (const auto& state : resources->Get("/ExtGState")->members)
            return state.second.Get("/ca")->number;
        return -1.0;
    };
    const std::pair<const COS::Testing::Json*, const char*> entries[] = {
        {ap.Get("/N"), "2 2 16 16 re"},
        {ap.Get("/R"), "0 1 0 rg"},
        {ap.Get("/D") == nullptr ? nullptr : ap.Get("/D")->Get("/On"), "1 0 0 rg"},
        {ap.Get("/D") == nullptr ? nullptr : ap.Get("/D")->Get("/Off"), "0 0 0 rg"},
    };
    for (const auto& entry : entries) {
        ASSERT_NE(entry.first, nullptr) << entry.second;
        const COS::ObjNo form = number(entry.first);
        EXPECT_NE(StreamOf(path, form).find(entry.second), std::string::npos) << entry.second;
        EXPECT_EQ(opacityOf(form), 0.5) << entry.second;
    }
    // The other note's drawing is as it was.
    EXPECT_NE(number(ap.Get("/N")), 10u);
    EXPECT_EQ(StreamOf(path, 10), StreamOf(before, 10));
    EXPECT_EQ(objects.at(COS::ObjID(10, 0)).Get("stream")->Get("dict")->Get("/Resources"), nullptr);

    if (!COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is missing";
    const std::string prefix = Path("drawn");
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + prefix + "'"));
    const Rendering::Testing::RenderedPage drawn = Rendering::Testing::ReadPNM(prefix + ".ppm");
    const std::size_t p = (static_cast<std::size_t>(drawn.height - 1 - 110) * drawn.width + 110) * 3;
    EXPECT_GT(drawn.pixels[p], 100);
    EXPECT_LT(drawn.pixels[p], 160);
    EXPECT_EQ(drawn.pixels[p + 2], 255);
}

// Open state, flags and the annotation a state reply answers.
TEST_F(StickyNoteTest, OpenStateAndStateReplies)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 20 20] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /IRT 4 0 R /StateModel (Review) "
               "/State (Accepted) >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /M (D:20200101000000Z) >>");
    const Core::Ptr core = CoreOf(pdf);
    EXPECT_EQ(NoteOf(core, 5)->GetStateRepliedTo()->GetType(), Annotation::Type::Square);
    EXPECT_EQ(FailureCode([&] { NoteOf(core, 6)->GetStateRepliedTo(); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(FailureCode([&] { StickyNote(Handle<ADP::Dictionary_Annotation>(core, 4), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));
    const StickyNote::Ptr note = NoteOf(core, 6);
    Date original, before, after;
    std::wstring text;
    note->GetModificationDate(original, text);
    note->SetIsOpen(false);
    note->GetModificationDate(before, text);
    EXPECT_TRUE(original == before);
    note->SetIsOpen(true);
    note->GetModificationDate(after, text);
    EXPECT_FALSE(original == after);
    EXPECT_TRUE(note->GetIsOpen());
}

// Without an appearance the icon template is drawn, stretched onto the
// rectangle, in the note's colour.
TEST_F(StickyNoteTest, DrawnWithoutAppearance)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Text /Rect [20 20 60 60] /C [0 0 1] >>");
    const Core::Ptr core = CoreOf(pdf);
    const std::uint32_t size = 80;
    const RectAltUS page(0, 0, size, size);
    std::vector<std::uint8_t> pixels(size * size * 3, 7);
    Annot(core, 4)->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::SRGB, {}, false, 0, page, page,
                           Bastra::RightAnglesDegs(0, true));
    const auto at = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t p = (std::size_t(size - 1 - y) * size + x) * 3;
        return std::vector<int>{pixels[p], pixels[p + 1], pixels[p + 2]};
    };
    // The Note icon's sheet (3..17 x 1..19 of 20), twice as large.
    EXPECT_EQ(at(40, 26), std::vector<int>({0, 0, 255}));
    EXPECT_EQ(at(10, 10), std::vector<int>({255, 255, 255}));
    EXPECT_EQ(at(70, 70), std::vector<int>({255, 255, 255}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
