/*
 * Binds the entries of a navigation node to its members through one field table, and walks lists
 * of such nodes. The constructor reads a single node; FollowChain then loads node after node,
 * taking each link from the node just loaded.
 */
#include "Folvex/ADP/Document/Dictionary_NavigationNode.h"

#include <typeinfo>
#include <unordered_set>

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_NavigationNode::Dictionary_NavigationNode() = default;

Dictionary_NavigationNode::Dictionary_NavigationNode(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Has to live across ReadFields: a neighbour given inline runs this constructor again, and the
    // guard bounds that nesting.
    ContainerDepthGuard depth;
    ReadFields(*this, document, object);
}

Dictionary_NavigationNode::~Dictionary_NavigationNode() = default;

const FieldTable<Dictionary_NavigationNode>& Dictionary_NavigationNode::Fields()
{
    using X = Dictionary_NavigationNode;
    static const FieldTable<X> table = {
        Field::Handle<&X::type>("Type"),
        Field::Handle<&X::next>("Next"),
        Field::Handle<&X::prev>("Prev"),
        Field::Handle<&X::duration>("Dur"),
    };
    return table;
}

std::vector<Dictionary_NavigationNode::NodePtr> Dictionary_NavigationNode::FollowChain(const NodePtr& start,
                                                                                     Link link)
{
    std::vector<NodePtr> chain;
    std::unordered_set<const Memory::SwapableRef*> met;
    for (NodePtr node = start; !node.IsEmpty();) {
        const COS::ObjID id = node.GetObjID();
        // Tested before loading, so a loop ends at the first repeat: for a, b, a the third insert
        // fails.
        if (!met.insert(node.GetRef()).second)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
        const Dictionary_NavigationNode* loaded = nullptr;
        // Only the cast failure is translated; errors from loading the node pass through.
        try {
            loaded = node.Get();
        } catch (const std::bad_cast&) {
            FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
        }
        // The chain keeps a handle to the node while its link is copied over node.
        chain.push_back(node);
        node = link == Link::Next ? loaded->next : loaded->prev;
    }
    return chain;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
