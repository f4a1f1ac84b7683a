/*
 * Tests the page's root annotations on small PDF files assembled object by object: which entries
 * are listed, what the factories write, and what a refused call leaves behind. The first fixture
 * builds one page around a given /Annots and compares object numbers, in memory and, for saved
 * copies, in what qpdf reads back. The second builds one page mixing good and malformed entries,
 * then lists, draws, scales and deletes them, opening the file afresh for each step so that no
 * change carries over. Failures are turned into codes or data items by helpers, so a test can tell
 * which check refused a call.
 */
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Actions/Destination.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/Caret.h"
#include "Folvex/DAL/Annotations/Circle.h"
#include "Folvex/DAL/Annotations/FileAttachment.h"
#include "Folvex/DAL/Annotations/FreeText.h"
#include "Folvex/DAL/Annotations/Highlight.h"
#include "Folvex/DAL/Annotations/Ink.h"
#include "Folvex/DAL/Annotations/Line.h"
#include "Folvex/DAL/Annotations/Link.h"
#include "Folvex/DAL/Annotations/Movie.h"
#include "Folvex/DAL/Annotations/PolyLine.h"
#include "Folvex/DAL/Annotations/Polygon.h"
#include "Folvex/DAL/Annotations/Popup.h"
#include "Folvex/DAL/Annotations/PrinterMark.h"
#include "Folvex/DAL/Annotations/Screen.h"
#include "Folvex/DAL/Annotations/Sound.h"
#include "Folvex/DAL/Annotations/Square.h"
#include "Folvex/DAL/Annotations/Squiggly.h"
#include "Folvex/DAL/Annotations/Stamp.h"
#include "Folvex/DAL/Annotations/StickyNote.h"
#include "Folvex/DAL/Annotations/StrikeOut.h"
#include "Folvex/DAL/Annotations/ThreeD.h"
#include "Folvex/DAL/Annotations/TrapNet.h"
#include "Folvex/DAL/Annotations/Underline.h"
#include "Folvex/DAL/Annotations/Watermark.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Fonts/Font.h"
#include "Folvex/DAL/Forms/FieldTesting.h"
#include "Folvex/DAL/Images/Image.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

// The helpers identify annotations by object number, so a test can state its expectation as a
// plain list of the numbers it wrote into the file.
class PageRootAnnotationsTest : public Testing::AnnotationsTest
{
protected:
    // The subtype comes with its slash, "/Text", and is always written; an annotation without one
    // has to be spelled out by hand. /P points at object 3, the page.
    static std::string Dict(const std::string& subtype, const std::string& extra)
    {
        return "<< /Type /Annot /Subtype " + subtype + " /Rect [0 0 10 10] /P 3 0 R " + extra + " >>";
    }

    // A page whose /Annots lists objects 4 on, and that many objects.
    Core::Ptr PageWith(const std::string& annots, const std::vector<std::string>& objects)
    {
        PdfBuilder pdf;
        AddPage(pdf, annots);
        // Object numbers follow the order of the vector: the first is 4, the second 5. The
        // references in annots have to be written to match.
        COS::ObjNo number = 4;
        for (const std::string& object : objects)
            pdf.Add(number++, object);
        return CoreOf(pdf);
    }

    // Each call makes a new handle on the same page of the core, so what one handle adds is seen
    // through the next.
    static Page::Ptr PageHandle(const Core::Ptr& core) { return boost::make_shared<Page>(core, PageOf(core)); }

    static std::size_t AnnotsCount(const Core::Ptr& core)
    {
        const auto annots = PageOf(core)->annotations;
        // An absent /Annots counts as 0, without touching an array that is not there.
        return annots.IsEmpty() ? 0 : annots->size();
    }

    // Keeps order and duplicates, so comparing the result checks both.
    static std::vector<COS::ObjNo> Numbers(const std::vector<Annotation::Ptr>& list)
    {
        std::vector<COS::ObjNo> numbers;
        for (const Annotation::Ptr& annotation : list)
            numbers.push_back(annotation->GetAnnotationADP().GetObjID().number);
        return numbers;
    }

    // The data items of the record a call fails with.
    static std::list<std::wstring> FailureData(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const Bastra::Errors& errors) {
            // Takes the last record of the error. An error without data gives an empty list too.
            return errors.back().data;
        }
        // Reached when the call succeeds. An empty result is therefore no proof of failure, and a
        // test expecting one has to check the failure code as well.
        return {};
    }
};

