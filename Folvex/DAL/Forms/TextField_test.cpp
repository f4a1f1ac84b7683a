// Text fields over hand-made files: new fields that qpdf, pdffonts and
// other renderers read as we wrote them, the drawn streams, values with
// their inheritance and limits, flags, the reset, and damaged widgets.
#include "Folvex/DAL/Forms/TextField.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FieldTesting.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::FailureCode;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

// The tests make fields in a blank document or wrap dictionaries from hand-written files by object
// number, then compare the stream text literally. A change in operator order or number format in
// the drawing code therefore shows up here.
class TextFieldTest : public Testing::FieldTest
{
protected:
    // Without a widget number the field is taken as merged with its widget. 0 can stand for "not
    // given" because no PDF object in use has the number 0.
    Text::Ptr Wrap(const Core::Ptr& core, COS::ObjNo field, COS::ObjNo widget = 0)
    {
        return Text::Ptr(new Text(core, PageOf(core), Handle<FormField::FieldDict>(core, field),
                                  Handle<FormField::FieldDict>(core, widget ? widget : field)));
    }
    static std::string Stream(const Text& field, FormField::Appearance a = FormField::AppearanceNormal)
    {
        const auto form = field.GetAppStmADP(a);
        return form.IsEmpty() ? std::string("<none>") : form->data;
    }
};

// The frame of a box of 100 by 20 with a border 1 wide. A stroke lies half on each side of its
// path, so the rectangle is moved in by 0.5 and is 99 by 19. The clip is the box less the whole
// border: 98 by 18 from (1, 1).
const std::string kFrame = "0 0 100 20 re n 1 1 1 rg 0 0 100 20 re f 1 w 0.6 0.6 0.6 RG 0.5 0.5 99 19 re S "
                           "1 1 98 18 re W n ";

TEST_F(TextFieldTest, NewFieldIsWhatQpdfAndPdffontsRead)
{
    if (!HaveTool("qpdf") || !HaveTool("pdffonts"))
        GTEST_SKIP() << "needs qpdf and pdffonts";
    const std::string path = Path("new.pdf");
    {
        // The field and its core end with this block, so what is read afterwards comes from the
        // file.
        const Core::Ptr core = Blank();
        Text field(core, PageOf(core), u"Name", RectAltUS(50, 100, 150, 120));
        // The refused field must leave no trace: further down, the reopened file lists exactly one
        // field.
        EXPECT_EQ(FailureCode([&] { Text(core, PageOf(core), u"a.b", RectAltUS(0, 0, 10, 10)); }),
                  "Folvex::ERR_WRONG_PARAM");
        // Three separate streams, drawn alike; the frame of a new field.
        const auto ap = field.GetAppStmADP(FormField::AppearanceNormal);
        // The references are compared and not the contents, since the contents are meant to be
        // equal.
        EXPECT_NE(ap.GetRef(), field.GetAppStmADP(FormField::AppearanceDown).GetRef());
        EXPECT_EQ(Stream(field), Stream(field, FormField::AppearanceRollover));
        EXPECT_EQ(Stream(field).substr(0, kFrame.size()), kFrame);
        EXPECT_EQ(ap->BBox, (ADP::Box4{{0, 0, 100, 20}}));
        EXPECT_EQ(field.GetFontName(), "Helv");
        // A new default value resets the field: the value comes after it.
        field.SetDefaultText(u"Bob");
        field.SetText(u"Ann");
        field.SetFlag(Text::Required, true);
        field.SetMaxLength(8);
        EXPECT_EQ(field.GetText(), u"Ann");
        EXPECT_NE(Stream(field).find("/Helv 10 Tf 0 0 0 rg"), std::string::npos) << Stream(field);
        EXPECT_NE(Stream(field).find("[ (Ann) ] TJ"), std::string::npos) << Stream(field);
        // ap was fetched before the text was set. Streams are rewritten in place, so it is still
        // the widget's normal stream and shows the present resources.
        EXPECT_EQ(ap->Resources->font.values.count("Helv"), 1u);
        core->SaveToFile(std::wstring(path.begin(), path.end()), nullptr);
    }
    std::string check;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    const std::string json = CommandOutput("qpdf --json --json-key=acroform '" + path + "' 2>/dev/null");
    // The flags value 2 is the Required bit set above. qpdf puts "u:" before a text string in its
    // JSON, so both values are compared as decoded text.
    for (const char* expected : {"\"fullname\": \"Name\"", "\"fieldtype\": \"/Tx\"", "\"fieldflags\": 2",
                                 "\"value\": \"u:Ann\"", "\"defaultvalue\": \"u:Bob\""})
        EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
    EXPECT_NE(CommandOutput("pdffonts '" + path + "' 2>&1").find("Helvetica"), std::string::npos);
    const Core::Ptr again = OpenCore(path);
    FormFieldList fields;
    again->EnumTerminalFormFields(fields);
    ASSERT_EQ(fields.size(), 1u);
    // The new field was written merged with its widget, so one dictionary serves as both.
    Text read(again, again->m_Pages[0], fields[0].first, fields[0].first);
    EXPECT_EQ(read.GetText(), u"Ann");
    EXPECT_EQ(read.GetMaxLength(), 8u);
}

