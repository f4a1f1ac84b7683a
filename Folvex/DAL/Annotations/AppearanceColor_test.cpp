/*
 * Builds small PDF documents object by object, runs the colour and opacity rewrites and the
 * appearance walk over them, and compares the resulting contents, alphas and object numbers with
 * expected ones. The object numbers chosen in the builder are the thread through each case: they
 * name the annotation a rewriter is bound to, the forms it is given and the objects that must stay
 * as they were. Early cases call the rewriter on single forms, the middle ones walk whole
 * appearance dictionaries, and the last three go through the annotation kinds' own methods.
 * Results are read back through the same core, from a saved copy, or both, since a change can be
 * right in memory and still be lost or misplaced in the file.
 */
#include "Folvex/DAL/Annotations/AppearanceColor.h"

#include <limits>
#include <set>

#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/FileAttachment.h"
#include "Folvex/DAL/Annotations/Highlight.h"
#include "Folvex/DAL/Annotations/Squiggly.h"
#include "Folvex/DAL/Annotations/StickyNote.h"
#include "Folvex/DAL/Annotations/StrikeOut.h"
#include "Folvex/DAL/Annotations/Underline.h"
#include "Folvex/DAL/Annotations/Watermark.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
typedef ADP::Stream_XObject_FormPtr FormPtr;
typedef AppearanceColor::ColorSet Set;

// Fixture that writes forms as PDF source and reads their content back. Expected contents are
// compared as text, so the helpers keep the layout of white space from deciding a result.
class AppearanceColorTest : public Testing::AnnotationsTest
{
protected:
    // Gives the source of a form object; extra goes inside its dictionary, typically as
    // /Resources. /Length counts the content alone, without the line break before endstream: "0 0
    // m f" gives 7. Content is a std::string so that binary samples with zero bytes keep their
    // full length.
    static std::string Form(const std::string& content, const std::string& extra = std::string())
    {
        return "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] " + extra + " /Length " +
               std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    // Returned by value, so a content taken before a rewrite can still be compared after the form
    // has changed.
    static std::string Data(const FormPtr& form) { return LoadTyped(form).data; }
    // The content with runs of white space made single spaces.
    static std::string Words(const FormPtr& form)
    {
        std::string out;
        for (const char c : Data(form)) {
            const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
            // Skips white space at the front and any that follows a space already written, so "0
            // g\n\n0 m" becomes "0 g 0 m".
            if (space && (out.empty() || out.back() == ' '))
                continue;
            out += space ? ' ' : c;
        }
        // Runs are already collapsed, so at most one space can be left at the end and one removal
        // is enough.
        if (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }
};

// Only the operators of the kind's set are replaced, a colour space and
// its components each by the new colour; a form without them is left byte
// for byte.
TEST_F(AppearanceColorTest, RecolorReplacesOnlyItsSet)
{
    struct Row
    {
        const char* content;
        Set set;
        Annotation::ColorRGB color;
        bool changed;
        // The expected content as Words gives it; for a row with changed false it equals the
        // input.
        const char* words;
    };
    // 255 maps to 1. The second row yields "0 0 1 rg" twice because cs and scn are each replaced.
    // The third turns equal components into the grey operator, "1 G", and leaves the fill's "1 g"
    // alone. The last has a stroke colour only, so a fill rewrite finds nothing to do.
    const Row rows[] = {
        {"1 1 0 rg 0 0 m f", Set::Fill, Annotation::ColorRGB(255, 0, 0), true, "1 0 0 rg 0 0 m f"},
        {"/CS0 cs 0.5 scn 0 0 m f", Set::Fill, Annotation::ColorRGB(0, 0, 255), true, "0 0 1 rg 0 0 1 rg 0 0 m f"},
        {"0 0 1 RG 1 g 0 0 m B", Set::Stroke, Annotation::ColorRGB(255, 255, 255), true, "1 G 1 g 0 0 m B"},
        {"0 0 1 RG 0 0 m S", Set::Fill, Annotation::ColorRGB(255, 0, 0), false, "0 0 1 RG 0 0 m S"},
    };
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] >>");
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        pdf.Add(static_cast<COS::ObjNo>(10 + i), Form(rows[i].content));
    const Core::Ptr core = CoreOf(pdf);
    // One rewriter can serve every row: nothing in this document refers to forms 10 to 13, so none
    // counts as shared and each is changed in place.
    AppearanceColor rewriter(core, PageOf(core), Handle<ADP::Dictionary_Annotation>(core, 4));
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        FormPtr form = Handle<ADP::Stream_XObject_Form>(core, static_cast<COS::ObjNo>(10 + i));
        const std::string before = Data(form);
        // The raw content is compared as well for unchanged rows, since Words would hide a content
        // that was written back with different white space.
        EXPECT_EQ(rewriter.Recolor(form, rows[i].color, rows[i].set), rows[i].changed) << rows[i].content;
        EXPECT_EQ(Words(form), rows[i].words);
        if (!rows[i].changed)
            EXPECT_EQ(Data(form), before);
    }
    // An inline image keeps its samples as they were: the rewrite never
    // re-encodes it lossily.
    {
        // 4 x 4 pixels of three 8-bit components need 48 bytes. The values run from 0 to 235 in
        // steps of 5, so they include a zero byte, a line break and bytes above 127, which a
        // text-minded rewrite would damage.
        std::string samples;
        for (int i = 0; i < 48; ++i)
            samples += static_cast<char>(i * 5);
        PdfBuilder imaged;
        AddPage(imaged, "4 0 R");
        imaged.Add(4, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] >>");
        imaged.Add(10, Form("1 1 0 rg BI /W 4 /H 4 /BPC 8 /CS /RGB ID " + samples + " EI 0 0 10 10 re f"));
        const Core::Ptr imagedCore = CoreOf(imaged);
        AppearanceColor recolor(imagedCore, PageOf(imagedCore), Handle<ADP::Dictionary_Annotation>(imagedCore, 4));
        FormPtr image = Handle<ADP::Stream_XObject_Form>(imagedCore, 10);
        EXPECT_TRUE(recolor.Recolor(image, Annotation::ColorRGB(255, 0, 0), Set::Fill));
        // Finding the samples as one run shows they were copied unencoded, and the absence of
        // "DCT" that no JPEG filter was put on the image. The rfind at position 0 is a starts-with
        // test: the colour before the image was still replaced.
        EXPECT_NE(Data(image).find(samples), std::string::npos);
        EXPECT_EQ(Data(image).find("DCT"), std::string::npos);
        EXPECT_EQ(Data(image).rfind("1 0 0 rg", 0), 0u);
    }
    // A default-made ColorRGB is the absent colour, not black, and is refused on a valid form. The
    // empty handle is then tried with a valid colour, so each refusal has a single cause.
    FormPtr form = Handle<ADP::Stream_XObject_Form>(core, 10);
    EXPECT_EQ(FailureCode([&] { rewriter.Recolor(form, Annotation::ColorRGB(), Set::Fill); }),
              CodeOf(ERR_WRONG_PARAM));
    FormPtr none;
    EXPECT_EQ(FailureCode([&] { rewriter.Recolor(none, Annotation::ColorRGB(1, 2, 3), Set::Fill); }),
              CodeOf(ERR_WRONG_PARAM));
}

