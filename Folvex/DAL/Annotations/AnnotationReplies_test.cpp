// The reply factories: a new annotation of a kind on the page, made a
// reply to the annotation asked; a failed creation leaves nothing behind.
#include "Folvex/DAL/Annotations/Annotation.h"

#include <cmath>
#include <functional>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/Caret.h"
#include "Folvex/DAL/Annotations/Circle.h"
#include "Folvex/DAL/Annotations/FileAttachment.h"
#include "Folvex/DAL/Annotations/FreeText.h"
#include "Folvex/DAL/Annotations/Highlight.h"
#include "Folvex/DAL/Annotations/Ink.h"
#include "Folvex/DAL/Annotations/Line.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Annotations/PolyLine.h"
#include "Folvex/DAL/Annotations/Polygon.h"
#include "Folvex/DAL/Annotations/Sound.h"
#include "Folvex/DAL/Annotations/Square.h"
#include "Folvex/DAL/Annotations/Squiggly.h"
#include "Folvex/DAL/Annotations/Stamp.h"
#include "Folvex/DAL/Annotations/StickyNote.h"
#include "Folvex/DAL/Annotations/StrikeOut.h"
#include "Folvex/DAL/Annotations/Underline.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class AnnotationRepliesTest : public Testing::AnnotationsTest
{
};

