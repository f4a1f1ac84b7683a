/*
 * Exercises stamps on small PDFs built in memory: creation from a template, the form's matrix and
 * opacity, the angle and box readers, the unturned size, turning, and drawing without a stream.
 * Results are checked at three levels: the loaded dictionaries, the saved file as qpdf reads it,
 * and rendered pixels. Expected boxes and matrices rely on the installed Draft and Approved
 * templates, so a change to those pictures can break tests here. The last test compares with
 * outside programs and leaves out the parts whose tool is not installed.
 */
#include "Folvex/DAL/Annotations/Stamp.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/DAL/Annotations/TurnedAppearanceTesting.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

// Passed as opacity and as angle, because a NaN makes ordinary range comparisons false and needs a
// check of its own.
const double NaN = std::numeric_limits<double>::quiet_NaN();
// The MediaBox of our Draft template.
const Stamp::RectAltC DraftBox(0, 0, 98.4, 44);

COS::NameString N(const char* text)
{
    return COS::NameConvert(std::string(text));
}

// Compares the six elements in the order a to f and names the first one that is off. The negated
// comparison makes a NaN element fail, where a plain "greater than tolerance" would let it pass.
// The expected side needs just an index operator, so a Matrix6 fits.
MATCHER_P2(MatrixNear, expected, tolerance, "")
{
    const double got[] = {arg.GetA(), arg.GetB(), arg.GetC(), arg.GetD(), arg.GetE(), arg.GetF()};
    for (int i = 0; i < 6; ++i)
        if (!(std::fabs(got[i] - expected[i]) <= tolerance)) {
            *result_listener << "element " << i << " is " << got[i];
            return false;
        }
    return true;
}

// Works on rectangles of content space and user space alike, since both sides are read through the
// same four getters. A tolerance of 0 asks for equal numbers. As in MatrixNear, a NaN edge counts
// as a mismatch.
MATCHER_P2(RectNear, expected, tolerance, "")
{
    const double got[] = {arg.GetX0(), arg.GetY0(), arg.GetX1(), arg.GetY1()};
    const double want[] = {expected.GetX0(), expected.GetY0(), expected.GetX1(), expected.GetY1()};
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(got[i] - want[i]) <= tolerance)) {
            *result_listener << "element " << i << " is " << got[i];
            return false;
        }
    return true;
}

// Adds short readers to the shared fixture for turned appearances. They go to the loaded
// dictionaries and forms instead of through Stamp's own getters, so a test can see what a Stamp
// method really stored.
class StampTest : public Testing::TurnedAppearanceTest
{
protected:
    static Stamp::Ptr StampOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Stamp>(core, number);
    }
    static ADP::Matrix6 MatrixOf(const ADP::Stream_XObject_FormPtr& form) { return LoadTyped(form).Matrix; }
    // Wraps the six stored numbers in a matrix, because MatrixNear reads its argument through GetA
    // to GetF.
    static MatrixC2C M(const ADP::Matrix6& m) { return MatrixC2C(m[0], m[1], m[2], m[3], m[4], m[5]); }
    // Without a state it returns the plain normal stream, with one the form stored under that
    // state. A state that is not there gives an empty handle, which a test can check before it
    // loads the form. The annotation is expected to have an /AP.
    static ADP::Stream_XObject_FormPtr NormalForm(const ADP::Dictionary_AnnotationPtr& dict,
                                                  const char* state = nullptr)
    {
        const ADP::Dictionary_Appearance& ap = LoadTyped(LoadTyped(dict).ap);
        if (state == nullptr)
            return ap.N_Stream;
        const auto& values = LoadTyped(ap.N_Dictionary).values;
        const auto found = values.find(state);
        return found == values.end() ? ADP::Stream_XObject_FormPtr() : found->second;
    }
};

