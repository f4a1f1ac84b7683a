// One button of a radio group: the group's field (FT Btn with the radio
// flag) and one of its widgets, its kids. Each widget shows "Off" or its
// on state; the group's value /V names the checked button's on state.
// Buttons of one field sharing an on-state name form a unison group.
//
// Appearance streams are drawn as paths only: a round background, a
// border following the border style and the indicator (a dot for buttons
// made here, a cross for others). Damaged widgets (an empty rectangle)
// get empty streams, so one bad widget never stops a page. On-state names
// from files are bytes: they become export values as UTF-8 when they are
// that, else as PDFDocEncoding.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class RadioButton : public FormField
{
public:
    typedef boost::shared_ptr<RadioButton> Ptr;
    typedef ADP::Dictionary_InteractiveForm_FieldPtr ADPType;

    // Each maps to one bit of the inherited /Ff.
    enum Flag : std::int32_t
    {
        ReadOnly = 0,       // 1
        Required = 1,       // 2
        NoExport = 2,       // 4
        NoToggleToOff = 3,  // 0x4000
        RadiosInUnison = 4  // 0x2000000
    };

    // A new group on the page: field FT Btn, Ff 0xC000, DA "/ZaDb 0 Tf" in
    // blue, and one widget with the on state "0" (off). A period in the
    // name is ERR_WRONG_PARAM.
    RadioButton(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect);
    // A further button of existing's group on the page, looking as existing
    // does, with an on-state name and (where the group has /Opt) an export
    // value of its own. A merged existing button is split first.
    RadioButton(Core::Ptr core, ADP::Dictionary_PagePtr page, Ptr existing, const RectAltUS& rect);
    // Wraps a field and one of its widgets (the form-field factory's way);
    // writes nothing.
    RadioButton(Core::Ptr core, ADP::Dictionary_PagePtr page, ADPType field, ADPType widget);
    ~RadioButton() override;

    // The widget's N, R and D hold a stream for stateName drawn on or off:
    // missing ones are made; existing ones are redrawn when overwrite.
    void CreateAppStms(bool overwrite, ADPType widget, bool on, const std::string& stateName);

    // Stores the rectangle; a new size redraws every widget of the group.
    void SetRect(const RectAltUS& rect) override;
    // The DA size, or the automatic size the widget's box gives (a DA that
    // cannot be read, or a size below 0, counts as automatic).
    double GetFontSize() const override;
    bool SetFontSize(ContentSpace::Unit size) override;
    bool SetFontColor(const Color& color) override;
    bool SetBorderStyle(BorderStyle style) override;
    bool SetBorderColor(const ColorRGBT& color) override;
    bool SetBorderWidth(double width) override;
    bool SetBorderDashPattern(const LineDashPattern& pattern) override;
    bool SetBGColor(const ColorRGBT& color) override;
    bool UpdateAppStms(ADPType widget, double fontSize);
    bool UpdateAppStms(ADPType widget, const RawColor& color);
    // A /V or /DV name on the chain.
    bool HasValue() const override;
    // A value outside the enumeration reads false and sets nothing.
    bool GetFlag(Flag flag) const;
    void SetFlag(Flag flag, bool value);

    // ---- The group (RadioButtonGroup.cpp) ----
    bool IsChecked() const;
    // A read-only field, or unchecking where the group may not be off:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION, before anything is written.
    void SetChecked(bool checked);
    bool IsDefaultChecked() const;
    void SetDefaultChecked(bool checked);
    std::u16string GetExportedValue() const;
    void SetExportedValue(const std::u16string& value);
    void JoinUnisonGroup(const RadioButton& other);
    void QuitUnisonGroup();
    std::vector<Ptr> GetUnisonGroup() const;
    std::vector<Ptr> GetFieldsSameGroup() const;
    ADP::Stream_XObject_FormPtr GetDefaultAppStmADP(Appearance appearance) const override;
    void Reset(bool formWide) override;

    // ---- Appearance streams (RadioButtonAppearance.cpp) ----
    void CreateAppStm(Appearance appearance, bool on, ADP::Stream_XObject_FormPtr form) const;
    ADP::Stream_XObject_FormPtr CreateAppStm(Appearance appearance, bool on) const;
    // Streams of other producers only: ours hold no text.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr form, double fontSize);
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr form, const RawColor& color);
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;
    bool RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const override;

private:
    // Both states of one widget drawn anew.
    void RebuildWidget(const ADPType& widget);
    // The other widgets of the field (only those of this one's on-state
    // name when sameName), each wrapped with the page that lists it; a
    // widget kept that no page lists is ERR_INCONSISTENCY.
    std::vector<Ptr> WrapOthers(bool sameName) const;
};

// Every widget's /Opt entry, or nothing when any widget has none.
std::optional<std::vector<std::u16string>> GetExportedValues(RadioButton::ADPType field);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
