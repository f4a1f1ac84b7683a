// The page-tree walks: pages in order with the attributes they inherit,
// and trees whose links loop or nest without end.
#include "Folvex/ADP/Document/PageTree.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/ADP/Stub.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

// Trees are built from objects in memory instead of files. Reserve gives an object whose number
// can be named by Ref before Write fills it, which trees need where a node and its parent or kid
// name each other; Put does both at once when nothing has to refer forward.
class PageTreeTest : public Testing::StructureTest
{
protected:
    // The pages below root as the walk gives them, with their geometry.
    struct Visited
    {
        COS::ObjID id;
        PageGeometry geometry;
        // The default ObjID stands for a page with no resources in effect.
        COS::ObjID resources;
    };
    // Visits the whole tree. A failing walk throws out of here, so the pages gathered up to then
    // are lost and callers see only the error.
    std::vector<Visited> Walk(const COS::ObjectPtr& root)
    {
        std::vector<Visited> pages;
        ForEachPage(Dictionary_PageTreeNode::Create(*document, root, false),
                    [&](const Dictionary_PagePtr& page, const InheritedPageAttributes& attributes) {
                        pages.push_back({page.GetObjID(), GetPageGeometry(attributes),
                                     attributes.resources.IsEmpty() ? COS::ObjID() : attributes.resources.GetObjID()});
                        return true;
                    });
        return pages;
    }
    // Raw arrays would be compared by address; vectors compare by element and print their numbers
    // on failure. The parameter type accepts arrays of exactly four.
    static std::vector<double> Box(const double (&box)[4]) { return std::vector<double>(box, box + 4); }
};

TEST_F(PageTreeTest, PagesComeInOrderWithTheAttributesTheyInherit)
{
    // The root lists left (pages 0 and 1), page 2, the number 9 and right (page 3). The 9 is
    // neither a node nor a page and must be passed over, leaving four pages.
    const COS::ObjectPtr root = Reserve();
    const COS::ObjectPtr left = Reserve();
    const COS::ObjectPtr right = Reserve();
    const COS::ObjectPtr resources = Put("<< /ProcSet [/PDF] >>");
    const COS::ObjectPtr ownResources = Put("<< /ProcSet [/Text] >>");
    std::vector<COS::ObjectPtr> pages;
    for (int i = 0; i < 4; ++i)
        pages.push_back(Reserve());
    // The count is far off: nothing relies on it.
    Write(root, "<< /Type /Pages /Kids [" + Ref(left) + " " + Ref(pages[2]) + " 9 " + Ref(right) +
                    "] /Count 1000000000 /MediaBox [0 0 300 400] /Resources " + Ref(resources) + " /Rotate 90 >>");
    // Gives pages 0 and 1 a crop box and a rotation that wins over the root's 90.
    Write(left, "<< /Type /Pages /Parent " + Ref(root) + " /Kids [" + Ref(pages[0]) + " " + Ref(pages[1]) +
                    "] /Count 2 /CropBox [10 10 350 200] /Rotate -180 >>");
    // Has no attribute of its own, so page 3 must get the root's through a level that offers
    // nothing.
    Write(right, "<< /Type /Pages /Parent " + Ref(root) + " /Kids [" + Ref(pages[3]) + "] /Count 1 >>");
    // With this larger media box the crop box 10 10 350 200 fits as it is; page 1 has the root's
    // width of 300, so there its right edge is cut from 350 to 300.
    Write(pages[0], "<< /Type /Page /Parent " + Ref(left) + " /MediaBox [0 0 500 600] >>");
    Write(pages[1], "<< /Type /Page /Parent " + Ref(left) + " >>");
    Write(pages[2], "<< /Type /Page /Parent " + Ref(root) + " /Rotate 270 /Resources " + Ref(ownResources) + " >>");
    // Reaches outside the media box at the lower left, so -5 -5 becomes 0 0.
    Write(pages[3], "<< /Type /Page /Parent " + Ref(right) + " /CropBox [-5 -5 100 100] >>");

    const std::vector<Visited> walked = Walk(root);
    // The loop below indexes the expected values by walked page, so a wrong count has to stop the
    // test here.
    ASSERT_EQ(walked.size(), 4u);
    const std::vector<std::vector<double>> media = {{0, 0, 500, 600}, {0, 0, 300, 400}, {0, 0, 300, 400},
                                                    {0, 0, 300, 400}};
    // Crop boxes are clipped to the media box in effect.
    const std::vector<std::vector<double>> crop = {{10, 10, 350, 200}, {10, 10, 300, 200}, {0, 0, 300, 400},
                                                   {0, 0, 100, 100}};
    // The -180 from left shows as 180 for two pages, page 2 has its own 270, and page 3 takes the
    // root's 90.
    const std::vector<int> rotation = {180, 180, 270, 90};
    const std::vector<COS::ObjID> resourceIds = {resources->objID, resources->objID, ownResources->objID,
                                                 resources->objID};
    const std::vector<std::size_t> order = {0, 1, 2, 3};
    for (std::size_t i = 0; i < walked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(walked[i].id, pages[order[i]]->objID);
        EXPECT_EQ(Box(walked[i].geometry.mediaBox), media[i]);
        EXPECT_EQ(Box(walked[i].geometry.cropBox), crop[i]);
        EXPECT_EQ(walked[i].geometry.rotation, rotation[i]);
        EXPECT_EQ(walked[i].resources, resourceIds[i]);
        // Up the /Parent chain each page finds the same.
        const Dictionary_PagePtr page = Dictionary_Page::Create(*document, pages[i], false);
        const PageGeometry up = GetPageGeometry(GetInheritedAttributes(page));
        EXPECT_EQ(Box(up.mediaBox), media[i]);
        EXPECT_EQ(Box(up.cropBox), crop[i]);
        EXPECT_EQ(up.rotation, rotation[i]);
        EXPECT_EQ(GetInheritedElement_Resource(page).GetObjID(), resourceIds[i]);
        // The single getters hand out the entry as the file has it, here -180; only
        // GetPageGeometry turns it into 180.
        EXPECT_EQ(GetInheritedElement_Rotate(page)->value, i < 2 ? -180 : i == 2 ? 270 : 90);
        EXPECT_FALSE(GetInheritedElement_MediaBox(page).IsEmpty());
        // Only page 2 has no crop box on its way up: it hangs directly below the root, which has
        // none. The getter answers with an empty handle and does not fall back to the media box.
        EXPECT_EQ(GetInheritedElement_CropBox(page).IsEmpty(), i == 2);
    }
    // A visit that answers false ends the walk.
    std::size_t seen = 0;
    // The first visit makes seen 1 and goes on, the second makes it 2 and answers false. The page
    // that ended the walk counts as visited, hence 2.
    EXPECT_EQ(ForEachPage(Dictionary_PageTreeNode::Create(*document, root, false),
                          [&](const Dictionary_PagePtr&, const InheritedPageAttributes&) { return ++seen < 2; }),
              2u);
    // The visit is an empty function, which would throw if called, so an empty root must return
    // before using it.
    EXPECT_EQ(ForEachPage(Dictionary_PageTreeNodePtr(), nullptr), 0u);
}

