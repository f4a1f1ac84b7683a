// The open action of the document and its named destinations. The open
// action is one catalog entry in one of five forms; the named destinations
// live in the catalog's /Dests dictionary and in the /Dests name tree, both
// read and edited where they live by the core. These members convert
// between the typed objects and the destinations and actions of the access
// layer, and refuse what no reader could use before anything changes.
#include <cstdint>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/GoToAction.h"
#include "Folvex/DAL/Document/CatalogAccess.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef std::pair<ADP::DestinationPtr, ADP::Dictionary_ActionPtr> TypedNamedDestination;

// A local destination over the first handle of the three forms that is set;
// null when none is.
Destination::Ptr DestinationOf(const ADP::DestinationPtr& array, const ADP::NamePtr& name,
                               const ADP::ByteStringPtr& string, const Core::Ptr& core)
{
    if (!array.IsEmpty())
        return boost::make_shared<Destination>(false, array, core);
    if (!name.IsEmpty())
        return boost::make_shared<Destination>(false, name, core);
    if (!string.IsEmpty())
        return boost::make_shared<Destination>(false, string, core);
    return Destination::Ptr();
}

bool HasOpenAction(const ADP::Dictionary_Catalog& catalog)
{
    const auto& open = catalog.openAction;
    return !open.destination.IsEmpty() || !open.name.IsEmpty() || !open.byteString.IsEmpty() ||
           !open.destinationDictionary.IsEmpty() || !open.action.IsEmpty();
}

// Empties all five forms of the open action; the caller has flagged the
// catalog.
void ClearOpenAction(ADP::Dictionary_Catalog& catalog)
{
    // Assigned as a whole, so that the change reaches the file even where
    // every form was empty already.
    catalog.openAction = ADP::Dictionary_Catalog::OpenActionForms();
}

// Removes the open action; a document without one is left untouched.
void RemoveOpenAction(const ADP::Dictionary_CatalogPtr& catalog)
{
    // One the file gave in a form no member takes is kept as read, and goes
    // as well.
    if (!HasOpenAction(*catalog.operator->()) && !catalog.operator->()->keptEntries.Get("OpenAction"))
        return;
    MarkModified(catalog);
    ClearOpenAction(*catalog.operator->());
}

bool HasCode(const Bastra::Errors& errors, ErrorCode code)
{
    return !errors.empty() && errors.back().code == GetErrorCodeString(code);
}

// A stored named destination as the facade hands it out: a destination, or
// else a go-to action.
Document::DestinationOrAction Convert(const std::string& name, const TypedNamedDestination& stored,
                                      const Core::Ptr& core)
{
    Document::DestinationOrAction result;
    if (!stored.first.IsEmpty()) {
        result.first = boost::make_shared<Destination>(false, stored.first, core);
    } else if (!stored.second.IsEmpty()) {
        result.second = Action::Create(stored.second, core);
        if (result.second->GetType() != ADP::Dictionary_Action::S::GoTo)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, name, static_cast<std::uint32_t>(result.second->GetType()));
    } else {
        FOLVEX_THROW(ERR_INCONSISTENCY);
    }
    return result;
}

// The typed form in which a named destination is stored: an explicit local
// destination, which wins over an action given beside it, or else a go-to
// action to an explicit local destination, the only action a lookup by
// name resolves. Anything else is ERR_WRONG_PARAM with the name.
TypedNamedDestination Storable(const std::string& name, const Destination::Ptr& destination,
                               const Action::Ptr& action)
{
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (destination) {
        if (destination->IsNamed() || destination->IsRemote())
            FOLVEX_THROW(ERR_WRONG_PARAM, name);
        return TypedNamedDestination(destination->MakeADPObjectD(), ADP::Dictionary_ActionPtr());
    }
    const GoToAction* goTo = dynamic_cast<const GoToAction*>(action.get());
    if (goTo == nullptr || goTo->GetType() != ADP::Dictionary_Action::S::GoTo ||
        !goTo->GetDestination()->IsExplicit() || goTo->GetDestination()->IsRemote())
        FOLVEX_THROW(ERR_WRONG_PARAM, name);
    return TypedNamedDestination(ADP::DestinationPtr(), action->MakeADPObject());
}

} // namespace