// Nested forms are recoloured with their drawer; a form that draws itself
// through another ends the walk with a warning, and one drawn twice is
// rewritten once.
TEST_F(AppearanceColorTest, NestedFormsCyclesAndDiamonds)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] >>");
    // Two graphs: form 10 draws 11 and 12, which both draw 13, the only one of the four with a
    // colour; forms 20 and 21 draw each other and each has a fill colour of its own.
    pdf.Add(10, Form("q /A Do Q /B Do", "/Resources << /XObject << /A 11 0 R /B 12 0 R >> >>"));
    pdf.Add(11, Form("/C Do", "/Resources << /XObject << /C 13 0 R >> >>"));
    pdf.Add(12, Form("/C Do", "/Resources << /XObject << /C 13 0 R >> >>"));
    pdf.Add(13, Form("1 1 0 rg 0 0 m f"));
    pdf.Add(20, Form("1 1 0 rg /Loop Do", "/Resources << /XObject << /Loop 21 0 R >> >>"));
    pdf.Add(21, Form("0 g /Back Do", "/Resources << /XObject << /Back 20 0 R >> >>"));
    const Core::Ptr core = CoreOf(pdf);
    AppearanceColor rewriter(core, PageOf(core), Handle<ADP::Dictionary_Annotation>(core, 4));

    FormPtr outer = Handle<ADP::Stream_XObject_Form>(core, 10);
    // True although form 10 has no colour operator itself: the change in 13 is passed up through
    // 11 and 12. The second path to 13 must give the same answer as the first without rewriting it
    // again.
    EXPECT_TRUE(rewriter.Recolor(outer, Annotation::ColorRGB(255, 0, 0), Set::Fill));
    EXPECT_EQ(Words(Handle<ADP::Stream_XObject_Form>(core, 13)), "1 0 0 rg 0 0 m f");
    EXPECT_EQ(Words(outer), "q /A Do Q /B Do");

    // The collector has to exist before the rewrite, or the warning would be raised with nothing
    // to record it.
    COS::Testing::WarningCollector warnings;
    FormPtr loop = Handle<ADP::Stream_XObject_Form>(core, 20);
    EXPECT_TRUE(rewriter.Recolor(loop, Annotation::ColorRGB(0, 0, 255), Set::Fill));
    // Exactly one code is expected. The walk goes from 20 to 21 and meets 20 again, which is
    // already on its path; the warning is raised there, and both forms still get their own
    // operators replaced on the way back.
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_PDF_STRUCTURE)});
    EXPECT_EQ(Words(Handle<ADP::Stream_XObject_Form>(core, 21)), "0 0 1 rg /Back Do");
    EXPECT_EQ(Words(loop), "0 0 1 rg /Loop Do");
    SaveCopy(core, "nested.pdf");
}

