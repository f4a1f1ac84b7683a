// The widget's border (/BS) and its border and background colours (/MK
// /BC and /BG).
#include <cmath>

#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Reads and changes the widget's border style and its two colours. The getters validate the pair
// and give defaults for a missing dictionary. The setters check their argument, compare it with
// the stored state and return false when nothing would change; only then do they open the
// dictionary through a helper, which must happen before the write. Colours are compared in sRGB
// and stored as device RGB.
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

// The widget's /BS ready for a change, made with the defaults when missing.
ADP::Dictionary_BorderStyle& BorderForChange(const FieldPtr& widget)
{
    ADP::Dictionary_BorderStylePtr bs = widget->borderStyle;
    if (bs.IsEmpty()) {
        widget.PrepareChange();
        bs = ADP::Dictionary_BorderStylePtr(new ADP::Dictionary_BorderStyle());
        widget->borderStyle = bs;
    } else if (!MarkModified(bs)) {
        // When MarkModified reports false, the change is recorded on the widget instead, and this
        // has to happen before the caller writes.
        widget.PrepareChange();
    }
    return *bs;
}

// Does for /MK what BorderForChange does for /BS: a missing dictionary is made and attached, an
// existing one is opened for the change.
ADP::Dictionary_AppearanceCharacteristics& CharacteristicsForChange(const FieldPtr& widget)
{
    ADP::Dictionary_AppearanceCharacteristicsPtr mk = widget->appearanceCharacteristics;
    if (mk.IsEmpty()) {
        widget.PrepareChange();
        mk = ADP::Dictionary_AppearanceCharacteristicsPtr(new ADP::Dictionary_AppearanceCharacteristics());
        widget->appearanceCharacteristics = mk;
    } else if (!MarkModified(mk)) {
        widget.PrepareChange();
    }
    return *mk;
}

// Returns the stored components unconverted; a missing /MK and an absent colour entry both give
// the empty vector, which stands for transparent.
RawColorT StoredColor(const FieldPtr& widget, bool background)
{
    const ADP::Dictionary_AppearanceCharacteristicsPtr mk = widget->appearanceCharacteristics;
    if (mk.IsEmpty())
        return RawColorT();
    const bool present = background ? mk->BG_Present : mk->BC_Present;
    if (!present)
        return RawColorT();
    const RawColorT& raw = background ? mk->BG : mk->BC;
    if (raw.size() >= 5)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, raw.size());
    return raw;
}

// Picks the device colour space from the number of components and converts to sRGB: {0.5} is read
// as gray, three numbers as RGB, four as CMYK, and none stays transparent without a conversion.
// Another count, such as 2, fails with that count.
ColorRGBT ToRGBT(const Core& core, const RawColorT& raw)
{
    ADP::ColorSpace::Type family;
    switch (raw.size()) {
    case 0:
        return ColorRGBT::None();
    case 1:
        family = ADP::ColorSpace::Type::DeviceGray;
        break;
    case 3:
        family = ADP::ColorSpace::Type::DeviceRGB;
        break;
    case 4:
        family = ADP::ColorSpace::Type::DeviceCMYK;
        break;
    default:
        FOLVEX_THROW(ERR_PDF_STRUCTURE, raw.size());
    }
    std::vector<double> rgb;
    core.m_Colors.ConvertColor(ADP::ColorSpacePtr(new ADP::ColorSpace(family)), raw, ColorSpace::SRGB, rgb,
                               ADP::FunctionPtr(), ADP::FunctionPtr());
    return ColorRGBT::RGB(rgb.at(0), rgb.at(1), rgb.at(2));
}

