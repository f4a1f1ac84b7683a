/*
 * Builds small PDF documents as text, puts watermarks on them or loads those they already hold,
 * and checks the forms, matrices, graphics states and fixed-print data that result. Each test gets
 * a core from a PdfBuilder, works through Watermark, and then reads the typed dictionaries behind
 * it through handles, so it sees what was stored and not only what the getters answer. Refusals
 * are compared as error codes, and some are followed by a look for traces left in the dictionary.
 * Saved copies are read back by qpdf, pdftoppm or mutool; steps that need one of the last two are
 * left out when the tool is missing.
 */
#include "Folvex/DAL/Annotations/Watermark.h"

#include <cmath>
#include <limits>
#include <sstream>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Annotations/Dictionary_FixedPrint.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/DAL/Annotations/LineTesting.h"
#include "Folvex/DAL/Annotations/TurnedAppearanceTesting.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

// Every ordered comparison with it is false, so a check written as value <= 0 would let it
// through; it is tried beside plain out-of-range values below.
const double NaN = std::numeric_limits<double>::quiet_NaN();
typedef ADP::ColorSpace::Type Family;

// Compares one element at a time so that a failure names its index; a tolerance of 0 demands exact
// equality.
void ExpectMatrix(const ADP::Matrix6& got, const ADP::Matrix6& want, double tolerance, const std::string& what)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " element " << i;
}

// Adds the lookups these tests repeat. They are static and keep nothing, so a result depends on
// the arguments alone.
class WatermarkTest : public Testing::TurnedAppearanceTest
{
protected:
    // The first four numbers of the transform mutool traces after from,
    // then 0, 0.
    static ADP::Matrix6 TraceTransform(const std::string& trace, std::size_t from)
    {
        // The search starts at from: a caller first finds a mark such as a colour and then gets
        // the transform that follows it, not the first one in the trace.
        const std::size_t at = trace.find("transform=\"", from);
        // Stays all zero when no transform follows. No rotation matrix equals that, so the
        // comparison fails instead of reading from a wrong place.
        ADP::Matrix6 m = {0, 0, 0, 0, 0, 0};
        if (at == std::string::npos)
            return m;
        // The key, its equals sign and its opening quote take 11 characters, so the stream starts
        // at the first number.
        std::istringstream numbers(trace.substr(at + 11));
        // The last two numbers are left at 0: they depend on where the box lies, while these four
        // carry scale and turn alone.
        for (int i = 0; i < 4; ++i)
            numbers >> m[i];
        return m;
    }
    static Watermark::Ptr WatermarkOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Watermark>(core, number);
    }
    // Reads N as a single form, so it suits annotations whose normal appearance is a stream and
    // not a dictionary of states.
    static ADP::Stream_XObject_FormPtr NormalOf(const ADP::Dictionary_AnnotationPtr& dict)
    {
        return LoadTyped(LoadTyped(dict).ap).N_Stream;
    }
    static std::string Content(const ADP::Stream_XObject_FormPtr& form) { return LoadTyped(form).data; }
    // An image of 2 by 2 pixels with 8 bits a component, so samples must hold four times the
    // component count in bytes: 12 for RGB, 4 for an Indexed space.
    static Image::Ptr Inline(const Core::Ptr& core, ADP::ColorSpacePtr space, const std::string& samples)
    {
        return boost::make_shared<Image>(core, 2, 2, space, 8, COS::NameString(), false, std::vector<double>(), false,
                                         samples);
    }
};