// The opacity: graphics states with both alphas change without the
// content; otherwise "GS0" goes in front; at 1 a form without graphics
// states is already opaque; a state with /CA alone never changes.
TEST_F(AppearanceColorTest, OpacityOfOneForm)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] >>");
    // Each form holds its graphics state differently: 10 directly with both alphas, 11 not at all,
    // 12 with /CA alone, 13 behind indirect resources and an indirect state, 16 behind indirect
    // resources with a direct state.
    pdf.Add(10, Form("/G1 gs 0 0 m f", "/Resources << /ExtGState << /G1 << /CA 0.2 /ca 0.2 >> >> >>"));
    pdf.Add(11, Form("0 0 m f"));
    pdf.Add(12, Form("/G1 gs 0 0 m S", "/Resources << /ExtGState << /G1 << /CA 0.2 >> >> >>"));
    pdf.Add(13, Form("/A gs 0 0 m f", "/Resources 14 0 R"));
    pdf.Add(14, "<< /ExtGState << /A 15 0 R >> >>");
    pdf.Add(15, "<< /CA 0.2 /ca 0.2 >>");
    pdf.Add(16, Form("/B gs 0 0 m f", "/Resources 17 0 R"));
    pdf.Add(17, "<< /ExtGState << /B << /CA 0.2 /ca 0.2 >> >> >>");
    const Core::Ptr core = CoreOf(pdf);
    AppearanceColor rewriter(core, PageOf(core), Handle<ADP::Dictionary_Annotation>(core, 4));
    // Gives /CA and /ca of a named state, with -1 for an absent key; no accepted opacity is
    // negative, so the two cannot be confused. A name the resources lack makes at() throw, which
    // fails the test.
    const auto alphas = [](const FormPtr& form, const std::string& name) {
        const auto& state = LoadTyped(LoadTyped(LoadTyped(form).Resources).extGState.values.at(name));
        return std::vector<double>{state.CA.IsEmpty() ? -1 : state.CA->GetAsDouble(),
                                   state.ca.IsEmpty() ? -1 : state.ca->GetAsDouble()};
    };

    FormPtr states = Handle<ADP::Stream_XObject_Form>(core, 10);
    const std::string content = Data(states);
    EXPECT_TRUE(rewriter.SetOpacity(states, 0.3));
    EXPECT_EQ(alphas(states, "G1"), std::vector<double>({0.3, 0.3}));
    EXPECT_EQ(Data(states), content);
    // At 1 both keys are expected to be gone rather than set to 1: the PDF default of either alpha
    // is 1, so an absent key shows the same.
    EXPECT_TRUE(rewriter.SetOpacity(states, 1));
    EXPECT_EQ(alphas(states, "G1"), std::vector<double>({-1, -1}));

    FormPtr bare = Handle<ADP::Stream_XObject_Form>(core, 11);
    // Opacity 1 has to be tried before 0.3. Afterwards the form holds GS0 and would no longer be
    // the case without graphics states.
    EXPECT_TRUE(rewriter.SetOpacity(bare, 1));
    EXPECT_EQ(Words(bare), "0 0 m f");
    EXPECT_TRUE(rewriter.SetOpacity(bare, 0.3));
    EXPECT_EQ(Words(bare), "/GS0 gs 0 0 m f");
    EXPECT_EQ(alphas(bare, "GS0"), std::vector<double>({0.3, 0.3}));

    FormPtr strokeOnly = Handle<ADP::Stream_XObject_Form>(core, 12);
    // False because the form does have a graphics state, so it is not taken as opaque, and that
    // state lacks /ca. At 0.5 the call succeeds through an added state, as G1 still reads 0.2 and
    // absent.
    EXPECT_FALSE(rewriter.SetOpacity(strokeOnly, 1));
    EXPECT_TRUE(rewriter.SetOpacity(strokeOnly, 0.5));
    EXPECT_EQ(alphas(strokeOnly, "G1"), std::vector<double>({0.2, -1}));
    // A value on either side of the range, and NaN, which compares false with everything and so
    // would slip through a check that only asks for below 0 or above 1.
    for (const double refused : {-0.1, 1.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(FailureCode([&] { rewriter.SetOpacity(bare, refused); }), CodeOf(ERR_WRONG_PARAM)) << refused;

    // A change opens only the nearest indirect owner of the keys it sets:
    // an indirect state itself, else an indirect resource dictionary.
    struct Owner
    {
        COS::ObjNo form, resources, state; // state 0: held in the resources
    };
    for (const Owner& owner : {Owner{13, 14, 15}, Owner{16, 17, 0}}) {
        // Forms 13 and 16 have not been touched earlier in this test, so their modified flags tell
        // about this one call.
        FormPtr form = Handle<ADP::Stream_XObject_Form>(core, owner.form);
        EXPECT_TRUE(rewriter.SetOpacity(form, 0.3)) << owner.form;
        EXPECT_FALSE(form.IsModified()) << owner.form;
        // For form 13 the state 15 takes the change and resources 14 must stay unmodified; for
        // form 16 the state is part of resources 17, which must then be the modified object.
        // Writing more objects than these would grow an incremental save needlessly.
        EXPECT_EQ(Handle<ADP::Dictionary_Resource>(core, owner.resources).IsModified(), owner.state == 0)
            << owner.form;
        if (owner.state != 0)
            EXPECT_TRUE(Handle<ADP::Dictionary_GraphicsStateParameter>(core, owner.state).IsModified());
        EXPECT_EQ(alphas(form, owner.state != 0 ? "A" : "B"), std::vector<double>({0.3, 0.3})) << owner.form;
    }
    SaveCopy(core, "opacity.pdf");
}

// Two annotations share an appearance form and a graphics state: the one
// changed gets private copies, the other keeps its objects as they were.
TEST_F(AppearanceColorTest, SharedObjectsAreCopiedFirst)
{
    // Both annotations name the same appearance dictionary 9, and through it share forms 10 and 11
    // and graphics state 12, so every level on the way down to an alpha has to be copied before it
    // is changed.
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] /AP 9 0 R >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] /AP 9 0 R >>");
    pdf.Add(9, "<< /N 10 0 R /D 11 0 R >>");
    pdf.Add(10, Form("/G1 gs 1 1 0 rg 0 0 m f", "/Resources << /ExtGState << /G1 12 0 R >> >>"));
    pdf.Add(11, Form("/G1 gs 0 0 m f", "/Resources << /ExtGState << /G1 12 0 R >> >>"));
    pdf.Add(12, "<< /CA 0.2 /ca 0.2 >>");
    const Core::Ptr core = CoreOf(pdf);
    AppearanceColor rewriter(core, PageOf(core), Handle<ADP::Dictionary_Annotation>(core, 4));
    int regenerated = 0;
    // The normal form has a fill colour and is recoloured in a copy. The down form has none, so
    // its rewrite gives false and it is removed, not regenerated; the counter must therefore stay
    // at 0.
    rewriter.Walk([&](FormPtr& form) { return rewriter.Recolor(form, Annotation::ColorRGB(255, 0, 0), Set::Fill); },
                  [&] {
                      ++regenerated;
                      return FormPtr();
                  });
    AppearanceColor again(core, PageOf(core), Handle<ADP::Dictionary_Annotation>(core, 4));
    // The colour pass had no reason to touch state 12, which the original forms still name. This
    // pass starts from the annotation's own form and has to copy the state before setting 0.5.
    again.Walk([&](FormPtr& form) { return again.SetOpacity(form, 0.5); }, [] { return FormPtr(); });
    EXPECT_EQ(regenerated, 0);

    const std::string path = SaveCopy(core, "shared.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    // The other annotation and every object it reaches are as they were.
    EXPECT_EQ(objects.at(COS::ObjID(5, 0)).Get("/AP")->text, "9 0 R");
    EXPECT_EQ(objects.at(COS::ObjID(9, 0)).Get("/N")->text, "10 0 R");
    EXPECT_EQ(objects.at(COS::ObjID(12, 0)).Get("/CA")->number, 0.2);
    EXPECT_EQ(Words(Handle<ADP::Stream_XObject_Form>(OpenCore(path), 10)), "/G1 gs 1 1 0 rg 0 0 m f");
    // This one's appearance is its own: red, half transparent, /D removed
    // since it set no colour.
    const Core::Ptr reopened = OpenCore(path);
    const ADP::Dictionary_Annotation& own = LoadTyped(Handle<ADP::Dictionary_Annotation>(reopened, 4));
    const ADP::Dictionary_Appearance& ap = LoadTyped(own.ap);
    // Fatal on purpose: the checks below load this form and would mean nothing without it.
    ASSERT_FALSE(ap.N_Stream.IsEmpty());
    EXPECT_NE(ap.N_Stream.GetObjID().number, 10u);
    EXPECT_TRUE(ap.D_Stream.IsEmpty());
    EXPECT_EQ(Words(ap.N_Stream), "/G1 gs 1 0 0 rg 0 0 m f");
    const auto& state = LoadTyped(LoadTyped(LoadTyped(ap.N_Stream).Resources).extGState.values.at("G1"));
    EXPECT_EQ(state.ca->GetAsDouble(), 0.5);
}

