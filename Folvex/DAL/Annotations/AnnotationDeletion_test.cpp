/*
 * Builds small PDFs object by object, runs the popup, annotation and XObject deletions on them,
 * and checks the result twice: in memory through the handles, then in a saved copy as qpdf shows
 * it. The first fixture supplies the dictionary text and the checks on the saved file, and the two
 * derived from it add a reply thread and a set of shared XObjects. Tests name objects by their
 * fixed numbers, so a number in an expectation is the one given to Add when the file was built.
 * The qpdf and pdftoppm commands have to be on the path.
 */
#include "Folvex/DAL/Annotations/AnnotationDeletion.h"

#include <cstdio>

#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Graphics/Stream_XObject_PostScript.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
typedef ADP::Dictionary_AnnotationPtr DictPtr;

class AnnotationDeletionTest : public Testing::AnnotationsTest
{
protected:
    // The /P entry names object 3 whatever page lists the annotation. This name hides the base
    // fixture's Annot, which a test must therefore call with its class name in front.
    static std::string Annot(const std::string& subtype, const std::string& extra)
    {
        return "<< /Type /Annot /Subtype /" + subtype + " /Rect [0 0 10 10] /P 3 0 R " + extra + " >>";
    }
    static DictPtr A(const Core::Ptr& core, COS::ObjNo n) { return Handle<ADP::Dictionary_Annotation>(core, n); }

    // Not in the file, or a null qpdf shows for a number still named.
    static bool Gone(const std::map<COS::ObjID, COS::Testing::Json>& objects, COS::ObjNo number)
    {
        // Looks the object up with generation 0, as the files built here use. A number can be
        // missing from the file or stand there as null, and either counts as deleted.
        const auto found = objects.find(COS::ObjID(number, 0));
        return found == objects.end() || found->second.kind == COS::Testing::Json::Null;
    }

