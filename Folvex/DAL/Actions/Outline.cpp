/*
 * Reads and changes one outline item through its dictionary handle. Getters go through Read,
 * setters through Change, which flags the dictionary before giving it out for writing. RefuseRoot
 * stands ahead of every access to an item's entries. Setters check or build the new value before
 * they call Change, so a refused value leaves the item as it was. Destination and action exclude
 * each other, and both setters clear the old set through Store.
 */
#include "Folvex/DAL/Actions/Outline.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The /F bits of the style.
constexpr std::uint32_t Italic = 1;
constexpr std::uint32_t Bold = 2;

// Looks at the three /Dest forms only; an action does not count.
bool HasDestination(const ADP::Dictionary_Outline& item)
{
    return !item.destination.IsEmpty() || !item.destinationName.IsEmpty() || !item.destinationString.IsEmpty();
}

ADP::TextStringPtr NewTitle(const std::wstring& title)
{
    ADP::TextStringPtr text(new ADP::TextString());
    Bastra::WStrToU16(title, text->value);
    return text;
}

} // namespace

Outline::Outline(ADP::Dictionary_OutlinePtr dictionary, Core::Ptr core) : m_Dictionary(dictionary), m_Core(core)
{
    if (m_Dictionary.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Outline::~Outline() = default;

// Decided by identity of the dictionary object, not by its content. Without a catalog no item is
// the root.
bool Outline::IsRoot() const
{
    const ADP::Dictionary_CatalogPtr& catalog = m_Core->m_Catalog;
    return !catalog.IsEmpty() && catalog->outlines.IsSameObject(m_Dictionary);
}

const ADP::Dictionary_Outline& Outline::Read() const
{
    return LoadTyped(m_Dictionary);
}

// Read comes first, so a dictionary that fails to load is never marked as modified. The method can
// be const because it changes what the handle refers to, not the handle.
ADP::Dictionary_Outline& Outline::Change() const
{
    Read();
    MarkModified(m_Dictionary);
    return *m_Dictionary;
}

void Outline::RefuseRoot() const
{
    if (IsRoot())
        FOLVEX_THROW(ERR_INCONSISTENCY);
}

Outline::Ptr Outline::Wrap(const ADP::Dictionary_OutlinePtr& item) const
{
    return boost::make_shared<Outline>(item, m_Core);
}

Outline::Ptr Outline::GetParent() const
{
    RefuseRoot();
    const ADP::Dictionary_OutlinePtr& parent = Read().parent;
    if (parent.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const ADP::Dictionary_CatalogPtr& catalog = m_Core->m_Catalog;
    // A top-level item has the root as its parent, which is reported as an empty pointer. A
    // missing /Parent has already thrown, so the two cases stay distinct.
    if (!catalog.IsEmpty() && catalog->outlines.IsSameObject(parent))
        return Ptr();
    return Wrap(parent);
}

size_t Outline::GetPos() const
{
    RefuseRoot();
    const ADP::Dictionary_OutlinePtr parent = Read().parent;
    if (parent.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    size_t position = 0;
    bool found = false;
    // Counts the kids passed before this item is met: for the third kid the counter has been
    // raised twice, giving 2. The match returns false without counting itself.
    ADP::Dictionary_Outline::ForEachKid(parent, [&](const ADP::Dictionary_OutlinePtr& kid) {
        if (kid.IsSameObject(m_Dictionary)) {
            found = true;
            return false;
        }
        ++position;
        return true;
    });
    // The counter alone cannot tell a miss from a hit, since after a miss it holds the number of
    // kids; hence the separate flag.
    if (!found)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    return position;
}

std::wstring Outline::GetTitle() const
{
    RefuseRoot();
    const ADP::TextStringPtr& title = Read().title;
    // Only an absent title fails; one that is present but holds no text gives an empty string.
    if (title.IsEmpty())
        FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
    std::wstring text;
    Bastra::U16ToWStr(LoadTyped(title).value, text);
    return text;
}

void Outline::SetTitle(const std::wstring& title)
{
    RefuseRoot();
    const ADP::TextStringPtr text = NewTitle(title);
    ADP::Dictionary_Outline& item = Change();
    item.title = text;
    item.keptEntries.Erase("Title");
}

// Fills exactly one form. The name is tried before the string, and the string is the fallback for
// whatever is neither explicit nor named.
Outline::DestinationForms Outline::FormsOf(const Destination& destination)
{
    DestinationForms forms;
    if (destination.IsExplicit())
        forms.array = destination.MakeADPObjectD();
    else if (!destination.GetName().empty())
        forms.name = destination.MakeADPObjectN();
    else
        forms.string = destination.MakeADPObjectS();
    return forms;
}

// Assigns all three forms, also the empty ones, so that the form used before cannot remain beside
// the new one.
void Outline::Store(ADP::Dictionary_Outline& item, const DestinationForms& forms)
{
    item.destination = forms.array;
    item.destinationName = forms.name;
    item.destinationString = forms.string;
    item.action = ADP::Dictionary_ActionPtr();
    // A /Dest or /A no form could take was kept as read; it goes too.
    item.keptEntries.Erase("Dest");
    item.keptEntries.Erase("A");
}

// The forms are tried in a fixed order and the first one present wins. An action is looked at only
// when there is no /Dest, so an item with both still gives its destination.
Destination::Ptr Outline::GetDestination() const
{
    RefuseRoot();
    const ADP::Dictionary_Outline& item = Read();
    if (!item.destination.IsEmpty())
        return boost::make_shared<Destination>(false, item.destination, m_Core);
    if (!item.destinationName.IsEmpty())
        return boost::make_shared<Destination>(false, item.destinationName, m_Core);
    if (!item.destinationString.IsEmpty())
        return boost::make_shared<Destination>(false, item.destinationString, m_Core);
    if (!item.action.IsEmpty())
        return Destination::Ptr();
    FOLVEX_THROW(ERR_PDF_STRUCTURE);
}

void Outline::SetDestination(Destination::Ptr destination)
{
    RefuseRoot();
    if (!destination)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Converted before Change is called: if the conversion throws, the item is neither altered nor
    // marked.
    const DestinationForms forms = FormsOf(*destination);
    Store(Change(), forms);
}

Action::Ptr Outline::GetAction() const
{
    RefuseRoot();
    const ADP::Dictionary_Outline& item = Read();
    // The action is looked at first here, so for an item holding both entries this method and
    // GetDestination each return a value.
    if (!item.action.IsEmpty())
        return Action::Create(item.action, m_Core);
    if (HasDestination(item))
        return Action::Ptr();
    FOLVEX_THROW(ERR_PDF_STRUCTURE);
}

void Outline::SetAction(Action::Ptr action)
{
    RefuseRoot();
    if (!action)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Made and held before Store drops the item's old action. An OtherAction may return the very
    // dictionary the item holds now, and this handle keeps it for the assignment below.
    const ADP::Dictionary_ActionPtr made = action->MakeADPObject();
    ADP::Dictionary_Outline& item = Change();
    // Empty forms clear every /Dest form along with the old action; the new action must therefore
    // be set after this call.
    Store(item, DestinationForms());
    item.action = made;
}

void Outline::GetColor(std::vector<double>& colour) const
{
    // Cleared ahead of any check, so the caller sees no old components when a later step throws.
    colour.clear();
    RefuseRoot();
    const std::vector<double>& stored = Read().color;
    if (stored.empty()) {
        colour.assign(3, 0.0);
        return;
    }
    if (stored.size() != 3)
        FOLVEX_THROW(ERR_PDF_SYNTAX, stored.size());
    colour = stored;
}

void Outline::SetColor(const std::vector<double>& colour)
{
    RefuseRoot();
    if (!colour.empty() && colour.size() != 3)
        FOLVEX_THROW(ERR_WRONG_PARAM, colour.size());
    // A number that is not finite has no PDF form.
    for (const double component : colour)
        if (!std::isfinite(component))
            FOLVEX_THROW(ERR_WRONG_PARAM);
    // Read through GetColor so that an absent /C compares as three zeros, like a stored black.
    std::vector<double> present;
    GetColor(present);
    const bool black = colour.empty() || colour == std::vector<double>(3, 0.0);
    // Empty input means black: with (0, 0, 0) present it returns here and the dictionary is not
    // marked. The comparison is exact, without a tolerance.
    if (colour == present || (colour.empty() && present == std::vector<double>(3, 0.0)))
        return;
    ADP::Dictionary_Outline& item = Change();
    if (black)
        item.color.clear();
    else
        item.color = colour;
}

bool Outline::IsItalic() const
{
    RefuseRoot();
    return (Read().flags & Italic) != 0;
}

bool Outline::IsBold() const
{
    RefuseRoot();
    return (Read().flags & Bold) != 0;
}

void Outline::SetItalic(bool on)
{
    // IsItalic also refuses the root, so no check of its own is needed here. An unchanged state
    // returns before the dictionary is marked.
    if (IsItalic() == on)
        return;
    ADP::Dictionary_Outline& item = Change();
    // Only the one bit moves: flags 3 (both styles) with italic turned off gives 3 & ~1 = 2, which
    // leaves bold set.
    item.flags = on ? item.flags | Italic : item.flags & ~Italic;
    item.keptEntries.Erase("F");
}

void Outline::SetBold(bool on)
{
    if (IsBold() == on)
        return;
    ADP::Dictionary_Outline& item = Change();
    // The same for bit 2: flags 1 with bold turned on gives 1 | 2 = 3, and italic stays.
    item.flags = on ? item.flags | Bold : item.flags & ~Bold;
    item.keptEntries.Erase("F");
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