// The drawing before the text, per border style, width, colour and turn.
TEST_F(TextFieldTest, StreamsDrawEachBorderStyle)
{
    // A stream has to begin with start and may go on after it, so a case can stop where its style
    // has been shown and leave the text out.
    struct Case
    {
        const char* what;
        std::function<void(Text&)> change;
        std::string start;
        ADP::Box4 box;
        ADP::Matrix6 matrix;
    };
    const ADP::Box4 plain{{0, 0, 100, 20}};
    const ADP::Matrix6 identity{{1, 0, 0, 1, 0, 0}};
    // The widget is 100 by 20 and its gray is 0.6. Beveled strokes it lightened, 0.6 + 0.4 * 0.2 =
    // 0.68, and shades the lower and right edge darkened, 0.6 * 0.8 = 0.48; inset swaps the two. A
    // width of 30 is held to 10, half the shorter side, which leaves a clip of no height. Without
    // a border colour there is neither stroke nor clip.
    const std::vector<Case> cases{
        {"solid", [](Text&) {}, kFrame, plain, identity},
        {"beveled", [](Text& f) { f.SetBorderStyle(ADP::Dictionary_BorderStyle::S::Beveled); },
         "0 0 100 20 re n 1 1 1 rg 0 0 100 20 re f 1 w 0.68 0.68 0.68 RG 0.5 0.5 99 19 re S q 0.48 0.48 0.48 RG "
         "0 0 m 1 1 l 99 1 l 99 19 l 100 20 l 100 0 l h W n 0.5 0.5 99 19 re S Q 1 1 98 18 re W n ",
         plain, identity},
        {"inset", [](Text& f) { f.SetBorderStyle(ADP::Dictionary_BorderStyle::S::Inset); },
         "0 0 100 20 re n 1 1 1 rg 0 0 100 20 re f 1 w 0.48 0.48 0.48 RG 0.5 0.5 99 19 re S q 0.68 0.68 0.68 RG",
         plain, identity},
        {"underline", [](Text& f) { f.SetBorderStyle(ADP::Dictionary_BorderStyle::S::Underline); },
         "0 0 100 20 re n 1 1 1 rg 0 0 100 20 re f 1 w 0.6 0.6 0.6 RG 0 J 0 0.5 m 100 0.5 l S 1 1 98 18 re W n ",
         plain, identity},
        {"dashed", [](Text& f) {
             f.SetBorderStyle(ADP::Dictionary_BorderStyle::S::Dashed);
             f.SetBorderDashPattern(LineDashPattern{{2, 1}, 0});
         },
         "0 0 100 20 re n 1 1 1 rg 0 0 100 20 re f 1 w 0.6 0.6 0.6 RG [ 2 1 ] 0 d 0.5 0.5 99 19 re S", plain,
         identity},
        {"too wide", [](Text& f) { f.SetBorderWidth(30); },
         "0 0 100 20 re n 1 1 1 rg 0 0 100 20 re f 10 w 0.6 0.6 0.6 RG 5 5 90 10 re S 10 10 80 0 re W n ", plain,
         identity},
        {"no border colour", [](Text& f) { f.SetBorderColor(ColorRGBT::None()); },
         "0 0 100 20 re n 1 1 1 rg 0 0 100 20 re f /Tx BMC", plain, identity},
        {"turned", [](Text& f) {
             // A quarter turn swaps the sides, so the box is 20 by 100. The matrix takes (x, y) to
             // (y, 20 - x): corner (20, 100) lands on (100, 0), and the drawing fills the widget's
             // 100 by 20 again.
             f.SetRotation(Bastra::RightAnglesDegs(90, true));
             f.SetBorderWidth(2);
         },
         "0 0 20 100 re n 1 1 1 rg 0 0 20 100 re f 2 w 0.6 0.6 0.6 RG 1 1 18 98 re S 2 2 16 96 re W n ",
         ADP::Box4{{0, 0, 20, 100}}, ADP::Matrix6{{0, -1, 1, 0, 0, 20}}},
    };
    for (const Case& test : cases) {
        // A fresh document for each case, so no style or width carries over to the next.
        const Core::Ptr core = Blank();
        Text field(core, PageOf(core), u"f", RectAltUS(10, 10, 110, 30));
        test.change(field);
        const auto form = field.GetAppStmADP(FormField::AppearanceNormal);
        EXPECT_EQ(Stream(field).substr(0, test.start.size()), test.start) << test.what << "\n" << Stream(field);
        EXPECT_EQ(form->BBox, test.box) << test.what;
        EXPECT_EQ(form->Matrix, test.matrix) << test.what;
        // Turned back, the stream does not keep the older turn.
        field.SetRotation(Bastra::RightAnglesDegs(0, true));
        // No case uses a width of 1.5, so this is a real change after each of them, and the matrix
        // is checked on a stream drawn after the turn was undone.
        field.SetBorderWidth(1.5);
        EXPECT_EQ(field.GetAppStmADP(FormField::AppearanceNormal)->Matrix, identity) << test.what;
    }
}