// Builds four replies to a link and one reply to a reply, then provokes the failures, and last
// reads the saved file to see that the links on disk match those in memory.
TEST_F(AnnotationRepliesTest, FactoriesMakeRepliesOfTheirKinds)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Link /Rect [0 0 20 20] >>");
    // A state reply of 4. It must never show up among the replies of the link, nor accept a reply
    // itself.
    pdf.Add(5, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /IRT 4 0 R /StateModel (Review) /State (None) >>");
    const Core::Ptr core = CoreOf(pdf);
    // The file attachment factory reads a real file, so one has to exist before the call.
    WriteBytes(Path("notes.txt"), "some notes");
    const Annotation::Ptr link = Annot(core, 4);

    // The order of these calls fixes the indexes checked below: text 0, circle 1, caret 2, file 3.
    const FreeText::Ptr text = link->AddReplyFreeText(RectAltUS(0, 0, 50, 20), L"text");
    const Circle::Ptr circle = link->AddReplyCircle(RectAltUS(0, 0, 50, 20), L"circle");
    const Caret::Ptr caret = link->AddReplyCaret(RectAltUS(0, 0, 20, 20), true, L"caret");
    const FileAttachment::Ptr file =
        link->AddReplyFileAttachment(RectAltUS(0, 0, 20, 20), COS::Testing::Wide(Path("notes.txt")), L"", L"file");
    // A reply to a reply is listed by the reply only.
    const Caret::Ptr nested = caret->AddReplyCaret(RectAltUS(0, 0, 20, 20), false, L"nested");

    const auto replies = link->GetReplies();
    ASSERT_EQ(replies.size(), 4u);
    // GetReplies wraps the dictionaries anew, so the objects are compared by value, not by
    // pointer.
    EXPECT_TRUE(*replies[0] == *text);
    EXPECT_TRUE(*replies[3] == *file);
    // Shows that the wrapper made for a listed reply has the class of its kind, not just the
    // markup base.
    EXPECT_TRUE(boost::dynamic_pointer_cast<Caret>(replies[2]));
    ASSERT_EQ(caret->GetReplies().size(), 1u);
    EXPECT_TRUE(*caret->GetReplies()[0] == *nested);
    EXPECT_TRUE(nested->IsReply());
    EXPECT_EQ(caret->GetName(), L"caret");
    // The two from the file, four replies to the link and the nested one.
    EXPECT_EQ(AnnotsOf(core).size(), 7u);

    // Refused before anything is made: a state reply answers nothing; a
    // name on the page already, or a file that cannot be read, leaves the
    // page's /Annots as it was.
    const Annotation::Ptr state = Annot(core, 5);
    EXPECT_EQ(FailureCode([&] { state->AddReplyCircle(RectAltUS(0, 0, 5, 5), L""); }),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // Taken after the good creations, so the comparison below isolates what the two failing calls
    // did.
    const std::vector<COS::ObjNo> before = AnnotsOf(core);
    // The name is in use by the caret, and it does not matter that the new annotation would be a
    // circle.
    EXPECT_EQ(FailureCode([&] { link->AddReplyCircle(RectAltUS(0, 0, 5, 5), L"caret"); }), CodeOf(ERR_WRONG_PARAM));
    // Asks just that it fails; the code for a file that cannot be read is not fixed here.
    EXPECT_FALSE(FailureCode([&] {
                     link->AddReplyFileAttachment(RectAltUS(0, 0, 5, 5), COS::Testing::Wide(Path("gone.txt")), L"",
                                                  L"gone");
                 }).empty());
    EXPECT_EQ(AnnotsOf(core), before);
    EXPECT_EQ(link->GetReplies().size(), 4u);

    const std::string path = SaveCopy(core, "replies.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    std::size_t toLink = 0;
    for (const auto& object : objects) {
        const COS::Testing::Json* irt = object.second.Get("/IRT");
        // Object 5 also points at 4 but was in the file from the start, so it is left out. The
        // nested caret answers the caret and does not match, which leaves the four made above.
        if (irt != nullptr && irt->text == "4 0 R" && object.first.number != 5)
            ++toLink;
        if (irt != nullptr)
            EXPECT_EQ(object.second.Get("/RT"), nullptr) << "R is the default";
    }
    EXPECT_EQ(toLink, 4u);
    // Looks each one up by its own object number, the nested one included: the page is object 3
    // for all of them.
    for (const Annotation::Ptr& made : std::vector<Annotation::Ptr>{text, circle, caret, file, nested})
        EXPECT_EQ(objects.at(made->GetAnnotationADP().GetObjID()).Get("/P")->text, "3 0 R") << made->GetName();
}

// One row per reply factory: the kind made, a reply of the annotation asked
// and listed last among its replies; a name used on the page already, or
// arguments the kind refuses, leave /Annots as it was; a state reply
// answers nothing.
TEST_F(AnnotationRepliesTest, EveryKindThroughOneFactory)
{
    // Gives the factories one shape, target and name, so that a single loop can drive them; the
    // kind's other arguments are bound inside each lambda. The result converts from the kind's
    // pointer to the base pointer.
    typedef std::function<Annotation::Ptr(const Annotation&, const std::wstring&)> Make;
    // The lambdas capture these values by reference, so they have to live as long as the rows.
    const std::vector<PointUS> vertices = {PointUS(10, 10), PointUS(60, 10), PointUS(35, 40)};
    // One area 200 wide and 20 high, its corners given in order around the edge.
    const std::vector<std::array<PointUS, 4>> quads = {
        {PointUS(100, 700), PointUS(300, 700), PointUS(300, 720), PointUS(100, 720)}};
    struct Row
    {
        // Compared with the text qpdf gives for a name, hence the leading slash.
        const char* subtype;
        Make make;
        Make refused; // fails inside the kind's creating constructor
    };
    const RectAltUS rect(10, 10, 60, 40);
    // The position of a row matters: made[i] is checked against rows[i] at the end. The bad
    // arguments suit the kind: an empty rectangle or a segment of no length for lines and
    // polygons, an empty list for those built from points or areas, and a coordinate that is not a
    // number for kinds that take just a rectangle.
    const Row rows[] = {
        {"/Line", [&](const Annotation& a, const std::wstring& n) { return a.AddReplyLine(rect, n); },
         [&](const Annotation& a, const std::wstring& n) { return a.AddReplyLine(RectAltUS(0, 0, 0, 0), n); }},
        {"/Line",
         [&](const Annotation& a, const std::wstring& n) { return a.AddReplyLine(Line::SegmentUS(10, 10, 60, 40), n); },
         [&](const Annotation& a, const std::wstring& n) { return a.AddReplyLine(Line::SegmentUS(5, 5, 5, 5), n); }},
        {"/Polygon", [&](const Annotation& a, const std::wstring& n) { return a.AddReplyPolygon(rect, n); },
         [&](const Annotation& a, const std::wstring& n) { return a.AddReplyPolygon(RectAltUS(0, 0, 0, 0), n); }},
        {"/Polygon", [&](const Annotation& a, const std::wstring& n) { return a.AddReplyPolygon(vertices, n); },
         [&](const Annotation& a, const std::wstring& n) { return a.AddReplyPolygon(std::vector<PointUS>(), n); }},
        {"/PolyLine", [&](const Annotation& a, const std::wstring& n) { return a.AddReplyPolyLine(rect, n); },
         [&](const Annotation& a, const std::wstring& n) { return a.AddReplyPolyLine(RectAltUS(0, 0, 0, 0), n); }},
        {"/PolyLine", [&](const Annotation& a, const std::wstring& n) { return a.AddReplyPolyLine(vertices, n); },
         [&](const Annotation& a, const std::wstring& n) { return a.AddReplyPolyLine(std::vector<PointUS>(), n); }},
        {"/Highlight", [&](const Annotation& a, const std::wstring& n) { return a.AddReplyHighlight(quads, n); },
         [&](const Annotation& a, const std::wstring& n) {
             // No area at all to mark.
             return a.AddReplyHighlight(std::vector<std::array<PointUS, 4>>(), n);
         }},
        {"/Stamp",
         [&](const Annotation& a, const std::wstring& n) {
             return a.AddReplyStamp(rect, COS::NameConvert(std::string("Draft")), n);
         },
         [&](const Annotation& a, const std::wstring& n) {
             // Well formed as a name, but no stamp the kind knows.
             return a.AddReplyStamp(rect, COS::NameConvert(std::string("NoSuchStamp")), n);
         }},
        {"/Ink",
         [&](const Annotation& a, const std::wstring& n) {
             // A single stroke of three points; the refused call passes no strokes.
             return a.AddReplyInk({{PointUS(10, 10), PointUS(20, 30), PointUS(40, 15)}}, n);
         },
         [&](const Annotation& a, const std::wstring& n) { return a.AddReplyInk({}, n); }},
        {"/Text", [&](const Annotation& a, const std::wstring& n) { return a.AddReplyStickyNote(rect, n); },
         [&](const Annotation& a, const std::wstring& n) {
             // NaN is used because it can be no valid coordinate, whatever size the kind accepts.
             return a.AddReplyStickyNote(RectAltUS(0, 0, std::nan(""), 1), n);
         }},
        {"/Square", [&](const Annotation& a, const std::wstring& n) { return a.AddReplySquare(rect, n); },
         [&](const Annotation& a, const std::wstring& n) {
             return a.AddReplySquare(RectAltUS(0, 0, std::nan(""), 1), n);
         }},
        {"/Sound", [&](const Annotation& a, const std::wstring& n) { return a.AddReplySound(rect, n); },
         [&](const Annotation& a, const std::wstring& n) {
             return a.AddReplySound(RectAltUS(0, 0, std::nan(""), 1), n);
         }},
        {"/Underline", [&](const Annotation& a, const std::wstring& n) { return a.AddReplyUnderline(quads, n); },
         [&](const Annotation& a, const std::wstring& n) {
             return a.AddReplyUnderline(std::vector<std::array<PointUS, 4>>(), n);
         }},
        {"/Squiggly", [&](const Annotation& a, const std::wstring& n) { return a.AddReplySquiggly(quads, n); },
         [&](const Annotation& a, const std::wstring& n) {
             return a.AddReplySquiggly(std::vector<std::array<PointUS, 4>>(), n);
         }},
        {"/StrikeOut", [&](const Annotation& a, const std::wstring& n) { return a.AddReplyStrikeOut(quads, n); },
         [&](const Annotation& a, const std::wstring& n) {
             return a.AddReplyStrikeOut(std::vector<std::array<PointUS, 4>>(), n);
         }},
    };

    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    // The name is set in the file, so the clash is with an annotation that was there before the
    // test made any.
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 20 20] /NM (taken) >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /IRT 4 0 R /StateModel (Review) /State (None) >>");
    const Core::Ptr core = CoreOf(pdf);
    const Annotation::Ptr target = Annot(core, 4);
    const Annotation::Ptr state = Annot(core, 5);
    // Object numbers in row order, kept for the check of the saved file.
    std::vector<COS::ObjNo> made;
    std::size_t index = 0;
    for (const Row& row : rows) {
        // Each row needs a fresh name, reply0 up to reply14, because the page refuses one already
        // in use.
        const std::wstring name = L"reply" + std::to_wstring(index++);
        const Annotation::Ptr reply = row.make(*target, name);
        ASSERT_TRUE(reply) << row.subtype;
        EXPECT_TRUE(reply->IsReply()) << row.subtype;
        EXPECT_EQ(reply->GetName(), name);
        const auto replies = target->GetReplies();
        ASSERT_FALSE(replies.empty());
        // The factory appends to /Annots and the replies follow that order, so the newest is last.
        EXPECT_TRUE(*replies.back() == *reply) << row.subtype;
        made.push_back(AnnotsOf(core).back());

        // Taken after the good creation, then compared once after all three failures, so one entry
        // left behind by any of them would show.
        const std::vector<COS::ObjNo> before = AnnotsOf(core);
        EXPECT_EQ(FailureCode([&] { row.make(*target, L"taken"); }), CodeOf(ERR_WRONG_PARAM)) << row.subtype;
        EXPECT_FALSE(FailureCode([&] { row.refused(*target, L"refused"); }).empty()) << row.subtype;
        // The name is free and the arguments are good, so the state reply as target is the one
        // reason to refuse.
        EXPECT_EQ(FailureCode([&] { row.make(*state, L"state"); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION))
            << row.subtype;
        EXPECT_EQ(AnnotsOf(core), before) << row.subtype;
    }
    // One reply per row, 15 in all: none of the refused calls left a link, and the state reply is
    // not counted.
    EXPECT_EQ(target->GetReplies().size(), std::size(rows));

    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "kinds.pdf"));
    for (std::size_t i = 0; i < made.size(); ++i) {
        // New objects have generation 0, so the number alone is enough to find them.
        const COS::Testing::Json& reply = objects.at(COS::ObjID(made[i], 0));
        EXPECT_EQ(reply.Get("/Subtype")->text, rows[i].subtype) << i;
        EXPECT_EQ(reply.Get("/IRT")->text, "4 0 R") << i;
        EXPECT_EQ(reply.Get("/RT"), nullptr) << "R is the default";
        // Made through the page's factory, which names the page.
        ASSERT_NE(reply.Get("/P"), nullptr) << rows[i].subtype;
        EXPECT_EQ(reply.Get("/P")->text, "3 0 R") << rows[i].subtype;
    }
}