// An appearance dictionary two annotations share, holding its states
// directly: the one recoloured gets its own dictionary and its own state
// map, and the other still shows its forms, in memory as in the file.
TEST_F(AppearanceColorTest, SharedStateMapsAreCopiedFirst)
{
    // The state dictionary is held directly in object 9 and has no number of its own. A private
    // copy of 9 is thus not enough if both copies still lead to one map: replacing "On" for
    // annotation 4 would then show in annotation 5 too.
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] /AP 9 0 R /AS /On >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] /AP 9 0 R /AS /On >>");
    pdf.Add(9, "<< /N << /On 10 0 R /Off 11 0 R >> >>");
    pdf.Add(10, Form("1 1 0 rg 0 0 m f"));
    pdf.Add(11, Form("0 g 0 0 m f"));
    const Core::Ptr core = CoreOf(pdf);
    AppearanceColor rewriter(core, PageOf(core), Handle<ADP::Dictionary_Annotation>(core, 4));
    // Both states set a fill colour, so each rewrite succeeds and nothing is removed or
    // regenerated; the empty regenerated form is not used.
    rewriter.Walk([&](FormPtr& form) { return rewriter.Recolor(form, Annotation::ColorRGB(255, 0, 0), Set::Fill); },
                  [] { return FormPtr(); });

    const Core::Ptr reopened = OpenCore(SaveCopy(core, "states.pdf"));
    for (const Core::Ptr& each : {core, reopened}) {
        const auto& other = LoadTyped(LoadTyped(LoadTyped(Handle<ADP::Dictionary_Annotation>(each, 5)).ap).N_Dictionary);
        EXPECT_EQ(other.values.at("On").GetObjID().number, 10u);
        EXPECT_EQ(other.values.at("Off").GetObjID().number, 11u);
        EXPECT_EQ(Words(Handle<ADP::Stream_XObject_Form>(each, 10)), "1 1 0 rg 0 0 m f");
        const auto& own = LoadTyped(LoadTyped(LoadTyped(Handle<ADP::Dictionary_Annotation>(each, 4)).ap).N_Dictionary);
        // Both checks are needed: the number shows the map names a new form, and the content shows
        // that the new form, not form 10, took the colour.
        EXPECT_NE(own.values.at("On").GetObjID().number, 10u);
        EXPECT_EQ(Words(own.values.at("On")), "1 0 0 rg 0 0 m f");
    }
}