    // The saved copy passes qpdf's check and names no object it lacks; its
    // objects as qpdf shows them.
    std::map<COS::ObjID, COS::Testing::Json> Saved(const Core::Ptr& core, const std::string& name)
    {
        const std::string path = SaveCopy(core, name);
        EXPECT_TRUE(COS::Testing::RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1")) << name;
        const auto objects = COS::Testing::QpdfObjects(path);
        // Walks the objects with a list of its own instead of recursion. The pointers lead into
        // the map above, which stays unchanged until the walk is over.
        std::vector<const COS::Testing::Json*> values;
        for (const auto& object : objects)
            values.push_back(&object.second);
        while (!values.empty()) {
            const COS::Testing::Json& value = *values.back();
            values.pop_back();
            // A reference appears as text such as "6 0 R", which reads as number 6, generation 0
            // and the letter R. A name such as "/Annot" has no leading number, gives no match and
            // is passed over.
            unsigned number = 0, generation = 0;
            char r = 0;
            if (value.kind == COS::Testing::Json::String &&
                std::sscanf(value.text.c_str(), "%u %u %c", &number, &generation, &r) == 3 && r == 'R')
                EXPECT_FALSE(Gone(objects, number)) << name << ": " << value.text << " dangles";
            for (const auto& item : value.items)
                values.push_back(&item);
            for (const auto& member : value.members)
                values.push_back(&member.second);
        }
        return objects;
    }

    // Each listed object of the original file is in the saved one unchanged.
    static void ExpectUnchanged(const std::map<COS::ObjID, COS::Testing::Json>& before,
                                const std::map<COS::ObjID, COS::Testing::Json>& after,
                                const std::vector<COS::ObjNo>& numbers)
    {
        // A number missing from the original makes at() throw, so the list may name only objects
        // the built file had. The ASSERT leaves just this helper: the calling test goes on after a
        // failure.
        for (const COS::ObjNo n : numbers) {
            const auto found = after.find(COS::ObjID(n, 0));
            ASSERT_NE(found, after.end()) << n;
            EXPECT_TRUE(COS::Testing::JsonSame(before.at(COS::ObjID(n, 0)), found->second, {})) << n;
        }
    }
};

TEST_F(AnnotationDeletionTest, PopupBesideThePage)
{
    // One media box and rotation with the popup rectangle expected for them.
    struct Row
    {
        std::string box;
        int rotate;
        double x1, y1, x2, y2;
    };
    // The box is 612 by 792, so its vertical centre is 396 and the popup runs from 346 to 446.
    // Unrotated or turned by 180 it begins at the right edge, 612. Turned by 90 or 270 the page is
    // 792 wide about the same centre, 306, and 306 + 396 gives 702. The last row lists the corners
    // in reverse order and must give the same as the first.
    const Row rows[] = {{"0 0 612 792", 0, 612, 346, 712, 446},   {"0 0 612 792", 90, 702, 346, 802, 446},
                        {"0 0 612 792", 180, 612, 346, 712, 446}, {"0 0 612 792", 270, 702, 346, 802, 446},
                        {"612 792 0 0", 0, 612, 346, 712, 446}};
    int i = 0;
    for (const Row& row : rows) {
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        // The rotation stands on the page tree node, not on the page, so the rows also need the
        // inherited value to be found.
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Rotate " + std::to_string(row.rotate) + " >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [" + row.box + "] /Annots [4 0 R 5 0 R 6 0 R] >>");
        pdf.Add(4, Annot("Highlight", "/QuadPoints [0 10 10 10 0 0 10 0]"));
        pdf.Add(5, Annot("Link", ""));
        pdf.Add(6, Annot("Popup", ""));
        const Core::Ptr core = CoreOf(pdf, "popup" + std::to_string(i++) + ".pdf");
        const ADP::Dictionary_PagePtr page = PageOf(core);

        // Neither a link nor a popup is markup. The error data must hold the subtype number, 1 for
        // the link and 15 for the popup.
        for (const COS::ObjNo refused : {5u, 6u}) {
            try {
                AnnotAddPopup(core, page, A(core, refused));
                ADD_FAILURE() << refused;
            } catch (const Bastra::Errors& errors) {
                EXPECT_EQ(errors.back().code, CodeOf(ERR_WRONG_PARAM));
                EXPECT_EQ(errors.back().data, std::list<std::wstring>{refused == 5 ? L"1" : L"15"});
            }
        }
        // The new object's number is not known in advance, so it is read back through the
        // annotation's /Popup. The second call must be refused because that entry now exists.
        AnnotAddPopup(core, page, A(core, 4));
        const DictPtr popup = A(core, 4)->markup.popup;
        EXPECT_EQ(FailureCode([&] { AnnotAddPopup(core, page, A(core, 4)); }),
                  CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
        // One new entry at the end: the two refused calls before and the repeated one after have
        // added nothing to /Annots.
        EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({4, 5, 6, popup.GetObjID().number}));

        const auto objects = Saved(core, "popup-saved.pdf");
        const COS::Testing::Json& saved = objects.at(popup.GetObjID());
        std::vector<double> rect;
        // The coordinates are whole numbers, so comparing doubles exactly is sound here.
        for (const auto& item : saved.Get("/Rect")->items)
            rect.push_back(item.number);
        EXPECT_EQ(rect, std::vector<double>({row.x1, row.y1, row.x2, row.y2})) << row.box << " " << row.rotate;
        EXPECT_EQ(saved.Get("/F")->number, 28);
        EXPECT_EQ(saved.Get("/Parent")->text, "4 0 R");
        // Entries the new popup must not carry.
        for (const char* absent : {"/Open", "/NM", "/M", "/P", "/Contents"})
            EXPECT_EQ(saved.Get(absent), nullptr) << absent;
        EXPECT_EQ(objects.at(COS::ObjID(4, 0)).Get("/Popup")->text, std::to_string(popup.GetObjID().number) + " 0 R");
    }
    const Core::Ptr none;
    EXPECT_EQ(FailureCode([&] { AnnotAddPopup(none, ADP::Dictionary_PagePtr(), DictPtr()); }),
              CodeOf(ERR_WRONG_PARAM));
}

// 4 a square with popup 5, replies 6 and 7 (6 with its own reply 8 and
// popup 9), state reply 10 and group subordinate 11; 12 a circle with a
// reply 13 that nothing of 4 touches.
class ThreadTest : public AnnotationDeletionTest
{
protected:
    // Builds the thread above, with further /Annots entries and objects if a test wants them. An
    // object given in extra but not in extraAnnots is in the file without being listed on the
    // page, which some tests rely on.
    Core::Ptr Thread(const std::string& extraAnnots = std::string(),
                     const std::vector<std::pair<COS::ObjNo, std::string>>& extra = {})
    {
        PdfBuilder pdf;
        // The space after the last fixed entry is needed: extraAnnots is joined directly to it.
        AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R " + extraAnnots);
        pdf.Add(4, Annot("Square", "/Popup 5 0 R"));
        pdf.Add(5, Annot("Popup", "/Parent 4 0 R"));
        pdf.Add(6, Annot("Text", "/IRT 4 0 R /Popup 9 0 R"));
        pdf.Add(7, Annot("Circle", "/IRT 4 0 R"));
        pdf.Add(8, Annot("Circle", "/IRT 6 0 R"));
        pdf.Add(9, Annot("Popup", "/Parent 6 0 R"));
        pdf.Add(10, Annot("Text", "/IRT 4 0 R /StateModel (Review) /State (Accepted)"));
        pdf.Add(11, Annot("Circle", "/IRT 4 0 R /RT /Group"));
        pdf.Add(12, Annot("Circle", ""));
        pdf.Add(13, Annot("Square", "/IRT 12 0 R"));
        for (const auto& object : extra)
            pdf.Add(object.first, object.second);
        const Core::Ptr core = CoreOf(pdf);
        // Has to follow CoreOf, since it reads the file built there, before any deletion.
        original = COS::Testing::QpdfObjects(Path("built.pdf"));
        return core;
    }
    // The objects as first built, to compare a saved copy with. Each call of Thread replaces them,
    // so compare before building a second document in the same test.
    std::map<COS::ObjID, COS::Testing::Json> original;
};

// Deleting 4 must reach two levels down: reply 6 goes, and with it its own reply 8 and popup 9.
TEST_F(ThreadTest, DeletingTakesTheThreadAndKeepsTheRest)
{
    const Core::Ptr core = Thread();
    AnnotDelete(core, PageOf(core), A(core, 4));
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({11, 12, 13}));
    // The subordinate 11 survives and, with its /IRT removed, stands as a root of its own.
    EXPECT_TRUE(AnnotIsRoot(A(core, 11)));
    EXPECT_FALSE(AnnotIsGroupSubordinate(A(core, 11)));

