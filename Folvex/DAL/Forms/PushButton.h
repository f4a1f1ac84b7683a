// A button field with the push-button flag: no value, a caption that may
// differ between the normal, rollover and down appearances, and an action
// run when it is pressed. Every change that shows rebuilds or patches the
// widget's appearance streams (PushButtonAppearance.cpp): a rounded
// background, a frame in the border style, the caption centred.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Forms/DrawnField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Action;

class PushButton : public DrawnField
{
public:
    typedef boost::shared_ptr<PushButton> Ptr;

    // A new push button on the page: one merged field and widget, FT Btn,
    // Ff 65536, DA Helv 10 black, H P, a grey frame on light grey, the grey
    // template; listed in the form and on the page, with N, R and D. A name
    // with a full stop is ERR_WRONG_PARAM.
    PushButton(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect);
    PushButton(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget);
    ~PushButton() override;

    // /MK CA; RC or AC, else CA; empty without /MK. Another appearance
    // (with /MK): ERR_WRONG_PARAM with it.
    std::wstring GetCaption(Appearance appearance) const;
    // Stores the caption and redraws every appearance whose caption it
    // changed. A new normal caption first gives RC and AC a copy of the
    // old CA where they have none, so that they keep showing it; without
    // an old CA they show the new one.
    void SetCaption(Appearance appearance, const std::wstring& text);
    // The widget's /A as its action object; empty without one.
    boost::shared_ptr<Action> GetAction() const;
    // An empty pointer removes /A.
    void SetAction(boost::shared_ptr<Action> action);

    // Both sizes as Bastra::Size: a negative width or height of the stored
    // or of the new rectangle is Bastra::wrongParam, before anything is
    // written; the streams are drawn again when the size changed.
    void SetRect(const RectAltUS& rect) override { SetSizedRect(rect); }
    bool HasValue() const override;
    void Reset(bool all) override;
    ADP::Stream_XObject_FormPtr GetDefaultAppStmADP(Appearance appearance) const override;

    using DrawnField::UpdateAppStm;
    using DrawnField::UpdateAppStms;
    // The size is never patched: the streams are rebuilt. False.
    bool UpdateAppStms(double size);
    // Whether the stream of the appearance may stay: true without /AP or
    // without an entry for it. Another appearance: ERR_WRONG_PARAM.
    bool UpdateAppStms(Appearance appearance, const std::wstring& caption);
    // A caption is never patched into a stream: false.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr stream, const std::wstring& caption);

    // ---- Appearance (PushButtonAppearance.cpp) ----
    void CreateAppStms();
    void CreateAppStm(Appearance appearance, ADP::Stream_XObject_FormPtr stream) const;
    ADP::Stream_XObject_FormPtr CreateAppStm(Appearance appearance) const;
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;
    bool RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const override;

protected:
    // Every stream drawn again for what the field shows now.
    void RebuildAppStms() override;

private:
    ContentBuilder Content(Appearance appearance) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