// The walk: a state dictionary gets a regenerated "On" beside its other
// states, an "Off" without the set's colours is removed; R without them is
// removed, and an annotation without /AP gets one with a regenerated N.
TEST_F(AppearanceColorTest, WalkRegeneratesOrRemoves)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    // The normal dictionary has "/Yes" but no "/On", so there is nothing to rewrite and "On" must
    // be regenerated. "Off" and R have no fill colour and are removed, while the down "On" has "0
    // g" and can be recoloured.
    pdf.Add(4, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] "
               "/AP << /N << /Yes 10 0 R /Off 11 0 R >> /R 12 0 R /D << /On 13 0 R >> >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] >>");
    pdf.Add(10, Form("1 1 0 rg 0 0 m f"));
    pdf.Add(11, Form("0 0 m S"));
    pdf.Add(12, Form("0 0 m S"));
    pdf.Add(13, Form("0 g 0 0 m f"));
    pdf.Add(14, Form("0 0 m f"));
    const Core::Ptr core = CoreOf(pdf);
    // Handed out as the regenerated form for both annotations; its number 14 makes it easy to find
    // in the saved file.
    const FormPtr fresh = Handle<ADP::Stream_XObject_Form>(core, 14);
    for (const COS::ObjNo number : {4, 5}) {
        // A rewriter is bound to one annotation, so each pass needs its own.
        AppearanceColor rewriter(core, PageOf(core), Handle<ADP::Dictionary_Annotation>(core, number));
        rewriter.Walk(
            [&](FormPtr& form) { return rewriter.Recolor(form, Annotation::ColorRGB(0, 0, 255), Set::Fill); },
            [&] { return fresh; });
    }
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "walk.pdf"));
    const COS::Testing::Json* ap = objects.at(COS::ObjID(4, 0)).Get("/AP");
    ASSERT_NE(ap, nullptr);
    EXPECT_EQ(ap->Get("/N")->Get("/Yes")->text, "10 0 R");
    EXPECT_EQ(ap->Get("/N")->Get("/On")->text, "14 0 R");
    EXPECT_EQ(ap->Get("/N")->Get("/Off"), nullptr);
    EXPECT_EQ(ap->Get("/R"), nullptr);
    // Nothing else refers to form 13, so it keeps its number and is changed in place. "Yes", by
    // contrast, keeps both its number and its old colour, since the walk handles "On" and "Off"
    // only.
    EXPECT_EQ(ap->Get("/D")->Get("/On")->text, "13 0 R");
    EXPECT_EQ(Words(Handle<ADP::Stream_XObject_Form>(core, 13)), "0 0 1 rg 0 0 m f");
    EXPECT_EQ(Words(Handle<ADP::Stream_XObject_Form>(core, 10)), "1 1 0 rg 0 0 m f");
    EXPECT_EQ(objects.at(COS::ObjID(5, 0)).Get("/AP")->Get("/N")->text, "14 0 R");
}