// Roots in /Annots order: replies (state replies too) and popups with a
// parent are left out; group members, free popups and every kind the
// library does not model (PrinterMark, TrapNet, 3D, unknown or missing
// subtypes) are listed, the last as generic annotations, and never fail
// the listing. An entry listed twice comes once; widgets are fields.
TEST_F(PageRootAnnotationsTest, ListsRootsAndNeverFailsOnAKind)
{
    // Object 4 is listed a second time near the end to show that the repeat is dropped. Left out
    // are the replies 5 and 7, the popup 8 with its parent, the widget 10 and the entry 15. Object
    // 14 has /IRT like a reply but an unknown subtype, and stays; 16 has a malformed colour and
    // border, which must not matter for listing.
    const Core::Ptr core = PageWith("4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R "
                                    "16 0 R 4 0 R 17 0 R",
                                    {
                                        Dict("/Text", "/NM (note)"),                                  // 4
                                        Dict("/FreeText", "/IRT 4 0 R"),                              // 5 reply
                                        Dict("/Square", "/IRT 4 0 R /RT /Group"),                     // 6 group
                                        Dict("/Text", "/IRT 4 0 R /StateModel (Review) /State (Accepted)"), // 7
                                        Dict("/Popup", "/Parent 4 0 R"),                              // 8
                                        Dict("/Popup", ""),                                           // 9
                                        Dict("/Widget", "/FT /Tx /T (f)"),                            // 10
                                        Dict("/3D", ""),                                              // 11
                                        Dict("/PrinterMark", ""),                                     // 12
                                        Dict("/TrapNet", ""),                                         // 13
                                        Dict("/Vorix#20Odd", "/IRT 4 0 R"),                           // 14
                                        "<< /Type /Annot /Rect [0 0 10 10] >>",                         // 15 no kind
                                        Dict("/Circle", "/C [1 0 (x)] /Border 7"),                    // 16
                                        Dict("/Projection", ""),                                      // 17
                                    });
    // Declared outside the lambda so that the list outlives the guarded call; an empty code means
    // that nothing was thrown.
    std::vector<Annotation::Ptr> roots;
    // An ASSERT, because the indexes below depend on this exact list: position 2 is object 9, 3 is
    // 11, 6 is 14, 7 is 16 and 8 is 17.
    ASSERT_EQ(FailureCode([&] { roots = PageHandle(core)->GetRootAnnotations(); }), "");
    // 15, without /Subtype, is no annotation the typed layer holds: skipped.
    ASSERT_EQ(Numbers(roots), (std::vector<COS::ObjNo>{4, 6, 9, 11, 12, 13, 14, 16, 17}));
    EXPECT_TRUE(boost::dynamic_pointer_cast<StickyNote>(roots[0]));
    EXPECT_TRUE(boost::dynamic_pointer_cast<Popup>(roots[2]));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ThreeD>(roots[3]));
    // Objects 14 and 17 have subtypes without a class of their own, so they come back in generic
    // form instead of being lost.
    EXPECT_TRUE(roots[6]->IsGenericSubtype());
    EXPECT_TRUE(boost::dynamic_pointer_cast<Circle>(roots[7]));
    EXPECT_TRUE(roots[8]->IsGenericSubtype());
}

TEST_F(PageRootAnnotationsTest, EmptyCases)
{
    // Written out by hand because this page must have no /Annots key at all, which is a different
    // case from an empty array.
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    const Core::Ptr bare = CoreOf(pdf, "bare.pdf");
    EXPECT_TRUE(PageHandle(bare)->GetRootAnnotations().empty());
    // The first annotation on such a page: the factory has to bring the missing array into being.
    EXPECT_TRUE(PageHandle(bare)->AddRootSquare(RectAltUS(1, 1, 5, 5), L"any"));

    // Here the array has an entry, but a widget is no root, so the early return is not taken and
    // the filter alone empties the list.
    const Core::Ptr widgets = PageWith("4 0 R", {Dict("/Widget", "/FT /Btn /T (b)")});
    EXPECT_TRUE(PageHandle(widgets)->GetRootAnnotations().empty());
}