// A new stamp carries its template's picture unchanged in an unturned,
// opaque form; the default name and angle are not written. A stamp name
// without a template writes nothing at all.
TEST_F(StampTest, NewStampShowsItsTemplate)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr draftDict = ListedFresh(core);
    // The stamp is a constant and is asked for no change, so what the saved file shows below comes
    // from the constructor alone.
    const Stamp draft(core, draftDict, PageOf(core), RectAltUS(100, 100, 300, 200), N("Draft"), L"");
    EXPECT_EQ(draft.GetIcon(), N("Draft"));
    EXPECT_EQ(draft.GetRotation().GetValue(), 0);
    EXPECT_THAT(draft.GetRectC(), RectNear(DraftBox, 1e-9));
    const ADP::Dictionary_AnnotationPtr approvedDict = ListedFresh(core);
    const Stamp approved(core, approvedDict, PageOf(core), RectAltUS(100, 300, 300, 400), N("Approved"), L"ok");

    // A name no template has; names that could only be paths.
    const std::pair<const char*, std::string> refusals[] = {{"NoSuchStamp", "Bastra::externalResourceNotFound"},
                                                            {"../Stamp-Draft", CodeOf(ERR_WRONG_PARAM)},
                                                            {"Draft-N", CodeOf(ERR_WRONG_PARAM)}};
    // The kind of refusal matters: a well-formed name without a file is reported as a missing
    // resource, while a name holding path parts or the dash of the template's file name is a wrong
    // parameter. Each round takes a fresh dictionary, so that an empty /NM and /AP afterwards
    // prove that this very attempt wrote nothing.
    for (const auto& refusal : refusals) {
        const char* const refused = refusal.first;
        const ADP::Dictionary_AnnotationPtr fresh = ListedFresh(core);
        EXPECT_EQ(FailureCode([&] { Stamp(core, fresh, PageOf(core), RectAltUS(0, 0, 9, 9), N(refused), L""); }),
                  refusal.second)
            << refused;
        EXPECT_TRUE(LoadTyped(fresh).nm.empty()) << refused;
        EXPECT_TRUE(LoadTyped(fresh).ap.IsEmpty()) << refused;
    }

    const std::string path = SaveCopy(core, "new.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& saved = objects.at(COS::ObjID(draftDict.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/Subtype")->text, "/Stamp");
    EXPECT_EQ(saved.Get("/CA")->number, 1);
    // Both hold their defaults, "Draft" and 0, and a default is left out of the file. The approved
    // stamp below shows the contrast: its name is not the default and is written.
    for (const char* absent : {"/Name", "/Rotate"})
        EXPECT_EQ(saved.Get(absent), nullptr) << absent;
    EXPECT_EQ(objects.at(COS::ObjID(approvedDict.GetObjID().number, 0)).Get("/Name")->text, "/Approved");

    const ADP::Stream_XObject_FormPtr form = NormalForm(draftDict);
    const COS::Testing::Json& stream = objects.at(COS::ObjID(form.GetObjID().number, 0));
    const COS::Testing::Json* dict = stream.Get("stream") ? stream.Get("stream")->Get("dict") : nullptr;
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->Get("/BBox")->items[2].number, 98.4);
    // An identity matrix and empty resources are likewise left out of the form. Resources would
    // appear if the opacity were not 1, since the "GS0" state lives there.
    for (const char* absent : {"/Matrix", "/Resources"})
        EXPECT_EQ(dict->Get(absent), nullptr) << absent;

    // Exactly the template's operators.
    ADP::Content::Operators fromTemplate;
    Stamp::RectAltC box;
    Annotation::GetExtPDFResOps(Annotation::Type::Stamp, "Draft", Annotation::Normal, fromTemplate, box);
    // Object 4 of the template file holds its content stream. The tr call turns line ends into
    // spaces and squeezes runs of them, so that differences in layout do not count.
    const std::string templateText = COS::Testing::CommandOutput(
        "qpdf --show-object=4 --filtered-stream-data '" + std::string(VANTRELLE_DATA_DIR) +
        "/Annots/Stamp-Draft-N.pdf' | tr -s ' \\n' '  '");
    const std::string formText = COS::Testing::CommandOutput("qpdf --show-object=" +
                                                             std::to_string(form.GetObjID().number) +
                                                             " --filtered-stream-data '" + path + "' | tr -s ' \\n' '  '");
    // The number of spaces stands for the number of tokens. The texts themselves are not compared,
    // so a number written in another form does not fail the test.
    EXPECT_EQ(std::count(formText.begin(), formText.end(), ' '), std::count(templateText.begin(), templateText.end(), ' '));
    // Guards the comparison above, which two empty texts would also satisfy.
    EXPECT_GT(fromTemplate.size(), 10u);
}

