// Reads kept for a page's first load: only whole reads are kept, a load
// takes one once, and a read goes when what it read may no longer stand.
#include "Folvex/ADP/KeptReads.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;

class KeptReadsTest : public Testing::StructureTest
{
};

TEST_F(KeptReadsTest, OnlyAReadWithoutStringsOrStreamsIsWhole)
{
    const struct
    {
        const char* text;
        bool whole;
    } cases[] = {
        {"<< /Type /Page /MediaBox [0 0 595 842] /Resources << /Font 7 0 R /ProcSet [/PDF /Text] >> >>", true},
        {"[1 2.5 /Name null true [[]]]", true},
        {"<< /Type /Page /Title (a skeleton holds it empty) >>", false},
        {"<< /Kids [1 0 R [<414243>]] >>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeptReads::IsWhole(*Parse(c.text)), c.whole) << c.text;
}

TEST_F(KeptReadsTest, ThePagesANodeListsLoadFromItsReadUntilTheObjectsChange)
{
    const COS::ObjectPtr root = Reserve();
    const COS::ObjectPtr resources = Put("<< /ProcSet [/PDF] >>");
    const COS::ObjectPtr whole = Reserve(), titled = Reserve(), later = Reserve();
    const std::string wholeText =
        "<< /Type /Page /Parent " + Ref(root) + " /MediaBox [0 0 10 20] /Resources " + Ref(resources) + " >>";
    Write(root, "<< /Type /Pages /Kids [" + Ref(whole) + " " + Ref(titled) + " " + Ref(later) + "] /Count 3 >>");
    Write(whole, wholeText);
    Write(titled, "<< /Type /Page /Parent " + Ref(root) + " /Title (x) >>");
    Write(later, "<< /Type /Page /Parent " + Ref(root) + " /Resources " + Ref(resources) + " >>");

    const Dictionary_PageTreeNodePtr node = Dictionary_PageTreeNode::Create(*document, root, false);
    ASSERT_EQ(node->kids.size(), 3u);
    // The whole read is given out once; a read with a string is not kept.
    const COS::ObjectPtr kept = KeptReads::Take(*document, whole->objID);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->IsEqual(*Parse(wholeText)));
    EXPECT_FALSE(KeptReads::Take(*document, whole->objID));
    EXPECT_FALSE(KeptReads::Take(*document, titled->objID));

    // An object deleted: a reference to it now reads as null, which the
    // kept read of the last page does not know; the page reads the file.
    document->DeleteObject(Dictionary_Resource::Create(*document, resources, false));
    EXPECT_FALSE(KeptReads::Take(*document, later->objID));
    EXPECT_TRUE(node->kids[2].second->resources.IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