// The image appearance: the unit square scaled and turned by the matrix,
// the image by "Im0" or inline, "GS0" only when faded. The constructor
// refuses its arguments before it writes anything.
TEST_F(WatermarkTest, ImageAppearance)
{
    // Object 7 is a stamp, not a watermark; the last refusal of this test tries to open it as one.
    PdfBuilder pdf;
    AddPage(pdf, "7 0 R");
    pdf.Add(7, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 5 5] >>");
    const std::string samples(12, '\x80');
    pdf.Add(4, "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
               "/Length 12 >>\nstream\n" + samples + "\nendstream");
    // The array is an object of its own, so the inline image made from it further down can be
    // checked for a reference to number 5. Its profile stream is empty; N gives the three
    // components.
    pdf.Add(5, "[/ICCBased 6 0 R]");
    pdf.Add(6, "<< /N 3 /Alternate /DeviceRGB /Length 0 >>\nstream\n\nendstream");
    const Core::Ptr core = CoreOf(pdf);
    // This image is object 4 of the document, so a form can refer to it by name instead of
    // carrying the samples.
    const Image::Ptr xobject = boost::make_shared<Image>(core, Handle<ADP::Stream_XObject_Image>(core, 4));

    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    // The size asked for is 200 by 100 but the rectangle only 100 by 50: the form's matrix keeps
    // the first, and the placement has to make up the difference.
    const Watermark plain(core, dict, PageOf(core), RectAltUS(10, 10, 110, 60), xobject,
                          Watermark::SizeUS(200, 100), AngleDegs(0), 1.0, L"w");
    const ADP::Stream_XObject_FormPtr form = NormalOf(dict);
    // The corner (1, 1) of the unit square lands on (200, 100).
    ExpectMatrix(LoadTyped(form).Matrix, {200, 0, 0, 100, 0, 0}, 0, "angle 0");
    EXPECT_EQ(LoadTyped(form).BBox, (ADP::Box4{0, 0, 1, 1}));
    // Full opacity needs no graphics state, so the operator must not occur anywhere in the
    // content.
    EXPECT_EQ(Content(form).find("gs"), std::string::npos);
    const ADP::Dictionary_Resource& resources = LoadTyped(LoadTyped(form).Resources);
    EXPECT_TRUE(resources.extGState.values.empty());
    EXPECT_EQ(resources.xObject.first.count("Im0"), 1u);
    // The placement takes the unit square straight to the rectangle: 200 and 100 from the form's
    // matrix, halved by the fit, give 100 and 50, and (1, 1) lands on (110, 60).
    const MatrixC2US placed = plain.GetTransMtxF();
    ExpectMatrix({placed.GetA(), placed.GetB(), placed.GetC(), placed.GetD(), placed.GetE(), placed.GetF()},
                 {100, 0, 0, 50, 10, 10}, 1e-12, "placement");
    EXPECT_EQ(plain.GetOpacity(), 1);

    // The rows are made through CreateAppStm on the one const watermark, so an angle can be tried
    // without a further annotation.
    struct Row
    {
        double angle;
        ADP::Matrix6 matrix;
    };
    // Angles run clockwise, so 30 degrees appears as 330 in the usual sense. The width scales the
    // first pair and the height the second: for 90, 200 * sin(270) gives -200 and -100 * sin(270)
    // gives 100. 450 is one full turn more and must give the same matrix.
    for (const Row& row : {Row{90, {0, -200, 100, 0, 0, 0}}, Row{450, {0, -200, 100, 0, 0, 0}},
                           Row{30, {200 * std::cos(330 * M_PI / 180), 200 * std::sin(330 * M_PI / 180),
                                    -100 * std::sin(330 * M_PI / 180), 100 * std::cos(330 * M_PI / 180), 0, 0}}})
        ExpectMatrix(LoadTyped(plain.CreateAppStm(xobject, Watermark::SizeUS(200, 100), AngleDegs(row.angle), 1))
                         .Matrix,
                     row.matrix, 1e-9, std::to_string(row.angle));

    const ADP::Stream_XObject_FormPtr faded = plain.CreateAppStm(xobject, Watermark::SizeUS(200, 100), AngleDegs(0), 0.5);
    // The state has to be selected before anything is drawn, since what is painted ahead of gs
    // keeps the opacity that was in force.
    EXPECT_EQ(Content(faded).compare(0, 7, "/GS0 gs"), 0) << Content(faded);
    EXPECT_NE(Content(faded).find("/Im0 Do"), std::string::npos) << Content(faded);
    const auto& gs0 = LoadTyped(LoadTyped(LoadTyped(faded).Resources).extGState.values.at("GS0"));
    // CA applies to strokes and ca to fills and images, so both must carry the value.
    EXPECT_EQ(gs0.CA->GetAsDouble(), 0.5);
    EXPECT_EQ(gs0.ca->GetAsDouble(), 0.5);
    // An opacity of 0 is accepted here, though the constructor refuses it further down, and it
    // still makes one graphics state.
    EXPECT_EQ(LoadTyped(LoadTyped(plain.CreateAppStm(xobject, Watermark::SizeUS(2, 1), AngleDegs(0), 0)).Resources)
                  .extGState.values.size(),
              1u);

    // Inline samples: a device space inline, an indirect one named "CS0" in
    // the form's resources, an Indexed space with its own copy of the lookup.
    const Image::Ptr rgb = Inline(core, ADP::ColorSpacePtr(new ADP::ColorSpace(Family::DeviceRGB)), samples);
    const ADP::Stream_XObject_FormPtr inlined = plain.CreateAppStm(rgb, Watermark::SizeUS(2, 2), AngleDegs(0), 1);
    EXPECT_NE(Content(inlined).find("BI"), std::string::npos) << Content(inlined);
    // A device space has a name an inline image can use directly, and opacity 1 needs no graphics
    // state, so nothing calls for resources.
    EXPECT_TRUE(LoadTyped(inlined).Resources.IsEmpty());
    const Image::Ptr icc = Inline(core, Handle<ADP::ColorSpace>(core, 5), samples);
    const ADP::Stream_XObject_FormPtr named = plain.CreateAppStm(icc, Watermark::SizeUS(2, 2), AngleDegs(0), 1);
    const ADP::Dictionary_Resource& own = LoadTyped(LoadTyped(named).Resources);
    EXPECT_TRUE(own.xObject.first.empty());
    ASSERT_EQ(own.colorSpace.values.count("CS0"), 1u);
    // The entry must refer to object 5 itself, not to a copy of the array.
    EXPECT_EQ(own.colorSpace.values.at("CS0").GetObjID().number, 5u);
    EXPECT_NE(Content(named).find("/CS /CS0"), std::string::npos) << Content(named);
    // Without a Do operator the samples can only come from the content itself.
    EXPECT_EQ(Content(named).find("Do"), std::string::npos) << Content(named);
    ADP::ColorSpacePtr indexed(new ADP::ColorSpace(Family::Indexed));
    indexed->IndexedParams.Base = ADP::ColorSpacePtr(new ADP::ColorSpace(Family::DeviceRGB));
    // HiVal is the highest index, not the count: 1 means two entries of three bytes, red at index
    // 0 and blue at index 1. All four samples below are index 1.
    indexed->IndexedParams.HiVal = 1;
    // The length is given because the bytes include zeros, at which a plain literal would end.
    indexed->IndexedParams.Lookup_String = std::string("\xff\0\0\0\0\xff", 6);
    const ADP::Stream_XObject_FormPtr palette =
        plain.CreateAppStm(Inline(core, indexed, std::string(4, '\1')), Watermark::SizeUS(2, 2), AngleDegs(0), 1);
    // Inside an inline image the Indexed family goes by the short name I.
    EXPECT_NE(Content(palette).find("/I"), std::string::npos) << Content(palette);

    // Refused before anything is written.
    for (const double opacity : {0.0, 1.5, NaN}) {
        // A new annotation for each value keeps an entry written by one attempt from being taken
        // for the work of another.
        const ADP::Dictionary_AnnotationPtr fresh = ListedFresh(core);
        EXPECT_EQ(FailureCode([&] {
                      Watermark(core, fresh, PageOf(core), RectAltUS(0, 0, 9, 9), xobject, Watermark::SizeUS(1, 1),
                                AngleDegs(0), opacity, L"");
                  }),
                  CodeOf(ERR_WRONG_PARAM))
            << opacity;
        // The name serves as the trace of writing: it must still be empty after the throw.
        EXPECT_TRUE(LoadTyped(fresh).nm.empty()) << opacity;
    }
    // One annotation serves both refusals, an empty image and a width of 0, because the first must
    // leave it as it was.
    const ADP::Dictionary_AnnotationPtr fresh = ListedFresh(core);
    EXPECT_EQ(FailureCode([&] {
                  Watermark(core, fresh, PageOf(core), RectAltUS(0, 0, 9, 9), Image::Ptr(), Watermark::SizeUS(1, 1),
                            AngleDegs(0), 1, L"");
              }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] {
                  Watermark(core, fresh, PageOf(core), RectAltUS(0, 0, 9, 9), xobject, Watermark::SizeUS(0, 1),
                            AngleDegs(0), 1, L"");
              }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_TRUE(LoadTyped(fresh).nm.empty());
    // Opening an existing annotation goes by its subtype, and object 7 says Stamp.
    EXPECT_EQ(FailureCode([&] { Watermark(Handle<ADP::Dictionary_Annotation>(core, 7), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));
    SaveCopy(core, "image.pdf");
}

// Inline samples in an indirect colour space are drawn where the
// watermark lies by pdftoppm and MuPDF as by our renderer, and stay so once
// the watermark is faded, which writes its content again.
TEST_F(WatermarkTest, InlineSamplesInAResourceColourSpaceAreDrawn)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    pdf.Add(4, "[/ICCBased 5 0 R]");
    // A stream without bytes cannot open as a profile, so the colours have to come through the
    // alternate DeviceRGB.
    pdf.Add(5, "<< /N 3 /Alternate /DeviceRGB /Length 0 >>\nstream\n\nendstream");
    const Core::Ptr core = CoreOf(pdf);
    std::string red;
    // Four pixels of full red; the length 3 keeps the zero bytes that would otherwise end the
    // literal.
    for (int i = 0; i < 4; ++i)
        red += std::string("\xff\0\0", 3);
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    // The size equals the rectangle's 200 by 100, so the image is not rescaled and covers x 100 to
    // 300 and y 100 to 200.
    Watermark mark(core, dict, PageOf(core), RectAltUS(100, 100, 300, 200),
                   Inline(core, Handle<ADP::ColorSpace>(core, 4), red), Watermark::SizeUS(200, 100), AngleDegs(0),
                   1.0, L"w");

    // The middle of the watermark, and a point beside it (rows from the top).
    const auto expectShown = [](const Testing::Picture& picture, int green, const std::string& what) {
        // The offsets below rely on one pixel to a point, so a wrong width ends the check before a
        // pixel is read. The assertion leaves only this lambda; the test goes on with the next
        // picture.
        ASSERT_EQ(picture.width, 612) << what;
        // y is given from the bottom as on the page, while rows run from the top: y 150 is row
        // 642, and the pixel at x 200 starts at byte (642 * 612 + 200) * 3.
        const auto at = [&](int x, int y, int c) { return int(picture.rgb[(std::size_t(792 - y) * 612 + x) * 3 + c]); };
        // Red over white keeps the red channel high at either opacity; green and blue are what
        // tell the two apart.
        EXPECT_GT(at(200, 150, 0), 200) << what;
        EXPECT_NEAR(at(200, 150, 1), green, 40) << what;
        EXPECT_NEAR(at(200, 150, 2), green, 40) << what;
        EXPECT_GT(at(50, 150, 1), 200) << what;
    };
    expectShown(Testing::Ours(mark, 612, 792), 0, "ours");
    // The first round sets the opacity the watermark has already and must leave the picture as it
    // was; the second blends it with the page. The files are faded10.pdf and faded5.pdf.
    for (const double opacity : {1.0, 0.5}) {
        mark.SetOpacity(opacity);
        const std::string path = SaveCopy(core, "faded" + std::to_string(int(opacity * 10)) + ".pdf");
        // Half-opaque red lets half of the white page through: 255 * 0.5 is about 128.
        const int green = opacity == 1 ? 0 : 128;
        if (COS::Testing::HaveTool("pdftoppm"))
            expectShown(Testing::Poppler(path, Path("poppler")), green, "pdftoppm " + path);
        if (COS::Testing::HaveTool("mutool"))
            expectShown(Testing::MuPDF(path, Path("mupdf")), green, "mutool " + path);
    }
    // Checked in the content too, so that the name is known to survive the rewriting even where
    // neither tool is installed.
    EXPECT_NE(Content(NormalOf(dict)).find("/CS0"), std::string::npos);
}

// The text appearance: lines split at line feeds, aligned on the widest,
// in "F0"; the block turned and faded.
TEST_F(WatermarkTest, TextAppearance)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    // The new box has the same 13 characters as the old, so the bytes behind it do not move.
    // Should the page carry no such box, replace throws instead of leaving the size unchanged.
    pdf.bytes.replace(pdf.bytes.find("[0 0 612 792]"), 13, "[0 0 400 400]");
    const Core::Ptr core = CoreOf(pdf);
    const Font::Ptr helvetica = boost::make_shared<Font>(core, StandardFont_Helvetica);
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    const Watermark text(core, dict, PageOf(core), RectAltUS(50, 50, 350, 350), L"WIDE LINE\nC", helvetica, 40,
                         Annotation::ColorRGB(255, 0, 0), Watermark::Center, 1.0, AngleDegs(30), 0.4, L"t");
    const ADP::Stream_XObject_FormPtr form = NormalOf(dict);
    const std::string content = Content(form);
    EXPECT_EQ(content.compare(0, 7, "/GS0 gs"), 0) << content;
    // A component of 255 is written as 1 in the content.
    EXPECT_NE(content.find("1 0 0 rg"), std::string::npos) << content;
    EXPECT_NE(content.find("/F0 40 Tf"), std::string::npos) << content;
    // The short line is shifted right by a negative TJ number.
    EXPECT_NE(content.find("[ -"), std::string::npos) << content;
    // A second shift must not occur: the widest line sets the width and starts at the edge.
    EXPECT_EQ(content.find("[ -", content.find("[ -") + 1), std::string::npos) << content;
    EXPECT_EQ(LoadTyped(LoadTyped(form).Resources).font.values.count("F0"), 1u);
    // 30 degrees clockwise is 330 the other way, so c is about 0.866 and s is -0.5.
    const double c = std::cos(330 * 3.14159265358979 / 180), s = std::sin(330 * 3.14159265358979 / 180);
    // The matrix holds no scale, unlike that of an image: the text is laid out at its real size
    // inside the box.
    ExpectMatrix(LoadTyped(form).Matrix, {c, s, -s, c, 0, 0}, 1e-12, "30 degrees");
    const ADP::Box4 box = LoadTyped(form).BBox;
    // Only lower bounds, as the exact extent depends on the font's metrics.
    EXPECT_GT(box[2] - box[0], 150);
    EXPECT_GT(box[3] - box[1], 60);
    // The getter gives the clockwise angle that was asked for, not the 330 degrees found in the
    // matrix.
    EXPECT_NEAR(text.GetRotation().GetValue(), 30, 1e-9);
    EXPECT_NEAR(text.GetOpacity(), 0.4, 1e-12);

    // White is one grey; an empty last line shows an empty string.
    const ADP::Stream_XObject_FormPtr white = text.CreateAppStm(L"A\n", helvetica, 10, Annotation::ColorRGB(255, 255, 255),
                                                                Watermark::Left, 1, AngleDegs(0), 1);
    EXPECT_NE(Content(white).find("1 g"), std::string::npos) << Content(white);
    EXPECT_NE(Content(white).find("[ () ]"), std::string::npos) << Content(white);
    // Compared without tolerance, so an angle of 0 must leave no rounding behind.
    EXPECT_EQ(LoadTyped(white).Matrix, ADP::IdentityMatrix6);

    // An alignment of none of the three is refused once the font is taken:
    // a standard font the document did not hold stays as its resource.
    const Font::Ptr courier = boost::make_shared<Font>(core, StandardFont_Courier);
    EXPECT_EQ(FailureCode([&] {
                  text.CreateAppStm(L"A", courier, 10, Annotation::ColorRGB(0, 0, 0),
                                    static_cast<Watermark::Alignment>(3), 1, AngleDegs(0), 1);
              }),
              CodeOf(ERR_WRONG_PARAM));
    // Exactly one is expected: the refused call leaves the font object in the document, and a
    // second would mean it was written twice.
    std::size_t couriers = 0;
    for (const auto& object : COS::Testing::QpdfObjects(SaveCopy(core, "refused.pdf"))) {
        const COS::Testing::Json* base = object.second.Get("/BaseFont");
        // Objects without a /BaseFont entry give a null pointer and count nothing.
        couriers += base != nullptr && base->text == "/Courier" ? 1 : 0;
    }
    EXPECT_EQ(couriers, 1u);
    for (const double size : {0.0, -1.0, NaN}) {
        const ADP::Dictionary_AnnotationPtr fresh = ListedFresh(core);
        EXPECT_EQ(FailureCode([&] {
                      Watermark(core, fresh, PageOf(core), RectAltUS(0, 0, 9, 9), L"x", helvetica, size,
                                Annotation::ColorRGB(0, 0, 0), Watermark::Left, 1, AngleDegs(0), 1, L"");
                  }),
                  CodeOf(ERR_WRONG_PARAM))
            << size;
        EXPECT_TRUE(LoadTyped(fresh).nm.empty());
    }
    // Text with nothing in it is refused, whereas the empty last line of "A\n" above is accepted.
    EXPECT_EQ(FailureCode([&] {
                  text.CreateAppStm(L"", helvetica, 10, Annotation::ColorRGB(0, 0, 0), Watermark::Left, 1,
                                    AngleDegs(0), 1);
              }),
              CodeOf(ERR_WRONG_PARAM));
    // A colour made without its three components cannot paint the text and is refused too.
    EXPECT_EQ(FailureCode([&] {
                  text.CreateAppStm(L"A", helvetica, 10, Annotation::ColorRGB(), Watermark::Left, 1, AngleDegs(0), 1);
              }),
              CodeOf(ERR_WRONG_PARAM));

    const std::string path = SaveCopy(core, "text.pdf");
    // The checks above have run by now; the skip leaves out only those that read mutool's trace.
    if (!COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "mutool is missing";
    const std::string trace = Trace(path);
    // The text is drawn turned clockwise, at the opacity of "GS0".
    EXPECT_NE(trace.find("<fill_text"), std::string::npos) << trace.substr(0, 3000);
    // The trace writes the number without its leading zero.
    EXPECT_NE(trace.find("alpha=\".4\""), std::string::npos) << trace.substr(0, 3000);
    EXPECT_NE(trace.find("unicode=\"W\""), std::string::npos) << trace.substr(0, 3000);
    // Fitted to its turned box, the watermark keeps its scale: the text
    // runs 30 degrees below the horizontal (y grows downwards here).
    const ADP::Dictionary_AnnotationPtr fitted = ListedFresh(core);
    Watermark upright(core, fitted, PageOf(core), RectAltUS(0, 0, 10, 10), L"Z", helvetica, 40,
                      Annotation::ColorRGB(0, 0, 255), Watermark::Left, 1.0, AngleDegs(0), 1, L"u");
    // The first rectangle was only a placeholder. The one set here has the size of the
    // appearance's own box, moved by 100 each way, so the text is shown at scale 1 before it is
    // turned.
    const Watermark::RectAltC fit = upright.GetRectC();
    upright.SetRect(RectAltUS(fit.GetX0() + 100, fit.GetY0() + 100, fit.GetX1() + 100, fit.GetY1() + 100));
    upright.SetRotation(AngleDegs(30));
    const std::string turned = Trace(SaveCopy(core, "fitted.pdf"));
    // Blue sets this text apart from the red one on the same page, so the transform read next is
    // that of the "Z".
    const std::size_t blue = turned.find("color=\"0 0 1\"");
    ASSERT_NE(blue, std::string::npos) << turned.substr(0, 3000);
    // The form's turn is {c, s, -s, c}; with y growing downwards the second number of each pair
    // changes sign, which gives about 0.866, 0.5, 0.5, -0.866.
    ExpectMatrix(TraceTransform(turned, blue), {c, -s, -s, -c, 0, 0}, 1e-6, "traced");
}

// Turning fits the rectangle around its centre and turns every form once,
// a form another watermark shows being copied first; opacity rewrites the
// graphics states, copying a shared one.
TEST_F(WatermarkTest, RotationAndOpacity)
{
    // Watermark 4 shows form 10 as both N and D and shares form 12 with watermark 5. Watermark 6
    // has only an "Off" state. The form of 7 shares graphics state 14 with form 12. Watermark 8
    // has a faded N beside a plain R, and 9 an opacity above 1.
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R");
    pdf.Add(8, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 50 50] /AP << /N 15 0 R /R 16 0 R >> >>");
    pdf.Add(9, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 50 50] /AP << /N 17 0 R >> >>");
    pdf.Add(17, Form("0 0 100 20", "/Resources << /ExtGState << /O << /CA 1.5 /ca 1.5 >> >> >>", "/O gs"));
    pdf.Add(15, Form("0 0 100 20", "/Resources << /ExtGState << /B << /CA 0.5 /ca 0.5 >> >> >>", "/B gs"));
    pdf.Add(16, Form("0 0 100 20"));
    pdf.Add(4, "<< /Type /Annot /Subtype /Watermark /Rect [100 100 200 120] /AP << /N 10 0 R /D 10 0 R /R 12 0 R >> "
               "/M (D:20200101000000Z) >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Watermark /Rect [100 300 200 320] /AP << /N 12 0 R >> >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 50 50] /AP << /N << /Off 11 0 R >> >> >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 50 50] /AP << /N 13 0 R >> >>");
    pdf.Add(10, Form("0 0 100 20"));
    pdf.Add(11, Form("0 0 100 20"));
    pdf.Add(12, Form("0 0 100 20", "/Resources << /ExtGState << /A 14 0 R >> >>", "/A gs 0 0 1 rg 0 0 9 9 re f"));
    pdf.Add(13, Form("0 0 100 20", "/Resources << /ExtGState << /A 14 0 R >> >>", "/A gs 0 0 1 rg 0 0 9 9 re f"));
    pdf.Add(14, "<< /Type /ExtGState /CA 0.5 /ca 0.5 >>");
    const Core::Ptr core = CoreOf(pdf);

    const Watermark::Ptr turned = WatermarkOf(core, 4);
    const std::string dated = ModDate(*turned);
    // Turning to the angle it already has must write nothing; the unchanged date shows it, and the
    // real turn that follows must move the date.
    turned->SetRotation(AngleDegs(0));
    EXPECT_EQ(ModDate(*turned), dated);
    turned->SetRotation(AngleDegs(90));
    EXPECT_NE(ModDate(*turned), dated);
    // The old rectangle is 100 by 20 around (150, 110). Turned by 90 degrees it becomes 20 by 100
    // around the same centre: x 140 to 160, y 60 to 160.
    const RectAltUS rect = turned->GetRect();
    EXPECT_NEAR(rect.GetX0(), 140, 1e-9);
    EXPECT_NEAR(rect.GetY0(), 60, 1e-9);
    EXPECT_NEAR(rect.GetX1(), 160, 1e-9);
    EXPECT_NEAR(rect.GetY1(), 160, 1e-9);
    // N and D are one form: turned once. R is shown by another watermark:
    // this one turns a copy.
    ExpectMatrix(LoadTyped(Handle<ADP::Stream_XObject_Form>(core, 10)).Matrix, {0, -1, 1, 0, 0, 0}, 1e-12, "N");
    ExpectMatrix(LoadTyped(Handle<ADP::Stream_XObject_Form>(core, 12)).Matrix, {1, 0, 0, 1, 0, 0}, 0, "shared");
    // Read through the annotation, because only its R entry tells which number the copy was given.
    const ADP::Stream_XObject_FormPtr rollover = LoadTyped(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 4)).ap).R_Stream;
    EXPECT_NE(rollover.GetObjID().number, 12u);
    ExpectMatrix(LoadTyped(rollover).Matrix, {0, -1, 1, 0, 0, 0}, 1e-12, "copy");
    EXPECT_NEAR(turned->GetRotation().GetValue(), 90, 1e-9);
    EXPECT_EQ(FailureCode([&] { turned->SetRotation(AngleDegs(NaN)); }), CodeOf(ERR_WRONG_PARAM));

    // No "On": nothing turns, no opacity, the rectangle stands for the box.
    const Watermark::Ptr off = WatermarkOf(core, 6);
    // Without an active form a turn passes silently, while the opacity getter has no value to give
    // and fails.
    off->SetRotation(AngleDegs(45));
    ExpectMatrix(LoadTyped(Handle<ADP::Stream_XObject_Form>(core, 11)).Matrix, {1, 0, 0, 1, 0, 0}, 0, "Off");
    EXPECT_EQ(FailureCode([&] { off->GetOpacity(); }), CodeOf(ERR_PDF_STRUCTURE));
    // Without an opacity to change, any value but a negative one fails as
    // the lookup does.
    EXPECT_EQ(FailureCode([&] { off->SetOpacity(1.5); }), CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(FailureCode([&] { off->SetOpacity(-1); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(off->GetRectC(), Watermark::RectAltC(0, 0, 50, 50));

    // Opacity: the shared graphics state stays 0.5 for the other form.
    const Watermark::Ptr faded = WatermarkOf(core, 7);
    EXPECT_EQ(faded->GetOpacity(), 0.5);
    // Here 1.5 is a wrong parameter, since this form has an opacity to change; on the watermark
    // without one the same value failed as a structure error.
    for (const double refused : {-0.1, 1.5, NaN})
        EXPECT_EQ(FailureCode([&] { faded->SetOpacity(refused); }), CodeOf(ERR_WRONG_PARAM)) << refused;
    // The opacity a form shows already changes nothing, even one above 1.
    const Watermark::Ptr over = WatermarkOf(core, 9);
    EXPECT_EQ(over->GetOpacity(), 1.5);
    EXPECT_EQ(FailureCode([&] { over->SetOpacity(1.5); }), "");
    // An equal value is not enough: neither the form nor the annotation may be marked as modified.
    EXPECT_FALSE(Handle<ADP::Stream_XObject_Form>(core, 17).IsModified());
    EXPECT_FALSE(Handle<ADP::Dictionary_Annotation>(core, 9).IsModified());
    faded->SetOpacity(0.25);
    EXPECT_EQ(faded->GetOpacity(), 0.25);
    // A handle the caller keeps as it is takes the rewrite too.
    const ADP::Stream_XObject_FormPtr kept = faded->FindActiveAppearanceStream();
    EXPECT_EQ(FailureCode([&] { faded->UpdateAppStm(kept, 0.25); }), "");
    EXPECT_EQ(faded->GetOpacity(), 0.25);
    // State 14 is read once directly and once through watermark 5, whose form still refers to it.
    EXPECT_EQ(LoadTyped(Handle<ADP::Dictionary_GraphicsStateParameter>(core, 14)).CA->GetAsDouble(), 0.5);
    EXPECT_EQ(WatermarkOf(core, 5)->GetOpacity(), 0.5);
    faded->SetOpacity(1);
    EXPECT_EQ(faded->GetOpacity(), 1);
    // Made opaque, a rollover that already was stays.
    WatermarkOf(core, 8)->SetOpacity(1);
    EXPECT_EQ(WatermarkOf(core, 8)->GetOpacity(), 1);
    EXPECT_EQ(LoadTyped(LoadTyped(Handle<ADP::Dictionary_Annotation>(core, 8)).ap).R_Stream.GetObjID().number, 16u);
    // A form without a graphics state takes a new "GS0".
    turned->SetOpacity(0.3);
    // The selection goes in front of what the form draws already, so that all of it is faded.
    EXPECT_EQ(Content(Handle<ADP::Stream_XObject_Form>(core, 10)).compare(0, 7, "/GS0 gs"), 0);
    EXPECT_EQ(turned->GetOpacity(), 0.3);

    const std::string path = SaveCopy(core, "turned.pdf");
    if (!COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "mutool is missing";
    const std::string trace = Trace(path);
    // The turned form's origin is the rectangle's upper left corner (140, 160), which on a page
    // 792 high with y growing downwards is (140, 632). The same flip makes the turn {0, -1, 1, 0}
    // appear as 0 1 1 0.
    EXPECT_NE(trace.find("alpha=\".3\" ri=\"1\" bp=\"1\" op=\"0\" opm=\"0\" transform=\"0 1 1 0 140 632\""), std::string::npos) << trace.substr(0, 3000);
}

// A watermark repeated on two pages through one form: a new opacity for
// the one on the first page goes to copies of what the other shows (the
// form, its direct graphics state, an indirect graphics state of another
// of its forms), which keeps its own. Made opaque, a rollover whose
// graphics states set no opacity is dropped; the normal form stays.
TEST_F(WatermarkTest, OpacityLeavesSharedFormsAlone)
{
    // Page 3 shows watermarks 4 and 6, page 20 shows 5. Watermarks 4 and 5 share form 10; their
    // forms 11 and 12 are separate but refer to the same graphics state 14. Forms 15 and 16 belong
    // to 6 alone.
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 20 0 R] /Count 2 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R 6 0 R] >>");
    pdf.Add(20, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R] >>");
    pdf.Add(4, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 100 20] /AP << /N 10 0 R /R 11 0 R >> >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 100 20] /AP << /N 10 0 R /D 12 0 R >> >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 100 20] /AP << /N 15 0 R /R 16 0 R >> >>");
    pdf.Add(10, Form("0 0 100 20", "/Resources << /ExtGState << /A << /CA 0.5 /ca 0.5 >> >> >>",
                     "/A gs 0 0 1 rg 0 0 9 9 re f"));
    pdf.Add(11, Form("0 0 100 20", "/Resources << /ExtGState << /B 14 0 R >> >>", "/B gs 0 0 1 rg 0 0 9 9 re f"));
    pdf.Add(12, Form("0 0 100 20", "/Resources << /ExtGState << /B 14 0 R >> >>", "/B gs 0 0 1 rg 0 0 9 9 re f"));
    pdf.Add(14, "<< /Type /ExtGState /CA 0.5 /ca 0.5 >>");
    pdf.Add(15, Form("0 0 100 20", "/Resources << /ExtGState << /A << /CA 0.5 /ca 0.5 >> >> >>", "/A gs"));
    // This graphics state sets a line width and says nothing of opacity.
    pdf.Add(16, Form("0 0 100 20", "/Resources << /ExtGState << /W << /LW 2 >> >> >>", "/W gs"));
    const Core::Ptr core = CoreOf(pdf);
    const std::string shown = Content(Handle<ADP::Stream_XObject_Form>(core, 10));

    WatermarkOf(core, 4)->SetOpacity(0.25);
    EXPECT_EQ(WatermarkOf(core, 4)->GetOpacity(), 0.25);
    const ADP::Dictionary_Appearance& ap = *Handle<ADP::Dictionary_Annotation>(core, 4)->ap;
    // Two depths of copying: form 10 is replaced as a whole because watermark 5 shows it, while
    // form 11 keeps its number and only its graphics state is replaced.
    EXPECT_NE(ap.N_Stream.GetObjID().number, 10u);
    EXPECT_EQ(ap.R_Stream.GetObjID().number, 11u) << "shown by this watermark alone";
    EXPECT_EQ(ap.R_Stream->Resources->extGState.values.at("B")->ca->GetAsDouble(), 0.25);

    // In memory and in the saved file.
    const std::string path = SaveCopy(core, "repeated.pdf");
    // Opening the saved file again shows that the copies were written and that the references
    // there lead to them; both cores then take the same checks.
    const Core::Ptr reopened = OpenCore(path);
    for (const Core::Ptr& each : {core, reopened}) {
        const ADP::Stream_XObject_FormPtr other = Handle<ADP::Stream_XObject_Form>(each, 10);
        EXPECT_EQ(Content(other), shown);
        EXPECT_EQ(other->Resources->extGState.values.at("A")->ca->GetAsDouble(), 0.5);
        EXPECT_EQ(Handle<ADP::Dictionary_GraphicsStateParameter>(each, 14)->ca->GetAsDouble(), 0.5);
        EXPECT_EQ(WatermarkOf(each, 5)->GetOpacity(), 0.5);
        EXPECT_EQ(WatermarkOf(each, 4)->GetOpacity(), 0.25);
    }

    const Watermark::Ptr opaque = WatermarkOf(core, 6);
    opaque->SetOpacity(1);
    EXPECT_EQ(opaque->GetOpacity(), 1);
    const ADP::Dictionary_Appearance& made = *Handle<ADP::Dictionary_Annotation>(core, 6)->ap;
    EXPECT_EQ(made.N_Stream.GetObjID().number, 15u);
    // Compare watermark 8 of the test before: its rollover has no graphics state and stays, while
    // this one, whose state sets only a line width, goes.
    EXPECT_TRUE(made.R_Stream.IsEmpty());
}

// Fixed-print data: defaults, changes, a translation given first that
// makes the dictionary, and a translation of zero that keeps a matrix
// fixing the size.
TEST_F(WatermarkTest, FixedPrint)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 50 50] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 50 50] /FixedPrint << /Type /FixedPrint /H 0.5 >> >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 50 50] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Watermark::Ptr placed = WatermarkOf(core, 6);
    // A translation of zero where there is no dictionary yet must not stand in the way of the next
    // call, which makes one.
    placed->SetFixedPrintTranslation(0, 0);
    placed->SetFixedPrintTranslation(0.25, -0.5);
    EXPECT_EQ(placed->GetFixedPrintTranslation(), std::make_pair(0.25, -0.5));
    // A translation alone leaves the matrix at the identity.
    EXPECT_EQ(placed->GetFixedPrintMatrix().GetA(), 1);
    const Watermark::Ptr bare = WatermarkOf(core, 4);
    // Nothing is stored for object 4, so the getters answer with defaults: no translation,
    // identity matrices and no rotation.
    EXPECT_EQ(bare->GetFixedPrintTranslation(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(bare->GetFixedPrintMatrix().GetA(), 1);
    EXPECT_EQ(bare->GetTransMtxF().GetA(), 1);
    EXPECT_EQ(bare->GetRotation().GetValue(), 0);
    // The matrix is set before the translation is taken back to zero, so the dictionary still has
    // something to hold at that point.
    bare->SetFixedPrintMatrix(MatrixUS2US(0.5, 0, 0, 0.5, 0, 0));
    bare->SetFixedPrintTranslation(0.1, 0.2);
    EXPECT_EQ(bare->GetFixedPrintTranslation(), std::make_pair(0.1, 0.2));
    bare->SetFixedPrintTranslation(0, 0);
    EXPECT_EQ(bare->GetFixedPrintMatrix().GetA(), 0.5);
    EXPECT_EQ(FailureCode([&] { bare->SetFixedPrintTranslation(NaN, 0); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { bare->SetFixedPrintMatrix(MatrixUS2US(NaN, 0, 0, 1, 0, 0)); }),
              CodeOf(ERR_WRONG_PARAM));

    const Watermark::Ptr moved = WatermarkOf(core, 5);
    // Only H is present; the missing V reads as 0.
    EXPECT_EQ(moved->GetFixedPrintTranslation(), std::make_pair(0.5, 0.0));
    // The translation was all this dictionary held, so taking it back removes the dictionary
    // itself, as the saved file shows below.
    moved->SetFixedPrintTranslation(0, 0);

    // The file is read because the getters cannot tell an absent entry from one written as 0: both
    // give the default.
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "fixed.pdf"));
    // The assertion after this line ends the test before a null pointer could be followed.
    const COS::Testing::Json* fixed = objects.at(COS::ObjID(4, 0)).Get("/FixedPrint");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->Get("/Type")->text, "/FixedPrint");
    EXPECT_EQ(fixed->Get("/Matrix")->items[0].number, 0.5);
    for (const char* absent : {"/H", "/V"})
        EXPECT_EQ(fixed->Get(absent), nullptr) << absent;
    EXPECT_EQ(objects.at(COS::ObjID(5, 0)).Get("/FixedPrint"), nullptr);
    const COS::Testing::Json* made = objects.at(COS::ObjID(6, 0)).Get("/FixedPrint");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Get("/Type")->text, "/FixedPrint");
    EXPECT_EQ(made->Get("/H")->number, 0.25);
    EXPECT_EQ(made->Get("/V")->number, -0.5);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