// A reply written directly in the page's /Annots keeps its link when the
// file is saved: the array that holds it is saved with the change.
TEST_F(AnnotationRepliesTest, ADirectReplyIsSavedWithItsLink)
{
    PdfBuilder pdf;
    // The second entry is a dictionary written inside the array, so it has no object number and
    // cannot be saved on its own.
    AddPage(pdf, "4 0 R << /Type /Annot /Subtype /Text /Rect [0 0 5 5] /NM (direct) >>");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 20 20] >>");
    const Core::Ptr core = CoreOf(pdf);
    const auto annots = PageOf(core)->annotations;
    ASSERT_EQ(annots->size(), 2u);
    // The items are pairs, and second holds the annotation's handle.
    const ADP::Dictionary_AnnotationPtr direct = (*annots)[1].second;
    // Guards the test itself: were the entry indirect, it would be saved as its own object and the
    // case would prove nothing.
    ASSERT_FALSE(direct.IsIndirect());
    // AddReply finds the page that lists this dictionary and has the change saved through it.
    Annot(core, 4)->AddReply(direct);
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "direct.pdf"));
    // Read from page object 3, because the reply can be reached through its array alone.
    const COS::Testing::Json* listed = objects.at(COS::ObjID(3, 0)).Get("/Annots");
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(listed->items.size(), 2u);
    // The entry must still be a dictionary inside the array, now with the link in it; had the page
    // not been saved again, the file would hold the old array without /IRT.
    ASSERT_NE(listed->items[1].Get("/IRT"), nullptr);
    EXPECT_EQ(listed->items[1].Get("/IRT")->text, "4 0 R");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