// The kinds' colour and opacity rewrites of one form take a handle the
// caller keeps (a constant one or a temporary) and rewrite the form it
// names.
template <class K>
bool RewrittenThroughKeptHandles(const Annotation::Ptr& annotation, const FormPtr& kept)
{
    // The reference cast throws when the annotation was made as another kind, so a wrong class
    // fails the test instead of being skipped.
    K& kind = dynamic_cast<K&>(*annotation);
    return kind.UpdateAppStm(kept, Annotation::ColorRGB(0, 128, 0)) && kind.UpdateAppStm(FormPtr(kept), 0.5);
}

// The change must land in the very form the handle names, because neither a constant handle nor a
// temporary can bring a replacement back to the caller. Each annotation has a form of its own
// here, so no copy is called for.
TEST_F(AppearanceColorTest, EveryKindRewritesAFormThroughAKeptHandle)
{
    struct Row
    {
        const char* subtype;
        std::function<bool(const Annotation::Ptr&, const FormPtr&)> rewrite;
    };
    const Row rows[] = {
        {"Highlight", RewrittenThroughKeptHandles<Highlight>},
        {"Squiggly", RewrittenThroughKeptHandles<Squiggly>},
        {"StrikeOut", RewrittenThroughKeptHandles<StrikeOut>},
        {"Underline", RewrittenThroughKeptHandles<Underline>},
        {"Text", RewrittenThroughKeptHandles<StickyNote>},
        {"FileAttachment", RewrittenThroughKeptHandles<FileAttachment>},
        {"Watermark",
         [](const Annotation::Ptr& annotation, const FormPtr& kept) {
             Watermark& watermark = dynamic_cast<Watermark&>(*annotation);
             return watermark.UpdateAppStm(kept, 0.5) && watermark.UpdateAppStm(FormPtr(kept), 0.25);
         }},
    };
    const std::size_t count = sizeof rows / sizeof rows[0];
    // Sets both a fill and a stroke colour, so a kind finds an operator to replace whichever of
    // the two sets it rewrites.
    const std::string content = "0 g 0 0 1 RG 0 0 m 5 5 l h S 0 0 5 5 re f";
    std::string annots;
    for (std::size_t i = 0; i < count; ++i)
        annots += std::to_string(4 + i) + " 0 R ";
    PdfBuilder pdf;
    AddPage(pdf, annots);
    // Seven kinds give annotations 4 to 10 and forms 20 to 26. The two ranges must not meet when
    // rows are added.
    for (std::size_t i = 0; i < count; ++i) {
        pdf.Add(static_cast<COS::ObjNo>(4 + i), std::string("<< /Type /Annot /Subtype /") + rows[i].subtype +
                                                    " /Rect [0 0 10 10] /AP << /N " + std::to_string(20 + i) +
                                                    " 0 R >> >>");
        pdf.Add(static_cast<COS::ObjNo>(20 + i), Form(content));
    }
    const Core::Ptr core = CoreOf(pdf);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].subtype);
        const FormPtr kept = Handle<ADP::Stream_XObject_Form>(core, static_cast<COS::ObjNo>(20 + i));
        EXPECT_TRUE(rows[i].rewrite(Annot(core, static_cast<COS::ObjNo>(4 + i)), kept));
        EXPECT_EQ(kept.GetObjID().number, 20 + i);
        EXPECT_NE(Words(kept), content);
    }
}

