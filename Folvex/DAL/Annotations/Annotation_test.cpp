/*
 * Exercises annotations through colour conversion, the constructors, the setters and the factory
 * that turns page entries into typed objects. Most tests describe a small PDF with PdfBuilder,
 * open it as a core and reach its annotations by object number; the last one takes its input from
 * Ghostscript. Refusals are compared by error code, and the dictionary is then read again to show
 * that the refused call wrote nothing, with an empty /NM or an unchanged /M as the evidence. Where
 * the stored form matters, the document is saved and its objects are read back through qpdf.
 */
#include "Folvex/DAL/Annotations/Annotation.h"

#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <map>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/Caret.h"
#include "Folvex/DAL/Annotations/FileAttachment.h"
#include "Folvex/DAL/Annotations/Highlight.h"
#include "Folvex/DAL/Annotations/Ink.h"
#include "Folvex/DAL/Annotations/Line.h"
#include "Folvex/DAL/Annotations/Link.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Annotations/Polygon.h"
#include "Folvex/DAL/Annotations/PolyLine.h"
#include "Folvex/DAL/Annotations/Stamp.h"
#include "Folvex/DAL/Annotations/StickyNote.h"
#include "Folvex/DAL/Annotations/Watermark.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

// NaN compares false with every number, so a check written as "too small or too large" would let
// it pass. The tests feed it to colours, rectangles, widths, dashes and opacity to hold the checks
// to refusing it.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class AnnotationTest : public Testing::AnnotationsTest
{
};

// The number of components selects the colour space: none means no colour, one is grey, three are
// RGB and four are CMYK. Other counts are refused, as the two-component case below shows.
TEST_F(AnnotationTest, ColorsConvertFromEveryComponentCount)
{
    typedef Annotation::ColorRGB Color;
    struct Row
    {
        std::vector<double> components;
        // Absence is a state of its own: an absent colour also reads as 0, 0, 0, so the channels
        // alone cannot tell it from black.
        bool absent;
        int red, green, blue;
        // What would be written back. It comes from the rounded 8-bit channels and not from the
        // input: 0.5 becomes 128 and returns as 128 / 255, about 0.502.
        std::vector<double> array;
    };
    // In the last row, full magenta and yellow leave no green or blue, and half black halves the
    // remaining red: 0.5 * 255 = 127.5, rounded up to 128. The CMYK black row returns as the
    // single grey component 0, so the four input components do not survive.
    const Row rows[] = {
        {{}, true, 0, 0, 0, {}},
        {{0.5}, false, 128, 128, 128, {128 / 255.0}},
        {{1, 0, 0}, false, 255, 0, 0, {1, 0, 0}},
        {{0, 0, 0, 1}, false, 0, 0, 0, {0}},
        {{0, 1, 1, 0.5}, false, 128, 0, 0, {128 / 255.0, 0, 0}},
    };
    for (const Row& row : rows) {
        const Color color(row.components);
        EXPECT_EQ(color.IsAbsent(), row.absent);
        EXPECT_EQ(color.GetRed(), row.red);
        EXPECT_EQ(color.GetGreen(), row.green);
        EXPECT_EQ(color.GetBlue(), row.blue);
        EXPECT_EQ(color.ToArray(), row.array);
    }
    // One bad count, then a value above 1, a NaN and an infinity. The infinity stands last, so a
    // check of the first component alone would miss it.
    const std::vector<double> refused[] = {{0.2, 0.4}, {1.5}, {NaN}, {0, 0, std::numeric_limits<double>::infinity()}};
    for (const auto& components : refused)
        EXPECT_EQ(FailureCode([&] { Color{components}; }), CodeOf(ERR_WRONG_PARAM));
}