// Text goes through the font: WinAnsi codes for Helvetica whatever the
// locale, bullets for a password, and one centred line unless multiline.
TEST_F(TextFieldTest, TextIsEncodedThroughTheFont)
{
    const Core::Ptr core = Blank();
    Text field(core, PageOf(core), u"f", RectAltUS(10, 10, 110, 30));
    // In WinAnsiEncoding the accented e is the byte E9 and the euro sign is 80. Neither matches a
    // UTF-8 encoding of the text, so a conversion through the locale would be noticed.
    field.SetText(u"caf\u00e9 \u20ac");
    EXPECT_NE(Stream(field).find(std::string("[ (caf\xe9 \x80) ] TJ")), std::string::npos) << Stream(field);
    field.SetFlag(Text::Password, true);
    // Six bullets, as the font encodes a bullet.
    std::string bullets;
    // The text has six characters, and the space is replaced by a bullet as well. The code comes
    // from the font itself, so the test does not fix its value; the size check shows that it is
    // one byte long.
    for (int i = 0; i < 6; ++i)
        bullets += field.GetBasicFont("Helv")->GetCharCodes(u"\u2022");
    EXPECT_EQ(bullets.size(), 6u);
    EXPECT_NE(Stream(field).find("[ (" + bullets + ") ] TJ"), std::string::npos) << Stream(field);
    field.SetFlag(Text::Password, false);
    // While the field is single-line, the line end is drawn as a space and the text is one string.
    field.SetText(u"a\nb");
    EXPECT_NE(Stream(field).find("[ (a b) ] TJ"), std::string::npos) << Stream(field);
    // The value contains a line break, so setting the flag redraws the streams without a new
    // SetText, and the two lines become two strings.
    field.SetFlag(Text::Multiline, true);
    EXPECT_NE(Stream(field).find("[ (a) ] TJ"), std::string::npos) << Stream(field);
    EXPECT_NE(Stream(field).find("[ (b) ] TJ"), std::string::npos) << Stream(field);
    // Wrapping at the last space that fits.
    field.SetText(u"alpha beta gamma delta epsilon zeta");
    EXPECT_NE(Stream(field).find("[ (alpha beta gamma ) ] TJ"), std::string::npos) << Stream(field);
}