// The picture's form: the matrix turns by 360 minus the angle after the
// base, the opacity adds "GS0" at the front; refused values add nothing.
TEST_F(StampTest, AppearanceFormMatrixAndOpacity)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const Stamp stamp(core, ListedFresh(core), PageOf(core), RectAltUS(0, 0, 100, 50), N("Draft"), L"");
    struct Row
    {
        double angle;
        MatrixC2C base;
        ADP::Matrix6 matrix;
    };
    // The angles 90 and 450 must give the same matrix, and -90 the opposite turn. The row with a
    // base shows the order of the product: its offset (10, 0) ends up at (0, -10), which would not
    // happen if the turn came before the base.
    const Row rows[] = {
        {0, MatrixC2C(), {1, 0, 0, 1, 0, 0}},
        {90, MatrixC2C(), {0, -1, 1, 0, 0, 0}},
        {450, MatrixC2C(), {0, -1, 1, 0, 0, 0}},
        {-90, MatrixC2C(), {0, 1, -1, 0, 0, 0}},
        {90, MatrixC2C(2, 0, 0, 3, 10, 0), {0, -2, 3, 0, 0, -10}},
        {1e20, MatrixC2C(), {0, 0, 0, 0, 0, 0}}, // ends at once, whatever it gives
    };
    for (const Row& row : rows) {
        const ADP::Stream_XObject_FormPtr form =
            stamp.CreateAppStm(N("Draft"), row.base, AngleDegs(row.angle), 1.0, Annotation::Normal);
        // An indirect form is an object of the document in its own right, which the appearance
        // dictionary can refer to.
        EXPECT_TRUE(form.IsIndirect());
        // At such a size neighbouring doubles lie thousands of degrees apart, so no particular
        // matrix can be expected. The row still checks that the call returns a form.
        if (row.angle != 1e20)
            EXPECT_THAT(M(MatrixOf(form)), MatrixNear(row.matrix, 1e-12)) << row.angle;
        EXPECT_TRUE(LoadTyped(form).Resources.IsEmpty());
    }

    const ADP::Stream_XObject_FormPtr faded =
        stamp.CreateAppStm(N("Draft"), MatrixC2C(), AngleDegs(0), 0.5, Annotation::Normal);
    const ADP::Dictionary_Resource& resources = LoadTyped(LoadTyped(faded).Resources);
    const auto& gs0 = LoadTyped(resources.extGState.values.at("GS0"));
    // CA is the opacity for strokes and ca the one for fills; both must carry the value, or
    // outlines and areas would fade differently.
    EXPECT_EQ(gs0.CA->GetAsDouble(), 0.5);
    EXPECT_EQ(gs0.ca->GetAsDouble(), 0.5);
    EXPECT_FALSE(gs0.AIS->value);
    // The state has to be set before the first painting operator, so the stream must begin with
    // these seven characters.
    EXPECT_EQ(LoadTyped(faded).data.compare(0, 7, "/GS0 gs"), 0) << LoadTyped(faded).data.substr(0, 20);

    // Object numbers serve as a counter. One object is added before the refused calls and one
    // after them; if the two numbers are neighbours, none of the four failures left an object
    // behind.
    const COS::ObjNo before = core->m_Document.AddNewObject().number;
    for (const double opacity : {-0.1, 1.5, NaN})
        EXPECT_EQ(FailureCode([&] {
                      stamp.CreateAppStm(N("Draft"), MatrixC2C(), AngleDegs(0), opacity, Annotation::Normal);
                  }),
                  CodeOf(ERR_WRONG_PARAM))
            << opacity;
    EXPECT_EQ(FailureCode([&] {
                  stamp.CreateAppStm(N("Draft"), MatrixC2C(), AngleDegs(NaN), 1, Annotation::Normal);
              }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(core->m_Document.AddNewObject().number, before + 1);
}

// The clockwise angle of /Rotate, the name, and the box of the picture.
TEST_F(StampTest, AngleNameAndPictureBox)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 11 0 R 12 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 50 50] /Rotate 90 >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 50 50] /Rotate -90 >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 50 50] /Rotate 720 >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 50 50] /Rotate 100000000000000000000 >>");
    pdf.Add(8, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 50 50] /Name /Nothing >>");
    // This stamp has a normal appearance with an "Off" state but no "On", so no form is shown for
    // it although form 10 is there.
    pdf.Add(9, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 50 50] /AP << /N << /Off 10 0 R >> >> "
               "/M (D:20200101000000Z) >>");
    pdf.Add(10, Form("0 0 7 7"));
    pdf.Add(11, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 50 50] /AP << /N 10 0 R >> >>");
    pdf.Add(12, "<< /Type /Annot /Subtype /FreeText /Rect [0 0 50 50] /DA (/Helv 12 Tf) >>");
    const Core::Ptr core = CoreOf(pdf);

    // Worked from 360 - /Rotate: 90 gives 270, -90 gives 450 and so 90, 720 gives -360 and so 0,
    // and a stamp without /Rotate gives 0 rather than 360.
    const std::pair<COS::ObjNo, double> angles[] = {{4, 270}, {5, 90}, {6, 0}, {11, 0}};
    for (const auto& row : angles)
        EXPECT_EQ(StampOf(core, row.first)->GetRotation().GetValue(), row.second) << row.first;
    // The stored value is too large to carry a meaningful angle within one turn, so just the range
    // is checked: 0 is allowed, 360 is not.
    const double far = StampOf(core, 7)->GetRotation().GetValue();
    EXPECT_TRUE(far >= 0 && far < 360) << far;

    EXPECT_THAT(StampOf(core, 9)->GetRectC(), RectNear(DraftBox, 1e-9)); // no "On": the template
    EXPECT_THAT(StampOf(core, 11)->GetRectC(), RectNear(Stamp::RectAltC(0, 0, 7, 7), 0));
    EXPECT_THAT(StampOf(core, 8)->GetRectC(), RectNear(Stamp::RectAltC(0, 0, 50, 50), 0)); // no template

    // The same name changes nothing, /M included; another drops /AP.
    const Stamp::Ptr stamp = StampOf(core, 9);
    const std::string dated = ModDate(*stamp);
    // The file has no /Name, so "Draft" is already the stamp's name by default and the call must
    // return before it writes.
    stamp->SetIcon(N("Draft"));
    EXPECT_EQ(ModDate(*stamp), dated);
    EXPECT_FALSE(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 9)).ap.IsEmpty());
    EXPECT_EQ(FailureCode([&] { stamp->SetIcon(COS::NameString()); }), CodeOf(ERR_WRONG_PARAM));
    stamp->SetIcon(N("Approved"));
    EXPECT_NE(ModDate(*stamp), dated);
    EXPECT_TRUE(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 9)).ap.IsEmpty());
    Stamp::RectAltC approvedBox;
    ADP::Content::Operators ignored;
    Annotation::GetExtPDFResOps(Annotation::Type::Stamp, "Approved", Annotation::Normal, ignored, approvedBox);
    // With /AP gone, the box can no longer come from a form. That it equals the box of the
    // Approved template shows that the new name is the one being looked up.
    EXPECT_THAT(stamp->GetRectC(), RectNear(approvedBox, 0));

    EXPECT_EQ(FailureCode([&] { Stamp(Handle<ADP::Dictionary_Annotation>(core, 12), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));
    // A name without a template does not hinder opening the stamp; the failure comes when a
    // picture has to be built.
    EXPECT_TRUE(boost::dynamic_pointer_cast<Stamp>(Annot(core, 8)));
}

// The unturned size of a picture from its turned box.
TEST_F(StampTest, InnerRectSize)
{
    struct Row
    {
        double w, h, angle;
        Stamp::RectAltC box;
        double width, height;
    };
    // The row 223.205 x 186.603 is worked forwards from a 200 x 100 picture at 30 degrees: 200 *
    // 0.86603 + 100 * 0.5 and 200 * 0.5 + 100 * 0.86603. The height of 999 at 315 degrees shows
    // that the height is ignored there, and the last two rows that a side of 0 is answered before
    // the empty box is looked at.
    const Row rows[] = {
        {200, 100, 0, {0, 0, 100, 50}, 200, 100},
        {200, 100, 180, {0, 0, 100, 50}, 200, 100},
        {200, 100, 90, {0, 0, 100, 50}, 100, 200},
        {200, 100, 270, {0, 0, 100, 50}, 100, 200},
        {200, 100, 45, {0, 0, 100, 50}, 188.562, 94.281},
        {200, 999, 315, {0, 0, 100, 50}, 188.562, 94.281},
        {223.205, 186.603, 30, {0, 0, 100, 50}, 200, 100},
        {200, 100, 30, {0, 0, 100, 50}, 246.410, 26.795},
        // A hair off 45 degrees has no stable solution: the aspect decides.
        {200, 100, 45.00000001, {0, 0, 100, 50}, 188.562, 94.281},
        {0, 100, 30, {0, 0, 0, 0}, 0, 0},
        {200, -0.0, 30, {5, 5, 5, 5}, 0, 0},
    };
    for (const Row& row : rows) {
        const Bastra::Size<ContentSpace> size =
            GetInnerRectSize(Bastra::Size<UserSpace>(row.w, std::fabs(row.h)), AngleDegs(row.angle), row.box);
        // The expected sizes are given to three decimals, which the tolerance allows for.
        EXPECT_NEAR(size.GetWidth(), row.width, 2e-3) << row.angle;
        EXPECT_NEAR(size.GetHeight(), row.height, 2e-3) << row.angle;
    }
    // Here the size is good and the box has no width, so the call gets past the size check and
    // must refuse the box. An aspect ratio or a scale could not be formed from it.
    EXPECT_EQ(FailureCode([] {
                  GetInnerRectSize(Folvex::SizeUS(1, 1), AngleDegs(30), Folvex::RectAltC(0, 0, 0, 5));
              }),
              CodeOf(ERR_WRONG_PARAM));
}

// Turning: /Rotate, a rectangle around the old centre holding the turned
// picture, every appearance form turned once; the default name's template
// stands in without a form.
TEST_F(StampTest, SetRotationTurnsRectangleAndForms)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Stamp /Rect [100 100 300 200] /AP << /N 10 0 R >> "
               "/M (D:20200101000000Z) >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 200 100] >>");
    // Stamp 6 has "Off" as its sole normal state, a rollover stream and a down appearance with
    // states, so one call must turn three forms and build a fourth.
    pdf.Add(6, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 200 100] /AP << /N << /Off 11 0 R >> /R 12 0 R "
               "/D << /On 13 0 R >> >> >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Stamp /Rect [100 100 300 200] /AP << /N 14 0 R >> >>");
    pdf.Add(8, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 100 50] /AP << /N 15 0 R /D 15 0 R >> >>");
    pdf.Add(10, Form("0 0 200 100"));
    pdf.Add(11, Form("0 0 200 100"));
    pdf.Add(12, Form("0 0 200 100"));
    pdf.Add(13, Form("0 0 200 100"));
    pdf.Add(14, Form("0 0 200 100"));
    pdf.Add(15, Form("0 0 100 50"));
    const Core::Ptr core = CoreOf(pdf);

    const Stamp::Ptr shown = StampOf(core, 4);
    EXPECT_THAT(shown->GetTransMtxF(), MatrixNear(ADP::Matrix6({1, 0, 0, 1, 100, 100}), 1e-12));
    const std::string dated = ModDate(*shown);
    // The stamp already stands at 0, so the call returns early and the date stays.
    shown->SetRotation(AngleDegs(0));
    EXPECT_EQ(ModDate(*shown), dated);
    shown->SetRotation(AngleDegs(90));
    EXPECT_EQ(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 4)).stamp.rotate, 270);
    // The centre (200, 150) stays and the sides swap: 200 x 100 becomes 100 x 200, which reaches
    // from 150 to 250 across and from 50 to 250 upwards.
    EXPECT_THAT(shown->GetRect(), RectNear(RectAltUS(150, 50, 250, 250), 1e-9));
    EXPECT_THAT(M(MatrixOf(NormalForm(Handle<ADP::Dictionary_Annotation>(core, 4)))), MatrixNear(ADP::Matrix6({0, -1, 1, 0, 0, 0}), 1e-12));
    EXPECT_NE(ModDate(*shown), dated);
    EXPECT_EQ(shown->GetRotation().GetValue(), 90);
    // Back by way of 360: the same rectangle and the form as it began.
    shown->SetRotation(AngleDegs(360));
    EXPECT_EQ(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 4)).stamp.rotate, 0);
    EXPECT_THAT(shown->GetRect(), RectNear(RectAltUS(100, 100, 300, 200), 1e-9));
    EXPECT_THAT(M(MatrixOf(NormalForm(Handle<ADP::Dictionary_Annotation>(core, 4)))), MatrixNear(ADP::Matrix6({1, 0, 0, 1, 0, 0}), 1e-12));

    // Without a form: the Draft template scaled into the rectangle.
    const Stamp::Ptr bare = StampOf(core, 5);
    // The template is 98.4 x 44 and the rectangle 200 x 100, so the two directions get different
    // scales, about 2.033 and 2.273.
    const double sx = 200 / 98.4, sy = 100 / 44.0;
    EXPECT_THAT(bare->GetTransMtxF(), MatrixNear(ADP::Matrix6({sx, 0, 0, sy, 0, 0}), 1e-9));
    bare->SetRotation(AngleDegs(90));
    // The centre (100, 50) is kept even though the lower edge then falls below 0; the rectangle is
    // not pushed back onto the page.
    EXPECT_THAT(bare->GetRect(), RectNear(RectAltUS(50, -50, 150, 150), 1e-9));
    EXPECT_THAT(bare->GetRectC(), RectNear(DraftBox, 1e-9));
    // The scale acts before the turn, so sx ends up in the second element and sy in the third.
    EXPECT_THAT(M(MatrixOf(NormalForm(Handle<ADP::Dictionary_Annotation>(core, 5)))), MatrixNear(ADP::Matrix6({0, -sx, sy, 0, 0, 0}), 1e-9));

    // "Off" turns and "On" is built; rollover and down turn, none is made.
    const Stamp::Ptr states = StampOf(core, 6);
    states->SetRotation(AngleDegs(-90));
    EXPECT_EQ(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 6)).stamp.rotate, 90);
    EXPECT_THAT(M(MatrixOf(NormalForm(Handle<ADP::Dictionary_Annotation>(core, 6), "Off"))), MatrixNear(ADP::Matrix6({0, 1, -1, 0, 0, 0}), 1e-12));
    ASSERT_FALSE(NormalForm(Handle<ADP::Dictionary_Annotation>(core, 6), "On").IsEmpty());
    // The width of 98.4 tells that "On" came from the Draft template; a copy of one of the stamp's
    // other forms would be 200 wide.
    EXPECT_THAT(LoadTyped(NormalForm(Handle<ADP::Dictionary_Annotation>(core, 6), "On")).BBox[2], 98.4);
    EXPECT_THAT(M(MatrixOf(Handle<ADP::Stream_XObject_Form>(core, 12))),
                MatrixNear(ADP::Matrix6({0, 1, -1, 0, 0, 0}), 1e-12));
    EXPECT_THAT(M(MatrixOf(Handle<ADP::Stream_XObject_Form>(core, 13))),
                MatrixNear(ADP::Matrix6({0, 1, -1, 0, 0, 0}), 1e-12));

    // One form shown as normal and down appearance turns once.
    StampOf(core, 8)->SetRotation(AngleDegs(90));
    // Turned once for /N and again for /D, the form would stand at 180 degrees, with the matrix
    // (-1, 0, 0, -1, 0, 0).
    EXPECT_THAT(M(MatrixOf(Handle<ADP::Stream_XObject_Form>(core, 15))),
                MatrixNear(ADP::Matrix6({0, -1, 1, 0, 0, 0}), 1e-12));

    EXPECT_EQ(FailureCode([&] { StampOf(core, 7)->SetRotation(AngleDegs(NaN)); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { StampOf(core, 7)->UpdateAppStm(ADP::Stream_XObject_FormPtr(), AngleDegs(9)); }),
              CodeOf(ERR_WRONG_PARAM));
    // A turn by 0 must leave the matrix exactly as it was, hence the tolerance of 0.
    StampOf(core, 7)->UpdateAppStm(Handle<ADP::Stream_XObject_Form>(core, 14), AngleDegs(0));
    EXPECT_THAT(M(MatrixOf(Handle<ADP::Stream_XObject_Form>(core, 14))),
                MatrixNear(ADP::Matrix6({1, 0, 0, 1, 0, 0}), 0));
    SaveCopy(core, "turned.pdf");
}

