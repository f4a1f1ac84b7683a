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

#include <functional>
#include <string>
#include <vector>

#include "Folvex/DAL/Forms/DrawnField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ChoiceField : public DrawnField
{
protected:
    ChoiceField(Type type, Core::Ptr core, ADP::Dictionary_PagePtr page);
    ChoiceField(Type type, Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget);

    // A new choice field with the flags, on white (CreateMergedField).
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
    // its other kids that hold none of their own; a bare widget among them
    // is ERR_PDF_SYNTAX, found before anything is written. True when
    // something was removed.
    bool RemoveValues(bool all);
    // The check RemoveValues(false) makes before it changes anything: a
    // bare widget beside the field under a holder of the value is
    // ERR_PDF_SYNTAX.
    void CheckValuesRemoval() const;

    // The options of the field's own /Opt, sorted by export value when
    // sorted is set (options of equal export value keep their stored order).
    ChoiceOptions ReadOptions(bool sorted) const;
    // The stored index of each option of the sorted view, in view order.
    static std::vector<std::size_t> SortedOrder(const ChoiceOptions& options);
    // Writes /Opt (an empty list removes it).
    void WriteOptions(const ChoiceOptions& options);

    // N, R and D rebuilt (or made), all drawn by content.
    void CreateAppStms(const ContentBuilder& content);
    // The frame of the field's streams, then content.
    ContentBuilder Framed(const ContentBuilder& content) const;
    // Draws one entry of the option list over the whole field box: the
    // background, a highlight when asked, and the text content adds.
    void RenderEntry(Rendering::Renderer& renderer, bool highlight, const ContentBuilder& text,
                     const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation) const;
    // A rectangle of user space relative to the widget rectangle's
    // lower-left corner, as entries of the option list are drawn.
    RectAltUS RelativeToField(const RectAltUS& rect) const;
    // The text of one entry over the whole box, no margins, unwrapped, at
    // the top or centred.
    static void AppendEntryText(const Layout& layout, const std::wstring& text, bool centred,
                                ADP::Content::Operators& operators);

    // Appends the frame: background, border by style, and the clip of the
    // inner box (only with a border colour).
    void AppendFrame(const Layout& layout, ADP::Content::Operators& operators) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