// Every factory writes its kind into a new indirect dictionary at the end
// of /Annots, with /P the page and /NM the name; the listing gives it back
// as its class, and qpdf reads the saved file clean with those entries.
TEST_F(PageRootAnnotationsTest, EveryFactoryMakesItsKind)
{
    // Starts from an empty /Annots, so what is found there later was put there by the factories.
    const Core::Ptr core = PageWith("", {});
    const Page::Ptr page = PageHandle(core);
    const std::string attached = Path("attached.txt");
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the attachment factory is given the path.
    std::ofstream(attached) << "attached bytes\n";
    const RectAltUS r(100, 100, 200, 150);
    // One quadrilateral, 50 wide and 12 high, its corners counter-clockwise from the lower left.
    const QuadPointsUS quads{{{PointUS(10, 10), PointUS(60, 10), PointUS(60, 22), PointUS(10, 22)}}};
    // Two by two pixels with one grey component of 8 bits make four bytes, the length given
    // explicitly for the data.
    const Image::Ptr image = boost::make_shared<Image>(
        core, 2, 2, ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceGray)), 8,
        COS::NameString(), false, std::vector<double>(), false, std::string("\x10\x80\x80\xF0", 4));
    // Both link rows pass this with a null action. With neither an action nor a destination a link
    // is refused, as FailedCreationLeavesNothing shows.
    const Destination::Ptr destination = boost::make_shared<Destination>(core, false, std::string("somewhere"), true);

    // subtype is the /Subtype expected in the saved file; make calls one factory with the given
    // name.
    struct Row
    {
        const char* subtype;
        std::function<Annotation::Ptr(const std::wstring&)> make;
    };
    // The position of a row counts: it gives the annotation its name and is the index at which the
    // saved /Annots is compared. Kinds with two factories take two rows, so each overload is
    // called. The lambdas capture locals by reference and must not outlive this test.
    const std::vector<Row> rows = {
        {"/Text", [&](const std::wstring& n) { return page->AddRootStickyNote(r, n); }},
        {"/Link", [&](const std::wstring& n) { return page->AddRootLink(r, false, Action::Ptr(), destination, n); }},
        {"/Link", [&](const std::wstring& n) { return page->AddRootLink(quads, Action::Ptr(), destination, n); }},
        {"/FreeText", [&](const std::wstring& n) { return page->AddRootFreeText(r, n); }},
        {"/Line", [&](const std::wstring& n) { return page->AddRootLine(r, n); }},
        {"/Line",
         [&](const std::wstring& n) {
             return page->AddRootLine(Bastra::Segment<UserSpace>(PointUS(1, 1), PointUS(50, 40)), n);
         }},
        {"/Square", [&](const std::wstring& n) { return page->AddRootSquare(r, n); }},
        {"/Circle", [&](const std::wstring& n) { return page->AddRootCircle(r, n); }},
        {"/Polygon", [&](const std::wstring& n) { return page->AddRootPolygon(r, n); }},
        {"/Polygon",
         [&](const std::wstring& n) {
             // A triangle, as an example of the vertex form; the row above it builds a polygon
             // from a rectangle.
             return page->AddRootPolygon(std::vector<PointUS>{PointUS(1, 1), PointUS(40, 1), PointUS(20, 30)}, n);
         }},
        {"/PolyLine", [&](const std::wstring& n) { return page->AddRootPolyLine(r, n); }},
        {"/PolyLine",
         [&](const std::wstring& n) { return page->AddRootPolyLine(std::vector<PointUS>{PointUS(1, 1), PointUS(40, 9)}, n); }},
        {"/Highlight", [&](const std::wstring& n) { return page->AddRootHighlight(r, true, n); }},
        {"/Highlight", [&](const std::wstring& n) { return page->AddRootHighlight(quads, n); }},
        {"/Underline", [&](const std::wstring& n) { return page->AddRootUnderline(r, false, n); }},
        {"/Underline", [&](const std::wstring& n) { return page->AddRootUnderline(quads, n); }},
        {"/Squiggly", [&](const std::wstring& n) { return page->AddRootSquiggly(r, true, n); }},
        {"/Squiggly", [&](const std::wstring& n) { return page->AddRootSquiggly(quads, n); }},
        {"/StrikeOut", [&](const std::wstring& n) { return page->AddRootStrikeOut(r, false, n); }},
        {"/StrikeOut", [&](const std::wstring& n) { return page->AddRootStrikeOut(quads, n); }},
        {"/Stamp", [&](const std::wstring& n) { return page->AddRootStamp(r, COS::NameConvert("Approved"), n); }},
        {"/Caret", [&](const std::wstring& n) { return page->AddRootCaret(r, true, n); }},
        {"/Ink",
         [&](const std::wstring& n) { return page->AddRootInk({{PointUS(1, 1), PointUS(9, 9), PointUS(20, 3)}}, n); }},
        {"/Popup", [&](const std::wstring& n) { return page->AddRootPopup(r, n); }},
        {"/FileAttachment",
         [&](const std::wstring& n) {
             return page->AddRootFileAttachment(r, COS::Testing::Wide(attached), L"notes", n);
         }},
        {"/Sound", [&](const std::wstring& n) { return page->AddRootSound(r, n); }},
        {"/Movie", [&](const std::wstring& n) { return page->AddRootMovie(r, n); }},
        {"/Screen", [&](const std::wstring& n) { return page->AddRootScreen(r, n); }},
        {"/PrinterMark", [&](const std::wstring& n) { return page->AddRootPrinterMark(r, n); }},
        {"/TrapNet", [&](const std::wstring& n) { return page->AddRootTrapNet(r, n); }},
        {"/Watermark",
         [&](const std::wstring& n) {
             // The image argument selects the overload that takes a size; the next row passes text
             // and lands in the template.
             return page->AddRootWatermark(r, image, Watermark::SizeUS(40, 20), AngleDegs(30), 0.5, n);
         }},
        {"/Watermark",
         [&](const std::wstring& n) {
             // The template arguments are deduced as Annotation::ColorRGB and
             // Watermark::Alignment, the pair instantiated explicitly beside the factories. Other
             // types here would compile but not link.
             return page->AddRootWatermark(r, L"DRAFT", boost::make_shared<Font>(core, StandardFont_Helvetica),
                                           ContentSpace::Unit(24), Annotation::ColorRGB(200, 0, 0),
                                           Watermark::Center, 1.2, AngleDegs(45), 0.4, n);
         }},
        {"/3D", [&](const std::wstring& n) { return page->AddRootThreeD(r, n); }},
    };

    std::vector<COS::ObjNo> made;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Gives a0, a1 and so on. The names have to differ, since a repeated one would be refused
        // on the same page.
        const std::wstring name = L"a" + std::to_wstring(i);
        Annotation::Ptr annotation;
        ASSERT_EQ(FailureCode([&] { annotation = rows[i].make(name); }), "") << i;
        ASSERT_TRUE(annotation) << i;
        EXPECT_EQ(annotation->GetName(), name);
        // The newest annotation must be the last entry, which shows that the factories append and
        // do not insert.
        EXPECT_EQ(AnnotsOf(core).back(), annotation->GetAnnotationADP().GetObjID().number) << i;
        // The page is accepted either as the same object or by its number, 3.
        EXPECT_TRUE(LoadTyped(annotation->GetAnnotationADP()).page.IsSameObject(PageOf(core)) ||
                    LoadTyped(annotation->GetAnnotationADP()).page.GetObjID().number == 3)
            << i;
        made.push_back(annotation->GetAnnotationADP().GetObjID().number);
    }
    // Equal counts rule out a factory that adds a second entry along with its own, such as a
    // companion popup.
    EXPECT_EQ(AnnotsCount(core), rows.size());
    // The listing has to return all of them in the order of creation, the popup included, since it
    // has no parent.
    EXPECT_EQ(Numbers(page->GetRootAnnotations()), made);

    // The checks so far looked at objects in memory; from here on the written file is what counts.
    const std::string saved = SaveCopy(core, "made.pdf");
    const auto objects = COS::Testing::QpdfObjects(saved);
    ASSERT_FALSE(objects.empty());
    // The saved page's /Annots, in qpdf's numbering, in order.
    std::vector<std::string> listed;
    // Saving may renumber objects, so the numbers in made cannot be used. The page is found by its
    // type, and its /Annots gives the new references in order.
    for (const auto& object : objects) {
        const COS::Testing::Json* type = object.second.Get("/Type");
        const COS::Testing::Json* annots = object.second.Get("/Annots");
        if (type != nullptr && type->text == "/Page" && annots != nullptr)
            for (const COS::Testing::Json& item : annots->items)
                listed.push_back(item.text);
    }
    // Must hold before the loop indexes listed by row number.
    ASSERT_EQ(listed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        unsigned long long number = 0;
        // Takes the object number out of a reference such as "12 0 R"; the lookup below uses
        // generation 0.
        ASSERT_EQ(std::sscanf(listed[i].c_str(), "%llu 0 R", &number), 1) << listed[i];
        const auto found = objects.find(COS::ObjID(number, 0));
        ASSERT_NE(found, objects.end()) << listed[i];
        const COS::Testing::Json& dict = found->second;
        // An ASSERT before the comparison, because Get returns null for a missing key and the next
        // line dereferences it.
        ASSERT_TRUE(dict.Get("/Subtype")) << i;
        EXPECT_EQ(dict.Get("/Subtype")->text, rows[i].subtype) << i;
        ASSERT_TRUE(dict.Get("/P")) << i;
        ASSERT_TRUE(dict.Get("/NM")) << i;
        // The name is searched for within the text and not compared whole, so whatever qpdf's
        // output puts around a string does no harm.
        EXPECT_NE(dict.Get("/NM")->text.find("a" + std::to_string(i)), std::string::npos) << i;
        EXPECT_TRUE(dict.Get("/Rect")) << i;
    }
}

