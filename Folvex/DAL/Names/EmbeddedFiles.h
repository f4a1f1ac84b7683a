// The attachments of a document: the /EmbeddedFiles name tree of the
// catalog's name dictionary, from byte-string names to file specification
// dictionaries.
//
// A key goes into the leaf whose range holds it; one that falls between or
// outside the ranges of the kids where the descent stops gets a one-entry
// leaf of its own there. The tree is never split or rebalanced: a tree
// created here is a leaf root that takes every entry. A new name dictionary
// and a new root are direct objects inside their holders; new leaves below
// the root are registered as indirect objects, since the kids of a name
// tree are references. A leaf below
// the root that loses its last entry is dropped from its parent, and so is a
// parent left without kids, and a dropped node that was an indirect object
// is deleted rather than left unreferenced in the file; the ranges
// (/Limits) of the nodes below the root are refreshed after every change.
// The root's own /Limits, which a file may carry, are never trusted: a
// removal ignores them, and a refresh corrects them.
//
// The walkers are templates over the key and node types; the entry points
// work on the catalog handle that the document core holds. The core's
// functions forward to them after testing the core pointer (empty:
// ERR_WRONG_PARAM):
//
//   NameTreeGetEmbeddedFileADP(core, name)  -> NameTreeGetEmbeddedFileADP(core->catalog, name)
//   NameTreeGetEmbeddedFilesADP(core, n, s) -> NameTreeGetEmbeddedFilesADP(core->catalog, n, s)
//   NameTreeAddEmbeddedFileADP(core, n, s)  -> NameTreeAddEmbeddedFileADP(core->document, core->catalog, n, s)
//   NameTreeRemoveEmbeddedFile(core, name)  -> NameTreeRemoveEmbeddedFile(core->document, core->catalog, name)
//   NameTreeRefreshEmbeddedFiles(core)      -> NameTreeRefreshEmbeddedFiles(core->catalog)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Document/Dictionary_Name.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Names/NameTrees3.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The node class of the /EmbeddedFiles name tree.
typedef ADP::Dictionary_NameTreeNode<ADP::Dictionary_FileSpecificationPtr> EmbeddedFilesNode;

// The innermost indirect object on the path from the catalog to the node a
// walk works on: the one to flag modified when that node changes. At most
// one field is set; copies share the handles.
template <class NodePtr>
struct TreeLastIndirectObject
{
    ADP::Dictionary_CatalogPtr catalog; // neither the name dictionary nor a node on the path is indirect
    ADP::Dictionary_NamePtr names;      // the name dictionary is indirect, no node on the path is
    NodePtr node;                       // the deepest indirect node on the path

    // Makes the node the holder when it is indirect.
    void Enter(const NodePtr& entered)
    {
        if (entered.IsEmpty() || !entered.IsIndirect())
            return;
        catalog = ADP::Dictionary_CatalogPtr();
        names = ADP::Dictionary_NamePtr();
        node = entered;
    }

    // Flags the held object (the first field set) when it is indirect.
    void SetNew() const
    {
        if (!catalog.IsEmpty())
            MarkModified(catalog);
        else if (!names.IsEmpty())
            MarkModified(names);
        else
            MarkModified(node);
    }
};

