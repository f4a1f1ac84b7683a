// A field whose appearance streams this library draws: filling a stream
// all at once (everything is built before the stream is touched, so a
// failure leaves it as it was), the N, R and D entries of /AP, the patches
// of a new font name or text colour into existing streams, and drawing
// from a temporary stream when the widget has none.
//
// A generated stream is a form whose BBox is the box its content is laid
// out in (the widget's [0 0 w h], turned back by the widget's /MK
// rotation), with the Matrix turning it onto the widget (the identity when
// unturned, so an older turn never stays), Resources copied from the
// form's /DR and holding the font the text names (FieldStreamSupport.h).
#pragma once

#include <functional>
#include <string>

#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/DAL/Forms/FieldStreamSupport.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class DrawnField : public FormField
{
public:
    // The geometry and text style a stream is drawn in.
    typedef FieldLayout Layout;
    // Appends the kind's operators for one stream of a drawable widget.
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
    // Every Tf gets the size, 0 (automatic) included (TL and line positions
    // stay); false without Tf. A size that is not finite is ERR_WRONG_PARAM
    // with the size.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr stream, double fontSize);

    // The setters keep the streams in step: a new font name or text colour
    // is patched in (every stream drawn again when one cannot be), every
    // other change draws them again; a move without resizing keeps them.
    // SetRect compares the sizes as they are stored.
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

    // SetRect of the kinds that take both sizes as Bastra::Size: a negative
    // width or height, of the rectangle stored or of the new one, is
    // Bastra::wrongParam before anything is written.
    void SetSizedRect(const RectAltUS& rect);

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
    // A temporary stream is one the document never holds: what it needs
    // is never added to the document.
    void FillAppStm(const ContentBuilder& content, ADP::Stream_XObject_FormPtr stream, bool temporary = false) const;
    // Draws from a temporary stream, placed as an existing stream is.
    void RenderTemporary(Rendering::Renderer& renderer, const ContentBuilder& content, const RectAltUS& rect,
                         const Bastra::RightAnglesDegs& rotation) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
