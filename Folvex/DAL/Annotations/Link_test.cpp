/*
 * Tests links in two ways: one built from scratch on a fresh dictionary, and ones parsed from a
 * small hand-written PDF. Both tests first check what the getters report after changes, then save
 * a copy and look at the keys in the written objects. The second step matters because a getter can
 * hide a stored key, as GetDestination does while an action is set.
 */
#include "Folvex/DAL/Annotations/Link.h"

#include <limits>

#include "Folvex/DAL/Actions/NamedAction.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class LinkTest : public Testing::AnnotationsTest
{
protected:
    static Link::Ptr LinkOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Link>(core, number);
    }
    // Lists the corners counter-clockwise from the lower left, the order GetQuadPoints uses when
    // it falls back to /Rect. A different order would make the comparisons below fail even for the
    // same area.
    static QuadPointsUS Box(double x0, double y0, double x1, double y1)
    {
        return {{{PointUS(x0, y0), PointUS(x1, y0), PointUS(x1, y1), PointUS(x0, y1)}}};
    }
};

// A new link takes exactly one target; refused arguments leave the new
// dictionary as it was. Saved, the keys come in order with defaults left
// out.
TEST_F(LinkTest, CreatedWithOneTarget)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const Action::Ptr action(new NamedAction(core, "NextPage"));
    const Destination::Ptr destination(new Destination(core, false, "chapter", true));
    struct Row
    {
        QuadPointsUS quads;
        Action::Ptr action;
        Destination::Ptr destination;
    };
    const Row refused[] = {
        {Box(0, 0, 1, 1), action, destination},
        {Box(0, 0, 1, 1), Action::Ptr(), Destination::Ptr()},
        {QuadPointsUS(), action, Destination::Ptr()},
        {Box(0, 0, std::numeric_limits<double>::quiet_NaN(), 1), action, Destination::Ptr()},
    };
    for (const Row& row : refused) {
        // A fresh dictionary for each row, so that one row's outcome cannot influence the next.
        const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
        EXPECT_EQ(FailureCode([&] { Link(core, dict, PageOf(core), row.quads, row.action, row.destination, L""); }),
                  CodeOf(ERR_WRONG_PARAM));
        EXPECT_TRUE(dict->nm.empty());
    }

    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    Link link(core, dict, PageOf(core), Box(10, 20, 110, 40), Action::Ptr(), destination, L"to-chapter");
    EXPECT_EQ(link.GetRect(), RectAltUS(10, 20, 110, 40));
    EXPECT_EQ(link.GetQuadPoints(), Box(10, 20, 110, 40));
    EXPECT_EQ(link.GetDestination()->GetName(), "chapter");
    link.SetHighlightMode(Link::HighlightInvert);
    // 7 lies outside the modes 0 to 3, so the setter throws before it writes.
    EXPECT_EQ(FailureCode([&] { link.SetHighlightMode(static_cast<Link::HighlightingMode>(7)); }),
              CodeOf(ERR_WRONG_PARAM));
    link.SetAction(action);
    EXPECT_FALSE(link.GetDestination());
    EXPECT_EQ(link.GetAction()->GetType(), action->GetType());
    link.SetHighlightMode(Link::HighlightPush);

    const std::string path = SaveCopy(core, "link.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& saved = objects.at(COS::ObjID(dict.GetObjID().number, 0));
    // GetDestination is empty whenever an action is set, so the check above would pass even with a
    // stale /Dest. The saved object shows that SetAction really removed it.
    EXPECT_EQ(saved.Get("/Dest"), nullptr);
    EXPECT_EQ(saved.Get("/A")->Get("/N")->text, "/NextPage");
    EXPECT_EQ(saved.Get("/H")->text, "/P");
    // One quadrilateral of four points with two coordinates each gives 8 numbers.
    EXPECT_EQ(saved.Get("/QuadPoints")->items.size(), 8u);
    for (const char* absent : {"/CA", "/T", "/Border"})
        EXPECT_EQ(saved.Get(absent), nullptr) << absent;
}

// Quadrilaterals outside /Rect, or none, report /Rect; new ones grow /Rect
// and drop the appearance. A file's link with both /A and /Dest reports
// no destination.
TEST_F(LinkTest, QuadrilateralsAndTargetsOfAFile)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Link /Rect [0 0 100 20] /AP << /N 9 0 R >> /Dest [3 0 R /Fit] >>");
    // The second and third corners have x = 150, beyond the right edge at 100, so the stored
    // quadrilateral is passed over and /Rect is reported.
    pdf.Add(5, "<< /Type /Annot /Subtype /Link /Rect [0 0 100 20] /QuadPoints [0 0 150 0 150 20 0 20] "
               "/A << /S /Named /N /NextPage >> /Dest /far >>");
    // A subtype other than Link, used below to make the wrapping constructor refuse.
    pdf.Add(6, "<< /Type /Annot /Subtype /Screen /Rect [0 0 100 20] >>");
    // The appearance stream that object 4 refers to, so that there is something for SetQuadPoints
    // to drop.
    pdf.Add(9, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 20] /Length 0 >>\nstream\n\nendstream");
    const Core::Ptr core = CoreOf(pdf);
    EXPECT_EQ(LinkOf(core, 4)->GetQuadPoints(), Box(0, 0, 100, 20));
    EXPECT_EQ(LinkOf(core, 5)->GetQuadPoints(), Box(0, 0, 100, 20));
    EXPECT_FALSE(LinkOf(core, 5)->GetDestination());
    EXPECT_TRUE(LinkOf(core, 4)->GetDestination()->IsExplicit());
    EXPECT_EQ(FailureCode([&] { Link(Handle<ADP::Dictionary_Annotation>(core, 6), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));

    const Link::Ptr link = LinkOf(core, 4);
    // x = 150 is outside the old rectangle 0 0 100 20, so /Rect becomes the bounding box 10 5 150
    // 15. It widens on the right but shrinks on the other three sides.
    link->SetQuadPoints(Box(10, 5, 150, 15));
    EXPECT_EQ(link->GetRect(), RectAltUS(10, 5, 150, 15));
    EXPECT_EQ(link->GetQuadPoints(), Box(10, 5, 150, 15));
    EXPECT_TRUE(link->GetAppStmADP(Annotation::Normal).IsEmpty());
    // A destination held as a string keeps that form.
    link->SetDestination(Destination::Ptr(new Destination(core, false, "section", false)));
    // Object 5 holds both targets. Removing the action must leave /Dest in place, which the saved
    // copy confirms below with /far.
    LinkOf(core, 5)->SetAction(Action::ConstPtr());
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "changed.pdf"));
    EXPECT_EQ(objects.at(COS::ObjID(4, 0)).Get("/Dest")->kind, COS::Testing::Json::String);
    EXPECT_EQ(objects.at(COS::ObjID(5, 0)).Get("/A"), nullptr);
    EXPECT_EQ(objects.at(COS::ObjID(5, 0)).Get("/Dest")->text, "/far");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