    const auto objects = Saved(core, "thread.pdf");
    for (const COS::ObjNo gone : {4u, 5u, 6u, 7u, 8u, 9u, 10u})
        EXPECT_TRUE(Gone(objects, gone)) << gone;
    ExpectUnchanged(original, objects, {12, 13});
    EXPECT_EQ(objects.at(COS::ObjID(11, 0)).Get("/IRT"), nullptr);
    EXPECT_EQ(objects.at(COS::ObjID(11, 0)).Get("/RT"), nullptr);
}

TEST_F(ThreadTest, DeletingOnePartLeavesTheOthers)
{
    // A popup alone: its parent stays, without /Popup.
    Core::Ptr core = Thread();
    AnnotDelete(core, PageOf(core), A(core, 5));
    EXPECT_TRUE(A(core, 4)->markup.popup.IsEmpty());
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({4, 6, 7, 8, 9, 10, 11, 12, 13}));
    // A reply: the annotation keeps its other replies.
    AnnotDelete(core, PageOf(core), A(core, 7));
    std::vector<DictPtr> replies;
    // State reply 10 and subordinate 11 also name 4 in their /IRT but do not count as replies, so
    // 6 alone is left once 7 is gone.
    AnnotGetReplies(PageOf(core), A(core, 4), replies);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].GetObjID().number, 6u);
    auto objects = Saved(core, "parts.pdf");
    // Object 4 is missing from this list because it has lost its /Popup; 5 and 7 are deleted.
    ExpectUnchanged(original, objects, {6, 8, 9, 10, 11, 12, 13});

    // Not on the page: refused before anything changes.
    core = Thread("", {{14, Annot("Square", "/Popup 15 0 R")}, {15, Annot("Popup", "/Parent 14 0 R")}});
    // Annotation 14 and its popup 15 exist in the file, but the page's /Annots names neither.
    EXPECT_EQ(FailureCode([&] { AnnotDelete(core, PageOf(core), A(core, 14)); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FailureCode([&] { AnnotDelete(Core::Ptr(), PageOf(core), A(core, 4)); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(A(core, 14)->markup.popup.IsEmpty());
    // The popup 15 must not even be marked as modified, which shows that the refusal came before
    // the first change.
    EXPECT_FALSE(A(core, 15).IsModified());
}

TEST_F(ThreadTest, APopupEntryThatIsNoOwnPopupIsNotFollowed)
{
    // 14 names the square 4 as its popup, 15 names 5 (the popup of 4), 16
    // names itself; 17 is a popup not listed on the page, of 18.
    const Core::Ptr core = Thread("14 0 R 15 0 R 16 0 R 18 0 R", {{14, Annot("Square", "/Popup 4 0 R")},
                                                                  {15, Annot("Square", "/Popup 5 0 R")},
                                                                  {16, Annot("Square", "/Popup 16 0 R")},
                                                                  {17, Annot("Popup", "/Parent 18 0 R")},
                                                                  {18, Annot("Square", "/Popup 17 0 R")}});
    // The four deletions run on one document, so each starts from what the last one left. Squares
    // 4 and 16 are no popups, and 5 has another /Parent than 15, so those entries are not
    // followed. Popup 17 names 18 as its /Parent and goes with it although no page lists it.
    for (const COS::ObjNo n : {14u, 15u, 16u, 18u})
        AnnotDelete(core, PageOf(core), A(core, n));
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    const auto objects = Saved(core, "stray.pdf");
    ExpectUnchanged(original, objects, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    for (const COS::ObjNo gone : {14u, 15u, 16u, 17u, 18u})
        EXPECT_TRUE(Gone(objects, gone)) << gone;

    // A popup whose /Parent names 4 while 4's /Popup is 5: 4 keeps 5.
    const Core::Ptr other = Thread("14 0 R", {{14, Annot("Popup", "/Parent 4 0 R")}});
    // The /Parent of 14 leads to 4, but only a /Popup that names the deleted 14 may be cleared
    // there.
    AnnotDelete(other, PageOf(other), A(other, 14));
    EXPECT_TRUE(AnnotIsSame(A(other, 4)->markup.popup, A(other, 5)));
}

// Faults of files that used to stop a deletion half-way: a popup named by
// two members of one thread (4 and its reply 5 both name popup 6), a
// /Popup and a /Parent naming objects the file lacks (7, 8), a /Popup
// naming an object of another class (9); each deleted whole, nothing left
// naming what is gone.
TEST_F(AnnotationDeletionTest, DanglingAndSharedTargetsNeverStopADeletion)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R");
    pdf.Add(4, Annot("Square", "/Popup 6 0 R"));
    // Popup 6 names 4 as its /Parent, so it belongs to 4 and not to this reply. Both members go in
    // one deletion, and the popup they share must be deleted just once.
    pdf.Add(5, Annot("Circle", "/IRT 4 0 R /Popup 6 0 R"));
    pdf.Add(6, Annot("Popup", "/Parent 4 0 R"));
    pdf.Add(7, Annot("Square", "/Popup 97 0 R"));
    pdf.Add(8, Annot("Popup", "/Parent 98 0 R"));
    pdf.Add(9, Annot("Square", "/Popup 3 0 R"));
    pdf.Add(10, Annot("Circle", ""));
    const Core::Ptr core = CoreOf(pdf);
    // An empty code means that nothing was thrown.
    EXPECT_EQ(FailureCode([&] { AnnotDelete(core, PageOf(core), A(core, 4)); }), "");
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({7, 8, 9, 10}));
    for (const COS::ObjNo n : {7u, 8u, 9u})
        EXPECT_EQ(FailureCode([&] { AnnotDelete(core, PageOf(core), A(core, n)); }), "") << n;
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({10}));
    const auto objects = Saved(core, "dangling.pdf");
    for (const COS::ObjNo gone : {4u, 5u, 6u, 7u, 8u, 9u})
        EXPECT_TRUE(Gone(objects, gone)) << gone;
    // Object 3 is the page, which 9 named as its popup. Following that entry would have deleted
    // the page.
    EXPECT_FALSE(Gone(objects, 3));
}

// A markup annotation and its popup on two pages: deleting the popup
// clears the parent's /Popup (so that it can be given a new one), and
// deleting the parent takes the popup off the other page too.
TEST_F(AnnotationDeletionTest, APopupOnAnotherPage)
{
    // Page 3 lists the square 4, page 11 its popup 5 and an unrelated circle 6. Each block builds
    // its own file, so that one deletion does not affect the other.
    const auto build = [&](const std::string& name) {
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 11 0 R] /Count 2 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R] >>");
        pdf.Add(11, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 6 0 R] >>");
        pdf.Add(4, Annot("Square", "/Popup 5 0 R"));
        pdf.Add(5, Annot("Popup", "/Parent 4 0 R"));
        pdf.Add(6, Annot("Circle", ""));
        return CoreOf(pdf, name);
    };
    {
        const Core::Ptr core = build("popup-alone.pdf");
        const ADP::Dictionary_PagePtr second = Handle<ADP::Dictionary_Page>(core, 11);
        // The page passed must be the one that lists the popup; with page 3 the call would be
        // refused as not found.
        AnnotDelete(core, second, A(core, 5));
        EXPECT_TRUE(A(core, 4)->markup.popup.IsEmpty());
        // Adding a popup is refused while a /Popup entry exists, so success here shows that the
        // old one is really gone.
        EXPECT_EQ(FailureCode([&] { AnnotAddPopup(core, PageOf(core), A(core, 4)); }), "");
        Saved(core, "popup-alone-saved.pdf");
    }
    {
        const Core::Ptr core = build("parent.pdf");
        AnnotDelete(core, PageOf(core), A(core, 4));
        const auto objects = Saved(core, "parent-saved.pdf");
        EXPECT_TRUE(Gone(objects, 4));
        EXPECT_TRUE(Gone(objects, 5));
        // An ASSERT, because the next line reads the first item.
        ASSERT_EQ(objects.at(COS::ObjID(11, 0)).Get("/Annots")->items.size(), 1u);
        EXPECT_EQ(objects.at(COS::ObjID(11, 0)).Get("/Annots")->items[0].text, "6 0 R");
    }
}

