/*
 * Answers which objects a document still uses and how often each is named from a graph held in
 * memory. Each public question first calls Update, which either refreshes the changed objects or
 * has Build walk the document from its roots. Both ways end in Read, which lists what one object
 * names, and Add, which takes in objects not met before. The in counts and out lists must move
 * together, since Refresh takes off exactly what was counted earlier.
 */
#include "Folvex/DAL/Core/DocumentReferences.h"

#include <unordered_set>

#include "Folvex/ADP/DocumentChanges.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/DAL/Core/PerCore.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Keeps a reference, so the document must outlive this object; nothing is read until the first
// question.
DocumentReferences::DocumentReferences(const ADP::Document& document) : m_Document(document) {}

// The catalog comes first when present, and Update compares the whole list with m_Roots, so a
// replaced root leads to a new walk.
std::vector<COS::ObjID> DocumentReferences::Roots() const
{
    std::vector<COS::ObjID> roots;
    if (!m_Document.catalog.IsEmpty() && m_Document.catalog.IsIndirect())
        roots.push_back(m_Document.catalog.GetObjID());
    // The information dictionary counts even when the store has only
    // reserved it for a file without /Info: it reads as a dictionary, and
    // the next save writes it.
    if (!m_Document.documentInfo.IsEmpty() && m_Document.documentInfo.IsIndirect())
        roots.push_back(m_Document.documentInfo.GetObjID());
    return roots;
}

// Leaves node.in alone: that count belongs to the objects naming this one. A missing or unreadable
// object still ends up marked read, so Add does not try it again.
void DocumentReferences::Read(const COS::ObjID& id, Node& node) const
{
    node.out.clear();
    node.read = true;
    node.present = false;
    node.page = false;
    if (!m_Document.GetCOSDocument()->CheckIfIndirectObjectExists(id))
        return;
    COS::ObjectPtr object;
    try {
        m_Document.GetCOSObjectSkeleton(id, object);
    } catch (const Bastra::Errors&) {
        // A damaged object names nothing anyone can follow.
        object.reset();
    }
    if (!object)
        return;
    node.present = true;
    if (object->kind == COS::Object::Type::Dictionary) {
        const COS::ConstObjectPtr type = object->dictItems.Get("Type");
        node.page = type && type->kind == COS::Object::Type::Name && type->valueText == "Page";
    }
    // The direct values inside the object, with whether they sit in /Kids.
    std::vector<std::pair<const COS::Object*, bool>> values{{object.get(), false}};
    while (!values.empty()) {
        const std::pair<const COS::Object*, bool> value = values.back();
        values.pop_back();
        const COS::Object& item = *value.first;
        if (item.kind == COS::Object::Type::Reference) {
            node.out.emplace_back(item.objID, value.second);
        } else if (item.kind == COS::Object::Type::Array) {
            for (std::size_t i = 0; i < item.arrayItems.Size(); ++i)
                if (item.arrayItems[i])
                    values.emplace_back(item.arrayItems[i].get(), value.second);
        } else if (item.kind == COS::Object::Type::Dictionary || item.kind == COS::Object::Type::Stream) {
            for (std::size_t i = 0; i < item.dictItems.Size(); ++i) {
                const COS::Dictionary::DicItem& entry = item.dictItems[i];
                if (entry.value)
                    values.emplace_back(entry.value.get(), entry.key == "Kids");
            }
        }
    }
}

void DocumentReferences::Add(std::vector<COS::ObjID> pending)
{
    // Element references stay valid while the map grows.
    while (!pending.empty()) {
        const COS::ObjID id = pending.back();
        pending.pop_back();
        Node& node = m_Nodes[id];
        // Ends cycles such as /Kids and /Parent, and keeps an object's references from being
        // counted twice when several objects name it.
        if (node.read)
            continue;
        Read(id, node);
        for (const auto& edge : node.out) {
            ++m_Nodes[edge.first].in;
            pending.push_back(edge.first);
        }
    }
}