// A stamp whose picture cannot be built is left as it was, and a form
// that another stamp shows too is copied before it turns.
TEST_F(StampTest, SetRotationChangesNothingElse)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 200 100] /Name /Nothing /M (D:20200101000000Z) >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 200 100] /AP << /N 10 0 R >> >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Stamp /Rect [0 300 200 400] /AP << /N 10 0 R >> >>");
    pdf.Add(10, Form("0 0 200 100"));
    const Core::Ptr core = CoreOf(pdf);

    const Stamp::Ptr missing = StampOf(core, 4);
    // Neither a form nor a template is there to place, so the identity is returned rather than an
    // exception.
    EXPECT_EQ(missing->GetTransMtxF(), MatrixC2US());
    const std::string dated = ModDate(*missing);
    // The order inside SetRotation is at stake: the missing picture must be noticed before the
    // angle, the rectangle or the date is written. The four checks that follow look at those and
    // at /AP.
    EXPECT_EQ(FailureCode([&] { missing->SetRotation(AngleDegs(45)); }), "Bastra::externalResourceNotFound");
    EXPECT_EQ(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 4)).stamp.rotate, 0);
    EXPECT_EQ(missing->GetRect(), RectAltUS(0, 0, 200, 100));
    EXPECT_EQ(ModDate(*missing), dated);
    EXPECT_TRUE(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 4)).ap.IsEmpty());

    // Stamps 5 and 6 show the same form 10. Turning it in place would turn the picture of stamp 6
    // as well, without its rectangle or /Rotate following.
    StampOf(core, 5)->SetRotation(AngleDegs(90));
    EXPECT_THAT(M(MatrixOf(NormalForm(Handle<ADP::Dictionary_Annotation>(core, 6)))), MatrixNear(ADP::Matrix6({1, 0, 0, 1, 0, 0}), 0));
    // Stamp 5 must now refer to an object of its own, while form 10 remains with stamp 6. The
    // saved file confirms it: form 10 still has no /Matrix.
    EXPECT_NE(NormalForm(Handle<ADP::Dictionary_Annotation>(core, 5)).GetObjID().number, 10u);
    EXPECT_THAT(M(MatrixOf(NormalForm(Handle<ADP::Dictionary_Annotation>(core, 5)))), MatrixNear(ADP::Matrix6({0, -1, 1, 0, 0, 0}), 1e-12));
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "shared.pdf"));
    EXPECT_EQ(objects.at(COS::ObjID(10, 0)).Get("stream")->Get("dict")->Get("/Matrix"), nullptr);
}

