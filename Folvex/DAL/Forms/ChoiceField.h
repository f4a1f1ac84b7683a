// What combo boxes and list boxes share: their values along the /Parent
// chain, resetting them, and the appearance streams they draw alike (a
// background, a border, a clip and the kind's text), with the patches of
// a new font name or text colour into existing streams.
//
// Values: the nearest dictionary of the chain holding /V (or /DV) decides,
// whichever form it holds, so that a value written on the field always
// wins over one an ancestor holds (as other viewers read it). Every walk
// up the chain keeps a visited set (FieldAncestors.h).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Folvex/DAL/Forms/FieldTextLines.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ChoiceField : public FormField
{
public:
    // The geometry an appearance stream is drawn in: the layout box B
    // (0 0 w h, or turned back through the stream's matrix), the border
    // width b capped at half the smaller side, and what the builder read of
    // the field.
    struct Layout
    {
        // The widget rectangle's size, and the stream's matrix (identity
        // for an unturned widget).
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
    // Appends the kind's own operators (highlights, text) after the frame.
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

protected:
    ChoiceField(Type type, Core::Ptr core, ADP::Dictionary_PagePtr page);
    ChoiceField(Type type, Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget);

    // Makes the merged field and widget of a new choice field: FT Ch, the
    // name (with a full stop: ERR_WRONG_PARAM, nothing made), the flags, a
    // DA of Helv 10 in black, the widget entries of a new field; lists it
    // in the form and on the page.
    void CreateChoiceField(const std::u16string& name, const RectAltUS& rect, std::uint32_t flags);

    // The texts of the nearest /V (defaultValue: /DV) of the chain; found
    // is false when no dictionary holds one. An array gives its texts, a
    // text one text; an array and a text on the same dictionary: the array.
    struct ValueTexts
    {
        bool found = false;
        bool array = false;
        std::vector<std::wstring> texts;
    };
    ValueTexts ReadValue(bool defaultValue) const;
    // Whether a dictionary of the chain holds /V or /DV of either form.
    bool ChainHasValue() const;
    // Removes /V (both forms) and /I from the field and every ancestor
    // that holds /V. Without all, an ancestor's value is first copied to
    // its other kids; a bare widget among them is ERR_PDF_SYNTAX, found
    // before anything is written. True when something was removed.
    bool RemoveValues(bool all);

    // The options of the field's own /Opt, sorted by export value when
    // sorted is set (options of equal export value keep their stored order).
    ChoiceOptions ReadOptions(bool sorted) const;
    // The stored index of each option of the sorted view, in view order.
    static std::vector<std::size_t> SortedOrder(const ChoiceOptions& options);
    // Writes /Opt (an empty list removes it).
    void WriteOptions(const ChoiceOptions& options);

    // N, R and D rebuilt in place or made, each drawn by content.
    void CreateAppStms(const ContentBuilder& content);
    ADP::Stream_XObject_FormPtr CreateAppStm(const ContentBuilder& content) const;
    // Draws the whole appearance into stream. Everything is built before
    // the stream is touched: a failure leaves it as it was.
    void FillAppStm(const ContentBuilder& content, ADP::Stream_XObject_FormPtr stream) const;
    // Draws the appearance content builds from a temporary stream that the
    // document never holds, placed as an existing stream is.
    void RenderTemporary(Rendering::Renderer& renderer, const ContentBuilder& content, const RectAltUS& rect,
                         const Bastra::RightAnglesDegs& rotation) const;
    // Draws one entry of the option list over the whole field box: the
    // background, a highlight when asked, and the text content adds.
    void RenderEntry(Rendering::Renderer& renderer, bool highlight, const ContentBuilder& text,
                     const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation) const;
    // A rectangle of user space relative to the widget rectangle's
    // lower-left corner, as entries of the option list are drawn.
    RectAltUS RelativeToField(const RectAltUS& rect) const;
    // The text of one entry over the whole box, no margins, unwrapped.
    static void AppendEntryText(const Layout& layout, const std::wstring& text, FieldTextLines::VerAlignment vertical,
                                ADP::Content::Operators& operators);

    // The layout of the field as it stands (box turned back for a rotated
    // widget; an empty box for an empty rectangle).
    Layout ReadLayout() const;
    // Appends the frame: background, border by style, and the clip of the
    // inner box (only with a border colour).
    void AppendFrame(const Layout& layout, ADP::Content::Operators& operators) const;

    // Patches every /AP stream with patch.
    bool UpdateAllStreams(const std::function<bool(const ADP::Stream_XObject_FormPtr&)>& patch);
    // The operators of the stream, and writing them back.
    void LoadStream(const ADP::Stream_XObject_FormPtr& stream, ADP::Content::Operators& operators) const;
    void SaveStream(const ADP::Stream_XObject_FormPtr& stream, ADP::Content::Operators& operators) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
