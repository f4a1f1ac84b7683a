// Keeping a check box's streams in step with its properties: the setters
// rebuild this widget's streams, or patch streams from elsewhere that draw
// the check as text (their font size and text colour).
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/FieldStreamSupport.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;
const char* const OffState = "Off";

} // namespace

void CheckBox::RebuildWidget(ADPType widget)
{
    CreateAppStms(true, widget, false, OffState);
    CreateAppStms(true, widget, true, GetOnStateName(widget));
}

void CheckBox::SetRect(const RectAltUS& rect)
{
    const bool resized = RectSizeChanges(GetRect(), rect);
    FormField::SetRect(rect);
    // Only this widget changed size: the field's other widgets keep their
    // own rectangles and streams.
    if (resized)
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

// The patches every drawn kind uses: a stream whose data are still encoded
// is not patched but rebuilt, and a colour never lands inside a path.
bool CheckBox::UpdateAppStms(ADPType widget, UserSpace::Unit size)
{
    return PatchWidgetStreams(widget, [&](const FormPtr& form) { return UpdateAppStm(form, size); });
}

bool CheckBox::UpdateAppStms(ADPType widget, const RawColor& color)
{
    return PatchWidgetStreams(widget, [&](const FormPtr& form) { return UpdateAppStm(form, color); });
}

bool CheckBox::UpdateAppStm(FormPtr form, double size)
{
    return PatchStreamFontSize(*m_Core, form, size);
}

bool CheckBox::UpdateAppStm(FormPtr form, const RawColor& color)
{
    return PatchStreamFillColor(*m_Core, form, color);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