TEST_F(PageTreeTest, APageWithNothingInheritedHasLetterSizeAndNoRotation)
{
    // Without a /Parent the walk up ends at the page itself, and the defaults come from
    // GetPageGeometry, not from the attributes, which stay empty.
    const COS::ObjectPtr page = Put("<< /Type /Page >>");
    const InheritedPageAttributes attributes = GetInheritedAttributes(Dictionary_Page::Create(*document, page, false));
    EXPECT_TRUE(attributes.resources.IsEmpty() && attributes.mediaBox.IsEmpty());
    const PageGeometry geometry = GetPageGeometry(attributes);
    EXPECT_EQ(Box(geometry.mediaBox), (std::vector<double>{0, 0, 612, 792}));
    EXPECT_EQ(Box(geometry.cropBox), (std::vector<double>{0, 0, 612, 792}));
    EXPECT_EQ(geometry.rotation, 0);
    EXPECT_TRUE(GetInheritedAttributes(Dictionary_PagePtr()).mediaBox.IsEmpty());

    // A box whose object is damaged counts as absent.
    InheritedPageAttributes damaged;
    // Three numbers do not make a rectangle, and the crop box's object does not exist. The media
    // box falls back to US Letter first, and the crop box then to that.
    damaged.mediaBox = Rectangle::Create(*document, Put("[0 0 100]"), false);
    damaged.cropBox = Rectangle::Create(*document, Missing(), false);
    EXPECT_EQ(Box(GetPageGeometry(damaged).cropBox), (std::vector<double>{0, 0, 612, 792}));
}