// Without a stream the template is drawn turned by /Rotate and stretched
// onto the rectangle, as its form turned the same way would be; a name
// without a template draws nothing.
TEST_F(StampTest, DrawnWithoutAppearance)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Stamp /Rect [10 20 110 220] /Rotate 90 >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Stamp /Rect [10 20 110 220] /Name /Nothing >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Stamp /Rect [10 20 110 220] >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Stamp /Rect [10 20 210 120] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Stamp::Ptr turned = StampOf(core, 6);
    // The template's form turned a quarter counter-clockwise.
    const ADP::Stream_XObject_FormPtr form =
        turned->CreateAppStm(N("Draft"), MatrixC2C(), AngleDegs(270), 1, Annotation::Normal);
    // Stamp 6 gets its form by hand and keeps no /Rotate, so the form's matrix alone turns the
    // picture. Clockwise 270 is the same turn as the counter-clockwise /Rotate 90 of stamp 4,
    // which makes the two pictures comparable.
    const ADP::Dictionary_AnnotationPtr dict = Handle<ADP::Dictionary_Annotation>(core, 6);
    dict.PrepareChange();
    ADP::Dictionary_AppearancePtr ap(new ADP::Dictionary_Appearance());
    ap->N_Stream = form;
    dict->ap = ap;

    const std::uint32_t size = 240;
    const RectAltUS page(0, 0, size, size);
    Rendering::Testing::RenderedPage pictures[4];
    for (COS::ObjNo number = 4; number <= 7; ++number) {
        Rendering::Testing::RenderedPage& out = pictures[number - 4];
        out.width = out.height = size;
        out.depth = 3;
        // The buffer starts out nearly black. The stamp without a template must later come out
        // entirely white, which shows that Render clears the buffer even when nothing is drawn.
        out.pixels.assign(size * size * 3, 7);
        Annot(core, number)->Render(Annotation::Normal, out.pixels.data(), size, size, ColorSpace::SRGB, {}, false,
                                    0, page, page, Bastra::RightAnglesDegs(0, true));
    }
    // Counts dark colour bytes, not pixels; a black pixel adds three.
    const auto inked = [](const Rendering::Testing::RenderedPage& p) {
        return std::count_if(p.pixels.begin(), p.pixels.end(), [](std::uint8_t v) { return v < 128; });
    };
    EXPECT_GT(inked(pictures[0]), 500);
    EXPECT_LT(Rendering::Testing::DifferingPixels(pictures[0], pictures[2], 40), 60u);
    EXPECT_EQ(inked(pictures[1]), 0);
    EXPECT_EQ(std::count(pictures[1].pixels.begin(), pictures[1].pixels.end(), 255),
              static_cast<long>(pictures[1].pixels.size()));
    // Unturned, the picture lies across instead.
    EXPECT_GT(Rendering::Testing::DifferingPixels(pictures[0], pictures[3], 40), 600u);
}

