/*
 * Answers whether a name is still unused on a page by keeping, for each indirect page asked about,
 * its entries and a count of entries per name. The first question about a page lists it in full;
 * later ones go through Update, which asks the document what changed since the stored count and
 * then lists the page again, rereads the changed entries, or both. Entries are known by the
 * address of their block, so the tables hold handles beside the addresses.
 */
#include "Folvex/DAL/Core/AnnotationNames.h"

#include <typeinfo>
#include <unordered_set>

#include "Folvex/ADP/DocumentChanges.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/PerCore.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The /NM of an entry; none for one that cannot be read.
std::u16string NameOf(const ADP::Dictionary_AnnotationPtr& entry)
{
    try {
        return (*entry).nm;
    } catch (const Bastra::Errors& errors) {
        // Cancellation and lack of memory say nothing about the entry, so they pass on; with other
        // errors caught here the entry counts as nameless.
        if (errors.Has(Bastra::aborted) || errors.Has(GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY)))
            throw;
    } catch (const std::bad_cast&) {
    }
    return std::u16string();
}

} // namespace

AnnotationNames::AnnotationNames(const ADP::Document& document) : m_Document(document) {}

void AnnotationNames::Enter(PageNames& names, const ADP::Dictionary_AnnotationPtr& entry)
{
    names.entries.push_back(entry);
    const Block block = entry.GetRef();
    // An entry listed twice is counted once: for the list A, A, B, entries holds three and nameOf
    // two.
    if (names.nameOf.count(block) != 0)
        return;
    if (entry.IsIndirect())
        names.blockOf[entry.GetObjID()] = block;
    const std::u16string name = NameOf(entry);
    // Stored even when the name is empty, so that Reread finds the entry if it gains a name later.
    names.nameOf[block] = std::make_pair(entry, name);
    if (!name.empty())
        ++names.names[name];
}

void AnnotationNames::Reread(PageNames& names, Block block)
{
    const auto found = names.nameOf.find(block);
    if (found == names.nameOf.end())
        return;
    std::u16string& name = found->second.second;
    // A name leaves the map with its last carrier, because IsFree tests for presence, not for a
    // count above zero.
    if (!name.empty() && --names.names[name] == 0)
        names.names.erase(name);
    name = NameOf(found->second.first);
    if (!name.empty())
        ++names.names[name];
}

void AnnotationNames::Relist(PageNames& names)
{
    // Entries appended keep what was read of the others; any other change
    // of the list reads the page again.
    std::vector<ADP::Dictionary_AnnotationPtr> current;
    const auto annots = names.page->annotations;
    if (!annots.IsEmpty())
        for (const auto& item : *annots)
            if (!item.second.IsEmpty())
                current.push_back(item.second);
    // The old entries must be a prefix of the new: from A, B the list A, B, C keeps both and
    // enters C, while B, A or A alone starts afresh.
    bool appended = current.size() >= names.entries.size();
    for (std::size_t i = 0; appended && i < names.entries.size(); ++i)
        appended = current[i].GetRef() == names.entries[i].GetRef();
    if (!appended) {
        names.entries.clear();
        names.nameOf.clear();
        names.blockOf.clear();
        names.names.clear();
    }
    for (std::size_t i = names.entries.size(); i < current.size(); ++i)
        Enter(names, current[i]);
}

void AnnotationNames::Update(PageNames& names)
{
    std::vector<COS::ObjID> changed;
    const bool known = ADP::GetChangesSince(m_Document, names.count, changed);
    // Taken before the entries are read, so a change made meanwhile is still reported by the next
    // update.
    names.count = ADP::GetChangeCount(m_Document);
    if (!known) {
        names.entries.clear();
        names.nameOf.clear();
        names.blockOf.clear();
        names.names.clear();
        Relist(names);
        return;
    }
    const auto annots = names.page->annotations;
    const COS::ObjID pageId = names.page.GetObjID();
    // A direct /Annots array has no id of its own, so the page's id stands for it.
    const COS::ObjID annotsId = !annots.IsEmpty() && annots.IsIndirect() ? annots.GetObjID() : pageId;
    std::unordered_set<COS::ObjID, COS::ObjID::Hasher> done;
    bool relist = false;
    for (const COS::ObjID& id : changed)
        relist = relist || id == pageId || id == annotsId;
    if (relist)
        Relist(names);
    for (const COS::ObjID& id : changed) {
        if (!done.insert(id).second)
            continue;
        const auto found = names.blockOf.find(id);
        if (found != names.blockOf.end())
            Reread(names, found->second);
    }
}

bool AnnotationNames::IsFree(const ADP::Dictionary_PagePtr& page, const std::u16string& name)
{
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (name.empty() || page->annotations.IsEmpty())
        return true;
    // A direct page has no id to look for among the changes, so it is scanned each time and no
    // table is kept.
    if (!page.IsIndirect()) {
        for (const auto& item : *page->annotations)
            if (!item.second.IsEmpty() && NameOf(item.second) == name)
                return false;
        return true;
    }
    auto found = m_Pages.find(page.GetRef());
    if (found == m_Pages.end()) {
        PageNames fresh;
        fresh.page = page;
        fresh.count = ADP::GetChangeCount(m_Document);
        found = m_Pages.emplace(page.GetRef(), std::move(fresh)).first;
        Relist(found->second);
    } else {
        Update(found->second);
    }
    return found->second.names.count(name) == 0;
}

AnnotationNames& AnnotationNamesOf(const Core& core)
{
    return PerCore<AnnotationNames>::Of(core);
}

void ForgetAnnotationNamesOf(const Core& core)
{
    PerCore<AnnotationNames>::Forget(core);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
