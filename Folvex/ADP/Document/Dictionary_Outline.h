// The outline dictionary (the catalog's /Outlines) and every outline item
// below it: one class for both, the root leaving the item entries empty.
//
// Reading an item reads none of its neighbours: the links (/First, /Last,
// /Parent, /Prev, /Next) given by reference are bound unread, so reading
// never follows a cycle. /Count is kept as read and never checked against
// the tree, nor used to size anything. The walks below follow the links,
// loading items as they go; they keep the items they entered and a bound
// on depth, and fail with ERR_PDF_STRUCTURE where a file's links meet
// themselves, instead of looping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Actions/Destination.h"
#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Outline;
typedef Memory::SwapablePtr<Dictionary_Outline> Dictionary_OutlinePtr;

class Dictionary_Outline : public TypedDictionary<Dictionary_Outline>
{
public:
    // No entries: every handle empty, no colour, flags 0.
    Dictionary_Outline();
    // A null object is ERR_WRONG_PARAM, anything but a dictionary
    // ERR_PDF_SYNTAX, and so is a /C that is not an array of numbers. Any
    // other entry of a kind its member does not take, and a /Count beyond
    // 64 bits, leaves the member at its default (the entry is kept and
    // written back). Linked items given
    // directly are read at once, nested to at most MaxContainerDepth.
    Dictionary_Outline(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Outline() override;

    static const FieldTable<Dictionary_Outline>& Fields();

    // Calls visit(kid) for each kid of item in order: /First, then along
    // /Next; visit returns false to stop.
    template <class Visit>
    static void ForEachKid(const Dictionary_OutlinePtr& item, Visit visit)
    {
        FollowChain(item, &Dictionary_Outline::first, &Dictionary_Outline::next, visit);
    }

    // The same from the last kid backwards: /Last, then along /Prev.
    template <class Visit>
    static void ForEachKidBackwards(const Dictionary_OutlinePtr& item, Visit visit)
    {
        FollowChain(item, &Dictionary_Outline::last, &Dictionary_Outline::prev, visit);
    }

    // Calls visit(ancestor) for the parent of item, its parent and so on up
    // the /Parent chain; visit returns false to stop. A chain longer
    // than MaxTreeDepth is ERR_PDF_STRUCTURE.
    template <class Visit>
    static void ForEachAncestor(const Dictionary_OutlinePtr& item, Visit visit)
    {
        TreeNodes::VisitedNodes visited;
        visited.Enter(item, 0);
        Dictionary_OutlinePtr current = TreeNodes::Load(item).parent;
        for (std::size_t depth = 1; !current.IsEmpty(); ++depth) {
            visited.Enter(current, depth);
            Dictionary_OutlinePtr above = TreeNodes::Load(current).parent;
            if (!visit(current))
                return;
            current = above;
        }
    }

    // Calls visit(item, depth) for every item below root in reading order:
    // an item, then its kids' subtrees, then its next sibling; the kids of
    // root have depth 1. visit returns false to stop. An item's links are
    // read before it is visited.
    template <class Visit>
    static void ForEachDescendant(const Dictionary_OutlinePtr& root, Visit visit)
    {
        if (root.IsEmpty())
            return;
        struct Frame
        {
            Dictionary_OutlinePtr next;
            std::size_t depth;
        };
        TreeNodes::VisitedNodes visited;
        visited.Enter(root, 0);
        std::vector<Frame> stack{Frame{TreeNodes::Load(root).first, 1}};
        while (!stack.empty()) {
            if (stack.back().next.IsEmpty()) {
                stack.pop_back();
                continue;
            }
            const Dictionary_OutlinePtr item = stack.back().next;
            const std::size_t depth = stack.back().depth;
            visited.Enter(item, depth);
            const Dictionary_Outline& loaded = TreeNodes::Load(item);
            stack.back().next = loaded.next;
            const Dictionary_OutlinePtr kid = loaded.first;
            if (!visit(item, depth))
                return;
            if (!kid.IsEmpty())
                stack.push_back(Frame{kid, depth + 1});
        }
    }

    AssignedValue<NamePtr> type;                    // Type, any name, kept as read
    AssignedValue<Dictionary_OutlinePtr> first;     // First
    AssignedValue<Dictionary_OutlinePtr> last;      // Last
    AssignedValue<IntegerPtr> count; // Count, as read
    AssignedValue<TextStringPtr> title;             // Title
    AssignedValue<Dictionary_OutlinePtr> parent;    // Parent
    AssignedValue<Dictionary_OutlinePtr> prev;      // Prev
    AssignedValue<Dictionary_OutlinePtr> next;      // Next
    AssignedValue<DestinationPtr> destination;      // Dest: an explicit destination (an array)
    AssignedValue<NamePtr> destinationName;         // Dest: a named destination given as a name
    AssignedValue<ByteStringPtr> destinationString; // Dest: a named destination given as a string
    AssignedValue<Dictionary_ActionPtr> action;     // A
    AssignedValue<std::vector<double>> color;       // C, as many components as read
    AssignedValue<std::uint32_t> flags{0}; // F, bits kept as read

private:
    // One sibling chain below item, from its link `start` along `step`.
    template <class Visit>
    static void FollowChain(const Dictionary_OutlinePtr& item,
                            AssignedValue<Dictionary_OutlinePtr> Dictionary_Outline::*start,
                            AssignedValue<Dictionary_OutlinePtr> Dictionary_Outline::*step, Visit visit)
    {
        TreeNodes::VisitedNodes visited;
        visited.Enter(item, 0);
        Dictionary_OutlinePtr current = TreeNodes::Load(item).*start;
        while (!current.IsEmpty()) {
            visited.Enter(current, 0);
            Dictionary_OutlinePtr following = TreeNodes::Load(current).*step;
            if (!visit(current))
                return;
            current = following;
        }
    }

    static bool ReadCount(Dictionary_Outline& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteCount(const Dictionary_Outline& self, COS::Object& out);
    static bool ReadDestination(Dictionary_Outline& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteDestination(const Dictionary_Outline& self, COS::Object& out);
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
