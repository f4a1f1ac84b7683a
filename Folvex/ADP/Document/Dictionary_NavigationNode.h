// A navigation node of a presentation: one sub-page step of the list a
// page's /PresSteps starts, linked to its neighbours through /Next and
// /Prev, with the step's duration. Reading a node binds its neighbours
// without reading them; the actions of a node are kept as read.
#pragma once

#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_NavigationNode : public TypedDictionary<Dictionary_NavigationNode>
{
public:
    typedef Memory::SwapablePtr<Dictionary_NavigationNode> NodePtr;

    // Which neighbour a walk follows.
    enum class Link
    {
        Next,
        Prev
    };

    Dictionary_NavigationNode();
    // Any dictionary; /Type is held as read and never tested. A neighbour
    // given inline is read at once, within the bound on nested direct
    // objects (ERR_PDF_STRUCTURE beyond it).
    Dictionary_NavigationNode(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_NavigationNode() override;

    static const FieldTable<Dictionary_NavigationNode>& Fields();

    // The nodes from start along /Next (or /Prev), start first, loading
    // them as it goes; ends at a node without that neighbour. A node met
    // twice (a list that loops) is ERR_PDF_STRUCTURE with its number and
    // generation, and so is one loaded as another class; a node that cannot
    // be loaded passes its errors on. An empty start gives an empty list.
    static std::vector<NodePtr> FollowChain(const NodePtr& start, Link link);

    AssignedValue<NamePtr> type;       // Type
    AssignedValue<NodePtr> next;       // Next
    AssignedValue<NodePtr> prev;       // Prev
    AssignedValue<NumberPtr> duration; // Dur
};

typedef Memory::SwapablePtr<Dictionary_NavigationNode> Dictionary_NavigationNodePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
