// The default appearance of a field: finding, reading and writing its DA,
// the colour operators of generated appearances, font size and text colour.
#include <algorithm>
#include <cmath>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Forms/DAParser.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Answers questions about a field's text style from its DA string and replaces that string as a
// whole. Readers call GetDA and run a DAParser over the result on every call; GetShownDA turns
// their errors into defaults for drawing, while the raw readers let them through. The setters
// validate, parse, return false when the value is already in force, and otherwise pass font name,
// size and colour together to ComposeDA, so the parts they do not change are carried over.
ADP::ColorSpacePtr DeviceSpace(std::size_t components)
{
    switch (components) {
    case 1:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceGray));
    case 3:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB));
    case 4:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceCMYK));
    default:
        // An empty colour ends here too, so GetFontColor throws when the parsed DA yields no
        // components.
        FOLVEX_THROW(ERR_INCONSISTENCY, components);
    }
}

// Conversion results slightly outside the range are pulled in, 1.02 to 1. With this argument order
// a NaN comes out as 0.
double Clamp01(double value)
{
    return std::min(1.0, std::max(0.0, value));
}

} // namespace

std::string FormField::GetDA() const
{
    if (m_Field.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    // The form's DA counts only when no dictionary of the field's chain has one.
    const FieldPtr holder =
        FindInFieldChain(m_Field, [](const FieldDict& d) { return !d.defaultAppearance.IsEmpty(); });
    if (!holder.IsEmpty())
        return holder->defaultAppearance->value;
    // A document without a form has no default appearance at all: the
    // defaults stand, so one damaged widget never stops a page.
    const ADP::Dictionary_InteractiveFormPtr form = Form();
    if (form.IsEmpty() || form->defaultAppearance.IsEmpty())
        return std::string();
    return form->defaultAppearance->value;
}

// Writes the entry on the field itself. An inherited DA stays untouched on its ancestor or form,
// so other fields that use it keep their look.
void FormField::ComposeDA(const std::string& fontName, double size, const RawColor& color)
{
    if (m_Field.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    // The whole text first: a name the writer refuses leaves the old DA.
    ADP::StringPtr text(new ADP::String());
    text->value = MakeDA(fontName, size, color);
    m_Field.PrepareChange();
    m_Field->defaultAppearance = text;
}

std::string FormField::MakeDA(const std::string& fontName, double size, const RawColor& color) const
{
    ADP::Content::Operators operators;
    operators.push_back(new ADP::Content::Operator_Tf(fontName, size));
    operators.push_back(CreateColorOp(false, color, 1.0));
    return WriteFieldContent(*m_Core, operators);
}

// Scales the colour towards black for factors below 1 and towards white above 1; 1 leaves it as it
// is. The colour is taken by value, so the caller's copy is not altered.
ADP::Content::Operator* FormField::CreateColorOp(bool stroke, RawColor color, double factor)
{
    const std::size_t count = color.size();
    if (count != 1 && count != 3 && count != 4)
        FOLVEX_THROW(ERR_WRONG_PARAM, count);
    // The negated comparison also refuses NaN.
    if (!(factor >= 0.0) || !std::isfinite(factor))
        FOLVEX_THROW(ERR_WRONG_PARAM, factor);
    const bool ink = count == 4;
    RawColor& c = color;
    // Four components are ink amounts, where 1 is dark, so the formulas are mirrored. With factor
    // 0.5, gray 0.8 becomes 0.4 and ink 0.2 becomes 0.6; with factor 2, gray 0.8 becomes 0.9 and
    // ink 0.6 becomes 0.3.
    for (double& v : c) {
        if (factor == 0.0)
            v = ink ? 1.0 : 0.0;
        else if (factor < 1.0)
            v = ink ? 1.0 - factor * (1.0 - v) : v * factor;
        else if (factor > 1.0)
            v = ink ? v / factor : 1.0 - (1.0 - v) / factor;
    }
    using namespace ADP::Content;
    switch (count) {
    case 1:
        // The cast gives both branches one pointer type, which the conditional operator needs.
        return stroke ? static_cast<Operator*>(new Operator_G(c[0])) : new Operator_g(c[0]);
    case 3:
        return stroke ? static_cast<Operator*>(new Operator_RG(c[0], c[1], c[2]))
                      : new Operator_rg(c[0], c[1], c[2]);
    default:
        return stroke ? static_cast<Operator*>(new Operator_K(c[0], c[1], c[2], c[3]))
                      : new Operator_k(c[0], c[1], c[2], c[3]);
    }
}

std::string FormField::GetFontName() const
{
    DAParser parser(m_Core, GetDA());
    parser.Parse();
    return parser.GetFontName();
}

double FormField::GetFontSizeRaw() const
{
    DAParser parser(m_Core, GetDA());
    parser.Parse();
    return parser.GetFontSize();
}

double FormField::GetFontSize() const
{
    const double size = GetShownDA().fontSize;
    // A DA size of 0, or a negative one that GetShownDA raised to 0, is reported as 10;
    // GetFontSizeRaw still gives the stored number.
    return size == 0.0 ? 10.0 : size;
}

FormField::ShownDA FormField::GetShownDA() const
{
    ShownDA shown;
    try {
        DAParser parser(m_Core, GetDA());
        parser.Parse();
        shown.fontName = parser.GetFontName();
        shown.fontSize = std::max(0.0, parser.GetFontSize());
        shown.color = parser.GetColor();
    } catch (const Bastra::Errors&) {
        // Starts over from defaults, so a failure halfway never leaves a mix of parsed and default
        // parts.
        shown = ShownDA();
    }
    return shown;
}

bool FormField::SetFontSize(ContentSpace::Unit size)
{
    if (!(size > 0.0) || !std::isfinite(size))
        FOLVEX_THROW(ERR_WRONG_PARAM, size);
    Validate();
    DAParser parser(m_Core, GetDA());
    parser.Parse();
    // Compares with the stored size, not the reported one: setting 10 on a DA that holds 0 is a
    // real change and is written.
    if (parser.GetFontSize() == size)
        return false;
    ComposeDA(parser.GetFontName(), size, parser.GetColor());
    return true;
}

RawColor FormField::GetFontColorRaw() const
{
    DAParser parser(m_Core, GetDA());
    parser.Parse();
    return parser.GetColor();
}

FormField::Color FormField::GetFontColor() const
{
    const RawColor raw = GetFontColorRaw();
    std::vector<double> rgb;
    m_Core->m_Colors.ConvertColor(DeviceSpace(raw.size()), raw, ColorSpace::SRGB, rgb, ADP::FunctionPtr(),
                                  ADP::FunctionPtr());
    Color result;
    result.red = Clamp01(rgb.at(0));
    result.green = Clamp01(rgb.at(1));
    result.blue = Clamp01(rgb.at(2));
    return result;
}

bool FormField::SetFontColor(const Color& color)
{
    for (const double v : {color.red, color.green, color.blue})
        if (!std::isfinite(v))
            FOLVEX_THROW(ERR_WRONG_PARAM, v);
    Validate();
    // The comparison is made in sRGB, so a gray or CMYK DA that already converts to exactly this
    // colour keeps its own operator.
    if (GetFontColor() == color)
        return false;
    std::vector<double> device;
    m_Core->m_Colors.ConvertColor(ColorSpace::SRGB, {color.red, color.green, color.blue}, DeviceSpace(3), device,
                                  ADP::FunctionPtr(), ADP::FunctionPtr());
    DAParser parser(m_Core, GetDA());
    parser.Parse();
    // The new colour always has three components, so a gray DA becomes an RGB one. A stored size
    // of 0 is kept as 0.
    ComposeDA(parser.GetFontName(), parser.GetFontSize(), device);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
