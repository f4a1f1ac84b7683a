// A choice field with the combo flag: a one-line box showing one value,
// chosen from the options or, when editing is allowed, typed in. Values,
// defaults, options and flags live in the field dictionaries; every change
// that shows rebuilds or patches the widget's appearance streams
// (ComboBoxAppearance.cpp).
//
// Indices count in the list GetOptions returns: sorted by export value
// when the Sort flag is set, whatever the stored order of /Opt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Folvex/DAL/Forms/ChoiceField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ComboBox : public ChoiceField
{
public:
    typedef boost::shared_ptr<ComboBox> Ptr;

    struct Selection
    {
        enum Type : std::int32_t
        {
            None = 0,
            Option = 1,
            Edited = 2
        };
        Type type = None;
        std::size_t index = static_cast<std::size_t>(-1);
        std::wstring text;

        // Kinds differ: false; None: true; Option: by index; Edited: by
        // text. Another kind on both sides: ERR_INCONSISTENCY with it.
        bool operator==(const Selection& other) const;
        bool operator!=(const Selection& other) const { return !(*this == other); }
    };

    enum Flag : std::int32_t
    {
        ReadOnly = 0,
        Required = 1,
        NoExport = 2,
        DoNotSpellCheck = 3,
        Edit = 4,
        Sort = 5,
        CommitOnSelChange = 6
    };

    static constexpr std::size_t NoIndex = static_cast<std::size_t>(-1);

    // A new combo box on the page: one merged field and widget, FT Ch,
    // Ff 0x4020000, DA Helv 10 black, a grey border on white; listed in the
    // form and on the page, with streams showing no value. A name with a
    // full stop is ERR_WRONG_PARAM.
    ComboBox(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect);
    // Wraps an existing field and widget; checks as the base does.
    ComboBox(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget);
    ~ComboBox() override;

    // The nearest /V of the chain decides, text or array (an array of other
    // than one element: None). A value matching no export value is Edited
    // while editing is allowed, else None. Without /V: the default.
    Selection GetSelection() const;
    // Read-only, or Edited without Edit: ERR_OBJ_NOT_SUPPORTED_OPERATION;
    // an index out of range: ERR_WRONG_PARAM (index, count); another kind:
    // ERR_WRONG_PARAM (kind). All checked before anything is written.
    void SetSelection(const Selection& selection);
    // The option /DV names (nearest of the chain); NoIndex without /DV or
    // when it names no option.
    std::size_t GetDefaultSelection() const;
    // NoIndex removes the default; out of range: ERR_WRONG_PARAM (index,
    // count). The value then falls back to the new default.
    void SetDefaultSelection(std::size_t index);
    ChoiceOptions GetOptions() const;
    // The same options (by export value and shown text, after sorting
    // when Sort is set) change nothing; others are stored and the value
    // is reset.
    void SetOptions(ChoiceOptions options);
    bool GetFlag(Flag flag) const;
    void SetFlag(Flag flag, bool on);

    bool HasValue() const override;
    void Reset(bool all) override;
    ADP::Stream_XObject_FormPtr GetDefaultAppStmADP(Appearance appearance) const override;

    // ---- Appearance (ComboBoxAppearance.cpp) ----
    // N, R and D rebuilt (or made) showing the selection.
    void CreateAppStms(const Selection& selection);
    ADP::Stream_XObject_FormPtr CreateAppStm(Appearance appearance, const Selection& selection) const;
    void CreateAppStm(Appearance appearance, const Selection& selection, ADP::Stream_XObject_FormPtr stream) const;
    using ChoiceField::UpdateAppStm;
    using ChoiceField::UpdateAppStms;
    // One entry of the open list over the field box: the background, the
    // highlight when asked and the option selected, the option's text. An
    // index out of range: ERR_WRONG_PARAM with it.
    void RenderOption(Rendering::Renderer& renderer, std::size_t index, bool highlight, const RectAltUS& rect,
                      const Bastra::RightAnglesDegs& rotation) const;
    void RenderOption(std::size_t index, bool highlight, std::uint8_t* buffer, std::uint32_t width,
                      std::uint32_t height, ColorSpace space, const std::vector<double>& background, bool alpha,
                      std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& rect,
                      const Bastra::RightAnglesDegs& rotation) const;
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;
    bool RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const override;

protected:
    // Every stream drawn again for what the field shows now.
    void RebuildAppStms() override;

private:
    Selection DefaultSelection() const;
    // The text the selection shows; the checks of CreateAppStm.
    std::wstring ShownText(const Selection& selection) const;
    ContentBuilder TextContent(const std::wstring& text) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
