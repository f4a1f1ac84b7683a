/*
 * Decides from the document's default configuration whether content tied to a group or a
 * membership is hidden. The constructor reads the base state, the two lists and the intents once,
 * and the queries afterwards only read them. A group is judged by GroupOn; a membership is judged
 * by its expression, where ExpressionOn recurses down to GroupOn, or else by counting the states
 * of its groups under its policy. Errors in an expression are thrown up to Hidden, which reports
 * them and falls back to the policy.
 */
#include "Folvex/DAL/Rendering/OptionalContent.h"

#include <algorithm>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// Visibility expressions nest arrays; deeper ones are not evaluated.
const unsigned MaxExpressionDepth = 64;

// Groups are recorded by object ID, so a direct dictionary, which has none, cannot be listed.
void AddGroups(const ADP::OC_GroupArrayPtr& groups, std::set<COS::ObjID>& to)
{
    if (groups.IsEmpty())
        return;
    for (const ADP::Dictionary_OC_GroupPtr& group : *groups)
        if (group.IsIndirect())
            to.insert(group.GetObjID());
}

} // namespace

OptionalContent::OptionalContent(Core& core) : m_Core(&core)
{
    try
    {
        if (core.m_Catalog.IsEmpty() || core.m_Catalog->ocProperties.IsEmpty())
            return;
        const ADP::Dictionary_OC_Properties& properties = *core.m_Catalog->ocProperties;
        if (properties.D.IsEmpty())
            return;
        const ADP::Dictionary_OC_Configuration& configuration = *properties.D;
        // A missing BaseState, or one other than OFF, leaves the groups in neither list on.
        m_BaseOff = !configuration.BaseState.IsEmpty() && configuration.BaseState->value == "OFF";
        AddGroups(configuration.ON, m_On);
        AddGroups(configuration.OFF, m_Off);
        m_Intents = configuration.intents;
        if (m_Intents.empty())
            m_Intents.push_back("View");
        // Set only after everything was read; the early returns above leave it false, which makes
        // GroupOn answer on for every group.
        m_Configured = true;
    }
    catch (const Bastra::Errors& errors)
    {
        // A damaged configuration hides nothing; the page still draws.
        if (errors.Has(Bastra::aborted))
            throw;
        // The reset that follows also discards lists filled before the error, so no half-read
        // configuration takes effect.
        COS::ReportWarning(errors);
        *this = OptionalContent();
    }
}

bool OptionalContent::GroupOn(const ADP::Dictionary_OC_GroupPtr& group) const
{
    if (!m_Configured || group.IsEmpty() || !group.IsIndirect())
        return true;
    const COS::ObjID id = group.GetObjID();
    // OFF wins over ON, and the base state decides only for unlisted groups. With base state OFF
    // and ON holding 10, group 10 is on and group 11 is off.
    const bool on = m_Off.count(id) != 0 ? false : (m_On.count(id) != 0 ? true : !m_BaseOff);
    if (on)
        return true;
    // A group meant for other uses than the configuration's is not
    // governed by it.
    std::vector<std::string> intents = group->intents;
    if (intents.empty())
        intents.push_back("View");
    // An off group counts as off only if an intent matches: one with just Design under a
    // configuration with just View falls through to on.
    for (const std::string& intent : intents)
        if (intent == "All" || std::find(m_Intents.begin(), m_Intents.end(), intent) != m_Intents.end() ||
            std::find(m_Intents.begin(), m_Intents.end(), "All") != m_Intents.end())
            return false;
    return true;
}

COS::ConstObjectPtr OptionalContent::Resolved(const COS::ConstObjectPtr& object) const
{
    if (!object || object->kind != COS::Object::Type::Reference || m_Core == nullptr)
        return object;
    return m_Core->m_Document.GetCOSObject(object->objID, false);
}

bool OptionalContent::GroupOn(const COS::ConstObjectPtr& object) const
{
    // Anything but a reference has no ID to look up in the lists and so counts as on.
    if (!object || object->kind != COS::Object::Type::Reference)
        return true;
    const ADP::Dictionary_OC_GroupPtr group =
        ADP::Dictionary_OC_Group::Create(m_Core->m_Document, object, true);
    return GroupOn(group);
}

bool OptionalContent::ExpressionOn(const COS::ConstObjectPtr& expression, unsigned depth) const
{
    // Also ends the recursion when an array reaches itself through a reference, which would
    // otherwise never finish.
    if (depth > MaxExpressionDepth)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const COS::ConstObjectPtr resolved = Resolved(expression);
    if (!resolved)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    // Passes the expression as given, not the resolved dictionary, because GroupOn needs the
    // reference to find the group's ID.
    if (resolved->kind == COS::Object::Type::Dictionary)
        return GroupOn(expression);
    if (resolved->kind != COS::Object::Type::Array || resolved->arrayItems.Size() < 2 ||
        resolved->arrayItems[0]->kind != COS::Object::Type::Name)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    const std::string& op = resolved->arrayItems[0]->valueText;
    const std::size_t count = resolved->arrayItems.Size();
    if (op == "Not")
    {
        if (count != 2)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return !ExpressionOn(resolved->arrayItems[1], depth + 1);
    }
    if (op != "And" && op != "Or")
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    const bool all = op == "And";
    // Starts at the neutral value: true for And, false for Or.
    bool result = all;
    for (std::size_t i = 1; i < count; ++i)
    {
        // Evaluated before it is combined, so there is no short cut: a malformed later operand
        // still throws even when the result is already settled.
        const bool on = ExpressionOn(resolved->arrayItems[i], depth + 1);
        result = all ? (result && on) : (result || on);
    }
    return result;
}

bool OptionalContent::Hidden(const ADP::Dictionary_OC_GroupPtr& group) const
{
    return !GroupOn(group);
}

bool OptionalContent::Hidden(const ADP::Dictionary_OC_MembershipPtr& handle) const
{
    if (!m_Configured || handle.IsEmpty())
        return false;
    const ADP::Dictionary_OC_Membership& membership = *handle;
    if (!membership.visibilityExpression.IsEmpty() && membership.visibilityExpression->object)
    {
        try
        {
            return !ExpressionOn(membership.visibilityExpression->object, 0);
        }
        catch (const Bastra::Errors& errors)
        {
            // An expression that cannot be evaluated leaves the groups and
            // their policy to decide.
            if (errors.Has(Bastra::aborted))
                throw;
            COS::ReportWarning(errors);
        }
    }
    std::vector<bool> states;
    if (!membership.group.IsEmpty())
        states.push_back(GroupOn(membership.group));
    if (!membership.groups.IsEmpty())
        for (const ADP::Dictionary_OC_GroupPtr& group : *membership.groups)
            if (!group.IsEmpty())
                states.push_back(GroupOn(group));
    // Without this, zero groups would satisfy on == states.size() and on == 0 below, hiding the
    // content under AnyOff and AnyOn.
    if (states.empty())
        return false;
    const std::size_t on = std::size_t(std::count(states.begin(), states.end(), true));
    // Each case returns the opposite of its policy. With one group on out of two, AllOn and AllOff
    // hide the content, AnyOff and AnyOn show it.
    switch (membership.policy)
    {
    case ADP::Dictionary_OC_Membership::VisibilityPolicy::AllOn:
        return on != states.size();
    case ADP::Dictionary_OC_Membership::VisibilityPolicy::AnyOff:
        return on == states.size();
    case ADP::Dictionary_OC_Membership::VisibilityPolicy::AllOff:
        return on != 0;
    case ADP::Dictionary_OC_Membership::VisibilityPolicy::AnyOn:
    default:
        return on == 0;
    }
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
