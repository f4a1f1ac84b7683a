/*
 * Checks how annotations are related through /IRT, /RT, /StateModel and /Popup: how each is
 * classed, what the lists hold, who may join a group, and what a deletion takes along. The fixture
 * writes small PDFs whose object numbers are fixed, so results are compared as lists of numbers in
 * /Annots order. Thread() supplies the shared example, and the loop, deep-thread and popup tests
 * build pages of their own. Deletion is checked in memory and also in a saved copy read back
 * through qpdf.
 */
#include "Folvex/DAL/Annotations/AnnotationLinks.h"

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class AnnotationLinksTest : public Testing::AnnotationsTest
{
protected:
    // Hides the base fixture's Annot(core, number), which is why the tests spell out
    // AnnotationsTest::Annot to load an annotation. /P is fixed at 3 0 R, the page's object.
    static std::string Annot(const std::string& subtype, const std::string& extra)
    {
        return "<< /Type /Annot /Subtype /" + subtype + " /Rect [0 0 10 10] /P 3 0 R " + extra + " >>";
    }

    // 4 a square heading everything; 5 a reply with popup 6 and a reply 7
    // of its own; 8 a state reply of 4; 9 a group subordinate of 4; 10 a
    // link, answered by 11; 12 a reply of 4 listed twice.
    Core::Ptr Thread()
    {
        PdfBuilder pdf;
        AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 12 0 R");
        pdf.Add(4, Annot("Square", ""));
        pdf.Add(5, Annot("Text", "/IRT 4 0 R /Popup 6 0 R"));
        pdf.Add(6, Annot("Popup", "/Parent 5 0 R"));
        pdf.Add(7, Annot("Circle", "/IRT 5 0 R"));
        // /StateModel is what sets this apart from 5 and 12, which also point at 4 and carry no
        // /RT.
        pdf.Add(8, Annot("Text", "/IRT 4 0 R /StateModel (Review) /State (Accepted)"));
        pdf.Add(9, Annot("Circle", "/IRT 4 0 R /RT /Group"));
        pdf.Add(10, Annot("Link", ""));
        pdf.Add(11, Annot("Square", "/IRT 10 0 R"));
        pdf.Add(12, Annot("Square", "/IRT 4 0 R"));
        return CoreOf(pdf);
    }

    // Keeps order and repeats, so a comparison also proves the order of the list.
    static std::vector<COS::ObjNo> Numbers(const std::vector<MarkupAnnotation::Ptr>& list)
    {
        std::vector<COS::ObjNo> numbers;
        for (const MarkupAnnotation::Ptr& annot : list)
            numbers.push_back(NumberOf(annot));
        return numbers;
    }

    static COS::ObjNo NumberOf(const Annotation::Ptr& annot);
};

// The number of an annotation's object, through the equality of the base.
COS::ObjNo AnnotationLinksTest::NumberOf(const Annotation::Ptr& annot)
{
    // The range covers the numbers Thread() uses; an annotation outside it comes back as 0, which
    // matches no expected list.
    for (COS::ObjNo n = 4; n <= 12; ++n)
        if (*annot == *AnnotationsTest::Annot(annot->GetPage()->GetCore(), n))
            return n;
    return 0;
}