TEST_F(AnnotationTest, NewAnnotationGetsNameDateFlagsAndWhite)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [1 1 2 2] /NM (taken) >>");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_PagePtr page = PageOf(core);

    // Makes an unwritten dictionary that already belongs to the document. Each attempt takes a new
    // one, so that anything found in it can only come from that attempt.
    const auto fresh = [&] {
        ADP::Dictionary_AnnotationPtr dict(new ADP::Dictionary_Annotation());
        core->m_Document.AddNewObject(dict);
        return dict;
    };
    // Refused rectangles and names write nothing at all.
    const RectAltUS refusedRects[] = {RectAltUS(0, 0, 0, 10), RectAltUS(5, 0, 1, 10), RectAltUS(NaN, 0, 1, 10),
                                      RectAltUS(0, 0, 1, NaN)};
    // The rectangles are, in order, one of zero width, one whose left edge 5 lies right of its
    // right edge 1, and two with a NaN coordinate. The name is empty, which would otherwise cause
    // one to be generated, so an empty nm afterwards is real evidence.
    for (const RectAltUS& rect : refusedRects) {
        const ADP::Dictionary_AnnotationPtr dict = fresh();
        EXPECT_EQ(FailureCode([&] { Annotation(core, dict, page, Annotation::Type::Circle, rect, L""); }),
                  CodeOf(ERR_WRONG_PARAM));
        EXPECT_TRUE(dict->mDate.IsEmpty());
        EXPECT_TRUE(dict->nm.empty());
    }
    // The rectangle is valid here, so the refusal comes from the name, which object 4 on the same
    // page already holds.
    EXPECT_EQ(FailureCode([&] {
                  Annotation(core, fresh(), page, Annotation::Type::Circle, RectAltUS(0, 0, 1, 1), L"taken");
              }),
              CodeOf(ERR_WRONG_PARAM));

    const ADP::Dictionary_AnnotationPtr dict = fresh();
    // An empty name asks the constructor to generate one.
    Annotation made(core, dict, page, Annotation::Type::Circle, RectAltUS(10, 20, 30, 40), L"");
    const std::wstring name = made.GetName();
    // The generated name has the form of a random (version 4) UUID: 36 characters with the
    // hyphens, the version digit 4 at index 14 and the variant digit, one of 8, 9, a or b, at
    // index 19. The checks cover this form and not the value, which differs from run to run.
    ASSERT_EQ(name.size(), 36u);
    EXPECT_EQ(name[14], L'4');
    EXPECT_NE(std::wstring(L"89ab").find(name[19]), std::wstring::npos);
    EXPECT_EQ(name.find_first_not_of(L"0123456789abcdef-"), std::wstring::npos);
    EXPECT_EQ(made.GetFlags(), 0u);
    EXPECT_EQ(made.GetColor(), Annotation::ColorRGB(255, 255, 255));
    // The default white is stored as three components, although a grey of one component would
    // describe the same colour.
    EXPECT_EQ(dict->c, std::vector<double>({1, 1, 1}));
    Date date;
    std::wstring text;
    // The text is filled when the stored date cannot be read as one, so an empty text shows that
    // the constructor wrote a well-formed date.
    made.GetModificationDate(date, text);
    EXPECT_TRUE(text.empty());
    // The creating constructor of the markup base refuses a bad opacity
    // before anything is written.
    const ADP::Dictionary_AnnotationPtr other = fresh();
    EXPECT_EQ(FailureCode([&] {
                  MarkupAnnotation(core, other, page, Annotation::Type::Circle, RectAltUS(0, 0, 1, 1), NaN, L"");
              }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_TRUE(other->nm.empty());
}

TEST_F(AnnotationTest, SettersCompareValidateAndDateTheirChanges)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    // The entries match the values set first below, so those calls have nothing to change. There
    // is no /Border or /BS, which makes the line width the default of 1.
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /Contents (hello) /M (earlier) /F 4 /C [0] "
               "/NM (me) >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Annotation::Ptr annot = Annot(core, 4);

    // The stored /M is not a date and therefore comes back as text. A setter that changes
    // something replaces it with a real date, after which this is false; that makes it a detector
    // for a write by any setter called before it.
    const auto untouched = [&] {
        Date date;
        std::wstring text;
        annot->GetModificationDate(date, text);
        return text == L"earlier";
    };
    // Equal values write nothing.
    annot->SetContents(L"hello");
    annot->SetFlags(4);
    annot->SetFlag(4, true);
    annot->SetColor(Annotation::ColorRGB(std::vector<double>{0}));
    annot->SetRect(RectAltUS(0, 0, 10, 10));
    // Equality is judged against the effective value: the width already reads as 1 by default, so
    // no border entry is created for it.
    annot->SetBorderLineWidth(1);
    EXPECT_TRUE(untouched());
    // Refused values write nothing either.
    EXPECT_EQ(FailureCode([&] { annot->SetRect(RectAltUS(0, 0, NaN, 10)); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { annot->SetBorderLineWidth(NaN); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { annot->SetBorderLineWidth(-1); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { annot->SetBorderHorizontalCornerRadius(NaN); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { annot->SetBorderDashPattern({{2, NaN}, 0}); }), CodeOf(ERR_WRONG_PARAM));
    // A pattern whose dashes are all zero would never advance along the line. The next case has a
    // valid dash but a nonzero second member, which is refused as well.
    EXPECT_EQ(FailureCode([&] { annot->SetBorderDashPattern({{0, 0}, 0}); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { annot->SetBorderDashPattern({{2}, 1}); }), CodeOf(ERR_WRONG_PARAM));
    // A query takes exactly one known flag: 0 names none, 6 is 2 and 4 together, and 1024 is a
    // single bit but lies beyond the highest annotation flag, 512.
    for (const Annotation::Flags flag : {0u, 6u, 1024u})
        EXPECT_EQ(FailureCode([&] { annot->GetFlag(flag); }), CodeOf(ERR_WRONG_PARAM));
    // Unlike the other setters, this one does not treat an equal value as nothing to do: the name
    // is held on the page, if only by this annotation itself, and is refused.
    EXPECT_EQ(FailureCode([&] { annot->SetName(L"me"); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_TRUE(untouched());

    // The flag is added to the one already set, 4 + 2 = 6, and this first real change replaces the
    // old /M text.
    annot->SetFlag(2, true);
    EXPECT_EQ(annot->GetFlags(), 6u);
    EXPECT_FALSE(untouched());
    // Here an empty name clears the entry, whereas the constructor generates a name for it.
    annot->SetName(L"");
    EXPECT_TRUE(annot->GetName().empty());

    // Ten dashes stay in /Border, eleven move the border into /BS.
    annot->SetBorderDashPattern({std::vector<double>(10, 2.0), 0});
    EXPECT_TRUE(Handle<ADP::Dictionary_Annotation>(core, 4)->bs.IsEmpty());
    EXPECT_EQ(annot->GetBorderStyle(), Annotation::BorderStyle::Dashed);
    // Set while the border is still in /Border, so that the width of 3 read after the move shows
    // that it was carried over into /BS.
    annot->SetBorderLineWidth(3);
    annot->SetBorderDashPattern({std::vector<double>(11, 2.0), 0});
    EXPECT_FALSE(Handle<ADP::Dictionary_Annotation>(core, 4)->bs.IsEmpty());
    EXPECT_EQ(annot->GetBorderLineWidth(), 3);
    EXPECT_EQ(annot->GetBorderDashPattern().dashArray.size(), 11u);
    // /BS has no entry for corner radii. Once the border lives there the radius reads as 0 and a
    // nonzero one is refused as unsupported, not as a wrong value.
    EXPECT_EQ(annot->GetBorderHorizontalCornerRadius(), 0);
    EXPECT_EQ(FailureCode([&] { annot->SetBorderHorizontalCornerRadius(2); }),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    // Beveled without /BS makes one from the /Border width.
    const Annotation::Ptr link = Annot(core, 5);
    link->SetBorderLineWidth(2);
    link->SetBorderStyle(Annotation::BorderStyle::Beveled);
    EXPECT_EQ(link->GetBorderStyle(), Annotation::BorderStyle::Beveled);
    EXPECT_EQ(link->GetBorderLineWidth(), 2);
    SaveCopy(core, "changed.pdf");
}

TEST_F(AnnotationTest, SharedBorderStyleIsCopiedBeforeItChanges)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /BS 6 0 R >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /BS 6 0 R >>");
    pdf.Add(6, "<< /Type /Border /W 2 /S /D /D [4] /Custom (kept) >>");
    const Core::Ptr core = CoreOf(pdf);
    // Fetched anew for each call, so the second change has to find the copy made by the first
    // through the document. Starting again from the shared object 6 would lose the width of 5.
    Annot(core, 4)->SetBorderLineWidth(5);
    Annot(core, 4)->SetBorderStyle(Annotation::BorderStyle::Inset);
    EXPECT_EQ(Annot(core, 4)->GetBorderLineWidth(), 5);
    EXPECT_EQ(Annot(core, 5)->GetBorderLineWidth(), 2);
    EXPECT_EQ(Annot(core, 5)->GetBorderStyle(), Annotation::BorderStyle::Dashed);

    const std::string path = SaveCopy(core, "shared.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    // Object 6 must still hold its original width and style, because object 5 goes on using it.
    const COS::Testing::Json& other = objects.at(COS::ObjID(6, 0));
    EXPECT_EQ(other.Get("/W")->number, 2);
    EXPECT_EQ(other.Get("/S")->text, "/D");
    // The copy keeps every entry of the shared style, those it does not
    // model included.
    const COS::Testing::Json& own = *objects.at(COS::ObjID(4, 0)).Get("/BS");
    EXPECT_EQ(own.Get("/W")->number, 5);
    EXPECT_EQ(own.Get("/S")->text, "/I");
    EXPECT_EQ(own.Get("/Type")->text, "/Border");
    ASSERT_NE(own.Get("/Custom"), nullptr);
    // The "u:" is qpdf's JSON prefix for a text string and not part of the value.
    EXPECT_EQ(own.Get("/Custom")->text, "u:kept");
}

// Every creating constructor refuses a missing core, a name the page holds
// and a rectangle as the bases do (the markup base then its opacity),
// before what the kind reads or checks of its own (a template, a file, its
// points, paths, vertices, quadrilaterals, target, picture or text); and a
// refusal leaves the new dictionary unwritten.
TEST_F(AnnotationTest, TheBaseRefusalsComeBeforeWhatAKindReads)
{
    // Without the caret's symbol template, so that the caret's own refusal
    // is the template it reads.
    const Testing::TemplateFolder data(Path("data"), {"Caret-P-N.pdf"});
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /NM (used) >>");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_PagePtr page = PageOf(core);
    // One signature for all constructors, so that the loop can vary the core, dictionary,
    // rectangle and name while each lambda fixes its own bad argument.
    typedef std::function<void(const Core::Ptr&, const ADP::Dictionary_AnnotationPtr&, const RectAltUS&,
                               const std::wstring&)>
        Make;
    struct Kind
    {
        const char* name;
        Make make;
        std::string ownRefusal; // with a core, a rectangle and a name the bases take
        // False for the kinds whose lambda leaves the rectangle unused; the empty-rectangle step
        // would test nothing there.
        bool takesRect;
    };
    const PointUS point(5, 5);
    // A usable quadrilateral, so that the link's own refusal comes from having neither an action
    // nor a destination.
    const QuadPointsUS quads = {{{PointUS(0, 10), PointUS(10, 10), PointUS(0, 0), PointUS(10, 0)}}};
    const std::string wrong = CodeOf(ERR_WRONG_PARAM);
    // Each entry carries an argument its kind refuses. If a constructor looked at that argument
    // before the base checks ran, the steps below would meet the wrong refusal.
    const Kind kinds[] = {
        {"stamp without a template",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS& rect,
             const std::wstring& name) { Stamp(c, dict, page, rect, COS::NameConvert(std::string("NoSuchStamp")), name); },
         "Bastra::externalResourceNotFound", true},
        {"attachment of a missing file",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS& rect,
             const std::wstring& name) {
             FileAttachment(c, dict, page, rect, COS::Testing::Wide(Path("missing.bin")), L"", name);
         },
         "C::ENOENT", true},
        {"caret without its symbol's template",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS& rect,
             const std::wstring& name) { Caret(c, dict, page, rect, true, name); },
         "Bastra::externalResourceNotFound", true},
        {"markup of a bad opacity",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS& rect,
             const std::wstring& name) { MarkupAnnotation(c, dict, page, Annotation::Type::Circle, rect, 1.5, name); },
         wrong, true},
        {"line of equal points",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS&,
             const std::wstring& name) { Line(c, dict, page, Line::SegmentUS(point, point), name); },
         wrong, false},
        {"ink without paths",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS&,
             const std::wstring& name) { Ink(c, dict, page, Ink::Paths(), name); },
         wrong, false},
        {"polygon without vertices",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS&,
             const std::wstring& name) { Polygon(c, dict, page, std::vector<PointUS>(), name); },
         wrong, false},
        {"polyline without vertices",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS&,
             const std::wstring& name) { PolyLine(c, dict, page, std::vector<PointUS>(), name); },
         wrong, false},
        {"highlight without quadrilaterals",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS&,
             const std::wstring& name) { Highlight(c, dict, page, QuadPointsUS(), Highlight::FontExtents(), name); },
         wrong, false},
        {"link without a target",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS&,
             const std::wstring& name) { Link(c, dict, page, quads, Action::Ptr(), Destination::Ptr(), name); },
         wrong, false},
        {"watermark without a picture",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS& rect,
             const std::wstring& name) {
             Watermark(c, dict, page, rect, Image::Ptr(), Watermark::SizeUS(10, 10), AngleDegs(0), 1.0, name);
         },
         wrong, true},
        {"watermark without text",
         [&](const Core::Ptr& c, const ADP::Dictionary_AnnotationPtr& dict, const RectAltUS& rect,
             const std::wstring& name) {
             Watermark(c, dict, page, rect, L"", Font::Ptr(), 10, Annotation::ColorRGB(0, 0, 0), Watermark::Left, 1,
                       AngleDegs(0), 1.0, name);
         },
         wrong, true},
    };
    const RectAltUS good(0, 0, 10, 10);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // No core, then a name the page holds (the name the record
        // carries), then an empty rectangle for the kinds that take one.
        {
            const ADP::Dictionary_AnnotationPtr fresh = ListedFresh(core);
            EXPECT_EQ(FailureCode([&] { kind.make(Core::Ptr(), fresh, good, L"free"); }), CodeOf(ERR_INCONSISTENCY));
            EXPECT_TRUE(LoadTyped(fresh).nm.empty());
        }
        {
            const ADP::Dictionary_AnnotationPtr fresh = ListedFresh(core);
            // Several kinds refuse their own argument with the same code as a name that is taken.
            // The name carried in the failure tells the two apart, so the code alone would not
            // prove the order here.
            const auto failure = COS::Testing::Failure([&] { kind.make(core, fresh, good, L"used"); });
            EXPECT_EQ(failure.first, wrong);
            EXPECT_EQ(failure.second, std::list<std::wstring>{L"used"});
            EXPECT_TRUE(LoadTyped(fresh).nm.empty());
        }
        if (kind.takesRect) {
            const ADP::Dictionary_AnnotationPtr fresh = ListedFresh(core);
            // With a free name, the rectangle is the first thing the bases can object to. The
            // stamp, attachment and caret show the order by the code, since their own refusals
            // carry different ones.
            EXPECT_EQ(FailureCode([&] { kind.make(core, fresh, RectAltUS(0, 0, 0, 10), L"free"); }), wrong);
            EXPECT_TRUE(LoadTyped(fresh).nm.empty());
        }
        const ADP::Dictionary_AnnotationPtr fresh = ListedFresh(core);
        const std::string own = FailureCode([&] { kind.make(core, fresh, good, L""); });
        // Only the beginning is compared, so text that follows the expected code does not matter;
        // the full string is printed on a mismatch.
        EXPECT_EQ(own.substr(0, kind.ownRefusal.size()), kind.ownRefusal) << own;
        EXPECT_TRUE(LoadTyped(fresh).nm.empty());
    }
}