TEST_F(TextFieldTest, ValuesAreInheritedLimitedAndReset)
{
    // Three kids share V q and MaxLen 5 of their parent, which is read-only
    // for the third through its own parent.
    const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /Rect [10 10 110 30]";
    const Core::Ptr core = OpenWith("5 0 R 6 0 R 7 0 R",
                                    {{4, "<< /FT /Tx /T (p) /V (q) /MaxLen 5 /Kids [5 0 R 6 0 R 7 0 R] >>"},
                                     {5, "<< " + widget + " /T (a) /Parent 4 0 R >>"},
                                     {6, "<< " + widget + " /T (b) /Parent 4 0 R /DV (x) >>"},
                                     {7, "<< " + widget + " /T (c) /Parent 4 0 R /Ff 1 >>"}},
                                    "/AcroForm << /Fields [4 0 R] >>");
    // Only c carries /Ff 1, in its own dictionary, so a and b can still be written.
    const Text::Ptr a = Wrap(core, 5), b = Wrap(core, 6), c = Wrap(core, 7);
    EXPECT_EQ(a->GetText(), u"q");
    // Both sources count for b: the inherited q and its own default x.
    EXPECT_TRUE(b->HasValue());
    EXPECT_EQ(FailureCode([&] { c->SetText(u"z"); }), "Folvex::ERR_OBJ_NOT_SUPPORTED_OPERATION");
    // The limit of 5 comes from the parent, so eight characters are cut to "abcde".
    a->SetText(u"abcdefgh");
    EXPECT_EQ(a->GetText(), u"abcde");
    // A cut never leaves half a surrogate pair: the value still converts.
    a->SetText(u"abcd\U0001F600");
    EXPECT_EQ(a->GetText(), u"abcd");
    // SetText wrote to the kid; the parent's value still serves b and c.
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 4)->valueText->value, u"q");

    // Reset of b alone: a and c keep q, the parent's goes, b shows DV.
    b->Reset(false);
    EXPECT_EQ(b->GetText(), u"x");
    EXPECT_TRUE(Handle<FormField::FieldDict>(core, 4)->valueText.IsEmpty());
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 7)->valueText->value, u"q");
    EXPECT_EQ(a->GetText(), u"abcd");
    EXPECT_NE(Stream(*b).find("[ (x) ] TJ"), std::string::npos) << Stream(*b);
    // The stream for the default value is the widget's own one, and it is returned only while
    // value and default agree, as they do after the reset.
    EXPECT_FALSE(b->GetDefaultAppStmADP(FormField::AppearanceNormal).IsEmpty());
    // There is no default value on a or on its parent, so nothing is left to show.
    a->Reset(true);
    EXPECT_EQ(a->GetText(), u"");
    b->SetDefaultText(u"");
    EXPECT_TRUE(Handle<FormField::FieldDict>(core, 6)->defaultValueText.IsEmpty());
    // 10 is one past RichText, the last flag. It must read false and not index beyond the table of
    // bits.
    EXPECT_FALSE(b->GetFlag(static_cast<Text::Flag>(10)));
    Saved(core, "values.pdf");
}