// A form another annotation shows too is left as it is by the rewrites that
// take a handle the caller keeps as it is: a private copy would be named by
// nothing, neither by the caller's handle nor by an appearance, and the
// saved file would carry it for nothing. The call says false, the form and
// its sharer keep their look, and the saved file holds no new object.
TEST_F(AppearanceColorTest, AKeptHandleLeavesASharedFormAsItIs)
{
    struct Row
    {
        const char* subtype;
        std::function<bool(const Annotation::Ptr&, const FormPtr&)> color;
        std::function<bool(const Annotation::Ptr&, const FormPtr&, double)> opacity;
    };
    // The argument only carries the type: a generic lambda cannot be given a class by name in a
    // plain call, so a null pointer of that class is passed and decltype turns it into the target
    // of the cast. It is not dereferenced.
    const auto colored = [](auto* kind) {
        return [=](const Annotation::Ptr& annotation, const FormPtr& kept) {
            return dynamic_cast<decltype(kind)>(annotation.get())->UpdateAppStm(kept, Annotation::ColorRGB(0, 128, 0));
        };
    };
    // Works like the colour helper, but passes a temporary handle, so both ways of keeping a
    // handle are covered.
    const auto faded = [](auto* kind) {
        return [=](const Annotation::Ptr& annotation, const FormPtr& kept, double opacity) {
            return dynamic_cast<decltype(kind)>(annotation.get())->UpdateAppStm(FormPtr(kept), opacity);
        };
    };
    const Row rows[] = {
        {"Highlight", colored(static_cast<Highlight*>(nullptr)), faded(static_cast<Highlight*>(nullptr))},
        {"Squiggly", colored(static_cast<Squiggly*>(nullptr)), faded(static_cast<Squiggly*>(nullptr))},
        {"StrikeOut", colored(static_cast<StrikeOut*>(nullptr)), faded(static_cast<StrikeOut*>(nullptr))},
        {"Underline", colored(static_cast<Underline*>(nullptr)), faded(static_cast<Underline*>(nullptr))},
        {"Text", colored(static_cast<StickyNote*>(nullptr)), faded(static_cast<StickyNote*>(nullptr))},
        {"FileAttachment", colored(static_cast<FileAttachment*>(nullptr)),
         faded(static_cast<FileAttachment*>(nullptr))},
        {"Watermark", nullptr, faded(static_cast<Watermark*>(nullptr))},
    };
    const std::size_t count = sizeof rows / sizeof rows[0];
    const std::string content = "0 g 0 0 1 RG 0 0 m 5 5 l h S 0 0 5 5 re f";
    // Annotations 4 + 2i and 5 + 2i of each kind show form 30 + i.
    std::string annots;
    // With seven kinds the annotations are 4 to 17 and the forms 30 to 36; the last pair, 16 and
    // 17, shows form 36.
    for (std::size_t i = 0; i < 2 * count; ++i)
        annots += std::to_string(4 + i) + " 0 R ";
    PdfBuilder pdf;
    AddPage(pdf, annots);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t twin = 0; twin < 2; ++twin)
            pdf.Add(static_cast<COS::ObjNo>(4 + 2 * i + twin),
                    std::string("<< /Type /Annot /Subtype /") + rows[i].subtype +
                        " /Rect [0 0 10 10] /AP << /N " + std::to_string(30 + i) + " 0 R >> >>");
        pdf.Add(static_cast<COS::ObjNo>(30 + i), Form(content));
    }
    const Core::Ptr core = CoreOf(pdf);
    // Saved before the first rewrite as the baseline. Objects that saving itself may write are
    // then in both files and do not disturb the comparison.
    const std::string before = SaveCopy(core, "before.pdf");
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].subtype);
        const FormPtr kept = Handle<ADP::Stream_XObject_Form>(core, static_cast<COS::ObjNo>(30 + i));
        // Only the first of each pair is asked to rewrite; its twin is what makes the form shared.
        const Annotation::Ptr annotation = Annot(core, static_cast<COS::ObjNo>(4 + 2 * i));
        // The watermark row has no colour function, and an empty std::function tests false.
        if (rows[i].color)
            EXPECT_FALSE(rows[i].color(annotation, kept));
        EXPECT_FALSE(rows[i].opacity(annotation, kept, 0.5));
        // An opacity the form could not take is still refused.
        EXPECT_EQ(FailureCode([&] { rows[i].opacity(annotation, kept, 1.5); }), CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(kept.GetObjID().number, 30 + i);
        EXPECT_EQ(Words(kept), content);
        // Stricter than equal content: a form written back with the same operators would still be
        // marked as changed.
        EXPECT_FALSE(kept.IsModified());
    }
    const std::string path = SaveCopy(core, "after.pdf");
    // Collects object numbers only. A private copy left behind would add a number, and comparing
    // whole sets also shows an object that went missing.
    const auto numbersIn = [](const std::string& file) {
        std::set<COS::ObjNo> numbers;
        for (const auto& object : COS::Testing::QpdfObjects(file))
            numbers.insert(object.first.number);
        return numbers;
    };
    EXPECT_EQ(numbersIn(path), numbersIn(before));
}