TEST_F(AnnotationLinksTest, ClassesAndListsFollowTheLinks)
{
    const Core::Ptr core = Thread();
    struct Row
    {
        COS::ObjNo number;
        bool root, reply, stateReply, subordinate;
    };
    // A group subordinate still counts as a root, so 9 is true in two columns, while popup 6 falls
    // in no class at all.
    const Row rows[] = {{4, true, false, false, false}, {5, false, true, false, false},
                        {6, false, false, false, false}, {8, false, false, true, false},
                        {9, true, false, false, true},   {10, true, false, false, false}};
    for (const Row& row : rows) {
        const Annotation::Ptr annot = AnnotationsTest::Annot(core, row.number);
        EXPECT_EQ(annot->IsRoot(), row.root) << row.number;
        EXPECT_EQ(annot->IsReply(), row.reply) << row.number;
        EXPECT_EQ(annot->IsStateReply(), row.stateReply) << row.number;
        EXPECT_EQ(annot->IsGroupSubordinate(), row.subordinate) << row.number;
    }
    // In /Annots order, an entry the array holds twice listed twice; a
    // state reply is no reply.
    EXPECT_EQ(Numbers(AnnotationsTest::Annot(core, 4)->GetReplies()), std::vector<COS::ObjNo>({5, 12, 12}));
    EXPECT_EQ(Numbers(AnnotationsTest::Annot(core, 5)->GetReplies()), std::vector<COS::ObjNo>({7}));
    EXPECT_EQ(Numbers(AnnotationsTest::Annot(core, 10)->GetReplies()), std::vector<COS::ObjNo>({11}));
    EXPECT_EQ(Numbers(AnnotationsTest::Annot(core, 4)->GetGroupSubordinates()), std::vector<COS::ObjNo>({9}));
    // A popup and a state reply are neither root nor reply, so asking either for its replies is
    // refused instead of giving an empty list.
    for (const COS::ObjNo refused : {6u, 8u})
        EXPECT_EQ(FailureCode([&] { AnnotationsTest::Annot(core, refused)->GetReplies(); }),
                  CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    // Joining a group: refused for one that already answers something.
    const Annotation::Ptr head = AnnotationsTest::Annot(core, 10);
    // AddGroupSubordinate takes a markup pointer, while the fixture loads a plain annotation.
    const auto markup = [&](COS::ObjNo n) {
        return boost::dynamic_pointer_cast<MarkupAnnotation>(AnnotationsTest::Annot(core, n));
    };
    // 12 already answers 4, so it cannot also join the group of 10.
    EXPECT_EQ(FailureCode([&] { head->AddGroupSubordinate(markup(12)); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // Here 4 has no /IRT and would be free to join; the refusal comes from 9, which is itself a
    // subordinate and cannot head a group.
    EXPECT_EQ(FailureCode([&] { AnnotationsTest::Annot(core, 9)->AddGroupSubordinate(markup(4)); }),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    head->AddGroupSubordinate(markup(4));
    EXPECT_TRUE(AnnotationsTest::Annot(core, 4)->IsGroupSubordinate());
    // AddReply overwrites an earlier link: 9 leaves the group of 4 and becomes a plain reply of
    // 10. It is listed before 11 because the list follows /Annots, not the order of linking; 4,
    // now a subordinate of 10, is left out.
    head->AddReply(Handle<ADP::Dictionary_Annotation>(core, 9));
    EXPECT_EQ(Numbers(head->GetReplies()), std::vector<COS::ObjNo>({9, 11}));
}

TEST_F(AnnotationLinksTest, DeleteTakesTheWholeThreadAndReleasesTheGroup)
{
    const Core::Ptr core = Thread();
    AnnotationsTest::Annot(core, 4)->Delete();
    // Replies 5 and 12, the nested reply 7, popup 6 and state reply 8 go with 4, and both entries
    // of 12 leave the array. Subordinate 9 stays with its link cleared.
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({9, 10, 11}));
    EXPECT_TRUE(AnnotationsTest::Annot(core, 9)->IsRoot());
    EXPECT_FALSE(AnnotationsTest::Annot(core, 9)->IsGroupSubordinate());
    EXPECT_TRUE(Handle<ADP::Dictionary_Annotation>(core, 9)->markup.irt.IsEmpty());

    const std::string path = SaveCopy(core, "deleted.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    // The removed objects must be missing from the saved file too, not just from /Annots.
    for (const COS::ObjNo gone : {4u, 5u, 6u, 7u, 8u, 12u})
        EXPECT_EQ(objects.count(COS::ObjID(gone, 0)), 0u) << gone;
}

TEST_F(AnnotationLinksTest, DeleteEndsOnLoopsAndDeepThreads)
{
    // 4 and 5 answer each other, 6 answers itself.
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R");
    pdf.Add(4, Annot("Square", "/IRT 5 0 R"));
    pdf.Add(5, Annot("Square", "/IRT 4 0 R"));
    pdf.Add(6, Annot("Square", "/IRT 6 0 R"));
    pdf.Add(7, Annot("Link", ""));
    const Core::Ptr core = CoreOf(pdf);
    // Following the replies of 4 leads to 5 and back to 4, so the walk has to notice what it has
    // already met.
    AnnotationsTest::Annot(core, 4)->Delete();
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({6, 7}));
    AnnotationsTest::Annot(core, 6)->Delete();
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({7}));

    // A genuine thread of any depth goes whole: the walk keeps no bound of
    // its own.
    PdfBuilder deep;
    std::string annots;
    const COS::ObjNo count = 600;
    for (COS::ObjNo n = 4; n < 4 + count; ++n) {
        annots += std::to_string(n) + " 0 R ";
        // One chain of 600: 4 is the root, 5 answers 4, and so on up to 603, which answers 602.
        deep.Add(n, Annot("Square", n == 4 ? "" : "/IRT " + std::to_string(n - 1) + " 0 R"));
    }
    AddPage(deep, annots);
    const Core::Ptr deepCore = CoreOf(deep, "deep.pdf");
    EXPECT_EQ(FailureCode([&] { AnnotationsTest::Annot(deepCore, 4)->Delete(); }), "");
    EXPECT_TRUE(AnnotsOf(deepCore).empty());
}

TEST_F(AnnotationLinksTest, PopupOfAMarkupAnnotation)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, Annot("Square", ""));
    pdf.Add(5, Annot("Link", ""));
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr square = Handle<ADP::Dictionary_Annotation>(core, 4);
    // A link is not a markup annotation, so it can have no popup.
    EXPECT_EQ(FailureCode([&] { AnnotAddPopup(core, PageOf(core), Handle<ADP::Dictionary_Annotation>(core, 5)); }),
              CodeOf(ERR_WRONG_PARAM));
    AnnotAddPopup(core, PageOf(core), square);
    // Kept so that the check after the refused second call can show the first popup is still the
    // one attached.
    const ADP::Dictionary_AnnotationPtr popup = square->markup.popup;
    EXPECT_EQ(FailureCode([&] { AnnotAddPopup(core, PageOf(core), square); }),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_TRUE(square->markup.popup.IsSameObject(popup));
    EXPECT_EQ(AnnotsOf(core).size(), 3u);
    EXPECT_FALSE(AnnotIsRoot(popup));
    // Deleting the popup alone keeps its parent.
    AnnotationsTest::Annot(core, popup.GetObjID().number)->Delete();
    EXPECT_EQ(AnnotsOf(core), std::vector<COS::ObjNo>({4, 5}));
    EXPECT_TRUE(square->markup.popup.IsEmpty());
    SaveCopy(core, "popup.pdf");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