// A kind that refuses its arguments leaves nothing behind: /Annots as it
// was, and no empty annotation dictionary in the saved file.
TEST_F(PageRootAnnotationsTest, FailedCreationLeavesNothing)
{
    // One annotation is there from the start and serves twice: it holds the name "taken", and it
    // is the single entry that must be left after each refusal.
    const Core::Ptr core = PageWith("4 0 R", {Dict("/Square", "/NM (taken)")});
    const Page::Ptr page = PageHandle(core);
    const RectAltUS r(10, 10, 50, 50);
    // A valid destination, so that the link with empty quadrilaterals has just that one thing
    // wrong with it.
    const Destination::Ptr destination = boost::make_shared<Destination>(core, false, std::string("x"), true);
    // A name in use is refused first, with the name, whatever else is wrong,
    // and the page is not even marked changed.
    for (const std::function<void()>& usedName : std::vector<std::function<void()>>{
             [&] { page->AddRootInk({}, L"taken"); }, [&] { page->AddRootSquare(RectAltUS(5, 5, 5, 9), L"taken"); },
             [&] { page->AddRootPolygon(std::vector<PointUS>(), L"taken"); }})
        EXPECT_EQ(FailureData(usedName), std::list<std::wstring>{L"taken"});
    // Asked before the second group runs, because those calls mostly get past the name check and
    // start to change the page before they are undone.
    EXPECT_FALSE(page->GetPageADP().IsModified());
    // An empty name is always free, so these fail on their other arguments: no strokes, no
    // vertices, a segment of no length, a link without a target, an empty path, a null image. The
    // circle at the end is the exception, with good arguments and a name in use.
    const std::vector<std::function<void()>> refused = {
        [&] { page->AddRootInk({}, L""); },
        [&] { page->AddRootInk({{}}, L""); },
        [&] { page->AddRootPolygon(std::vector<PointUS>(), L""); },
        [&] { page->AddRootPolyLine(std::vector<PointUS>(), L""); },
        [&] { page->AddRootLine(Bastra::Segment<UserSpace>(PointUS(3, 3), PointUS(3, 3)), L""); },
        [&] { page->AddRootLink(QuadPointsUS(), Action::Ptr(), destination, L""); },
        [&] { page->AddRootLink(r, false, Action::Ptr(), Destination::Ptr(), L""); },
        [&] { page->AddRootHighlight(QuadPointsUS(), L""); },
        [&] { page->AddRootFileAttachment(r, L"", L"", L""); },
        [&] { page->AddRootSquare(RectAltUS(5, 5, 5, 9), L""); },
        [&] { page->AddRootWatermark(r, Image::Ptr(), Watermark::SizeUS(1, 1), AngleDegs(0), 1, L""); },
        [&] { page->AddRootCircle(r, L"taken"); },
    };
    // /Annots is compared after each call and not once at the end, so a leftover entry is pinned
    // to the case that made it.
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(FailureCode(refused[i]), CodeOf(ERR_WRONG_PARAM)) << i;
        EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>{4}) << i;
    }
    const std::string saved = SaveCopy(core, "refused.pdf");
    std::size_t annotations = 0;
    // An entry off /Annots could still be saved as an object of its own. A dictionary with /Type
    // /Annot but no /Subtype is what an abandoned creation would look like, so the whole file is
    // searched for one.
    for (const auto& object : COS::Testing::QpdfObjects(saved))
        if (object.second.Get("/Subtype") == nullptr && object.second.Get("/Type") &&
            object.second.Get("/Type")->text == "/Annot")
            ADD_FAILURE() << "an empty annotation " << object.first.number << " was saved";
        else if (object.second.Get("/Subtype") && object.second.Get("/Subtype")->text == "/Square")
            ++annotations;
    // The original square alone: the refused AddRootSquare calls have saved none.
    EXPECT_EQ(annotations, 1u);
}

