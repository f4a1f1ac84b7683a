// Trees of hostile shape for the tests of the tree node classes (number and
// name trees): kids that form cycles, chains deeper than a walk follows,
// direct kids nested deeper than parsing allows, and a kid the document
// already holds as another class. Each node is given its own entries as
// PDF syntax, so the same shapes serve every kind of tree.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

class TreeNodeTest : public TypedTest
{
protected:
    // The roots of four trees whose walks meet a node twice: two nodes that
    // are each other's kid, a node that is its own kid, and a node that
    // lists one leaf twice. entries(n) gives node n its own entries.
    template <class Entries>
    std::vector<COS::ObjectPtr> RevisitingRoots(Entries entries)
    {
        const COS::ObjectPtr a = Reserve(), b = Reserve(), self = Reserve();
        Write(a, "<< /Kids [" + Ref(b) + "] " + entries(1) + " >>");
        Write(b, "<< /Kids [" + Ref(a) + "] " + entries(2) + " >>");
        Write(self, "<< /Kids [" + Ref(self) + "] " + entries(3) + " >>");
        const COS::ObjectPtr leaf = Put("<< " + entries(4) + " >>");
        const COS::ObjectPtr shared = Put("<< /Kids [" + Ref(leaf) + " " + Ref(leaf) + "] >>");
        return {a, b, self, shared};
    }

    // The top of a chain of nodes, each the only kid of the one above,
    // `levels` of them above the leaf; every node has the given limits.
    COS::ObjectPtr Chain(std::size_t levels, const std::string& leafEntries, const std::string& limits = std::string())
    {
        COS::ObjectPtr below = Put("<< " + leafEntries + " " + limits + " >>");
        for (std::size_t i = 0; i < levels; ++i)
            below = Put("<< /Kids [" + Ref(below) + "] " + limits + " >>");
        return below;
    }

    // A node with direct kids nested inside one another deeper than typed
    // containers may be parsed.
    static COS::ObjectPtr NestedKids()
    {
        COS::ObjectPtr nested = Parse("<< >>");
        for (std::size_t i = 0; i < MaxContainerDepth + 10; ++i) {
            COS::ObjectPtr outer = Parse("<< /Kids [] >>");
            outer->dictItems.Get("Kids")->arrayItems.PushBack(nested);
            nested = outer;
        }
        return nested;
    }

    // A node the document has loaded as a dictionary of text strings; its
    // entries must not be text strings, so the dictionary keeps them apart.
    COS::ObjectPtr LoadedAsAnotherClass(const std::string& entries)
    {
        const COS::ObjectPtr node = Put("<< " + entries + " >>");
        const Memory::SwapablePtr<Dictionary<TextStringPtr>> other =
            Dictionary<TextStringPtr>::Create(*document, node, false);
        EXPECT_EQ(other->keptEntries.Size(), 1u);
        return node;
    }
};

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