void DocumentReferences::Build()
{
    m_Nodes.clear();
    m_Roots = Roots();
    // A root is used by the document itself.
    for (const COS::ObjID& root : m_Roots)
        ++m_Nodes[root].in;
    Add(m_Roots);
    m_Built = true;
}

void DocumentReferences::Refresh(const COS::ObjID& id)
{
    const auto found = m_Nodes.find(id);
    // No object in the graph names this one; should a refreshed object come to name it, Add reads
    // it then.
    if (found == m_Nodes.end())
        return;
    Node& node = found->second;
    // The old references must be taken off before Read clears the list. An object naming another
    // twice counts two, and loses two here.
    for (const auto& edge : node.out) {
        Node& target = m_Nodes[edge.first];
        if (target.in > 0)
            --target.in;
    }
    Read(id, node);
    std::vector<COS::ObjID> fresh;
    for (const auto& edge : node.out) {
        Node& target = m_Nodes[edge.first];
        ++target.in;
        // The reference itself is counted above; Add counts only what the new object names in
        // turn.
        if (!target.read)
            fresh.push_back(edge.first);
    }
    Add(fresh);
}

void DocumentReferences::Update()
{
    std::vector<COS::ObjID> changed;
    if (!m_Built || Roots() != m_Roots || !ADP::GetChangesSince(m_Document, m_Count, changed)) {
        m_Count = ADP::GetChangeCount(m_Document);
        m_Recent.clear();
        Build();
        return;
    }
    m_Count = ADP::GetChangeCount(m_Document);
    // Each changed object once, and those of the last update once more.
    std::unordered_set<COS::ObjID, COS::ObjID::Hasher> done;
    std::vector<COS::ObjID> recent;
    // Changed ids enter done first, so one that is also in m_Recent is read once now and carried
    // over to the next update.
    for (const COS::ObjID& id : changed)
        if (done.insert(id).second)
            recent.push_back(id);
    for (const COS::ObjID& id : m_Recent)
        if (done.insert(id).second)
            Refresh(id);
    for (const COS::ObjID& id : recent)
        Refresh(id);
    m_Recent.swap(recent);
}

std::set<COS::ObjID> DocumentReferences::Reachable()
{
    Update();
    std::unordered_set<COS::ObjID, COS::ObjID::Hasher> reached;
    std::vector<std::pair<COS::ObjID, bool>> pending;
    for (const COS::ObjID& root : m_Roots)
        pending.emplace_back(root, false);
    while (!pending.empty()) {
        const std::pair<COS::ObjID, bool> next = pending.back();
        pending.pop_back();
        if (reached.count(next.first) != 0)
            continue;
        const auto found = m_Nodes.find(next.first);
        if (found == m_Nodes.end() || !found->second.present)
            continue;
        const Node& node = found->second;
        // The page is left out of reached, so a /Kids reference still pending can let it in later.
        // One met only through, say, an annotation's /P stays out, with whatever it alone names.
        if (node.page && !next.second)
            continue;
        reached.insert(next.first);
        for (const auto& edge : node.out)
            pending.push_back(edge);
    }
    return std::set<COS::ObjID>(reached.begin(), reached.end());
}

std::size_t DocumentReferences::ReferencesTo(const COS::ObjID& id)
{
    Update();
    const auto found = m_Nodes.find(id);
    return found == m_Nodes.end() ? 0 : found->second.in;
}

// Returns a copy, in the order Read found the references and with repeats kept; an id outside the
// graph gives an empty list.
std::vector<COS::ObjID> DocumentReferences::ReferencesOf(const COS::ObjID& id)
{
    Update();
    std::vector<COS::ObjID> ids;
    const auto found = m_Nodes.find(id);
    if (found != m_Nodes.end())
        for (const auto& edge : found->second.out)
            ids.push_back(edge.first);
    return ids;
}

DocumentReferences& ReferencesOf(const Core& core)
{
    return PerCore<DocumentReferences>::Of(core);
}

void ForgetReferencesOf(const Core& core)
{
    PerCore<DocumentReferences>::Forget(core);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