// Names: a name in use is refused with the name, the first one kept; empty
// names are generated and differ; another page may reuse a name. A
// rectangle form checks its rectangle before the name (no data item then).
TEST_F(PageRootAnnotationsTest, Names)
{
    // Two pages, 3 and 4, neither with an /Annots, to show that names are kept apart by page.
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    const Core::Ptr core = CoreOf(pdf);
    // Made from m_Pages directly, since PageHandle has no way to choose a page.
    const Page::Ptr first = boost::make_shared<Page>(core, core->m_Pages[0]);
    const Page::Ptr second = boost::make_shared<Page>(core, core->m_Pages[1]);
    const RectAltUS r(10, 10, 50, 50);

    first->AddRootStickyNote(r, L"same");
    EXPECT_EQ(FailureData([&] { first->AddRootSquare(r, L"same"); }), std::list<std::wstring>{L"same"});
    // The rectangle is good here, so it is the name that stops the call, before the text under the
    // rectangle is read.
    EXPECT_EQ(FailureCode([&] { first->AddRootUnderline(r, true, L"same"); }), CodeOf(ERR_WRONG_PARAM));
    // One annotation after three calls: the two refused ones have added nothing.
    EXPECT_EQ(first->GetRootAnnotations().size(), 1u);
    EXPECT_TRUE(second->AddRootSquare(r, L"same"));

    // Two calls with an empty name on the same page both succeed, and each gets a name of its own.
    const std::wstring one = first->AddRootCircle(r, L"")->GetName();
    const std::wstring two = first->AddRootCircle(r, L"")->GetName();
    EXPECT_EQ(one.size(), 36u);
    EXPECT_NE(one, two);

    // The first has no width, its left and right edges both at 20. The second is upside down, with
    // 50 as the lower edge and 10 as the upper.
    for (const RectAltUS& empty : {RectAltUS(20, 10, 20, 50), RectAltUS(10, 50, 40, 10)}) {
        // The name is in use as well, so either check could refuse the call with the same code;
        // the data item decides which did. The code is tested first because FailureData is also
        // empty when nothing fails.
        EXPECT_EQ(FailureCode([&] { first->AddRootHighlight(empty, true, L"same"); }), CodeOf(ERR_WRONG_PARAM));
        EXPECT_TRUE(FailureData([&] { first->AddRootHighlight(empty, true, L"same"); }).empty());
        // Three things are wrong here: the rectangle, the name and the missing target. The empty
        // data shows that the name was not the one reported.
        EXPECT_TRUE(FailureData([&] { first->AddRootLink(empty, true, Action::Ptr(), Destination::Ptr(), L"same"); })
                        .empty());
    }
    // The sticky note and the two circles; none of the refused calls left an entry.
    EXPECT_EQ(first->GetRootAnnotations().size(), 3u);
}

