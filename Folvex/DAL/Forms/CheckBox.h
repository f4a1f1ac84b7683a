// A check box: one widget of a check-box field, with the field's value,
// default, export values and unison groups (the widgets of one field that
// share an on-state name and turn on and off together), and the widget's
// own appearance streams, drawn with paths only: background, border,
// clip and a tick (template look) or a cross.
//
// Every stream is built from the properties of the widget it belongs to
// (rectangle, rotation, colours, border, template), so rebuilding one
// widget never gives it another widget's size or look.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class CheckBox : public FormField
{
public:
    typedef boost::shared_ptr<CheckBox> Ptr;
    typedef ADP::Dictionary_InteractiveForm_FieldPtr ADPType;

    enum Flag : std::int32_t
    {
        ReadOnly = 0,
        Required = 1,
        NoExport = 2
    };

    // Wraps an existing field and widget.
    CheckBox(Core::Ptr core, ADP::Dictionary_PagePtr page, ADPType field, ADPType widget);
    // A new check-box field with one widget on the page, unchecked, on
    // state "Yes". A name holding a period: ERR_WRONG_PARAM.
    CheckBox(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect);
    // A new widget of other's field, in other's unison group, with other's
    // look. An empty other: ERR_WRONG_PARAM.
    CheckBox(Core::Ptr core, ADP::Dictionary_PagePtr page, Ptr other, const RectAltUS& rect);
    ~CheckBox() override;

    // ---- Overrides, in the base's order (CheckBoxUpdates.cpp) ----
    // Rebuilds this widget's streams when its width or height changes.
    void SetRect(const RectAltUS& rect) override;
    // The DA size, or for size 0 the automatic size of the symbol (a DA
    // that cannot be read, or a size below 0, counts as 0).
    double GetFontSize() const override;
    bool SetFontSize(ContentSpace::Unit size) override;
    bool SetFontColor(const Color& color) override;
    bool SetBorderStyle(BorderStyle style) override;
    bool SetBorderColor(const ColorRGBT& color) override;
    bool SetBorderWidth(double width) override;
    bool SetBorderDashPattern(const LineDashPattern& pattern) override;
    bool SetBGColor(const ColorRGBT& color) override;
    bool HasValue() const override;
    ADP::Stream_XObject_FormPtr GetDefaultAppStmADP(Appearance appearance) const override;
    void Reset(bool all) override;
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;
    bool RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const override;

    // ---- State (CheckBox.cpp) ----
    bool GetFlag(Flag flag) const;
    void SetFlag(Flag flag, bool on);
    bool IsChecked() const;
    // Read-only field: ERR_OBJ_NOT_SUPPORTED_OPERATION.
    void SetChecked(const bool checked);
    bool IsDefaultChecked() const;
    void SetDefaultChecked(bool checked);
    std::u16string GetExportedValue() const;
    void SetExportedValue(const std::u16string& value);
    void JoinUnisonGroup(const CheckBox& other);
    void QuitUnisonGroup();
    std::vector<Ptr> GetUnisonGroup() const;
    std::vector<Ptr> GetFieldsSameGroup() const;

    ADPType GetFieldADP() const { return m_Field; }
    ADPType GetWidgetADP() const { return m_Widget; }

    // ---- Appearance streams (CheckBoxAppearance.cpp) ----
    // Adds the state's missing entries to /N, /R and /D of the widget, and
    // rebuilds existing ones when replace is set.
    void CreateAppStms(bool replace, ADPType widget, bool on, const std::string& state);
    ADP::Stream_XObject_FormPtr CreateAppStm(Appearance appearance, bool on) const;
    void CreateAppStm(Appearance appearance, bool on, ADP::Stream_XObject_FormPtr form) const;

    // ---- Patching streams that show the check as text (CheckBoxUpdates.cpp) ----
    bool UpdateAppStms(ADPType widget, UserSpace::Unit size);
    bool UpdateAppStms(ADPType widget, const RawColor& color);
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr form, double size);
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr form, const RawColor& color);

private:
    // Both states of one widget, built from that widget's own properties.
    void RebuildWidget(ADPType widget);
    // The same check box over another widget of the field.
    CheckBox ForWidget(ADPType widget) const;
    // The field's widgets with their on-state names, read before a change,
    // so that a widget whose name cannot be read fails the change before
    // anything is written. A kid no field object can wrap (damage) is left
    // out with a warning: the change passes over it.
    typedef std::vector<std::pair<ADPType, std::string>> NamedWidgets;
    NamedWidgets ReadNamedWidgets() const;
    // Every widget on (when on and its on state is onName) or off; a widget
    // whose state changed gets its missing streams.
    void UpdateWidgetStates(const NamedWidgets& widgets, bool on, const std::string& onName);
    // The field's other widgets (only those whose on state is this one's
    // when sameName), each on the first page whose /Annots hold it.
    std::vector<Ptr> WrapOthers(bool sameName) const;
    // Draws the look of the state from a stream made for the occasion and
    // never stored; a widget without area draws nothing.
    bool RenderTemporary(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                         const Bastra::RightAnglesDegs& rotation, bool on) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