TEST_F(TextFieldTest, FlagsAndSettersKeepStreamsInStep)
{
    const Core::Ptr core = Blank();
    Text field(core, PageOf(core), u"f", RectAltUS(10, 10, 110, 30));
    field.SetText(u"ab");
    const std::string before = Stream(field);
    // Kept to show later that a rebuild fills the same object: other references to the stream
    // would otherwise go on pointing at the old drawing.
    const auto number = field.GetAppStmADP(FormField::AppearanceNormal).GetObjID().number;
    // The text has no line break, so SetFlag leaves the streams alone.
    field.SetFlag(Text::Multiline, true);
    EXPECT_EQ(Stream(field), before);
    // Moving keeps the streams byte for byte; resizing rebuilds in place.
    field.SetRect(RectAltUS(20, 20, 120, 40));
    EXPECT_EQ(Stream(field), before);
    field.SetRect(RectAltUS(20, 20, 220, 40));
    EXPECT_NE(Stream(field), before);
    EXPECT_EQ(field.GetAppStmADP(FormField::AppearanceNormal).GetObjID().number, number);
    // A colour is patched before the text object, never into a path.
    field.SetFontColor(FormField::Color{1, 0, 0});
    EXPECT_NE(Stream(field).find("/Helv 10 Tf 1 0 0 rg"), std::string::npos) << Stream(field);
    // Text never patches a size, so this goes through a rebuild.
    EXPECT_TRUE(field.SetFontSize(14));
    EXPECT_NE(Stream(field).find("/Helv 14 Tf"), std::string::npos);
    // A standard font reaches /DR and the stream's resources.
    EXPECT_TRUE(field.SetFont(Font::ConstPtr(new Font(core, StandardFont_TimesRoman))));
    EXPECT_NE(Stream(field).find("/TiRo 14 Tf"), std::string::npos) << Stream(field);
    EXPECT_EQ(field.GetAppStmADP(FormField::AppearanceNormal)->Resources->font.values.count("TiRo"), 1u);
    EXPECT_EQ(core->m_Catalog->acroForm->defaultResources->font.values.count("TiRo"), 1u);
    field.SetFlag(Text::Comb, true);
    EXPECT_TRUE(field.GetFlag(Text::Comb));
    // Setting the comb flag drops the whole appearance entry, which is not the same as leaving an
    // empty stream.
    EXPECT_EQ(Stream(field), "<none>");
    // The flag is still on, yet a new value makes all three streams again. The down appearance is
    // read here to show that it is not only the normal one.
    field.SetText(u"cd");
    EXPECT_NE(Stream(field, FormField::AppearanceDown).find("[ (cd) ] TJ"), std::string::npos);
    if (HaveTool("pdffonts")) {
        const std::string path = Saved(core, "fonts.pdf");
        EXPECT_NE(CommandOutput("pdffonts '" + path + "' 2>&1").find("Times-Roman"), std::string::npos);
    }
}

