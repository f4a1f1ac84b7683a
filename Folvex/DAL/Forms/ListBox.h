// A choice field shown as a list, with one option selected or, with the
// MultiSelect flag, several. Options, flags and values live in the field
// dictionaries; every change that shows rebuilds or patches the widget's
// appearance streams (ListBoxAppearance.cpp).
//
// Selections are ascending indices into the list GetOptions returns
// (sorted by export value when Sort is set). /I is written and read in
// the stored order of /Opt, as other viewers read it, whatever view the
// Sort flag gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/DAL/Forms/ChoiceField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ListBox : public ChoiceField
{
public:
    typedef boost::shared_ptr<ListBox> Ptr;
    typedef std::vector<unsigned long> Selection;

    enum Flag : std::int32_t
    {
        ReadOnly = 0,
        Required = 1,
        NoExport = 2,
        DoNotSpellCheck = 3,
        Sort = 4,
        MultiSelect = 5,
        CommitOnSelChange = 6
    };

    // A new list box on the page: one merged field and widget, FT Ch, Ff
    // 0x4200000, DA Helv 10 black, a grey border on white, no options;
    // listed in the form and on the page. A name with a full stop is
    // ERR_WRONG_PARAM.
    ListBox(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect);
    ListBox(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget);
    ~ListBox() override;

    bool GetFlag(Flag flag) const;
    void SetFlag(Flag flag, bool on);
    ChoiceOptions GetOptions() const;
    // The same options (by export value and shown text) change nothing;
    // others are stored and the value is reset.
    void SetOptions(ChoiceOptions options);
    // The nearest /V of the chain (text or array) matched to the options;
    // /I is taken when it agrees with /V. Without /V: the default. A
    // single-select field holding more keeps the first, with a warning.
    Selection GetSelection() const;
    // Read-only, or several on a single-select field:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION; an entry out of range or repeated:
    // ERR_WRONG_PARAM. Checked before anything is written.
    void SetSelection(Selection selection);
    // The options /DV names; more than one on a single-select field keeps
    // the first, with a warning.
    Selection GetDefaultSelection() const;
    void SetDefaultSelection(Selection selection);

    bool HasValue() const override;
    void Reset(bool all) override;
    ADP::Stream_XObject_FormPtr GetDefaultAppStmADP(Appearance appearance) const override;

    // ---- Appearance (ListBoxAppearance.cpp) ----
    void CreateAppStms(const Selection& selection);
    ADP::Stream_XObject_FormPtr CreateAppStm(Appearance appearance, const Selection& selection) const;
    void CreateAppStm(Appearance appearance, const Selection& selection, ADP::Stream_XObject_FormPtr stream) const;
    using ChoiceField::UpdateAppStm;
    using ChoiceField::UpdateAppStms;
    // The size is never patched: the streams are rebuilt. False.
    bool UpdateAppStms(double size);
    void RenderOption(Rendering::Renderer& renderer, std::size_t index, bool selected, const RectAltUS& rect,
                      const Bastra::RightAnglesDegs& rotation) const;
    void RenderOption(std::size_t index, bool selected, std::uint8_t* buffer, std::uint32_t width,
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
    // The options the texts name, each text every option of that export
    // value; empty when a text names none or there are more texts than
    // options.
    static Selection Match(const std::vector<std::wstring>& texts, const ChoiceOptions& options);
    // Keeps the first entry of a single-select field holding more, with a
    // warning; sorts.
    Selection Single(Selection selection, std::size_t optionCount) const;
    // Ascending, every entry below count and none twice (else the errors
    // of SetSelection); several on a single-select field refused.
    Selection Checked(Selection selection, std::size_t count) const;
    ContentBuilder Content(const Selection& selection) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