// By rectangle without snapping: one quadrilateral, the rectangle's
// corners from its lower left, counter-clockwise.
TEST_F(PageRootAnnotationsTest, RectangleWithoutSnapping)
{
    const Core::Ptr core = PageWith("", {});
    const Underline::Ptr underline = PageHandle(core)->AddRootUnderline(RectAltUS(10, 20, 110, 40), false, L"u");
    // Read back from the finished annotation, so the corners have gone through the factory and the
    // annotation, not just through the rectangle conversion.
    const QuadPointsUS quads = underline->GetQuadPoints();
    // Guards the access to quads[0] below.
    ASSERT_EQ(quads.size(), 1u);
    // Lower left, lower right, upper right, upper left.
    const PointUS expected[4] = {PointUS(10, 20), PointUS(110, 20), PointUS(110, 40), PointUS(10, 40)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quads[0][i].GetX(), expected[i].GetX()) << i;
        EXPECT_EQ(quads[0][i].GetY(), expected[i].GetY()) << i;
    }
}

// The reply factories by rectangle go through the page's and make the new
// markup a reply of the annotation.
TEST_F(PageRootAnnotationsTest, ReplyByRectangle)
{
    // The sticky note 4 is the one root, and the replies below attach to it.
    const Core::Ptr core = PageWith("4 0 R", {Dict("/Text", "/NM (note)")});
    const Annotation::Ptr note = Annot(core, 4);
    const RectAltUS r(10, 20, 110, 40);
    // Snapping is on for two kinds and off for the other two, so both ways through the rectangle
    // form are used.
    const std::vector<std::function<Annotation::Ptr(const std::wstring&)>> replies = {
        [&](const std::wstring& n) { return note->AddReplyHighlight(r, true, n); },
        [&](const std::wstring& n) { return note->AddReplyUnderline(r, false, n); },
        [&](const std::wstring& n) { return note->AddReplySquiggly(r, true, n); },
        [&](const std::wstring& n) { return note->AddReplyStrikeOut(r, false, n); },
    };
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const Annotation::Ptr reply = replies[i](L"r" + std::to_wstring(i));
        EXPECT_TRUE(reply->IsReply()) << i;
    }
    // Seen from the note, all the replies are found.
    EXPECT_EQ(note->GetReplies().size(), replies.size());
    // Seen from the page, they are not: they stand in /Annots but are no roots, so the note is
    // still listed alone.
    EXPECT_EQ(Numbers(PageHandle(core)->GetRootAnnotations()), std::vector<COS::ObjNo>{4});
    // The check for an empty rectangle reaches the reply factories too.
    EXPECT_EQ(FailureCode([&] { note->AddReplyHighlight(RectAltUS(5, 5, 5, 9), true, L""); }),
              CodeOf(ERR_WRONG_PARAM));
    // The note and its four replies make five entries; the refused reply has added no sixth.
    EXPECT_EQ(AnnotsOf(core).size(), 1 + replies.size());
}

// One page of good entries beside bad ones, each of which used to fail the
// whole page: widgets whose /DA is malformed or names a font nobody holds;
// a highlight and an ink without /C; a /C component outside 0..1; a sticky
// note whose icon has no template; /AS missing from a state map; a zero
// BBox; an annotation written directly in /Annots. Hidden annotations and
// widgets are listed but never drawn; a NoView one is drawn, since a
// drawing into a buffer may be bound for paper.
class BadEntriesTest : public Testing::FieldTest
{
protected:
    // A form of the box filled with one colour over the box.
    static std::string Filled(const std::string& rgb, const std::string& box = "0 0 10 10")
    {
        // The box serves both as /BBox, which takes two corners, and as the operands of re, which
        // takes a corner, a width and a height. The two agree as long as the box starts at 0 0.
        // For "1 0 0" and the default box the content is "1 0 0 rg 0 0 10 10 re f", so /Length is
        // 23; the line breaks around it are not counted.
        const std::string content = rgb + " rg " + box + " re f";
        return "<< /Type /XObject /Subtype /Form /BBox [" + box + "] /Length " + std::to_string(content.size()) +
               " >>\nstream\n" + content + "\nendstream";
    }
    // The subtype is given without its slash here, which the helper adds.
    static std::string Annot(const std::string& subtype, const std::string& rect, const std::string& extra)
    {
        return "<< /Type /Annot /Subtype /" + subtype + " /Rect [" + rect + "] /P 3 0 R " + extra + " >>";
    }
    // Field and widget in one dictionary: /T and /FT make it a field, and the object is listed
    // both in /Annots and in the form's /Fields.
    static std::string Widget(const std::string& name, const std::string& rect, const std::string& extra)
    {
        return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /Rect [" + rect + "] /P 3 0 R " + extra +
               " >>";
    }