// Other programs see what we made: qpdf finds the file clean, mutool
// traces the turned and faded picture, poppler draws it as we do, and
// Ghostscript's own stamp is listed as a stamp and saved unchanged.
TEST_F(StampTest, OtherToolsSeeTheTurnedStamp)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    // The new page box is as long as the old one, 13 characters, so nothing behind it in the
    // buffer moves.
    pdf.bytes.replace(pdf.bytes.find("[0 0 612 792]"), 13, "[0 0 300 300]");
    const Core::Ptr core = CoreOf(pdf);
    // At its picture's own size, so the turn keeps the scale 1.
    Stamp::RectAltC box;
    ADP::Content::Operators ignored;
    Annotation::GetExtPDFResOps(Annotation::Type::Stamp, "Approved", Annotation::Normal, ignored, box);
    // The rectangle has exactly the size of the template's box, so the base scale is 1 in both
    // directions and the trace can be compared with a pure rotation.
    Stamp stamp(core, ListedFresh(core), PageOf(core),
                RectAltUS(50, 100, 50 + box.GetX1() - box.GetX0(), 100 + box.GetY1() - box.GetY0()), N("Approved"),
                L"a");
    stamp.SetFlags(4);
    stamp.SetRotation(AngleDegs(30));
    const std::string path = SaveCopy(core, "turned.pdf");

    if (COS::Testing::HaveTool("mutool")) {
        const std::string trace = Trace(path);
        // The picture turns clockwise by 30 degrees at scale 1 (y grows
        // downwards in the trace).
        const std::size_t at = trace.find("_path ");
        ASSERT_NE(at, std::string::npos) << trace.substr(0, 2000);
        const std::size_t transform = trace.find("transform=\"", at);
        ASSERT_NE(transform, std::string::npos);
        // The offset 11 is the length of the searched text, so reading starts at the first number
        // of the matrix.
        std::istringstream numbers(trace.substr(transform + 11));
        double m[4];
        numbers >> m[0] >> m[1] >> m[2] >> m[3];
        const double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
        // A clockwise turn is (c, -s, s, c) while y grows upwards. Flipping y for the trace
        // negates the second and fourth elements, which gives (c, s, s, -c).
        const double want[4] = {c, s, s, -c};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(m[i], want[i], 1e-6) << i << trace.substr(0, 1000);
    }
    if (COS::Testing::HaveTool("pdftoppm")) {
        const std::string prefix = Path("viewer");
        // At 72 dots per inch one point becomes one pixel, so the 300-point page gives a picture
        // of 300 x 300.
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + prefix + "'"));
        const Rendering::Testing::RenderedPage reference = Rendering::Testing::ReadPNM(prefix + ".ppm");
        ASSERT_EQ(reference.width, 300u);
        Rendering::Testing::RenderedPage ours;
        ours.width = ours.height = 300;
        ours.depth = 3;
        ours.pixels.resize(300 * 300 * 3);
        const RectAltUS page(0, 0, 300, 300);
        stamp.Render(Annotation::Normal, ours.pixels.data(), 300, 300, ColorSpace::SRGB, {}, false, 0, page, page,
                     Bastra::RightAnglesDegs(0, true));
        // Two renderers smooth edges differently, so a small number of differing pixels, below 300
        // on a page of 90000, is accepted.
        EXPECT_LT(Rendering::Testing::DifferingPixels(ours, reference, 60), 300u);
    }

    // The skip stands after the mutool and pdftoppm parts, so these have already run where their
    // tools exist.
    if (!COS::Testing::HaveTool("gs") || !COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "gs or qpdf is missing";
    // Checks reading a stamp made by another program: its /Rotate 90 is counter-clockwise and must
    // be reported as 270 clockwise.
    ExpectGhostscriptMarkRead<Stamp>("stamp", "/Rect [250 200 350 260] /Subtype /Stamp /Name /Approved /Rotate 90",
                                     [](const Stamp::Ptr& found) {
                                         EXPECT_EQ(found->GetIcon(), N("Approved"));
                                         EXPECT_EQ(found->GetRotation().GetValue(), 270);
                                     });
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
