/*
 * Checks the predicates, the relation collectors, the name lookup and the adding and removing of
 * /Annots entries against small PDFs written out object by object. Each test fills a builder with
 * raw object bodies, opens the result as a core, and fetches the page and the annotations from it
 * by object number. Results are mostly compared as object numbers, so an expected list such as 8,
 * 12 can be read straight from the bodies above it. Error cases are compared by code, and one test
 * saves the document and reads it back with qpdf.
 */
#include "Folvex/DAL/Annotations/PageAnnotations.h"

#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
typedef ADP::Dictionary_AnnotationPtr DictPtr;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

class PageAnnotationsTest : public Testing::AnnotationsTest
{
protected:
    // The extra text is pasted in as raw PDF syntax before the closing brackets, so it may hold
    // several keys or be empty. /P names object 3, so a test using this helper has to make its
    // page object 3.
    static std::string Annot(const std::string& subtype, const std::string& extra)
    {
        return "<< /Type /Annot /Subtype /" + subtype + " /Rect [0 0 10 10] /P 3 0 R " + extra + " >>";
    }
    // Handles taken twice with one number designate the same annotation, which lets the tests ask
    // for one again instead of keeping it.
    DictPtr A(const Core::Ptr& core, COS::ObjNo n) { return Handle<ADP::Dictionary_Annotation>(core, n); }
};