// Appearance streams go with their annotation (with the image only they
// use), unless another annotation shows the same stream.
TEST_F(AnnotationDeletionTest, AppearancesGoWithTheirAnnotation)
{
    PdfBuilder pdf;
    const std::string image = "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8 /Length 1 >>\nstream\n\x80\nendstream";
    const std::string draw = "/I Do";
    // Form 20 is used by 4 alone and draws image 21; form 22 is shared by 5 and 6.
    pdf.Add(4, Annot("Square", "/AP << /N 20 0 R >>"));
    pdf.Add(5, Annot("Square", "/AP << /N 22 0 R >>"));
    pdf.Add(6, Annot("Square", "/AP << /N 22 0 R >>"));
    pdf.Add(20, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /I 21 0 R >> >> "
                "/Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream");
    pdf.Add(21, image);
    pdf.Add(22, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n\nendstream");
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    const Core::Ptr core = CoreOf(pdf);
    AnnotDelete(core, PageOf(core), A(core, 4));
    // Deleting 5 leaves form 22 in place, because 6 still names it. Deleting 4 before that took
    // form 20 and, through its resources, image 21.
    AnnotDelete(core, PageOf(core), A(core, 5));
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({6}));
    const auto objects = Saved(core, "appearances.pdf");
    for (const COS::ObjNo gone : {4u, 5u, 20u, 21u})
        EXPECT_TRUE(Gone(objects, gone)) << gone;
    EXPECT_FALSE(Gone(objects, 22));
}

