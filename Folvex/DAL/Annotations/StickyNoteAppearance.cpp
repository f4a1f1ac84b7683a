// The icon appearance streams of sticky notes: new forms from the icon
// templates, and the recolouring of icon drawings.
#include "Folvex/DAL/Annotations/StickyNote.h"

#include <cmath>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AppearanceColor.h"
#include "Folvex/DAL/Values/LoadTyped.h"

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
    // Saved as every appearance made from a template is, with the settings
    // appearance streams are written with (lossy at quality 100, which
    // touches only inline images); the note templates hold none.
    return MakeAppearanceStream(*m_Core, operators, box, opacity);
}

bool StickyNote::UpdateAppStm(C::Operators& operators, const ColorRGB& color) const
{
    bool changed = false;
    return RewriteIcon(operators, color, changed);
}

bool StickyNote::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
{
    return UpdateForm(form, color, AppearanceColor::SharedForm::Copied);
}

bool StickyNote::UpdateForm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color,
                            AppearanceColor::SharedForm shared)
{
    Dict();
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return AppearanceColor(m_Core, m_Page, m_Annotation, AppearanceColor::Sharers::Page, shared)
        .RewriteContent(form, [&](C::Operators& operators) { return UpdateAppStm(operators, color); });
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
