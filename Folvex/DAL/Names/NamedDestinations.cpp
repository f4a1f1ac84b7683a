#include "Folvex/DAL/Names/NamedDestinations.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Names/NameTrees3.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary<ADP::DestinationPtr, ADP::Dictionary_DestinationPtr, ADP::Dictionary_ActionPtr>
    DestsDictionary;
typedef ADP::Memory::SwapablePtr<DestsDictionary> DestsDictionaryPtr;
typedef Map3<std::string, DestsTreeNode> DestsTriples;
typedef Values3<DestsTreeNode> DestsTriple;

void RequireCatalog(const ADP::Dictionary_CatalogPtr& catalog)
{
    if (catalog.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// The root of the name tree; empty when the catalog has no name dictionary
// or that has no tree.
DestsTreeNode::Ptr TreeRoot(const ADP::Dictionary_CatalogPtr& catalog)
{
    const ADP::Dictionary_NamePtr names = catalog->names;
    if (names.IsEmpty())
        return DestsTreeNode::Ptr();
    return names->dests;
}

// The explicit destination of a destination dictionary's /D; empty when /D
// names a destination or is missing (such a reference is never followed).
ADP::DestinationPtr Resolved(const ADP::Dictionary_DestinationPtr& dictionary)
{
    return dictionary->D_Array;
}

bool IsGoTo(const ADP::Dictionary_ActionPtr& action)
{
    return !action->unknownKind && action->s == ADP::Dictionary_Action::S::GoTo;
}

// The holder of the /Dests dictionary and the holder of the name
// dictionary's /Dests entry, flagged before they change.
void MarkDictionaryHolder(const ADP::Dictionary_CatalogPtr& catalog)
{
    if (!MarkModified(catalog->dests))
        MarkModified(catalog);
}
void MarkTreeHolder(const ADP::Dictionary_CatalogPtr& catalog)
{
    if (!MarkModified(catalog->names))
        MarkModified(catalog);
}

// One stored entry as a result pair; thrown is called (and must throw) for
// a destination dictionary that does not resolve. An entry without a value
// gives an empty pair.
template <class Thrown>
NamedDestination Resolve(const DestsTriple& triple, Thrown thrown)
{
    if (!std::get<0>(triple).IsEmpty())
        return NamedDestination(std::get<0>(triple), ADP::Dictionary_ActionPtr());
    if (!std::get<1>(triple).IsEmpty()) {
        const ADP::DestinationPtr destination = Resolved(std::get<1>(triple));
        if (destination.IsEmpty())
            thrown();
        return NamedDestination(destination, ADP::Dictionary_ActionPtr());
    }
    return NamedDestination(ADP::DestinationPtr(), std::get<2>(triple));
}

// The entry of the /Dests dictionary under name as a triple (all empty when
// it holds none).
DestsTriple DictionaryEntry(const DestsDictionary& dictionary, const std::string& name)
{
    DestsTriple triple;
    const auto first = dictionary.first.find(name);
    if (first != dictionary.first.end())
        std::get<0>(triple) = first->second;
    const auto second = dictionary.second.find(name);
    if (second != dictionary.second.end())
        std::get<1>(triple) = second->second;
    const auto third = dictionary.third.find(name);
    if (third != dictionary.third.end())
        std::get<2>(triple) = third->second;
    return triple;
}

bool IsEmptyTriple(const DestsTriple& triple)
{
    return std::get<0>(triple).IsEmpty() && std::get<1>(triple).IsEmpty() && std::get<2>(triple).IsEmpty();
}

// An old entry that a single set may replace: a destination dictionary
// must resolve and an action must be a GoTo; else ERR_PDF_STRUCTURE with
// the name.
void CheckOldEntry(const DestsTriple& triple, const std::string& name)
{
    if (IsEmptyTriple(triple))
        return;
    const NamedDestination old = Resolve(triple, [&] { FOLVEX_THROW(ERR_PDF_STRUCTURE, name); });
    if (!old.second.IsEmpty() && !IsGoTo(old.second))
        FOLVEX_THROW(ERR_PDF_STRUCTURE, name);
}

// What a store holding old under a name keeps for value: the action when
// value has one and either has no destination or the store held an action;
// else the destination, as the old destination dictionary when that gives
// the same destination object.
DestsTriple Stored(const DestsTriple& old, const NamedDestination& value)
{
    const bool heldAction =
        std::get<0>(old).IsEmpty() && std::get<1>(old).IsEmpty() && !std::get<2>(old).IsEmpty();
    if (!value.second.IsEmpty() && (value.first.IsEmpty() || heldAction))
        return DestsTriple(ADP::DestinationPtr(), ADP::Dictionary_DestinationPtr(), value.second);
    if (std::get<0>(old).IsEmpty() && !std::get<1>(old).IsEmpty() &&
        Resolved(std::get<1>(old)).IsSameObject(value.first))
        return DestsTriple(ADP::DestinationPtr(), std::get<1>(old), ADP::Dictionary_ActionPtr());
    return DestsTriple(value.first, ADP::Dictionary_DestinationPtr(), ADP::Dictionary_ActionPtr());
}

bool SameTriple(const DestsTriple& a, const DestsTriple& b)
{
    return std::get<0>(a).IsSameObject(std::get<0>(b)) && std::get<1>(a).IsSameObject(std::get<1>(b)) &&
           std::get<2>(a).IsSameObject(std::get<2>(b));
}

// Puts name into the /Dests dictionary as triple (one value set), or takes
// it out of every map when the triple is empty. The dictionary's holder is
// flagged through mark, and only when something changes.
template <class Mark>
void PutIntoDictionary(DestsDictionary& dictionary, const std::string& name, const DestsTriple& triple, Mark mark)
{
    if (SameTriple(DictionaryEntry(dictionary, name), triple))
        return;
    mark();
    dictionary.first.erase(name);
    dictionary.second.erase(name);
    dictionary.third.erase(name);
    if (!std::get<0>(triple).IsEmpty())
        dictionary.first[name] = std::get<0>(triple);
    else if (!std::get<1>(triple).IsEmpty())
        dictionary.second[name] = std::get<1>(triple);
    else if (!std::get<2>(triple).IsEmpty())
        dictionary.third[name] = std::get<2>(triple);
}

// Replaces the name tree by one built from triples (none when empty). The
// new tree is built before the old node objects are deleted, so a failure
// leaves the old tree in place. The old root goes too when it is an
// indirect object, since nothing refers to it any more.
void RebuildTree(ADP::Document& document, const ADP::Dictionary_CatalogPtr& catalog, const DestsTriples& triples)
{
    ADP::Dictionary_NamePtr names = catalog->names;
    const DestsTreeNode::Ptr old = names.IsEmpty() ? DestsTreeNode::Ptr() : names->dests;
    if (old.IsEmpty() && triples.empty())
        return;
    const DestsTreeNode::Ptr root = MapToTree3<std::string, DestsTreeNode>(document, triples);
    if (names.IsEmpty()) {
        MarkModified(catalog);
        catalog->names = ADP::Dictionary_NamePtr(new ADP::Dictionary_Name());
        names = catalog->names;
    }
    if (!old.IsEmpty())
        DeepDeleteTree<std::string, DestsTreeNode>(document, old);
    MarkTreeHolder(catalog);
    names->dests = root;
    if (!old.IsEmpty() && old.IsIndirect())
        document.DeleteObject(old);
}

// Every entry of a tree about to be rebuilt must carry a value: one without
// is ERR_INCONSISTENCY with its name, as reading all names finds it.
void RequireValues(const DestsTriples& triples)
{
    for (const auto& entry : triples)
        if (IsEmptyTriple(entry.second))
            FOLVEX_THROW(ERR_INCONSISTENCY, entry.first);
}

// The tree as triples; empty without a tree.
DestsTriples TreeTriples(const DestsTreeNode::Ptr& root)
{
    return root.IsEmpty() ? DestsTriples() : TreeToMap3<std::string, DestsTreeNode>(root);
}

} // namespace

NamedDestinationMap NamesDestsGet(const ADP::Dictionary_CatalogPtr& catalog)
{
    RequireCatalog(catalog);
    const ADP::Memory::AutoLockPtr catalogPin(catalog);
    NamedDestinationMap all;
    const auto unresolved = [] { FOLVEX_THROW(ERR_PDF_STRUCTURE); };
    const DestsDictionaryPtr dictionary = catalog->dests;
    if (!dictionary.IsEmpty()) {
        const ADP::Memory::AutoLockPtr pin(dictionary);
        for (const auto& entry : dictionary->first)
            all[entry.first].first = entry.second;
        for (const auto& entry : dictionary->second) {
            const ADP::DestinationPtr destination = Resolved(entry.second);
            if (destination.IsEmpty())
                unresolved();
            all[entry.first].first = destination;
        }
        for (const auto& entry : dictionary->third)
            all[entry.first].second = entry.second;
    }
    const DestsTreeNode::Ptr root = TreeRoot(catalog);
    if (!root.IsEmpty()) {
        const ADP::Memory::AutoLockPtr namesPin(catalog->names);
        for (const auto& entry : TreeToMap3<std::string, DestsTreeNode>(root)) {
            if (IsEmptyTriple(entry.second))
                FOLVEX_THROW(ERR_INCONSISTENCY, entry.first);
            const NamedDestination value = Resolve(entry.second, unresolved);
            if (!value.first.IsEmpty())
                all[entry.first].first = value.first;
            else
                all[entry.first].second = value.second;
        }
    }
    return all;
}

std::set<std::string> NamesDestsGetNames(const ADP::Dictionary_CatalogPtr& catalog)
{
    std::set<std::string> names;
    for (const auto& entry : NamesDestsGet(catalog))
        names.insert(names.end(), entry.first);
    return names;
}

NamedDestination NamesDestsGet(const ADP::Dictionary_CatalogPtr& catalog, const std::string& name,
                               boost::tribool which)
{
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    RequireCatalog(catalog);
    const bool tree = bool(which), dictionary = bool(!which);
    const auto fail = [&](ErrorCode code) {
        BASTRA_THROW_INFO(Bastra::ErrorInfo(GetErrorCodeString(code)), name, tree, dictionary);
    };
    const ADP::Memory::AutoLockPtr catalogPin(catalog);
    DestsTriple found;
    if (tree && !catalog->names.IsEmpty() && !catalog->names->dests.IsEmpty()) {
        const ADP::Memory::AutoLockPtr namesPin(catalog->names);
        const DestsTreeNode::Ptr root = catalog->names->dests;
        const ADP::Memory::AutoLockPtr rootPin(root);
        const DestsTreeNode::Item item = TreeLookup<std::string, DestsTreeNode>(name, root);
        found = NameTrees3Detail::ValuesOf<DestsTreeNode>(item);
    } else if (dictionary && !catalog->dests.IsEmpty()) {
        const ADP::Memory::AutoLockPtr pin(catalog->dests);
        found = DictionaryEntry(*catalog->dests, name);
    }
    if (IsEmptyTriple(found))
        fail(ERR_OBJECT_NOT_FOUND);
    const NamedDestination value = Resolve(found, [&] { fail(ERR_PDF_STRUCTURE); });
    if (!value.second.IsEmpty() && !IsGoTo(value.second))
        fail(ERR_PDF_STRUCTURE);
    return value;
}

void NamesDestsSet(ADP::Document& document, const ADP::Dictionary_CatalogPtr& catalog, const std::string& name,
                   const NamedDestination& value)
{
    if (name.empty() || (!value.first.IsEmpty() && !value.second.IsEmpty()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    RequireCatalog(catalog);
    const ADP::Memory::AutoLockPtr catalogPin(catalog);
    const bool removing = value.first.IsEmpty() && value.second.IsEmpty();

    // The old entries of both stores, checked before anything changes. A
    // removal reads the whole tree, so that a name a damaged tree's limits
    // hide is still taken out.
    const DestsTreeNode::Ptr root = TreeRoot(catalog);
    DestsTriples triples;
    DestsTriple inTree;
    if (!root.IsEmpty()) {
        const ADP::Memory::AutoLockPtr namesPin(catalog->names);
        if (removing) {
            triples = TreeToMap3<std::string, DestsTreeNode>(root);
            const auto at = triples.find(name);
            if (at != triples.end())
                inTree = at->second;
        } else {
            inTree = NameTrees3Detail::ValuesOf<DestsTreeNode>(TreeLookup<std::string, DestsTreeNode>(name, root));
        }
    }
    const DestsDictionaryPtr dictionary = catalog->dests;
    DestsTriple inDictionary;
    if (!dictionary.IsEmpty())
        inDictionary = DictionaryEntry(*dictionary, name);
    CheckOldEntry(inTree, name);
    CheckOldEntry(inDictionary, name);
    // A removal from the tree, or a name no store holds, rebuilds the tree
    // from all its entries: they are read and checked before anything
    // changes.
    const bool newName = !removing && IsEmptyTriple(inTree) && IsEmptyTriple(inDictionary);
    if (newName)
        triples = TreeTriples(root);
    if (newName || (removing && !IsEmptyTriple(inTree)))
        RequireValues(triples);

    // The /Dests dictionary: the name is changed or removed where it is.
    if (!IsEmptyTriple(inDictionary)) {
        const ADP::Memory::AutoLockPtr pin(dictionary);
        PutIntoDictionary(*dictionary, name, removing ? DestsTriple() : Stored(inDictionary, value),
                          [&] { MarkDictionaryHolder(catalog); });
    }

    // The name tree: a value changes in place; a removal, or a name that
    // no store held, rebuilds the tree.
    if (!IsEmptyTriple(inTree)) {
        if (removing) {
            triples.erase(name);
            RebuildTree(document, catalog, triples);
            return;
        }
        const DestsTriple stored = Stored(inTree, value);
        if (SameTriple(stored, inTree))
            return;
        const ADP::Memory::AutoLockPtr namesPin(catalog->names);
        if (!root.IsIndirect())
            MarkTreeHolder(catalog);
        TreeUpdate3<std::string, DestsTreeNode>(name, root, root.IsIndirect() ? root : DestsTreeNode::Ptr(),
                                                std::get<0>(stored), std::get<1>(stored), std::get<2>(stored));
        return;
    }
    if (!newName)
        return;
    triples[name] = Stored(DestsTriple(), value);
    RebuildTree(document, catalog, triples);
}

void NamesDestsSet(ADP::Document& document, const ADP::Dictionary_CatalogPtr& catalog,
                   const NamedDestinationMap& all)
{
    for (const auto& entry : all) {
        if (entry.first.empty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
        if (entry.second.first.IsEmpty() && entry.second.second.IsEmpty())
            FOLVEX_THROW(ERR_WRONG_PARAM, entry.first);
    }
    RequireCatalog(catalog);
    const ADP::Memory::AutoLockPtr catalogPin(catalog);

    const DestsTreeNode::Ptr root = TreeRoot(catalog);
    DestsTriples old;
    if (!root.IsEmpty()) {
        const ADP::Memory::AutoLockPtr namesPin(catalog->names);
        old = TreeToMap3<std::string, DestsTreeNode>(root);
    }

    // The /Dests dictionary keeps the names it holds that all keeps.
    std::set<std::string> inDictionary;
    bool emptied = false;
    const DestsDictionaryPtr dictionary = catalog->dests;
    if (!dictionary.IsEmpty()) {
        const ADP::Memory::AutoLockPtr pin(dictionary);
        DestsDictionary& held = *dictionary;
        for (const auto& entry : held.first)
            inDictionary.insert(entry.first);
        for (const auto& entry : held.second)
            inDictionary.insert(entry.first);
        for (const auto& entry : held.third)
            inDictionary.insert(entry.first);
        bool marked = false;
        const auto mark = [&] {
            if (!marked)
                MarkDictionaryHolder(catalog);
            marked = true;
        };
        for (const std::string& name : inDictionary) {
            const auto wanted = all.find(name);
            PutIntoDictionary(held, name,
                              wanted == all.end() ? DestsTriple()
                                                  : Stored(DictionaryEntry(held, name), wanted->second),
                              mark);
        }
        emptied = held.first.empty() && held.second.empty() && held.third.empty();
    }
    // A dictionary left without names goes: no name is looked up there.
    if (emptied) {
        MarkModified(catalog);
        catalog->dests = DestsDictionaryPtr();
        if (dictionary.IsIndirect())
            document.DeleteObject(dictionary);
    }

    // The tree takes every other name, and keeps those it held.
    DestsTriples fresh;
    for (const auto& entry : all) {
        const auto held = old.find(entry.first);
        if (held == old.end() && inDictionary.count(entry.first) != 0)
            continue;
        fresh[entry.first] = Stored(held == old.end() ? DestsTriple() : held->second, entry.second);
    }
    RebuildTree(document, catalog, fresh);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
