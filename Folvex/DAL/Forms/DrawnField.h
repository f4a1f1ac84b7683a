// A field whose appearance streams this library draws: the layout every
// builder starts from, filling a stream all at once (everything is built
// before the stream is touched, so a failure leaves it as it was), the N,
// R and D entries of /AP, the patches of a new font name or text colour
// into existing streams, and drawing from a temporary stream when the
// widget has none.
//
// A generated stream is a form with BBox [0 0 w h] of the widget
// rectangle, a Matrix turning it by the widget's /MK rotation (the
// identity when unturned, so an older turn never stays), Resources copied
// from the form's /DR and holding the font the text names.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/DAL/Forms/FieldTextLines.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class DrawnField : public FormField
{
public:
    // The geometry a stream is drawn in: the layout box B (0 0 w h, or
    // turned back through the stream's matrix), the border width b capped
    // at half the smaller side of B, and the DA's font, size and colour.
    // A damaged rectangle (empty, inverted, not finite) leaves width 0: its
    // stream is empty.
    struct Layout
    {
        double width = 0.0;
        double height = 0.0;
        std::array<double, 6> matrix{{1, 0, 0, 1, 0, 0}};
        FieldTextLines::Box box;
        double border = 0.0;
        std::string fontName;
        Helpers::BasicFont::Ptr font;
        double fontSize = 10.0;
        RawColor fontColor;
    };
    // Appends the kind's operators for one stream.
    typedef std::function<void(const Layout&, ADP::Content::Operators&)> ContentBuilder;

    // Patches every stream of /AP (N, R, D; a state dictionary's streams in
    // name order) and stops with false at the first that cannot be
    // patched. A widget without /AP counts as patched.
    bool UpdateAppStms(const std::string& fontName);
    bool UpdateAppStms(const RawColor& color);
    // Every Tf gets the name, its size kept; false (and nothing written)
    // when the stream has no Tf.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr stream, const std::string& fontName);
    // The fill colour that governs each TJ is replaced, or the colour is
    // inserted before the TJ's text object. Only Q, gs, Do, inline images
    // and painting operators end a search back from a TJ, so a colour never
    // lands inside a path. False (nothing written) when no place was found.
    // 1, 3 or 4 components, else ERR_WRONG_PARAM with the count.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr stream, const RawColor& color);
    // Every Tf gets the size (TL and line positions stay); false without Tf.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr stream, double fontSize);

    // The setters keep the streams in step: a new font name or text colour
    // is patched in (every stream drawn again when one cannot be), every
    // other change draws them again; a move without resizing keeps them.
    void SetRect(const RectAltUS& rect) override;
    bool SetFont(Font::ConstPtr font) override;
    bool SetFontSize(ContentSpace::Unit size) override;
    bool SetFontColor(const Color& color) override;
    bool SetBorderStyle(BorderStyle style) override;
    bool SetBorderColor(const ColorRGBT& color) override;
    bool SetBorderWidth(double width) override;
    bool SetBorderDashPattern(const LineDashPattern& pattern) override;
    bool SetBGColor(const ColorRGBT& color) override;

protected:
    using FormField::FormField;

    // Every stream drawn again for what the field shows now.
    virtual void RebuildAppStms() = 0;

    // Makes the merged field and widget of a new field: its type, the name
    // (with a full stop: ERR_WRONG_PARAM, nothing made), the flags, a DA of
    // Helv 10 in black, print flag, the highlighting, /MK with a grey
    // border and the background, a solid /BS of width 1 and the grey
    // template; lists it in the form and on the page.
    void CreateMergedField(const std::u16string& name, const RectAltUS& rect, FieldDict::FT type, std::uint32_t flags,
                           FieldDict::HighlightingMode highlighting, const RawColor& background);

    // N, R and D rebuilt in place or made, each drawn by its content.
    void CreateAppStms(const std::function<ContentBuilder(Appearance)>& contentOf);
    // The one entry rebuilt in place or made (a state dictionary under it
    // goes). A widget without /AP: ERR_OBJECT_NOT_FOUND.
    void RebuildAppStm(Appearance appearance, const ContentBuilder& content);
    // A new stream, registered with the document.
    ADP::Stream_XObject_FormPtr CreateAppStm(const ContentBuilder& content) const;
    void FillAppStm(const ContentBuilder& content, ADP::Stream_XObject_FormPtr stream) const;
    // Draws from a temporary stream that the document never holds, placed
    // as an existing stream is.
    void RenderTemporary(Rendering::Renderer& renderer, const ContentBuilder& content, const RectAltUS& rect,
                         const Bastra::RightAnglesDegs& rotation) const;
    Layout ReadLayout() const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
