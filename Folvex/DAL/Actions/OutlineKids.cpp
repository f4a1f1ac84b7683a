// The kids of an outline item and the /Count arithmetic that inserting and
// removing them, and opening and closing the item, keep.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/Outline.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef std::int64_t Count;
typedef std::pair<ADP::Dictionary_OutlinePtr, Count> CountChange;

// /Count of an item; false when absent. A file may hold any 64-bit value,
// so the arithmetic below saturates instead of overflowing.
bool CountOf(const ADP::Dictionary_Outline& item, Count& count)
{
    if (item.count.IsEmpty())
        return false;
    count = LoadTyped(item.count).value;
    return true;
}

Count Plus(Count a, Count b)
{
    Count sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<Count>::max() : std::numeric_limits<Count>::min();
    return sum;
}

Count Negated(Count count)
{
    return count == std::numeric_limits<Count>::min() ? std::numeric_limits<Count>::max() : -count;
}

// The items an item shows while its parent is open: itself, and its visible
// descendants when it is open itself.
Count Visible(const ADP::Dictionary_Outline& item)
{
    Count count = 0;
    return CountOf(item, count) && count > 0 ? Plus(1, count) : 1;
}

Count VisibleKids(const std::vector<ADP::Dictionary_OutlinePtr>& kids)
{
    Count visible = 0;
    for (const ADP::Dictionary_OutlinePtr& kid : kids)
        visible = Plus(visible, Visible(LoadTyped(kid)));
    return visible;
}

// Writes each planned /Count. Everything that can fail was read before.
void Apply(const std::vector<CountChange>& changes)
{
    for (const CountChange& change : changes) {
        MarkModified(change.first);
        ADP::Dictionary_Outline& item = *change.first;
        item.count = ADP::IntegerPtr(new ADP::Integer(change.second));
        item.keptEntries.Erase("Count");
    }
}

// Sets a link of an item, dropping a value of that key its reader turned
// down, so the new link is the one written.
void Link(const ADP::Dictionary_OutlinePtr& item, ADP::AssignedValue<ADP::Dictionary_OutlinePtr> ADP::Dictionary_Outline::*link,
          const char* key, const ADP::Dictionary_OutlinePtr& target)
{
    MarkModified(item);
    ADP::Dictionary_Outline& changed = *item;
    changed.*link = target;
    changed.keptEntries.Erase(key);
}

// The /Count changes of the ancestors when an open item gains (grow) or
// loses amount visible items: each open ancestor changes by amount and
// passes it up; the first closed one changes in magnitude and hides it from
// the rest; one without /Count (or with 0) stops it. The root is never made
// negative, and a lowered /Count never drops below 1 (the item on the path
// is still its kid).
void AncestorCounts(const ADP::Dictionary_OutlinePtr& item, const ADP::Dictionary_OutlinePtr& root,
                           Count amount, bool grow, std::vector<CountChange>& changes)
{
    ADP::Dictionary_Outline::ForEachAncestor(item, [&](const ADP::Dictionary_OutlinePtr& ancestor) {
        Count count = 0;
        if (!CountOf(LoadTyped(ancestor), count) || count == 0)
            return false;
        const bool isRoot = ancestor.IsSameObject(root);
        if (count > 0) {
            changes.emplace_back(ancestor, grow ? Plus(count, amount) : std::max<Count>(count - amount, 1));
            return !isRoot;
        }
        if (!isRoot)
            changes.emplace_back(ancestor, grow ? Plus(count, Negated(amount)) : std::min<Count>(count + amount, -1));
        return false;
    });
}

} // namespace

// The handles of every kid at once (not one at a time): callers count,
// index and relink them, and the walk that collects them keeps its visited
// set and bound.
std::vector<ADP::Dictionary_OutlinePtr> Outline::KidHandles() const
{
    const ADP::Dictionary_Outline& item = Read();
    std::vector<ADP::Dictionary_OutlinePtr> kids;
    if (item.first.IsEmpty()) {
        Count count = 0;
        if (CountOf(item, count) && count != 0)
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        return kids;
    }
    ADP::Dictionary_Outline::ForEachKid(m_Dictionary, [&](const ADP::Dictionary_OutlinePtr& kid) {
        kids.push_back(kid);
        return true;
    });
    return kids;
}

size_t Outline::GetKidsNum() const
{
    return KidHandles().size();
}

Outline::Ptr Outline::GetKid(const size_t index) const
{
    const std::vector<ADP::Dictionary_OutlinePtr> kids = KidHandles();
    // An item with neither /Count nor kids is one that has none to give.
    Count count = 0;
    if (kids.empty() && !CountOf(Read(), count))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (index >= kids.size())
        FOLVEX_THROW(ERR_WRONG_PARAM, index);
    return Wrap(kids[index]);
}

void Outline::GetKids(std::vector<Ptr>& kids) const
{
    kids.clear();
    const std::vector<ADP::Dictionary_OutlinePtr> handles = KidHandles();
    kids.reserve(handles.size());
    for (const ADP::Dictionary_OutlinePtr& handle : handles)
        kids.push_back(Wrap(handle));
}