Document::DestinationOrAction Document::GetOpenAction() const
{
    const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(*m_Core);
    const auto& open = catalog->openAction;
    DestinationOrAction result;
    result.first = DestinationOf(open.destination, open.name, open.byteString, m_Core);
    if (result.first)
        return result;
    if (!open.destinationDictionary.IsEmpty()) {
        // A destination dictionary decides alone, even without a usable /D.
        const ADP::Dictionary_DestinationPtr& dictionary = open.destinationDictionary;
        result.first = DestinationOf(dictionary->D_Array, dictionary->D_Name, dictionary->D_String, m_Core);
        return result;
    }
    if (!open.action.IsEmpty())
        result.second = Action::Create(open.action, m_Core);
    return result;
}

void Document::SetOpenAction(const Destination::Ptr destination)
{
    const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(*m_Core);
    if (!destination) {
        RemoveOpenAction(catalog);
        return;
    }
    // A remote destination belongs in a remote go-to action; written here it
    // would name a page or destination of this document instead.
    if (destination->IsRemote())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The new value is complete before the catalog changes.
    ADP::DestinationPtr array;
    ADP::NamePtr name;
    ADP::ByteStringPtr string;
    if (destination->IsExplicit())
        array = destination->MakeADPObjectD();
    else if (!destination->GetName().empty())
        name = destination->MakeADPObjectN();
    else
        string = destination->MakeADPObjectS();
    MarkModified(catalog);
    ADP::Dictionary_Catalog& dictionary = *catalog.operator->();
    ClearOpenAction(dictionary);
    dictionary.openAction.destination = array;
    dictionary.openAction.name = name;
    dictionary.openAction.byteString = string;
}

void Document::SetOpenAction(Action::Ptr action)
{
    const ADP::Dictionary_CatalogPtr& catalog = CheckedCatalog(*m_Core);
    if (!action) {
        RemoveOpenAction(catalog);
        return;
    }
    const ADP::Dictionary_ActionPtr made = action->MakeADPObject();
    MarkModified(catalog);
    ADP::Dictionary_Catalog& dictionary = *catalog.operator->();
    ClearOpenAction(dictionary);
    dictionary.openAction.action = made;
}

std::set<std::string> Document::GetNamedDestsNames() const
{
    CheckedCatalog(*m_Core);
    return m_Core->NamesDestsGetNames();
}

Document::DestinationOrAction Document::GetNamedDest(const std::string& name) const
{
    CheckedCatalog(*m_Core);
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A name object resolves through the /Dests dictionary; names written
    // since live in the name tree, so a name missing there is looked up in
    // the tree too.
    TypedNamedDestination stored;
    try {
        stored = m_Core->NamesDestsGet(name, false);
    } catch (const Bastra::Errors& errors) {
        if (!HasCode(errors, ERR_OBJECT_NOT_FOUND))
            throw;
        stored = m_Core->NamesDestsGet(name, true);
    }
    return Convert(name, stored, m_Core);
}

void Document::SetNamedDest(const std::string& name, const Destination::Ptr destination)
{
    CheckedCatalog(*m_Core);
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_Core->NamesDestsSet(name, destination ? Storable(name, destination, Action::Ptr()) : TypedNamedDestination());
}

void Document::SetNamedDest(const std::string& name, const Action::Ptr action)
{
    CheckedCatalog(*m_Core);
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    m_Core->NamesDestsSet(name, action ? Storable(name, Destination::Ptr(), action) : TypedNamedDestination());
}

Document::NamedDestinations Document::GetNamedDests() const
{
    CheckedCatalog(*m_Core);
    NamedDestinations result;
    for (const auto& entry : m_Core->NamesDestsGet())
        result.emplace_hint(result.end(), entry.first, Convert(entry.first, entry.second, m_Core));
    return result;
}

void Document::SetNamedDests(const NamedDestinations& all)
{
    CheckedCatalog(*m_Core);
    std::map<std::string, TypedNamedDestination> typed;
    for (const auto& entry : all)
        typed.emplace_hint(typed.end(), entry.first, Storable(entry.first, entry.second.first, entry.second.second));
    m_Core->NamesDestsSet(typed);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