TEST_F(PageAnnotationsTest, PredicatesTellTheRelationsApart)
{
    PdfBuilder pdf;
    // The array order matters here, since the collectors are expected to return their matches in
    // it.
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R");
    pdf.Add(4, Annot("Square", "/NM (root)"));
    // There is no /RT, and the annotation still has to count as a state reply: an absent /RT means
    // R.
    pdf.Add(5, Annot("Text", "/IRT 4 0 R /StateModel (Review) /State (Accepted)"));
    // /RT Group keeps it from being a state reply, and the state model keeps it from being a group
    // subordinate. As its /RT is not R, it stays a root.
    pdf.Add(6, Annot("Text", "/IRT 4 0 R /RT /Group /StateModel (Review)"));
    pdf.Add(7, Annot("Highlight", "/IRT 4 0 R /RT /Group /QuadPoints [0 10 10 10 0 0 10 0]"));
    pdf.Add(8, Annot("Highlight", "/IRT 4 0 R /QuadPoints [0 10 10 10 0 0 10 0]"));
    // /IRT on an annotation that is not markup must have no effect, so this one stays a root.
    pdf.Add(9, Annot("Link", "/IRT 4 0 R"));
    pdf.Add(10, Annot("Popup", "/Parent 4 0 R"));
    pdf.Add(11, Annot("Popup", ""));
    pdf.Add(12, Annot("Text", "/IRT 4 0 R /State (Accepted)"));
    pdf.Add(13, Annot("StrikeOut", "/QuadPoints [0 10 10 10 0 0 10 0]"));
    pdf.Add(14, Annot("3D", ""));
    pdf.Add(15, Annot("Redact", "/IRT 4 0 R"));
    // This answers 8, itself a reply to 4. It must show up for 8 and not for 4, which proves that
    // replies of replies are not followed.
    pdf.Add(16, Annot("Underline", "/IRT 8 0 R /QuadPoints [0 10 10 10 0 0 10 0]"));
    const Core::Ptr core = CoreOf(pdf);

    struct Row
    {
        COS::ObjNo number;
        // The rows are filled by position, so the order of these flags must match the columns of
        // the table.
        bool markup, textMarkup, root, markupPopup, reply, stateReply, subordinate;
    };
    const Row rows[] = {
        {4, true, false, true, false, false, false, false},   // plain square
        {5, true, false, false, false, false, true, false},   // state reply
        {6, true, false, true, false, false, false, false},   // state model with RT Group: none of the three
        {7, true, true, true, false, false, false, true},     // group subordinate, root
        {8, true, true, false, false, true, false, false},    // reply
        {9, false, false, true, false, false, false, false},  // a link is no reply
        {10, false, false, false, true, false, false, false}, // popup with parent
        {11, false, false, true, false, false, false, false}, // popup without parent
        {12, true, false, false, false, true, false, false},  // a State without StateModel: a reply
        {13, true, true, true, false, false, false, false},   // strike-out
        {14, false, false, true, false, false, false, false}, // 3D
        {15, false, false, true, false, false, false, false}, // unknown kind: never markup
    };
    for (const Row& row : rows) {
        const DictPtr a = A(core, row.number);
        EXPECT_EQ(AnnotIsMarkup(a), row.markup) << row.number;
        EXPECT_EQ(AnnotIsTextMarkup(a), row.textMarkup) << row.number;
        EXPECT_EQ(AnnotIsRoot(a), row.root) << row.number;
        EXPECT_EQ(AnnotIsMarkupPopup(a), row.markupPopup) << row.number;
        EXPECT_EQ(AnnotIsReply(a), row.reply) << row.number;
        EXPECT_EQ(AnnotIsStateReply(a), row.stateReply) << row.number;
        EXPECT_EQ(AnnotIsGroupSubordinate(a), row.subordinate) << row.number;
    }

    // Empty handles: text markup alone says "not found".
    const DictPtr none;
    EXPECT_EQ(FailureCode([&] { AnnotIsTextMarkup(none); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    // AnnotIsTextMarkup is left out because its code differs. The others share one signature, so
    // the braced list can hold them as plain function pointers.
    for (const auto& predicate : {AnnotIsMarkup, AnnotIsRoot, AnnotIsMarkupPopup, AnnotIsReply, AnnotIsStateReply,
                                  AnnotIsGroupSubordinate})
        EXPECT_EQ(FailureCode([&] { predicate(none); }), CodeOf(ERR_WRONG_PARAM));

    // The collectors: direct relations only, in list order.
    const auto numbers = [&](void (*collect)(const ADP::Dictionary_PagePtr, const DictPtr, std::vector<DictPtr>&),
                             COS::ObjNo n) {
        // The list starts with annotation 4 in it. A collector that appended without clearing
        // would return 4 first and fail the comparisons below.
        std::vector<DictPtr> out{A(core, 4)};
        collect(PageOf(core), A(core, n), out);
        std::vector<COS::ObjNo> result;
        for (const DictPtr& d : out)
            result.push_back(d.GetObjID().number);
        return result;
    };
    EXPECT_EQ(numbers(AnnotGetReplies, 4), std::vector<COS::ObjNo>({8, 12}));
    EXPECT_EQ(numbers(AnnotGetStateReplies, 4), std::vector<COS::ObjNo>({5}));
    EXPECT_EQ(numbers(AnnotGetGroupSubordinates, 4), std::vector<COS::ObjNo>({7}));
    EXPECT_EQ(numbers(AnnotGetReplies, 8), std::vector<COS::ObjNo>({16}));
    EXPECT_TRUE(numbers(AnnotGetReplies, 13).empty());
    std::vector<DictPtr> out{A(core, 4)};
    // One call lacks the page and the other the annotation, each through a different collector.
    const std::function<void()> calls[] = {[&] { AnnotGetReplies(ADP::Dictionary_PagePtr(), A(core, 4), out); },
                                           [&] { AnnotGetStateReplies(PageOf(core), none, out); }};
    for (const auto& call : calls) {
        // Refilled before each call, so that finding it empty afterwards proves the list is
        // cleared even when the call fails.
        out.assign(1, A(core, 4));
        EXPECT_EQ(FailureCode(call), CodeOf(ERR_OBJECT_NOT_FOUND));
        EXPECT_TRUE(out.empty());
    }

    // Every item in list order: a reply the array holds twice is listed
    // twice.
    PdfBuilder twice;
    AddPage(twice, "4 0 R 5 0 R 5 0 R");
    twice.Add(4, Annot("Square", ""));
    twice.Add(5, Annot("Text", "/IRT 4 0 R"));
    const Core::Ptr doubled = CoreOf(twice, "twice.pdf");
    std::vector<DictPtr> listed;
    AnnotGetReplies(PageOf(doubled), A(doubled, 4), listed);
    // Stops the test on a wrong size, before the second element is read.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].GetObjID().number, 5u);
}

TEST_F(PageAnnotationsTest, NamesAreComparedExactlyAndWidgetsNeverTakeOne)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    pdf.Add(4, Annot("Square", "/NM (Note)"));
    pdf.Add(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f) /Rect [0 0 1 1] /NM (field) >>");
    // The hex string is UTF-16BE with its byte order mark, FEFF then 00E9, and must match the
    // single character U+00E9 in the table below.
    pdf.Add(6, Annot("Circle", "/NM <FEFF00E9>"));
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_PagePtr page = PageOf(core);
    struct Row
    {
        std::wstring name;
        bool unique;
    };
    // The near misses differ from "Note" in case, by a leading space or by a cut-off end, and all
    // count as free. "field" is free although object 5 carries it, because that object is a
    // widget.
    const Row rows[] = {{L"Note", false}, {L"note", true}, {L" Note", true}, {L"field", true},
                        {L"\u00e9", false}, {L"", true},   {L"Not", true}};
    for (const Row& row : rows)
        EXPECT_EQ(AnnotIsNameUnique(page, row.name), row.unique);
    // The page is checked before the name: an empty name alone would give true, but with an empty
    // page the call must fail.
    EXPECT_EQ(FailureCode([&] { AnnotIsNameUnique(ADP::Dictionary_PagePtr(), L""); }), CodeOf(ERR_WRONG_PARAM));
}

TEST_F(PageAnnotationsTest, AddingAndRemovingEntries)
{
    // Page 3 without /Annots; a widget 4 and squares 5 and 6 (equal
    // contents) not yet listed.
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.Add(4, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f) /Rect [0 0 1 1] >>");
    // Objects 5 and 6 have identical bodies, so only their object numbers can tell them apart.
    pdf.Add(5, Annot("Square", ""));
    pdf.Add(6, Annot("Square", ""));
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_PagePtr page = PageOf(core);
    const DictPtr square = A(core, 5);
    const FieldPtr field = Handle<ADP::Dictionary_InteractiveForm_Field>(core, 4);

    EXPECT_TRUE(AnnotIsNameUnique(page, L"x"));
    std::vector<DictPtr> out;
    EXPECT_EQ(FailureCode([&] { AnnotGetReplies(page, square, out); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FailureCode([&] { PageRemoveAnnot(page, square); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FailureCode([&] { PageAddAnnot(ADP::Dictionary_PagePtr(), square); }), CodeOf(ERR_WRONG_PARAM));
    // The typed empty handles pick the overload, so both the annotation and the field version are
    // tested.
    EXPECT_EQ(FailureCode([&] { PageAddAnnot(page, DictPtr()); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { PageAddAnnot(page, FieldPtr()); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { PageRemoveAnnot(ADP::Dictionary_PagePtr(), square); }), CodeOf(ERR_WRONG_PARAM));

    // The page has no /Annots yet, so this first call has to create the array, written directly in
    // the page.
    PageAddAnnot(page, square);
    ASSERT_FALSE(page->annotations.IsEmpty());
    EXPECT_FALSE(page->annotations.IsIndirect());
    PageAddAnnot(page, field);
    PageAddAnnot(page, square);
    // Tested only now because a page without /Annots would fail earlier with ERR_OBJECT_NOT_FOUND.
    EXPECT_EQ(FailureCode([&] { PageRemoveAnnot(page, DictPtr()); }), CodeOf(ERR_WRONG_PARAM));
    ASSERT_EQ(page->annotations->size(), 3u);
    // An entry is a pair: one added through the field overload sits in first, and second stays
    // empty.
    EXPECT_FALSE((*page->annotations)[1].first.IsEmpty());
    EXPECT_TRUE((*page->annotations)[1].second.IsEmpty());

    // An object with equal contents is another annotation.
    const DictPtr copy = A(core, 6);
    EXPECT_EQ(FailureCode([&] { PageRemoveAnnot(page, copy); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    PageRemoveAnnot(page, square);
    // The array held 5, 4, 5. Taking out the first 5 leaves 4, 5, and the helper reports the field
    // entry as 0.
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({0, 5}));
    PageRemoveAnnot(page, square);
    EXPECT_EQ(FailureCode([&] { PageRemoveAnnot(page, square); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    PageRemoveAnnot(page, field);
    EXPECT_EQ(FailureCode([&] { PageRemoveAnnot(page, field); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    // Removing the last entry leaves an empty array on the page, not a page without /Annots.
    EXPECT_TRUE(page->annotations->empty());

    PageAddAnnot(page, field);
    PageAddAnnot(page, square);
    const std::string path = SaveCopy(core, "added.pdf");
    // Needs the qpdf program on the machine running the tests.
    EXPECT_TRUE(COS::Testing::RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1"));
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json* annots = objects.at(COS::ObjID(3, 0)).Get("/Annots");
    ASSERT_NE(annots, nullptr);
    ASSERT_EQ(annots->items.size(), 2u);
    // Both entries must be saved as references to their objects, not as copies of the
    // dictionaries.
    EXPECT_EQ(annots->items[0].text, "4 0 R");
    EXPECT_EQ(annots->items[1].text, "5 0 R");
}

TEST_F(PageAnnotationsTest, AnIndirectListIsChangedAndNotThePage)
{
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots 4 0 R >>");
    // The array is an object of its own, so a change to it can be saved without rewriting the
    // page.
    pdf.Add(4, "[5 0 R 6 0 R]");
    pdf.Add(5, Annot("Square", ""));
    pdf.Add(6, Annot("Circle", ""));
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_PagePtr page = PageOf(core);
    PageRemoveAnnot(page, A(core, 5));
    EXPECT_TRUE(page->annotations.IsIndirect());
    EXPECT_TRUE(page->annotations.IsModified());
    // Marking the page as well would write out an object whose content did not change.
    EXPECT_FALSE(page.IsModified());
    PageAddAnnot(page, A(core, 5));
    EXPECT_FALSE(page.IsModified());
    // Annotation 5 was first and comes back last, since adding always appends.
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({6, 5}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