TEST_F(AnnotationDeletionTest, LongReplyChainsAndLoopsEnd)
{
    // A chain of 400 replies, each with a popup; and 4000 and 4001 answering
    // each other.
    PdfBuilder pdf;
    std::string annots;
    const COS::ObjNo count = 400;
    for (COS::ObjNo n = 0; n < count; ++n) {
        // Squares get the even numbers and popups the odd ones after them: the first pair is 4 and
        // 5, the last, with n at 399, is 802 and 803. Each square therefore answers the one
        // numbered two below it, except the first, which is the root.
        const COS::ObjNo number = 4 + 2 * n;
        annots += std::to_string(number) + " 0 R " + std::to_string(number + 1) + " 0 R ";
        pdf.Add(number, Annot("Square", (n == 0 ? std::string() : "/IRT " + std::to_string(number - 2) + " 0 R ") +
                                            "/Popup " + std::to_string(number + 1) + " 0 R"));
        pdf.Add(number + 1, Annot("Popup", "/Parent " + std::to_string(number) + " 0 R"));
    }
    pdf.Add(4000, Annot("Circle", "/IRT 4001 0 R"));
    pdf.Add(4001, Annot("Circle", "/IRT 4000 0 R"));
    AddPage(pdf, annots + "4000 0 R 4001 0 R");
    const Core::Ptr core = CoreOf(pdf);
    // One call on the root must take all 400 squares and their popups, and leave the loop alone.
    AnnotDelete(core, PageOf(core), A(core, 4));
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({4000, 4001}));
    // 4000 answers 4001 and goes as its reply; 4001 comes up again as an answer to 4000 and must
    // not be handled twice.
    AnnotDelete(core, PageOf(core), A(core, 4001));
    EXPECT_TRUE(AnnotsOf(core).empty());
    const auto objects = Saved(core, "chain.pdf");
    EXPECT_TRUE(Gone(objects, 4));
    EXPECT_TRUE(Gone(objects, 4000));
}

