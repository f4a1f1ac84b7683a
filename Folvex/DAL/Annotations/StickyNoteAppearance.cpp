// The icon appearance streams of sticky notes: new forms from the icon
// templates, and the recolouring of icon drawings.
#include "Folvex/DAL/Annotations/StickyNote.h"

#include <cmath>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/LoadTyped.h"
#include "Folvex/DAL/Core/CloneResources.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace C = ADP::Content;

namespace {

// The note's fill colour: one grey value as "g", three as "rg".
C::Operator* FillColor(const std::vector<double>& array)
{
    if (array.size() == 1)
        return new C::Operator_g(array[0]);
    return new C::Operator_rg(array[0], array[1], array[2]);
}

bool IsFillColor(C::OperatorType type)
{
    return type == C::OperatorType_cs || type == C::OperatorType_sc || type == C::OperatorType_scn ||
           type == C::OperatorType_g || type == C::OperatorType_rg || type == C::OperatorType_k;
}

// The list rewrite; true when a painting operator changed, and changed
// set when anything did (a colour operator included).
bool RewriteIcon(C::Operators& operators, const Annotation::ColorRGB& color, bool& changed)
{
    const std::vector<double> array = color.ToArray();
    if (array.size() > 1 && array.size() != 3)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned long>(array.size()));
    std::unique_ptr<C::Operator> fill(array.empty() ? nullptr : FillColor(array));
    bool painted = false;
    auto previous = operators.end();
    for (auto at = operators.begin(); at != operators.end(); previous = at, ++at) {
        if (*at == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const C::OperatorType type = (*at)->m_Type;
        const bool afterH = previous != operators.end() && (*previous)->m_Type == C::OperatorType_h;
        C::Operator* replacement = nullptr;
        if (fill) {
            if (IsFillColor(type)) {
                replacement = fill->Clone().release();
            } else if ((type == C::OperatorType_S || type == C::OperatorType_s) && afterH) {
                delete *previous;
                operators.erase(previous);
                replacement = type == C::OperatorType_S ? static_cast<C::Operator*>(new C::Operator_B_star())
                                                        : static_cast<C::Operator*>(new C::Operator_b_star());
                painted = true;
            }
        } else if (type == C::OperatorType_f || type == C::OperatorType_f_star || type == C::OperatorType_B ||
                   type == C::OperatorType_B_star) {
            operators.insert(at, new C::Operator_h());
            replacement = new C::Operator_S();
            painted = true;
        } else if (type == C::OperatorType_b || type == C::OperatorType_b_star) {
            operators.insert(at, new C::Operator_h());
            replacement = new C::Operator_s();
            painted = true;
        }
        if (replacement != nullptr) {
            delete *at;
            *at = replacement;
            changed = true;
        }
    }
    return painted;
}

} // namespace

ADP::Stream_XObject_FormPtr StickyNote::CreateAppStm(const COS::NameString& icon, const ColorRGB& color,
                                                     const double opacity, const Appearance appearance) const
{
    Dict();
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
    C::Operators operators;
    Bastra::RectAlt<ContentSpace> box;
    GetExtPDFResOps(Type::Text, COS::NameConvert(icon), appearance, operators, box);
    bool changed = false;
    RewriteIcon(operators, color, changed);
    return MakeAppearanceStream(*m_Core, operators, box, opacity);
}

bool StickyNote::UpdateAppStm(C::Operators& operators, const ColorRGB& color) const
{
    bool changed = false;
    return RewriteIcon(operators, color, changed);
}

ADP::Stream_XObject_FormPtr StickyNote::UpdateAppStm(const ADP::Stream_XObject_FormPtr form,
                                                     const ColorRGB& color) const
{
    Dict();
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::set<const ADP::Memory::SwapableRef*> path;
    Recoloured done;
    return RecolouredForm(form, color, path, done);
}

ADP::Stream_XObject_FormPtr StickyNote::RecolouredForm(const ADP::Stream_XObject_FormPtr& form,
                                                       const ColorRGB& color,
                                                       std::set<const ADP::Memory::SwapableRef*>& path,
                                                       Recoloured& done) const
{
    const auto known = done.find(form.GetRef());
    if (known != done.end())
        return known->second;
    // A form that draws itself, directly or further down, has no end.
    if (!path.insert(form.GetRef()).second || path.size() > ADP::MaxTreeDepth)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    ADP::Memory::AutoLockPtr pin(form);
    const ADP::Stream_XObject_Form& original = LoadTyped(form);
    C::Operators operators;
    LoadFormContent(form, operators);

    // The forms it draws, recoloured first; the new ones go into a
    // resource dictionary of the copy's own.
    std::map<std::string, ADP::Stream_XObject_FormPtr> nested;
    if (!original.Resources.IsEmpty()) {
        ADP::Memory::AutoLockPtr pinResources(original.Resources);
        const auto& forms = LoadTyped(original.Resources).xObject.third;
        for (const C::Operator* op : operators) {
            if (op == nullptr)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            if (op->m_Type != C::OperatorType_Do)
                continue;
            const std::string& name = static_cast<const C::Operator_Do*>(op)->m_Name;
            const auto found = forms.find(name);
            if (found == forms.end() || found->second.IsEmpty() || nested.count(name) != 0)
                continue;
            const ADP::Stream_XObject_FormPtr copy = RecolouredForm(found->second, color, path, done);
            if (!copy.IsEmpty())
                nested[name] = copy;
        }
    }
    bool changed = false;
    RewriteIcon(operators, color, changed);

    ADP::Stream_XObject_FormPtr result;
    if (changed || !nested.empty()) {
        result = ADP::Stream_XObject_FormPtr(new ADP::Stream_XObject_Form());
        ADP::Stream_XObject_Form& copy = *result;
        copy.FormType = original.FormType;
        copy.BBox = original.BBox;
        copy.Matrix = original.Matrix;
        copy.Group = original.Group;
        copy.OC_Group = original.OC_Group;
        copy.OC_Membership = original.OC_Membership;
        copy.Resources = original.Resources;
        if (!nested.empty()) {
            ADP::Dictionary_ResourcePtr resources = CloneResources(original.Resources);
            for (const auto& entry : nested)
                resources->xObject.third[entry.first] = entry.second;
            copy.Resources = resources;
        }
        m_Core->m_Document.AddNewObject(result);
        SaveFormContent(result, operators);
    }
    path.erase(form.GetRef());
    done[form.GetRef()] = result;
    return result;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