// Two transparent colours are equal whatever their components hold; two opaque ones must match
// exactly, with no tolerance for rounding.
bool SameColor(const ColorRGBT& a, const ColorRGBT& b)
{
    if (a.transparent || b.transparent)
        return a.transparent == b.transparent;
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace

FormField::BorderStyle FormField::GetBorderStyle() const
{
    Validate();
    const ADP::Dictionary_BorderStylePtr bs = m_Widget->borderStyle;
    return bs.IsEmpty() ? BorderStyle::Solid : bs->S;
}

double FormField::GetBorderWidth() const
{
    Validate();
    const ADP::Dictionary_BorderStylePtr bs = m_Widget->borderStyle;
    if (bs.IsEmpty())
        return 1.0;
    // A negative width from a file draws as no border.
    const double width = bs->W;
    return std::isfinite(width) && width > 0.0 ? width : 0.0;
}

LineDashPattern FormField::GetBorderDashPattern() const
{
    Validate();
    const ADP::Dictionary_BorderStylePtr bs = m_Widget->borderStyle;
    LineDashPattern pattern;
    pattern.dashArray = bs.IsEmpty() ? std::vector<double>{3.0} : bs->D;
    return pattern;
}

bool FormField::SetBorderStyle(BorderStyle style)
{
    Validate();
    if (static_cast<std::int32_t>(style) < 0 || static_cast<std::int32_t>(style) > 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(style));
    // A missing /BS reads as solid, so setting solid on such a widget returns false and creates no
    // dictionary.
    if (GetBorderStyle() == style)
        return false;
    BorderForChange(m_Widget).S = style;
    return true;
}

bool FormField::SetBorderWidth(double width)
{
    // A negative width cannot be drawn; refused before anything is stored.
    if (!(width >= 0.0) || !std::isfinite(width))
        FOLVEX_THROW(ERR_WRONG_PARAM, width);
    Validate();
    const ADP::Dictionary_BorderStylePtr bs = m_Widget->borderStyle;
    // Compares with the stored number, not with GetBorderWidth: a stored -2 reads 0 there, yet
    // setting 0 still replaces it. Without /BS, setting 1 changes nothing.
    if ((bs.IsEmpty() ? 1.0 : bs->W) == width)
        return false;
    BorderForChange(m_Widget).W = width;
    return true;
}

bool FormField::SetBorderDashPattern(const LineDashPattern& pattern)
{
    Validate();
    // Only the dash array is stored below, so a phase other than 0 would be lost and is refused.
    if (pattern.dashPhase != 0.0)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION, pattern.dashPhase);
    // A negative length makes the dash array invalid for every reader, one
    // that is not finite cannot be written.
    for (const double dash : pattern.dashArray)
        if (!(dash >= 0.0) || !std::isfinite(dash))
            FOLVEX_THROW(ERR_WRONG_PARAM, dash);
    if (GetBorderDashPattern().dashArray == pattern.dashArray)
        return false;
    BorderForChange(m_Widget).D = pattern.dashArray;
    return true;
}

RawColorT FormField::GetBorderColorRaw() const
{
    Validate();
    return StoredColor(m_Widget, false);
}

ColorRGBT FormField::GetBorderColor() const
{
    return ToRGBT(*m_Core, GetBorderColorRaw());
}

RawColorT FormField::GetBGColorRaw() const
{
    Validate();
    return StoredColor(m_Widget, true);
}

ColorRGBT FormField::GetBGColor() const
{
    return ToRGBT(*m_Core, GetBGColorRaw());
}

namespace {

bool SetColor(const Core& core, const FieldPtr& widget, const ColorRGBT& current, const ColorRGBT& color,
              bool background)
{
    if (!color.transparent)
        for (const double v : {color.red, color.green, color.blue})
            if (!std::isfinite(v))
                FOLVEX_THROW(ERR_WRONG_PARAM, v);
    if (SameColor(current, color))
        return false;
    // Stays empty for a transparent colour. The conversion runs before the dictionary is opened,
    // so a failing one leaves the widget as it was.
    std::vector<double> device;
    if (!color.transparent)
        core.m_Colors.ConvertColor(ColorSpace::SRGB, {color.red, color.green, color.blue},
                                   ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB)),
                                   device, ADP::FunctionPtr(), ADP::FunctionPtr());
    // The entry is marked present even for transparent, then with no components, which the getters
    // read back as none.
    ADP::Dictionary_AppearanceCharacteristics& mk = CharacteristicsForChange(widget);
    (background ? mk.BG_Present : mk.BC_Present) = true;
    (background ? mk.BG : mk.BC) = device;
    return true;
}

} // namespace

bool FormField::SetBorderColor(const ColorRGBT& color)
{
    // GetBorderColor validates before the body of SetColor runs, and m_Widget is passed by
    // reference, so if Validate hands the widget role to the first kid, that kid is changed. A
    // stored colour that cannot be converted makes this setter fail too.
    return SetColor(*m_Core, m_Widget, GetBorderColor(), color, false);
}

bool FormField::SetBGColor(const ColorRGBT& color)
{
    return SetColor(*m_Core, m_Widget, GetBGColor(), color, true);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