TEST_F(AnnotationTest, FactoryCarriesEveryKindAndNeverFailsAListing)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R");
    // The position gives the object number, starting at 4: Text is object 4 and Popup is object
    // 12. The rows below rely on this order.
    const char* const subtypes[] = {"Text",    "Square",    "Link", "PrinterMark", "TrapNet",
                                    "3D",      "Watermark", "Redact", "Popup"};
    for (int i = 0; i < 9; ++i)
        pdf.Add(static_cast<COS::ObjNo>(4 + i),
                std::string("<< /Type /Annot /Subtype /") + subtypes[i] + " /Rect [0 0 10 10] >>");
    const Core::Ptr core = CoreOf(pdf);

    struct Row
    {
        COS::ObjNo number;
        bool sticky, markup, generic;
    };
    // Of these subtypes Redact, object 11, is the one carried as generic; the others are
    // recognised even when they are not markup annotations.
    const Row rows[] = {{4, true, true, false},   {5, false, true, false},  {6, false, false, false},
                        {7, false, false, false}, {8, false, false, false}, {9, false, false, false},
                        {10, false, false, false}, {11, false, false, true}, {12, false, false, false}};
    for (const Row& row : rows) {
        const Annotation::Ptr annot = Annot(core, row.number);
        EXPECT_EQ(dynamic_cast<StickyNote*>(annot.get()) != nullptr, row.sticky) << row.number;
        EXPECT_EQ(dynamic_cast<MarkupAnnotation*>(annot.get()) != nullptr, row.markup) << row.number;
        EXPECT_EQ(annot->IsGenericSubtype(), row.generic) << row.number;
        // Every kind moves with its page.
        annot->SetRect(RectAltUS(1, 2, 3, 4));
        EXPECT_EQ(annot->GetRect(), RectAltUS(1, 2, 3, 4));
        // Compares the annotations and not the pointers: two handles to the same page entry must
        // be equal, also after a change made through one of them.
        EXPECT_TRUE(*annot == *Annot(core, row.number));
    }
    EXPECT_EQ(FailureCode([&] { Annot(core, 6)->AsMarkupAnnotation(); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // The factory reports a missing core as a wrong parameter, while the constructors tested above
    // report an inconsistency.
    EXPECT_EQ(FailureCode([&] { Annotation::Create(Core::Ptr(), PageOf(core), ADP::Dictionary_AnnotationPtr()); }),
              CodeOf(ERR_WRONG_PARAM));

    const std::string path = SaveCopy(core, "kinds.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    // A generic annotation must keep its own subtype when saved after a change.
    EXPECT_EQ(objects.at(COS::ObjID(11, 0)).Get("/Subtype")->text, "/Redact");
}


// Annotations Ghostscript writes from pdfmarks are listed as their kinds and
// saved unchanged when nothing changes; scaled, each keeps its kind.
TEST_F(AnnotationTest, GhostscriptAnnotationsListScaleAndSave)
{
    if (!COS::Testing::HaveTool("gs") || !COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "gs or qpdf is missing";
    const std::string made = GhostscriptMarks(
        "marks", "[ /Rect [50 50 150 120] /Subtype /Circle /BE << /S /C /I 1 >> /C [1 0 0] /ANN pdfmark\n"
                 "[ /Rect [200 50 300 120] /Subtype /FreeText /DA (0 0 1 rg /Helv 12 Tf) /LE /OpenArrow "
                 "/CL [210 60 250 90 260 100] /Contents (ft) /ANN pdfmark\n"
                 "[ /Rect [50 200 70 220] /Subtype /Caret /Sy /P /ANN pdfmark\n"
                 "[ /Rect [100 200 200 300] /Subtype /Ink /InkList [[110 210 150 250 190 290]] /ANN pdfmark\n"
                 "[ /Rect [250 200 350 260] /Subtype /Stamp /Name /Draft /ANN pdfmark\n");
    ASSERT_FALSE(made.empty());

    // Maps each subtype to its rectangle as text. Two annotations of one subtype would overwrite
    // each other, which is why the five marks all differ in subtype. Coordinates are cut to whole
    // numbers, so 28.5 appears as "28".
    const auto annotations = [&](const std::string& path) {
        std::map<std::string, std::string> found;
        for (const auto& object : COS::Testing::QpdfObjects(path)) {
            const COS::Testing::Json* subtype = object.second.Get("/Subtype");
            const COS::Testing::Json* rect = object.second.Get("/Rect");
            if (subtype != nullptr && rect != nullptr && object.second.Get("/Type") != nullptr &&
                object.second.Get("/Type")->text == "/Annot") {
                std::string text;
                for (const auto& item : rect->items)
                    text += std::to_string(static_cast<long>(item.number)) + " ";
                found[subtype->text] = text;
            }
        }
        return found;
    };
    const std::map<std::string, std::string> before = annotations(made);
    // Makes sure that the five marks were found, since two equally empty maps would also compare
    // equal later on.
    ASSERT_EQ(before.size(), 5u);

    const auto list = [&](const Core::Ptr& core) {
        const ADP::Dictionary_PagePtr page = core->m_Pages[0];
        std::vector<Annotation::Ptr> listed;
        for (const auto& item : *page->annotations)
            listed.push_back(Annotation::Create(core, page, item.second));
        return listed;
    };
    const Core::Ptr unchanged = OpenCore(made);
    // Listing comes before saving on purpose: creating the typed objects must not itself change
    // what is written.
    EXPECT_EQ(list(unchanged).size(), 5u);
    EXPECT_EQ(annotations(SaveCopy(unchanged, "same.pdf")), before);

    // Opened again from the original file, so the scaling starts from a core that has been neither
    // listed nor saved.
    const Core::Ptr scaled = OpenCore(made);
    for (const Annotation::Ptr& annot : list(scaled)) {
        // For the cloudy circle this includes the margin of 7 on each side: the stored [50 50 150
        // 120] reads as [43 43 157 127], and half of that is the [21.5 21.5 78.5 63.5] named
        // below.
        const RectAltUS rect = annot->GetRect();
        annot->SetRect(RectAltUS(rect.GetX0() / 2, rect.GetY0() / 2, rect.GetX1() / 2, rect.GetY1() / 2));
    }
    const std::map<std::string, std::string> after = annotations(SaveCopy(scaled, "scaled.pdf"));
    // The cloudy circle keeps its cloud margin (7) around its halved
    // rectangle: [21.5 21.5 78.5 63.5] is stored as [28.5 28.5 71.5 56.5].
    EXPECT_EQ(after.at("/Circle"), "28 28 71 56 ");
    // The stamp has no such margin, so its stored [250 200 350 260] is simply halved.
    EXPECT_EQ(after.at("/Stamp"), "125 100 175 130 ");
    // The map is keyed by subtype, so five entries show that no annotation was dropped or turned
    // into the kind of another.
    EXPECT_EQ(after.size(), 5u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