Outline::Ptr Outline::InsertKid(const size_t index, const std::wstring& title, Destination::Ptr destination)
{
    const std::vector<ADP::Dictionary_OutlinePtr> kids = KidHandles();
    const size_t n = kids.size();
    if (index > n)
        FOLVEX_THROW(ERR_WRONG_PARAM, index);
    if (!destination)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (destination->IsRemote())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // A kid refers to its parent; a parent written inline would hold its kid
    // and the kid it, without end.
    if (m_Dictionary.IsDirect())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);

    const DestinationForms forms = FormsOf(*destination);
    const ADP::Dictionary_OutlinePtr predecessor = index > 0 ? kids[index - 1] : ADP::Dictionary_OutlinePtr();
    const ADP::Dictionary_OutlinePtr successor = index < n ? kids[index] : ADP::Dictionary_OutlinePtr();

    // The /Count changes, planned before anything changes.
    const ADP::Dictionary_CatalogPtr& catalog = m_Core->m_Catalog;
    const ADP::Dictionary_OutlinePtr root = catalog.IsEmpty() ? ADP::Dictionary_OutlinePtr() : catalog->outlines;
    const bool isRoot = !root.IsEmpty() && root.IsSameObject(m_Dictionary);
    std::vector<CountChange> changes;
    Count count = 0;
    if (CountOf(Read(), count) && count > 0) {
        changes.emplace_back(m_Dictionary, Plus(count, 1));
        if (!isRoot)
            AncestorCounts(m_Dictionary, root, 1, true, changes);
    } else if (count < 0) {
        changes.emplace_back(m_Dictionary, isRoot ? Plus(Negated(count), 1) : Plus(count, -1));
    } else {
        // No /Count yet (or 0, which counts nothing): the root is open over
        // its kids, any other item closed over them.
        const Count visible = Plus(VisibleKids(kids), 1);
        changes.emplace_back(m_Dictionary, isRoot ? visible : Negated(visible));
    }

    ADP::Dictionary_OutlinePtr added(new ADP::Dictionary_Outline());
    {
        ADP::Dictionary_Outline& item = *added;
        item.title = ADP::TextStringPtr(new ADP::TextString());
        Bastra::WStrToU16(title, item.title->value);
        item.parent = m_Dictionary;
        item.prev = predecessor;
        item.next = successor;
        Store(item, forms);
    }
    // Registered before it is linked, so that every link names an object
    // the document already holds; only the order of the undo records
    // depends on it.
    m_Core->m_Document.AddNewObject(added);

    if (!predecessor.IsEmpty())
        Link(predecessor, &ADP::Dictionary_Outline::next, "Next", added);
    if (!successor.IsEmpty())
        Link(successor, &ADP::Dictionary_Outline::prev, "Prev", added);
    if (index == 0)
        Link(m_Dictionary, &ADP::Dictionary_Outline::first, "First", added);
    if (index == n)
        Link(m_Dictionary, &ADP::Dictionary_Outline::last, "Last", added);
    Apply(changes);
    return Wrap(added);
}

void Outline::RemoveKid(const size_t index)
{
    const std::vector<ADP::Dictionary_OutlinePtr> kids = KidHandles();
    const size_t n = kids.size();
    if (index >= n)
        FOLVEX_THROW(ERR_WRONG_PARAM, index);
    const ADP::Dictionary_OutlinePtr predecessor = index > 0 ? kids[index - 1] : ADP::Dictionary_OutlinePtr();
    const ADP::Dictionary_OutlinePtr successor = index + 1 < n ? kids[index + 1] : ADP::Dictionary_OutlinePtr();
    const Count removed = Visible(LoadTyped(kids[index]));
    // What the kids left still show at least.
    const Count left = static_cast<Count>(n - 1);

    const ADP::Dictionary_CatalogPtr& catalog = m_Core->m_Catalog;
    const ADP::Dictionary_OutlinePtr root = catalog.IsEmpty() ? ADP::Dictionary_OutlinePtr() : catalog->outlines;
    const bool isRoot = !root.IsEmpty() && root.IsSameObject(m_Dictionary);
    std::vector<CountChange> changes;
    Count count = 0;
    if (CountOf(Read(), count)) {
        if (left == 0) {
            // Any other value without /First makes the item unreadable.
            changes.emplace_back(m_Dictionary, 0);
            if (count > 0 && !isRoot)
                AncestorCounts(m_Dictionary, root, removed, false, changes);
        } else if (count > 0) {
            changes.emplace_back(m_Dictionary, std::max(count - removed, left));
            if (!isRoot)
                AncestorCounts(m_Dictionary, root, removed, false, changes);
        } else if (count < 0) {
            changes.emplace_back(m_Dictionary, isRoot ? std::max(Negated(count) - removed, left)
                                                      : std::min(count + removed, Negated(left)));
        } else {
            changes.emplace_back(m_Dictionary, 0);
        }
    }

    if (!predecessor.IsEmpty())
        Link(predecessor, &ADP::Dictionary_Outline::next, "Next", successor);
    if (!successor.IsEmpty())
        Link(successor, &ADP::Dictionary_Outline::prev, "Prev", predecessor);
    if (index == 0)
        Link(m_Dictionary, &ADP::Dictionary_Outline::first, "First", successor);
    if (index + 1 == n)
        Link(m_Dictionary, &ADP::Dictionary_Outline::last, "Last", predecessor);
    Apply(changes);
}

bool Outline::IsOpen() const
{
    Count count = 0;
    return CountOf(Read(), count) && count > 0;
}

void Outline::SetOpen(bool open)
{
    if (open == IsOpen())
        return;
    Count count = 0;
    if (!CountOf(Read(), count))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // The root's /Count counts what is visible and is never negative.
    if (!open && IsRoot())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    Apply({CountChange(m_Dictionary, Negated(count))});
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