// An opacity the annotation shows already changes nothing, even one above
// 1 that a file holds; another value above 1 is refused, and neither call
// touches the annotation or its form.
TEST_F(AppearanceColorTest, TheOpacityShownChangesNothingEvenAboveOne)
{
    // Sets the opacity through the markup base class; the watermark has its own row function
    // because it is cast to its own class.
    const auto markup = [](const Annotation::Ptr& annotation, const double opacity) {
        dynamic_cast<MarkupAnnotation&>(*annotation).SetOpacity(opacity);
    };
    struct Row
    {
        const char* subtype;
        std::function<void(const Annotation::Ptr&, double)> set;
    };
    const Row rows[] = {
        {"Underline", markup},
        {"Highlight", markup},
        {"Squiggly", markup},
        {"StrikeOut", markup},
        {"Text", markup},
        {"Watermark",
         [](const Annotation::Ptr& annotation, const double opacity) {
             dynamic_cast<Watermark&>(*annotation).SetOpacity(opacity);
         }},
    };
    const std::size_t count = sizeof rows / sizeof rows[0];
    std::string annots;
    for (std::size_t i = 0; i < count; ++i)
        annots += std::to_string(4 + i) + " 0 R ";
    PdfBuilder pdf;
    AddPage(pdf, annots);
    for (std::size_t i = 0; i < count; ++i) {
        // The annotation's /CA and both alphas of the form's state hold the same 1.5, so
        // annotation and appearance agree on the opacity shown. The value is exact in binary, so
        // reading it from the file cannot make it differ from the argument.
        pdf.Add(static_cast<COS::ObjNo>(4 + i), std::string("<< /Type /Annot /Subtype /") + rows[i].subtype +
                                                    " /Rect [0 0 10 10] /CA 1.5 /AP << /N " +
                                                    std::to_string(20 + i) + " 0 R >> >>");
        pdf.Add(static_cast<COS::ObjNo>(20 + i),
                Form("/O gs 0 0 1 RG 0 0 m 5 5 l S", "/Resources << /ExtGState << /O << /CA 1.5 /ca 1.5 >> >> >>"));
    }
    const Core::Ptr core = CoreOf(pdf);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].subtype);
        const Annotation::Ptr annotation = Annot(core, static_cast<COS::ObjNo>(4 + i));
        // An empty code means the call did not fail. Asking for 1.5 must be recognised as the
        // present value before the range is checked, while 1.6 differs and meets the range check.
        EXPECT_EQ(FailureCode([&] { rows[i].set(annotation, 1.5); }), "");
        EXPECT_EQ(FailureCode([&] { rows[i].set(annotation, 1.6); }), CodeOf(ERR_WRONG_PARAM));
        // Looked at after both calls, so it covers the accepted one and the refused one alike.
        EXPECT_FALSE(Handle<ADP::Dictionary_Annotation>(core, static_cast<COS::ObjNo>(4 + i)).IsModified());
        EXPECT_FALSE(Handle<ADP::Stream_XObject_Form>(core, static_cast<COS::ObjNo>(20 + i)).IsModified());
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