TEST_F(PageTreeTest, KidsThatLoopOrAreSharedFailTheWalk)
{
    struct Case
    {
        const char* name;
        std::function<COS::ObjectPtr()> make; // the root
    };
    // Each tree is built when its turn comes, not when the table is. The cases cover three rules:
    // an object met twice, whether through a loop or plain sharing, the bound on depth, and the
    // class a kid was loaded as.
    const std::vector<Case> cases = {
        {"a node that is its own kid",
         [&] {
             const COS::ObjectPtr root = Reserve();
             Write(root, "<< /Type /Pages /Kids [" + Ref(root) + "] /Count 1 >>");
             return root;
         }},
        {"a kid whose kid is the root",
         [&] {
             const COS::ObjectPtr root = Reserve();
             const COS::ObjectPtr node = Reserve();
             // The page comes first in /Kids, so the walk has already visited it when the second
             // kid leads back to the root.
             Write(root, "<< /Type /Pages /Kids [" + Ref(Put("<< /Type /Page >>")) + " " + Ref(node) + "] /Count 2 >>");
             Write(node, "<< /Type /Pages /Parent " + Ref(root) + " /Kids [" + Ref(root) + "] /Count 1 >>");
             return root;
         }},
        {"a node listed by two parents",
         [&] {
             // There is no loop here, and a walk without the set of met objects would finish and
             // report the page twice.
             const COS::ObjectPtr shared = Put("<< /Type /Pages /Kids [" + Ref(Put("<< /Type /Page >>")) + "] /Count 1 >>");
             return Put("<< /Type /Pages /Kids [" + Ref(shared) + " " + Ref(shared) + "] /Count 2 >>");
         }},
        {"a page listed twice",
         [&] {
             const std::string page = Ref(Put("<< /Type /Page >>"));
             return Put("<< /Type /Pages /Kids [" + page + " " + page + "] /Count 2 >>");
         }},
        {"nodes nested without end",
         [&] {
             COS::ObjectPtr node = Put("<< /Type /Pages /Kids [" + Ref(Put("<< /Type /Page >>")) + "] /Count 1 >>");
             // Wraps the innermost node 514 times, which puts it 514 levels below the root, beyond
             // the 512 allowed. All nodes differ, so only the bound on the depth can stop this
             // walk.
             for (std::size_t i = 0; i <= MaxPageTreeDepth + 1; ++i)
                 node = Put("<< /Type /Pages /Kids [" + Ref(node) + "] /Count 1 >>");
             return node;
         }},
        {"a kid loaded as another class",
         [&] {
             const COS::ObjectPtr page = Put("<< /Type /Page >>");
             // Loads the page through the stub class before the walk asks for the same object as a
             // page.
             EXPECT_TRUE(StubPtr(document->GetObjectPtr(page))->object);
             return Put("<< /Type /Pages /Kids [" + Ref(page) + "] /Count 1 >>");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built outside ExpectErrors, so an error while making the tree is not mistaken for the
        // one expected from the walk.
        const COS::ObjectPtr root = c.make();
        EXPECT_EQ(Code(ExpectErrors([&] { Walk(root); })), CodeText(ERR_PDF_STRUCTURE));
    }
}

TEST_F(PageTreeTest, ParentsThatLoopFailTheWalkUp)
{
    struct Case
    {
        const char* name;
        std::function<COS::ObjectPtr()> make; // the page
    };
    const std::vector<Case> cases = {
        {"two nodes that are each other's parent",
         [&] {
             // The chain runs from the page to a, to b and back to a, where it must stop.
             const COS::ObjectPtr a = Reserve();
             const COS::ObjectPtr b = Reserve();
             const COS::ObjectPtr page = Put("<< /Type /Page /Parent " + Ref(a) + " >>");
             Write(a, "<< /Type /Pages /Parent " + Ref(b) + " /Kids [" + Ref(page) + "] /Count 1 >>");
             Write(b, "<< /Type /Pages /Parent " + Ref(a) + " /Kids [" + Ref(a) + "] /Count 1 >>");
             return page;
         }},
        {"a node that is its own parent",
         [&] {
             const COS::ObjectPtr a = Reserve();
             const COS::ObjectPtr page = Put("<< /Type /Page /Parent " + Ref(a) + " >>");
             Write(a, "<< /Type /Pages /Parent " + Ref(a) + " /Kids [" + Ref(page) + "] /Count 1 >>");
             return page;
         }},
        {"a page that is its own parent",
         [&] {
             // The walk asks for this object as a node though it is already in use as a page.
             // Whether it is refused as met twice or as the wrong class, the error code is the
             // same.
             const COS::ObjectPtr page = Reserve();
             Write(page, "<< /Type /Page /Parent " + Ref(page) + " >>");
             return page;
         }},
        {"parents without end",
         [&] {
             COS::ObjectPtr node = Put("<< /Type /Pages /Kids [] /Count 0 >>");
             // Built from the top down, each new node naming the one before as its parent, so
             // nothing has to be reserved. With the first node that makes 515 above the page, more
             // than the 512 allowed. The /Kids stay empty because the walk up goes by /Parent.
             for (std::size_t i = 0; i <= MaxPageTreeDepth + 1; ++i)
                 node = Put("<< /Type /Pages /Parent " + Ref(node) + " /Kids [] /Count 0 >>");
             return Put("<< /Type /Page /Parent " + Ref(node) + " >>");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Dictionary_PagePtr page = Dictionary_Page::Create(*document, c.make(), false);
        EXPECT_EQ(Code(ExpectErrors([&] { GetInheritedAttributes(page); })), CodeText(ERR_PDF_STRUCTURE));
        // None of these trees holds a media box, so the single getter cannot stop early and must
        // run into the same limit. It uses the same page handle after a failed walk, and has to
        // fail again.
        EXPECT_EQ(Code(ExpectErrors([&] { GetInheritedElement_MediaBox(page); })), CodeText(ERR_PDF_STRUCTURE));
    }
    // Found before the loop: the walk stops there.
    const COS::ObjectPtr a = Reserve();
    // The page has no media box but its parent a does, so the getter returns before it follows a's
    // /Parent back to a.
    const COS::ObjectPtr page = Put("<< /Type /Page /Parent " + Ref(a) + " >>");
    Write(a, "<< /Type /Pages /Parent " + Ref(a) + " /Kids [" + Ref(page) + "] /Count 1 /MediaBox [0 0 1 1] >>");
    EXPECT_FALSE(GetInheritedElement_MediaBox(Dictionary_Page::Create(*document, page, false)).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
