// A text field: a terminal field of type Tx with one of its widgets. Its
// value, default value and maximum length are inherited along /Parent and
// written on the terminal field; every setter that changes what the widget
// shows keeps its N, R and D appearance streams in step (one single stream
// each; a state dictionary under an entry goes).
//
// The streams show the background, the border in one of five styles, a
// clip to the inner box and the value laid out in the DA's font, size and
// colour. Text is encoded through that font (never through the C
// library's locale); the stream's resources always hold the DA's font, so
// other viewers show it without regenerating anything. A widget whose
// rectangle is empty or damaged gets an empty stream, and a border that
// leaves no room gets no text: one bad widget never stops a page.
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Forms/DrawnField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Text : public DrawnField
{
public:
    typedef boost::shared_ptr<Text> Ptr;

    // Each maps to one bit of the inherited /Ff.
    enum Flag : std::int32_t
    {
        ReadOnly = 0,        // 1
        Required = 1,        // 2
        NoExport = 2,        // 4
        Multiline = 3,       // 0x1000
        Password = 4,        // 0x2000
        FileSelect = 5,      // 0x100000
        DoNotSpellCheck = 6, // 0x400000
        DoNotScroll = 7,     // 0x800000
        Comb = 8,            // 0x1000000
        RichText = 9         // 0x2000000
    };

    // A new field with one merged widget on the page: FT Tx, the partial
    // name (a period in it is ERR_WRONG_PARAM), Ff 0, DA "/Helv 10 Tf 0 0 0
    // rg", printable, gray border and white background, listed in the form
    // and the page's /Annots, with empty appearance streams.
    Text(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect);
    // Wraps an existing field and widget (the form-field factory's way);
    // writes nothing.
    Text(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget);
    ~Text() override;

    // N, R and D showing text: existing single streams rewritten in place
    // (keeping their object numbers), state dictionaries replaced by one
    // new stream, missing entries made.
    void CreateAppStms(const std::u16string& text);

    // The nearest /V text of the chain, else the default value.
    std::u16string GetText() const;
    // The nearest /DV text of the chain, else empty.
    std::u16string GetDefaultText() const;
    // A read-only field (inherited flag) is ERR_OBJ_NOT_SUPPORTED_OPERATION.
    // The value is cut to the maximum length, never between the two halves
    // of a surrogate pair.
    void SetText(const std::u16string& text);
    // The empty text removes /DV; the field is then reset.
    void SetDefaultText(const std::u16string& text);
    // The nearest /MaxLen of the chain; 0 is no limit.
    unsigned long GetMaxLength() const;
    void SetMaxLength(unsigned long length);
    // Both sizes as Bastra::Size: a negative width or height of the stored
    // or of the new rectangle is Bastra::wrongParam, before anything is
    // written; the streams are drawn again when the size changed.
    void SetRect(const RectAltUS& rect) override { SetSizedRect(rect); }
    bool HasValue() const override;

    // A value outside the enumeration reads false and sets nothing.
    bool GetFlag(Flag flag) const;
    void SetFlag(Flag flag, bool on);

    using DrawnField::UpdateAppStms;
    // The size is never patched: the streams are rebuilt. False.
    bool UpdateAppStms(double fontSize);

    // The widget's stream while the value is the default value, else none.
    ADP::Stream_XObject_FormPtr GetDefaultAppStmADP(Appearance appearance) const override;
    // Removes the value so that the default shows. Not form-wide, a value
    // inherited from an ancestor is first handed down to the ancestor's
    // other kids; a widget-only kid there is ERR_PDF_SYNTAX.
    void Reset(bool formWide) override;

    // ---- Appearance streams (TextFieldAppearance.cpp) ----
    // Rewrites form as the widget showing text; the appearance does not
    // change the drawing. Everything is built before the form is touched.
    void CreateAppStm(Appearance appearance, const std::u16string& text, ADP::Stream_XObject_FormPtr form) const;
    // A new stream drawn so, registered with the document.
    ADP::Stream_XObject_FormPtr CreateAppStm(Appearance appearance, const std::u16string& text) const;
    // Draw the value (default value) from a stream the document never holds.
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;
    bool RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const override;

protected:
    // CreateAppStms(GetText()).
    void RebuildAppStms() override { CreateAppStms(GetText()); }

private:
    // The frame and the text as the widget shows it.
    ContentBuilder Content(const std::u16string& text) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