// Page 3 taken off the page tree (page 10 alone is listed), as a page
// deletion leaves it, still named by an outline; forms 6 and 7 use each
// other. 5 and 8 are used by page 3 alone; 20 (an image) and 21 (a form
// using image 22) by page 10, 23 by the appearance of an annotation of
// page 10.
class XObjectsTest : public AnnotationDeletionTest
{
protected:
    static std::string Image()
    {
        return "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
               "/Length 1 >>\nstream\n\x80\nendstream";
    }
    // The content draws nothing. What links one form to another here is the /XObject resource
    // dictionary alone.
    static std::string Form(const std::string& xobjects)
    {
        const std::string content = "q Q";
        return "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << " + xobjects +
               " >> >> /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    Core::Ptr Shared()
    {
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 30 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /MediaBox [0 0 100 100] /Resources << /XObject << /A 5 0 R /B 6 0 R /C 20 0 R "
                   "/D 21 0 R /E 23 0 R >> >> >>");
        pdf.Add(5, Image());
        pdf.Add(6, Form("/X 7 0 R /I 8 0 R"));
        // Form 7 lists form 6, which lists it in turn, and also itself, so a walk that forgets
        // what it has visited would not end.
        pdf.Add(7, Form("/Y 6 0 R /S 7 0 R"));
        pdf.Add(8, Image());
        pdf.Add(10, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [11 0 R] /Resources << /XObject "
                    "<< /C 20 0 R /D 21 0 R >> >> /Contents 12 0 R >>");
        // The only use of form 23 from the page tree runs through this appearance, not through a
        // page's resources.
        pdf.Add(11, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /P 10 0 R /AP << /N 23 0 R >> >>");
        // The length is written by hand and counts the 26 bytes between the line breaks; change
        // both together.
        pdf.Add(12, "<< /Length 26 >>\nstream\nq 10 0 0 10 0 0 cm /C Do Q\nendstream");
        pdf.Add(20, Image());
        pdf.Add(21, Form("/J 22 0 R"));
        pdf.Add(22, Image());
        pdf.Add(23, Form(""));
        pdf.Add(30, "<< /Type /Outlines /First 31 0 R /Last 31 0 R /Count 1 >>");
        // This destination keeps page 3 reachable from the catalog. Its XObjects must still count
        // as unused, because the page is not in the page tree.
        pdf.Add(31, "<< /Title (gone) /Parent 30 0 R /Dest [3 0 R /Fit] >>");
        return CoreOf(pdf);
    }
    // Makes a handle for each number, and an empty handle for 0, so that a list can hold entries
    // to be skipped.
    template <class T>
    static std::vector<ADP::Memory::SwapablePtr<T>> Of(const Core::Ptr& core, const std::vector<COS::ObjNo>& numbers)
    {
        std::vector<ADP::Memory::SwapablePtr<T>> handles;
        for (const COS::ObjNo n : numbers)
            handles.push_back(n == 0 ? ADP::Memory::SwapablePtr<T>() : Handle<T>(core, n));
        return handles;
    }
};

TEST_F(XObjectsTest, OnlyWhatNothingElseUsesGoes)
{
    const Core::Ptr core = Shared();
    const std::string before = Path("built.pdf");
    // The lists mix an empty handle, a repeated image 5 and XObjects still in use (20, 21 and 23).
    // Image 8 is not listed: it goes because form 6 uses it. Image 22 stays because form 21, which
    // uses it, is kept.
    DeleteXObjectsRecursively(core, Of<ADP::Stream_XObject_Image>(core, {5, 0, 20, 5}),
                              std::vector<ADP::Stream_XObject_PostScriptPtr>{ADP::Stream_XObject_PostScriptPtr()},
                              Of<ADP::Stream_XObject_Form>(core, {6, 21, 0, 23, 7}));
    // Called again with the same lists: what is gone is skipped.
    DeleteXObjectsRecursively(core, Of<ADP::Stream_XObject_Image>(core, {5}), {},
                              Of<ADP::Stream_XObject_Form>(core, {6}));
    EXPECT_EQ(FailureCode([&] { DeleteXObjectsRecursively(Core::Ptr(), {}, {}, {}); }), CodeOf(ERR_WRONG_PARAM));

    // Saved is not used here: page 3 is still named by the outline and can go on naming the
    // deleted 5 and 6, which its search for dangling references would report.
    const std::string path = SaveCopy(core, "xobjects.pdf");
    EXPECT_TRUE(COS::Testing::RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1"));
    const auto objects = COS::Testing::QpdfObjects(path);
    for (const COS::ObjNo gone : {5u, 6u, 7u, 8u})
        EXPECT_TRUE(Gone(objects, gone)) << gone;
    ExpectUnchanged(COS::Testing::QpdfObjects(before), objects, {20, 21, 22, 23});
    // Page 10 still draws its image.
    EXPECT_TRUE(COS::Testing::RunCommand("pdftoppm -r 10 -png '" + path + "' '" + Path("xobjects") + "' 2>/dev/null"));
}

TEST_F(XObjectsTest, AFormGoesWithTheXObjectsItUses)
{
    // Used by nothing: form 6 holds image 8 and form 7, which holds image 5.
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>");
    pdf.Add(5, Image());
    pdf.Add(6, Form("/X 7 0 R /I 8 0 R"));
    pdf.Add(7, Form("/I 5 0 R"));
    pdf.Add(8, Image());
    pdf.Add(10, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    const Core::Ptr core = CoreOf(pdf);
    const auto outer = Handle<ADP::Stream_XObject_Form>(core, 6);
    // Only the outer form is passed; 7 and 8 must be found through its resources, and 5 through
    // those of 7.
    DeleteXObjectsRecursively(core, {}, {}, {outer});
    // Asks the open document itself, before anything is saved.
    for (const COS::ObjNo gone : {5u, 6u, 7u, 8u})
        EXPECT_FALSE(core->m_Document.GetCOSDocument()->CheckIfIndirectObjectExists(COS::ObjID(gone, 0))) << gone;
    SaveCopy(core, "inner.pdf");
}

TEST_F(XObjectsTest, HostilePagesAreListedDrawnAndClearedWithoutHanging)
{
    // Forms 6 and 7 draw each other and are the appearance of square 4,
    // whose /Popup names square 5; 5 answers 4 and 4 answers 5.
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    // The /Popup names a square, so it is not followed; 5 is deleted because it answers 4.
    pdf.Add(4, Annot("Square", "/AP << /N 6 0 R >> /Popup 5 0 R /IRT 5 0 R"));
    pdf.Add(5, Annot("Square", "/IRT 4 0 R"));
    const std::string draw = "/X Do";
    for (const COS::ObjNo n : {6u, 7u})
        pdf.Add(n, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /X " +
                       std::to_string(n == 6 ? 7 : 6) + " 0 R >> >> /Length " + std::to_string(draw.size()) +
                       " >>\nstream\n" + draw + "\nendstream");
    const Core::Ptr core = CoreOf(pdf);
    for (const COS::ObjNo n : {4u, 5u}) {
        const Annotation::Ptr annot = Testing::AnnotationsTest::Annot(core, n);
        // Three bytes for each of 20 by 20 pixels, 1200 in all.
        std::vector<std::uint8_t> pixels(20 * 20 * 3);
        const RectAltUS box(0, 0, 20, 20);
        // Drawing ends, with a picture or an error.
        FailureCode([&] {
            annot->Render(Annotation::Normal, pixels.data(), 20, 20, ColorSpace::SRGB, {}, false, 0, box, box,
                          Bastra::RightAnglesDegs(0, true));
        });
    }
    // The handle is taken while form 6 still exists. Deleting 4 takes its appearance along, so the
    // later call receives a form that is already deleted and has to skip it.
    const auto forms = Of<ADP::Stream_XObject_Form>(core, {6});
    AnnotDelete(core, PageOf(core), A(core, 4));
    EXPECT_TRUE(AnnotsOf(core).empty());
    DeleteXObjectsRecursively(core, {}, {}, forms);
    const auto objects = Saved(core, "hostile.pdf");
    for (const COS::ObjNo gone : {4u, 5u, 6u, 7u})
        EXPECT_TRUE(Gone(objects, gone)) << gone;
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