// A field whose form lacks the DA's font, a state dictionary under N, and
// widgets whose rectangle or box is empty: streams still hold the font,
// and the damaged widget is drawn as nothing rather than failing.
TEST_F(TextFieldTest, DamagedFieldsGetWorkingOrEmptyStreams)
{
    const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /FT /Tx /T (t) /DA (/Cour 9 Tf 0 g)";
    // Object 6 is used twice, as the state On under /N and directly as /R, so replacing the first
    // use must not disturb the second. Field 5 has a rectangle without area. The form's font
    // dictionary is there but empty, so Cour from the DA cannot be found in it.
    const Core::Ptr core = OpenWith(
        "4 0 R 5 0 R",
        {{4, "<< " + widget + " /Rect [10 10 110 30] /AP << /N << /On 6 0 R >> /R 6 0 R >> /AS /On >>"},
         {5, "<< " + widget + " /Rect [40 40 40 40] /AP << /N 7 0 R >> >>"},
         {6, "<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] /Length 0 >>\nstream\n\nendstream"},
         {7, "<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] /Length 0 >>\nstream\n\nendstream"}},
        "/AcroForm << /Fields [4 0 R 5 0 R] /DR << /Font << >> >> >>");
    const Text::Ptr field = Wrap(core, 4);
    const Text::Ptr flat = Wrap(core, 5);
    std::vector<std::uint8_t> pixels(200 * 200 * 3);
    const RectAltUS page(0, 0, 200, 200);
    // Rendered once with the stream from the file, whose box is empty, and once more below with
    // the stream SetText has written.
    EXPECT_EQ(FailureCode([&] {
                  flat->Render(FormField::AppearanceNormal, pixels.data(), 200, 200, ColorSpace::SRGB, {1, 1, 1},
                               false, 0, page, page, Bastra::RightAnglesDegs());
              }),
              "");
    field->SetText(u"v");
    flat->SetText(u"w");
    const auto& ap = *Handle<FormField::FieldDict>(core, 4)->appearance;
    // The state dictionary is gone and one new stream has taken its place, while /R was a single
    // stream already and keeps object 6.
    EXPECT_TRUE(ap.N_Dictionary.IsEmpty());
    EXPECT_EQ(ap.R_Stream.GetObjID().number, 6u);
    // Ten characters are enough to show that the stream, empty until now, is drawn for the
    // widget's real size of 100 by 20.
    EXPECT_EQ(Stream(*field).substr(0, 10), "0 0 100 20");
    EXPECT_EQ(ap.N_Stream->Resources->font.values.count("Cour"), 1u);
    // Setting the text added the font to the form's resources too, not only to the stream's.
    EXPECT_EQ(core->m_Catalog->acroForm->defaultResources->font.values.count("Cour"), 1u);
    EXPECT_EQ(Stream(*flat), "");
    EXPECT_EQ(FailureCode([&] {
                  flat->Render(FormField::AppearanceNormal, pixels.data(), 200, 200, ColorSpace::SRGB, {1, 1, 1},
                               false, 0, page, page, Bastra::RightAnglesDegs());
              }),
              "");
    Saved(core, "damaged.pdf");
}

// Our streams as other renderers draw them against our renderer, at 144
// dpi with /NeedAppearances off; their stderr stays empty.
TEST_F(TextFieldTest, OtherRenderersDrawOurStreamsAsWeDo)
{
    if (!HaveTool("pdftoppm") || !HaveTool("mutool") || !HaveTool("gs"))
        GTEST_SKIP() << "needs pdftoppm, mutool and gs";
    const Core::Ptr core = Blank();
    // The three rectangles lie apart from each other, so the order of drawing does not affect the
    // result and a difference can be traced to one field.
    Text plain(core, PageOf(core), u"a", RectAltUS(20, 20, 180, 50));
    plain.SetText(u"Hello");
    plain.SetFontSize(14);
    Text framed(core, PageOf(core), u"b", RectAltUS(20, 70, 180, 110));
    framed.SetBorderStyle(ADP::Dictionary_BorderStyle::S::Beveled);
    framed.SetBorderWidth(3);
    framed.SetBGColor(ColorRGBT::RGB(0.9, 0.9, 0.3));
    framed.SetText(u"World");
    // This widget is taller than wide, 40 by 70. With the quarter turn its text runs along the
    // long side.
    Text turned(core, PageOf(core), u"c", RectAltUS(20, 120, 60, 190));
    turned.SetRotation(Bastra::RightAnglesDegs(90, true));
    turned.SetBorderColor(ColorRGBT::RGB(0, 0, 1));
    turned.SetText(u"Up");
    const std::string path = Saved(core, "parity.pdf");

    // 200 points at 144 dpi are 200 * 144 / 72 = 400 pixels, so both sides of the comparison have
    // the same size.
    const std::uint32_t size = 400;
    std::vector<std::uint8_t> ours(size * size * 3);
    const RectAltUS page(0, 0, 200, 200);
    {
        // All three fields are drawn through one renderer into the same buffer, and the renderer
        // is gone before the buffer is compared.
        Rendering::Renderer renderer(ours.data(), size, size, ColorSpace::SRGB, {1, 1, 1}, false, 0, page);
        for (const Text* field : {&plain, &framed, &turned})
            field->Render(renderer, FormField::AppearanceNormal, page, Bastra::RightAnglesDegs());
    }
    ExpectPeersDrawAsWe(path, ours);
}

