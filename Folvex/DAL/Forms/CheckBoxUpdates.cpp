// Keeping a check box's streams in step with its properties: the setters
// rebuild this widget's streams, or patch streams from elsewhere that draw
// the check as text (their font size and text colour).
#include <boost/make_shared.hpp>

#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;
const char* const OffState = "Off";

// Every stream of /N, /R and /D, state dictionaries in name order, until
// patch returns false.
template <class Patch>
bool PatchAll(const ADP::Dictionary_InteractiveForm_FieldPtr& widget, Patch patch)
{
    if (widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Dictionary_AppearancePtr ap = widget->appearance;
    if (ap.IsEmpty())
        return true;
    const ADP::Memory::AutoLockPtr pin(ap);
    const ADP::Dictionary_Appearance& a = *ap;
    const std::pair<const ADP::Dictionary_AppearanceStatesPtr*, const FormPtr*> entries[] = {
        {&a.N_Dictionary, &a.N_Stream}, {&a.R_Dictionary, &a.R_Stream}, {&a.D_Dictionary, &a.D_Stream}};
    for (const auto& entry : entries) {
        if (!entry.first->IsEmpty()) {
            for (const auto& state : (*entry.first)->values)
                if (!state.second.IsEmpty() && !patch(state.second))
                    return false;
        } else if (!entry.second->IsEmpty() && !patch(*entry.second)) {
            return false;
        }
    }
    return true;
}

bool IsColorSetting(ADP::Content::OperatorType type)
{
    using namespace ADP::Content;
    switch (type) {
    case OperatorType_cs: case OperatorType_sc: case OperatorType_scn: case OperatorType_g: case OperatorType_rg:
    case OperatorType_k:
        return true;
    default:
        return false;
    }
}

// Operators after which a colour may stand: the end of a saved state, of a
// painted path, of an image or XObject, or a state change. A path under
// construction ("re", "m", ...) is no such place.
bool IsBoundary(ADP::Content::OperatorType type)
{
    using namespace ADP::Content;
    switch (type) {
    case OperatorType_Q: case OperatorType_gs: case OperatorType_BI_ID_EI: case OperatorType_Do:
    case OperatorType_S: case OperatorType_s: case OperatorType_f: case OperatorType_f_star: case OperatorType_B:
    case OperatorType_B_star: case OperatorType_b: case OperatorType_b_star: case OperatorType_n:
        return true;
    default:
        return false;
    }
}

} // namespace

void CheckBox::RebuildWidget(ADPType widget)
{
    CreateAppStms(true, widget, false, OffState);
    CreateAppStms(true, widget, true, GetOnStateName(widget));
}

void CheckBox::SetRect(const RectAltUS& rect)
{
    const RectAltUS old = GetRect();
    const Bastra::Size<UserSpace> oldSize(old.GetX1() - old.GetX0(), old.GetY1() - old.GetY0());
    const Bastra::Size<UserSpace> newSize(rect.GetX1() - rect.GetX0(), rect.GetY1() - rect.GetY0());
    FormField::SetRect(rect);
    // Only this widget changed size: the field's other widgets keep their
    // own rectangles and streams.
    if (oldSize.GetWidth() != newSize.GetWidth() || oldSize.GetHeight() != newSize.GetHeight())
        RebuildWidget(m_Widget);
}

bool CheckBox::SetFontSize(ContentSpace::Unit size)
{
    if (!FormField::SetFontSize(size))
        return false;
    if (!UpdateAppStms(m_Widget, size))
        RebuildWidget(m_Widget);
    return true;
}

bool CheckBox::SetFontColor(const Color& color)
{
    if (!FormField::SetFontColor(color))
        return false;
    if (!UpdateAppStms(m_Widget, RawColor{color.red, color.green, color.blue}))
        RebuildWidget(m_Widget);
    return true;
}

bool CheckBox::SetBorderStyle(BorderStyle style)
{
    if (!FormField::SetBorderStyle(style))
        return false;
    RebuildWidget(m_Widget);
    return true;
}

bool CheckBox::SetBorderColor(const ColorRGBT& color)
{
    if (!FormField::SetBorderColor(color))
        return false;
    RebuildWidget(m_Widget);
    return true;
}

bool CheckBox::SetBorderWidth(double width)
{
    if (!FormField::SetBorderWidth(width))
        return false;
    RebuildWidget(m_Widget);
    return true;
}

bool CheckBox::SetBorderDashPattern(const LineDashPattern& pattern)
{
    if (!FormField::SetBorderDashPattern(pattern))
        return false;
    RebuildWidget(m_Widget);
    return true;
}

bool CheckBox::SetBGColor(const ColorRGBT& color)
{
    if (!FormField::SetBGColor(color))
        return false;
    RebuildWidget(m_Widget);
    return true;
}

bool CheckBox::UpdateAppStms(ADPType widget, UserSpace::Unit size)
{
    return PatchAll(widget, [&](const FormPtr& form) { return UpdateAppStm(form, size); });
}

bool CheckBox::UpdateAppStms(ADPType widget, const RawColor& color)
{
    return PatchAll(widget, [&](const FormPtr& form) { return UpdateAppStm(form, color); });
}

namespace {
void Parse(Core& core, const FormPtr& form, ADP::Content::Operators& operators)
{
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(form->data), core.m_Document.GetFormat().version,
                       false, operators);
}
} // namespace

bool CheckBox::UpdateAppStm(FormPtr form, double size)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Memory::AutoLockPtr pin(form);
    ADP::Content::Operators operators;
    Parse(*m_Core, form, operators);
    bool found = false;
    for (ADP::Content::Operator* op : operators)
        if (op->m_Type == ADP::Content::OperatorType_Tf) {
            static_cast<ADP::Content::Operator_Tf*>(op)->m_FontSize = size;
            found = true;
        }
    if (!found)
        return false;
    const std::string content = WriteFieldContent(*m_Core, operators);
    MarkModified(form);
    form->data = content;
    return true;
}

bool CheckBox::UpdateAppStm(FormPtr form, const RawColor& color)
{
    using namespace ADP::Content;
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Memory::AutoLockPtr pin(form);
    Operators operators;
    Parse(*m_Core, form, operators);
    if (color.size() != 1 && color.size() != 3 && color.size() != 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, color.size());
    if (operators.empty())
        return false;
    bool changed = false;
    for (auto tj = operators.begin(); tj != operators.end(); ++tj) {
        if ((*tj)->m_Type != OperatorType_TJ)
            continue;
        if (tj == operators.begin()) {
            operators.insert(tj, CreateColorOp(false, color, 1.0));
            changed = true;
            continue;
        }
        auto at = tj;
        while (at != operators.begin()) {
            --at;
            const OperatorType type = (*at)->m_Type;
            if (IsBoundary(type)) {
                operators.insert(std::next(at), CreateColorOp(false, color, 1.0));
                changed = true;
                break;
            }
            if (IsColorSetting(type)) {
                std::unique_ptr<Operator> replaced(CreateColorOp(false, color, 1.0));
                delete *at;
                *at = replaced.release();
                changed = true;
                break;
            }
            if (type == OperatorType_TJ)
                break;
        }
    }
    if (!changed)
        return false;
    const std::string content = WriteFieldContent(*m_Core, operators);
    MarkModified(form);
    form->data = content;
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