    // Page 3 (200 by 200) and an empty page 40; the good entries are 10
    // (a red square), 12 (a yellow highlight drawn without a stream), the
    // square written directly in /Annots, and the green text field 30.
    std::string Build()
    {
        // Corner order in the file is upper left, upper right, lower left, lower right, in rows
        // and not around the edge.
        const std::string quads = "/QuadPoints [50 40 80 40 50 10 80 10]";
        PdfBuilder pdf;
        // The form's resources hold one font, /Helv, and its /DA uses it. That makes /Nope in
        // widget 32 a font which neither names nor resources lead to.
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [30 0 R 31 0 R 32 0 R 33 0 R] /DR << /Font "
                   "<< /Helv 50 0 R >> >> /DA (/Helv 0 Tf 0 g) >> >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 40 0 R] /Count 2 >>");
        // Fifteen entries: ten references, one square written in place as the ninth, and four
        // widgets. The tests below depend on that place, index 8 among the roots.
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [10 0 R 12 0 R 13 0 R 14 0 R "
                   "15 0 R 16 0 R 17 0 R 18 0 R " +
                       Annot("Square", "90 90 120 120", "/AP << /N 11 0 R >>") +
                       " 20 0 R 21 0 R 30 0 R 31 0 R 32 0 R 33 0 R] >>");
        // Several annotations share the red form 11, which covers 10 by 10 and is stretched to
        // each /Rect when drawn.
        pdf.Add(10, Annot("Square", "10 10 40 40", "/AP << /N 11 0 R >>"));
        pdf.Add(11, Filled("1 0 0"));
        pdf.Add(12, Annot("Highlight", "50 10 80 40", "/C [1 1 0] " + quads));
        // No /AP, so the yellow has to be produced from /C and the quadrilateral.
        pdf.Add(13, Annot("Highlight", "10 50 40 80", "/QuadPoints [10 80 40 80 10 50 40 50]"));
        pdf.Add(14, Annot("Ink", "10 90 40 120", "/InkList [[10 90 40 120]]"));
        pdf.Add(15, Annot("Square", "50 50 80 80", "/C [2 0 -1]"));
        pdf.Add(16, Annot("Text", "50 90 70 110", "/Name /Vorix"));
        pdf.Add(17, Annot("Square", "90 10 120 40", "/AP << /N << /On 11 0 R >> >> /AS /Off"));
        // /N holds appearances by state, with /On the sole one, while /AS asks for /Off.
        pdf.Add(18, Annot("Square", "90 50 120 80", "/AP << /N 19 0 R >>"));
        // Its form 19 has a /BBox without area, from which no scale to the /Rect can be worked
        // out.
        pdf.Add(19, Filled("0 0 1", "0 0 0 0"));
        // Flag value 2 is Hidden, and 32 in the next entry is NoView. Both have a working
        // appearance, so the flag alone decides whether red shows.
        pdf.Add(20, Annot("Square", "130 10 145 40", "/F 2 /AP << /N 11 0 R >>"));
        pdf.Add(21, Annot("Square", "130 50 145 80", "/F 32 /AP << /N 11 0 R >>"));
        pdf.Add(30, Widget("good", "150 150 190 190", "/V (g) /AP << /N 34 0 R >>"));
        pdf.Add(31, Widget("malformed", "150 10 190 40", "/V (m) /DA (Tf 12 /Helv rg)"));
        pdf.Add(32, Widget("unheld", "150 50 190 80", "/V (u) /DA (/Nope 12 Tf 0 g)"));
        // Hidden, but with the same green appearance as the good field, so drawing it by mistake
        // would be visible.
        pdf.Add(33, Widget("hidden", "150 90 190 120", "/F 2 /V (h) /AP << /N 34 0 R >>"));
        pdf.Add(34, Filled("0 1 0"));
        // A second page, so that the document still has one after a deletion.
        pdf.Add(40, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
        pdf.Add(50, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        // The core is dropped and the path returned: the file is what the tests need, to open it
        // again for each step.
        CoreOf(pdf, "bad.pdf");
        return Path("bad.pdf");
    }

    static Core::Ptr Open(const std::string& path) { return OpenCore(path); }

    // The page at one pixel a point, top row first.
    static std::vector<std::uint8_t> Draw(const Core::Ptr& core)
    {
        // Three bytes a pixel, starting at 0, which is black. The white expected later can
        // therefore not be a leftover of the buffer but must come from Render.
        std::vector<std::uint8_t> pixels(200 * 200 * 3, 0);
        Page page(core, core->m_Pages.at(0));
        page.Render(pixels.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, RectAltUS(0, 0, 200, 200),
                    RectAltUS(0, 0, 200, 200), page.GetRotation(), Rendering::Renderer::NoAdjustment,
                    Rendering::Renderer::Options(), true, nullptr, nullptr);
        return pixels;
    }
    static std::vector<int> At(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        // Takes page coordinates, which count from the bottom, while rows count from the top. For
        // (25, 25) the row is 174 and the offset (174 * 200 + 25) * 3 = 104475.
        const std::size_t at = (std::size_t(199 - y) * 200 + std::size_t(x)) * 3;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
};

TEST_F(BadEntriesTest, GoodEntriesListDrawScaleAndDelete)
{
    const std::string path = Build();
    {
        // Listed: every annotation entry, the direct one too.
        const Core::Ptr core = Open(path);
        std::vector<Annotation::Ptr> roots;
        ASSERT_EQ(FailureCode([&] { roots = Page(core, core->m_Pages[0]).GetRootAnnotations(); }), "");
        // Fifteen entries less the four widgets. The malformed, the hidden and the NoView
        // annotations all count, since listing does not draw.
        EXPECT_EQ(roots.size(), 11u);
    }
    {
        // Drawn: the good ones and the NoView one, a warning for each bad
        // one, nothing hidden.
        const Core::Ptr core = Open(path);
        // Has to exist before the drawing, or the warnings given during it would be missed.
        COS::Testing::WarningCollector warnings;
        std::vector<std::uint8_t> pixels;
        ASSERT_EQ(FailureCode([&] { pixels = Draw(core); }), "");
        const std::vector<int> red{255, 0, 0}, yellow{255, 255, 0}, green{0, 255, 0}, white{255, 255, 255};
        // The points tested lie well inside their rectangles, away from blended edges: red square
        // 10, yellow highlight 12, the direct square, green field 30 and the NoView square 21.
        EXPECT_EQ(At(pixels, 25, 25), red);
        EXPECT_EQ(At(pixels, 65, 25), yellow);
        EXPECT_EQ(At(pixels, 105, 105), red);
        EXPECT_EQ(At(pixels, 170, 170), green);
        EXPECT_EQ(At(pixels, 137, 65), red);
        // Points inside square 20 and widget 33, where red or green would show if the Hidden flag
        // were ignored.
        for (const auto& hidden : {std::make_pair(137, 25), std::make_pair(170, 105)})
            EXPECT_EQ(At(pixels, hidden.first, hidden.second), white) << hidden.first << " " << hidden.second;
        // Without /C nothing is drawn; the others warn.
        EXPECT_EQ(At(pixels, 25, 65), white);
        // The midpoint of the ink stroke from (10, 90) to (40, 120), so a stroke drawn in some
        // default colour would be caught here.
        EXPECT_EQ(At(pixels, 25, 105), white);
        EXPECT_FALSE(warnings.received.empty());
    }
    {
        // Scaled: every rectangle halved, the direct annotation's and the
        // widgets' too.
        const Core::Ptr core = Open(path);
        Page page(core, core->m_Pages[0]);
        ASSERT_EQ(FailureCode([&] { page.Scale(0.5, 0.5); }), "");
        std::vector<RectAltUS> rects;
        // Normalized, so that the comparison does not depend on the order of the corners in the
        // stored rectangle.
        for (const Annotation::Ptr& annotation : page.GetRootAnnotations())
            rects.push_back(annotation->GetRect().GetNormalized());
        ASSERT_EQ(rects.size(), 11u);
        // Entry 10 goes from 10 10 40 40 to half of each number.
        EXPECT_EQ(rects[0], RectAltUS(5, 5, 20, 20));
        // The square written directly in /Annots, 90 90 120 120 before scaling.
        EXPECT_EQ(rects[8], RectAltUS(45, 45, 60, 60));
        // Widgets are not among the roots, so their dictionaries are read instead. rect[2] is the
        // right edge, 190 before and 95 after.
        for (const COS::ObjNo widget : {30u, 31u, 32u})
            EXPECT_EQ(Field(core, widget)->rect[2], 95) << widget;
        SaveCopy(core, "scaled.pdf");
    }
    {
        // Deleted one by one, then with the page.
        const Core::Ptr core = Open(path);
        // GetRootAnnotations returns its own vector, so deleting entries from /Annots does not
        // disturb the loop. The temporary Page is gone by then, and the annotations have to work
        // without it.
        for (const Annotation::Ptr& annotation : Page(core, core->m_Pages[0]).GetRootAnnotations())
            EXPECT_EQ(FailureCode([&] { annotation->Delete(); }), "");
        // The widgets stay (held as fields, they show as 0 here).
        EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>(4, 0));
        SaveCopy(core, "deleted.pdf");

        // Opened from the first file, which still has its entries: the copies saved above went to
        // other names.
        Document document(boost::make_shared<IO::File>(COS::Testing::Wide(path), false, false),
                          COS::SecurityHandler::Ptr(), Testing::StandardOptions(), nullptr);
        // Deleting the page must get through the same mixture of entries in one go.
        ASSERT_EQ(FailureCode([&] { document.DeletePage(1, true); }), "");
        EXPECT_EQ(document.GetPages().size(), 1u);
        SaveCopy(document.GetCore(), "page-deleted.pdf");
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