// A form filled by qpdf's appearance generator is read with its values.
TEST_F(TextFieldTest, QpdfFilledFormReadsBack)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    // A font size of 0 in a DA asks the viewer to choose the size.
    const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /FT /Tx /DA (/Helv 0 Tf 0 g)";
    // The second value is written in hexadecimal as UTF-16 with its byte order mark: FEFF, then
    // 00E9, the accented e. /NeedAppearances is true because qpdf generates appearances only where
    // the form says that they are out of date.
    const Core::Ptr core = OpenWith("4 0 R 5 0 R",
                                    {{4, "<< " + widget + " /T (one) /Rect [10 10 110 30] /V (first) >>"},
                                     {5, "<< " + widget + " /T (two) /Rect [10 40 110 60] /V <FEFF00E9> >>"}},
                                    "/AcroForm << /Fields [4 0 R 5 0 R] /NeedAppearances true /DR << /Font << /Helv "
                                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
    const std::string filled = Path("filled.pdf");
    // The command reads fields.pdf, which OpenWith left in the test's folder. Any output counts as
    // a failure, so a warning about the hand-written file fails the test too.
    EXPECT_EQ(CommandOutput("qpdf --generate-appearances '" + Path("fields.pdf") + "' '" + filled + "' 2>&1"), "");
    const Core::Ptr read = OpenCore(filled);
    FormFieldList fields;
    read->EnumTerminalFormFields(fields);
    ASSERT_EQ(fields.size(), 2u);
    std::vector<std::u16string> values;
    for (const auto& pair : fields) {
        Text field(read, read->m_Pages[0], pair.first, pair.first);
        // The widgets had no /AP in the input, so a stream found here is one that qpdf made.
        EXPECT_FALSE(field.GetAppStmADP(FormField::AppearanceNormal).IsEmpty());
        values.push_back(field.GetText());
    }
    // The values are compared in the order in which the fields are listed, which is that of the
    // form's /Fields.
    EXPECT_EQ(values, (std::vector<std::u16string>{u"first", u"\u00e9"}));
}

// A form filled in by mutool's script runner is read with the values it set.
TEST_F(TextFieldTest, MutoolFilledFormReadsBack)
{
    if (!HaveTool("mutool"))
        GTEST_SKIP() << "needs mutool";
    const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /FT /Tx /DA (/Helv 0 Tf 0 g)";
    // The returned core is not kept: the call is made for the file it writes, which mutool opens
    // below.
    OpenWith("4 0 R 5 0 R",
             {{4, "<< " + widget + " /T (one) /Rect [10 10 110 30] >>"},
              {5, "<< " + widget + " /T (two) /Rect [10 40 110 60] /V (old) >>"}},
             "/AcroForm << /Fields [4 0 R 5 0 R] /DR << /Font << /Helv "
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
    const std::string script = Path("fill.js");
    WriteBytes(script, "var doc = new PDFDocument(scriptArgs[0]);\n"
                       "var widgets = doc.loadPage(0).getWidgets();\n"
                       "widgets[0].setTextValue('caf\\u00e9'); widgets[0].update();\n"
                       "widgets[1].setTextValue('second'); widgets[1].update();\n"
                       "doc.save(scriptArgs[1], '');\n");
    const std::string filled = Path("filled.pdf");
    // The output is not checked here. A run that failed would show below, when the result is
    // opened or its values are compared.
    CommandOutput("mutool run '" + script + "' '" + Path("fields.pdf") + "' '" + filled + "' 2>&1");
    const Core::Ptr read = OpenCore(filled);
    FormFieldList fields;
    read->EnumTerminalFormFields(fields);
    ASSERT_EQ(fields.size(), 2u);
    std::vector<std::u16string> values;
    for (const auto& pair : fields) {
        Text field(read, read->m_Pages[0], pair.first, pair.first);
        // Neither widget came with an appearance, so this shows that the stream made by the script
        // was saved and read back.
        EXPECT_FALSE(field.GetAppStmADP(FormField::AppearanceNormal).IsEmpty());
        values.push_back(field.GetText());
    }
    EXPECT_EQ(values, (std::vector<std::u16string>{u"caf\u00e9", u"second"}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
