/*
 * Joins the twenty trigger members to their PDF keys. The reading constructor passes itself to
 * ReadFields, which fills the members; Fields supplies the table of keys and members, and Actions
 * walks the same members to collect those holding an action. The table and the list in Actions are
 * separate, so a new trigger has to be added to both, at the same place.
 */
#include "Folvex/ADP/Actions/Dictionary_AdditionalActions.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_AdditionalActions::Dictionary_AdditionalActions() = default;

Dictionary_AdditionalActions::Dictionary_AdditionalActions(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    // Runs in the body because the members are constructed only after the base; a call made from
    // the base constructor would write into members that do not exist yet.
    ReadFields(*this, document, object);
}

Dictionary_AdditionalActions::~Dictionary_AdditionalActions() = default;

std::vector<Dictionary_ActionPtr> Dictionary_AdditionalActions::Actions() const
{
    std::vector<Dictionary_ActionPtr> actions;
    // Pointers are listed, so a handle is copied only when it is pushed. A trigger whose value was
    // kept as read, such as /E /GoTo, is empty and left out.
    for (const Dictionary_ActionPtr* action : {&e, &x, &d, &u, &fo, &bl, &po, &pc, &pv, &pi, &o, &c, &k, &f, &v, &wc,
                                               &ws, &ds, &wp, &dp})
        if (!action->IsEmpty())
            actions.push_back(*action);
    return actions;
}

const FieldTable<Dictionary_AdditionalActions>& Dictionary_AdditionalActions::Fields()
{
    typedef Dictionary_AdditionalActions X;
    // Row order is the order of writing: /DP, /PO, /E in a file come back as /E, /PO, /DP.
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::e>("E"),   Field::TolerantHandle<&X::x>("X"),
        Field::TolerantHandle<&X::d>("D"),   Field::TolerantHandle<&X::u>("U"),
        Field::TolerantHandle<&X::fo>("Fo"), Field::TolerantHandle<&X::bl>("Bl"),
        Field::TolerantHandle<&X::po>("PO"), Field::TolerantHandle<&X::pc>("PC"),
        Field::TolerantHandle<&X::pv>("PV"), Field::TolerantHandle<&X::pi>("PI"),
        Field::TolerantHandle<&X::o>("O"),   Field::TolerantHandle<&X::c>("C"),
        Field::TolerantHandle<&X::k>("K"),   Field::TolerantHandle<&X::f>("F"),
        Field::TolerantHandle<&X::v>("V"),   Field::TolerantHandle<&X::wc>("WC"),
        Field::TolerantHandle<&X::ws>("WS"), Field::TolerantHandle<&X::ds>("DS"),
        Field::TolerantHandle<&X::wp>("WP"), Field::TolerantHandle<&X::dp>("DP"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