namespace EmbeddedFilesDetail {

// The guard of one walk: the nodes entered and the depth below the start.
struct Guard
{
    ADP::TreeNodes::VisitedNodes visited;
    std::size_t depth = 0;
};

// Enters node under guard for one level of a recursive walk.
class Level
{
public:
    Level(Guard& guard, const ADP::Memory::SwapablePtrBase& node) : guard(guard)
    {
        guard.visited.Enter(node, guard.depth);
        ++guard.depth;
    }
    ~Level() { --guard.depth; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

private:
    Guard& guard;
};

// The limits of a kid met on a descent: exactly two, else
// ERR_PDF_OBJECT_DAMAGED.
template <class Node>
const std::vector<std::string>& KidLimits(const typename Node::Ptr& kid)
{
    const Node& loaded = ADP::TreeNodes::Load(kid);
    if (loaded.limits.size() != 2)
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    return loaded.limits;
}

template <class Key, class Node>
typename Node::Value Get(const Key& key, const typename Node::Ptr& node, Guard& guard)
{
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Level level(guard, node);
    const Node& loaded = ADP::TreeNodes::Load(node);
    const ADP::Memory::AutoLockPtr pin(node);
    if (loaded.kids.empty()) {
        for (const typename Node::Item& item : loaded.items)
            if (item.key == key)
                return item.value;
        return typename Node::Value();
    }
    for (const typename Node::Ptr& kid : loaded.kids) {
        const std::vector<std::string>& limits = KidLimits<Node>(kid);
        if (key < limits[0] || limits[1] < key)
            continue;
        return Get<Key, Node>(key, kid, guard);
    }
    return typename Node::Value();
}

template <class Key, class Node>
void Gather(std::vector<Key>& keys, std::vector<typename Node::Value>& values, const typename Node::Ptr& node,
            Guard& guard)
{
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Level level(guard, node);
    const Node& loaded = ADP::TreeNodes::Load(node);
    const ADP::Memory::AutoLockPtr pin(node);
    if (!loaded.kids.empty()) {
        for (const typename Node::Ptr& kid : loaded.kids)
            Gather<Key, Node>(keys, values, kid, guard);
        return;
    }
    for (const typename Node::Item& item : loaded.items) {
        if (item.value.IsEmpty())
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED, item.key);
        keys.push_back(item.key);
        values.push_back(item.value);
    }
}

// The range a node holds, from its entries or its kids' limits; false
// when it holds nothing to take one from.
template <class Node>
bool RangeOf(const Node& node, std::string& low, std::string& high);

// Sets the limits of a node below the root (or of a root that carries
// some) to the range it holds, flagging the holder only when they change.
template <class Node>
void FitLimits(Node& loaded, const TreeLastIndirectObject<typename Node::Ptr>& holder, bool isRoot)
{
    if (isRoot && loaded.limits.empty())
        return;
    std::string low, high;
    if (!RangeOf(loaded, low, high))
        return;
    if (loaded.limits.size() == 2 && loaded.limits[0] == low && loaded.limits[1] == high)
        return;
    holder.SetNew();
    loaded.limits = {low, high};
}

// A new leaf holding (key, value) alone, its limits the key twice. With a
// document it is registered there: a kid of a name tree is a reference.
template <class Key, class Node>
typename Node::Ptr OneEntryLeaf(const Key& key, const typename Node::Value& value, ADP::Document* document)
{
    typename Node::Ptr leaf(new Node());
    typename Node::Item item;
    item.key = key;
    item.value = value;
    leaf->items.push_back(item);
    leaf->limits = {key, key};
    if (document != nullptr)
        document->AddNewObject(leaf);
    return leaf;
}

// Inserts below node. The tree is never split: a key goes into the leaf
// whose range holds it, and a key between or outside the ranges of the kids
// of the node where the descent stops gets a one-entry leaf of its own at
// that level, which widens that node's limits (not the root's) when it
// comes first or last.
template <class Key, class Node>
void Add(const Key& key, TreeLastIndirectObject<typename Node::Ptr>& holder, const typename Node::Ptr& node,
         const typename Node::Value& value, bool isRoot, ADP::Document* document, Guard& guard)
{
    if (node.IsEmpty() || value.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Level level(guard, node);
    Node& loaded = const_cast<Node&>(ADP::TreeNodes::Load(node));
    const ADP::Memory::AutoLockPtr pin(node);
    holder.Enter(node);
    if (loaded.kids.empty()) {
        holder.SetNew();
        for (const typename Node::Item& item : loaded.items)
            if (item.key == key)
                FOLVEX_THROW(ERR_OBJECT_ALREADY_EXISTS);
        std::size_t at = 0;
        while (at < loaded.items.size() && !(key < loaded.items[at].key))
            ++at;
        typename Node::Item item;
        item.key = key;
        item.value = value;
        loaded.items.insert(loaded.items.begin() + static_cast<std::ptrdiff_t>(at), item);
        return;
    }
    std::size_t at = 0;
    for (; at < loaded.kids.size(); ++at) {
        const std::vector<std::string>& limits = KidLimits<Node>(loaded.kids[at]);
        if (key < limits[0])
            break;
        if (!(limits[1] < key)) {
            TreeLastIndirectObject<typename Node::Ptr> kidHolder = holder;
            Add<Key, Node>(key, kidHolder, loaded.kids[at], value, false, document, guard);
            return;
        }
    }
    const typename Node::Ptr leaf = OneEntryLeaf<Key, Node>(key, value, document);
    holder.SetNew();
    loaded.kids.insert(loaded.kids.begin() + static_cast<std::ptrdiff_t>(at), leaf);
    if (isRoot)
        return;
    if (loaded.limits.size() != 2)
        loaded.limits = {key, key};
    if (at == 0)
        loaded.limits[0] = key;
    if (at + 1 == loaded.kids.size())
        loaded.limits[1] = key;
}

// Whether a node holds nothing at all: no kids and no entries.
template <class Node>
bool IsBare(const Node& node)
{
    return node.kids.empty() && node.items.empty();
}

template <class Key, class Node>
bool Remove(const Key& key, TreeLastIndirectObject<typename Node::Ptr>& holder, const typename Node::Ptr& node,
            bool isRoot, ADP::Document* document, Guard& guard)
{
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Level level(guard, node);
    Node& loaded = const_cast<Node&>(ADP::TreeNodes::Load(node));
    const ADP::Memory::AutoLockPtr pin(node);
    holder.Enter(node);
    if (loaded.kids.empty()) {
        for (std::size_t at = 0; at < loaded.items.size(); ++at)
            if (loaded.items[at].key == key) {
                holder.SetNew();
                loaded.items.erase(loaded.items.begin() + static_cast<std::ptrdiff_t>(at));
                return true;
            }
        return false;
    }
    // The root's limits may be stale (a file's, never refreshed); the kids'
    // ranges decide.
    if (!isRoot && loaded.limits.size() == 2 && (key < loaded.limits[0] || loaded.limits[1] < key))
        return false;
    for (std::size_t at = 0; at < loaded.kids.size(); ++at) {
        const typename Node::Ptr kid = loaded.kids[at];
        const std::vector<std::string>& limits = KidLimits<Node>(kid);
        if (key < limits[0] || limits[1] < key)
            continue;
        TreeLastIndirectObject<typename Node::Ptr> kidHolder = holder;
        if (!Remove<Key, Node>(key, kidHolder, kid, false, document, guard))
            return false;
        // A kid left with nothing is dropped, so that every node below the
        // root keeps a range. A node that loses its last kid this way would
        // turn into a leaf whose ignored entries became live: they go too.
        if (IsBare(ADP::TreeNodes::Load(kid))) {
            holder.SetNew();
            loaded.kids.erase(loaded.kids.begin() + static_cast<std::ptrdiff_t>(at));
            if (loaded.kids.empty())
                loaded.items.clear();
            if (document != nullptr && kid.IsIndirect())
                document->DeleteObject(kid);
        }
        return true;
    }
    return false;
}

// The range of a node as its refreshed limits give it: false when it holds
// nothing to take one from.
template <class Node>
bool RangeOf(const Node& node, std::string& low, std::string& high)
{
    if (node.kids.empty()) {
        if (node.items.empty())
            return false;
        low = node.items.front().key;
        high = node.items.back().key;
        return true;
    }
    bool found = false;
    for (const typename Node::Ptr& kid : node.kids) {
        if (kid.IsEmpty())
            continue;
        const Node& loaded = ADP::TreeNodes::Load(kid);
        if (loaded.limits.size() != 2)
            continue;
        if (!found)
            low = loaded.limits[0];
        high = loaded.limits[1];
        found = true;
    }
    return found;
}

template <class Node>
void Refresh(TreeLastIndirectObject<typename Node::Ptr> holder, const typename Node::Ptr& node, bool isRoot,
             Guard& guard)
{
    const Level level(guard, node);
    Node& loaded = const_cast<Node&>(ADP::TreeNodes::Load(node));
    const ADP::Memory::AutoLockPtr pin(node);
    holder.Enter(node);
    // An empty kid (a /Kids slot of a damaged file) has no range to fit. A
    // refresh follows a change already made, which failing here would
    // report as not made: such a kid is passed over, as the range is.
    for (const typename Node::Ptr& kid : loaded.kids)
        if (!kid.IsEmpty())
            Refresh<Node>(holder, kid, false, guard);
    // The root gets limits only when it carries some already (a file's).
    FitLimits(loaded, holder, isRoot);
}

} // namespace EmbeddedFilesDetail

// The value of the entry key below node; empty when none holds it. Kids are
// chosen by their ranges; a kid examined without exactly two limits is
// ERR_PDF_OBJECT_DAMAGED, an empty node ERR_WRONG_PARAM.
template <class Key, class Node>
typename Node::Value TreeGetRecursive(const Key& key, typename Node::Ptr node)
{
    EmbeddedFilesDetail::Guard guard;
    return EmbeddedFilesDetail::Get<Key, Node>(key, node, guard);
}

// Appends every entry below node, in tree order, to keys and values. An
// entry without a value is ERR_PDF_OBJECT_DAMAGED; what was appended
// before stays.
template <class Key, class Node>
void TreeGatherRecursive(typename std::vector<Key>& keys, typename std::vector<typename Node::Value>& values,
                         typename Node::Ptr node)
{
    EmbeddedFilesDetail::Guard guard;
    EmbeddedFilesDetail::Gather<Key, Node>(keys, values, node, guard);
}

// Inserts (key, value) in key order into the leaf whose range holds key; a
// key that falls between or outside the ranges of the kids of the node
// where the descent stops gets a one-entry leaf of its own at that level.
// Nothing is split or rebalanced, so a node below the root (isRoot false)
// takes the key like any other. A key already in its leaf is
// ERR_OBJECT_ALREADY_EXISTS, leaving the entries as they were. Every change
// is preceded by flagging the holder, which follows the walk down to the
// deepest indirect node. A new leaf is registered in document as an
// indirect object (a kid of a name tree is a reference); without a document
// it stays direct. A kid examined without exactly two limits is
// ERR_PDF_OBJECT_DAMAGED.
template <class Key, class Node>
void TreeAddRecursive(const Key& key, TreeLastIndirectObject<typename Node::Ptr>& holder, typename Node::Ptr node,
                      typename Node::Value value, bool isRoot, ADP::Document* document = nullptr)
{
    EmbeddedFilesDetail::Guard guard;
    EmbeddedFilesDetail::Add<Key, Node>(key, holder, node, value, isRoot, document, guard);
}

// Removes the entry key; false when the tree does not hold it. The limits
// of node itself are not trusted when it is the root (isRoot). Emptied
// nodes below node are dropped; with a document, those that are indirect
// objects are deleted from it.
template <class Key, class Node>
bool TreeRemoveRecursive(const Key& key, TreeLastIndirectObject<typename Node::Ptr>& holder, typename Node::Ptr node,
                         bool isRoot = true, ADP::Document* document = nullptr)
{
    EmbeddedFilesDetail::Guard guard;
    return EmbeddedFilesDetail::Remove<Key, Node>(key, holder, node, isRoot, document, guard);
}

// Sets the limits of every node below node to the range it holds, flagging
// only what changes; a root's limits are corrected when it has any. An
// empty node is ERR_MM_GENERAL_FAILURE.
template <class Node>
void TreeRefreshRecursive(TreeLastIndirectObject<typename Node::Ptr> holder, typename Node::Ptr node, bool isRoot)
{
    if (node.IsEmpty())
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    EmbeddedFilesDetail::Guard guard;
    EmbeddedFilesDetail::Refresh<Node>(holder, node, isRoot, guard);
}

// The entry points. An empty catalog or name is ERR_WRONG_PARAM.

// The file specification of name; empty when the tree does not hold it.
// No name dictionary or no tree: ERR_OBJECT_NOT_FOUND.
ADP::Dictionary_FileSpecificationPtr NameTreeGetEmbeddedFileADP(const ADP::Dictionary_CatalogPtr& catalog,
                                                                const std::string& name);

// Clears both vectors, then fills them in parallel in tree order; both stay
// empty without a tree.
void NameTreeGetEmbeddedFilesADP(const ADP::Dictionary_CatalogPtr& catalog, std::vector<std::string>& names,
                                 std::vector<ADP::Dictionary_FileSpecificationPtr>& specifications);

// Gives the catalog a direct name dictionary when it has none, and that an
// empty direct tree when it has none, flagging what it changes (the name
// dictionary when it is an indirect object, else the catalog).
void EnsureEmbeddedFilesTree(const ADP::Dictionary_CatalogPtr& catalog);

// Adds name with the file specification (shared, so one the caller
// registered as an indirect object is written as a reference), creating a
// direct name dictionary and tree when missing, then refreshes the limits.
// A new leaf becomes an indirect object of document, the catalog's
// document. An empty specification is ERR_WRONG_PARAM, a name already there
// ERR_OBJECT_ALREADY_EXISTS.
void NameTreeAddEmbeddedFileADP(ADP::Document& document, const ADP::Dictionary_CatalogPtr& catalog,
                                const std::string& name, const ADP::Dictionary_FileSpecificationPtr specification);

// Removes name, then refreshes the limits; a node left empty and dropped is
// deleted from document when it is an indirect object. No name dictionary,
// no tree, or a name not in the tree: ERR_OBJECT_NOT_FOUND.
void NameTreeRemoveEmbeddedFile(ADP::Document& document, const ADP::Dictionary_CatalogPtr& catalog,
                                const std::string& name);

// Refreshes the limits of the tree's nodes; nothing without a tree.
void NameTreeRefreshEmbeddedFiles(const ADP::Dictionary_CatalogPtr& catalog);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
