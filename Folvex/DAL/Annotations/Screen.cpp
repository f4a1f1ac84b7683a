/*
 * Reads and changes the title and action of a screen annotation and works out the colour of its
 * border line. SetTitle compares first, then goes through DictForChange and stamps the
 * modification date, so an unchanged title leaves the date alone. SetAction cannot compare, and it
 * stamps a new action before building it. The line colour comes from the appearance stream or from
 * /C, and both paths end in the same conversion from RGB.
 */
#include "Folvex/DAL/Annotations/Screen.h"

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace C = ADP::Content;

Screen::Screen(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : Annotation(annotation, page, core)
{
    if (!Dict().Is(Type::Screen))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

Screen::Screen(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
               const RectAltUS& rect, const std::wstring& name)
    : Annotation(core, annotation, page, Type::Screen, rect, name)
{
}

Screen::~Screen() = default;

std::wstring Screen::GetTitle() const
{
    const ADP::TextStringPtr& title = Dict().screenT;
    std::wstring text;
    if (!title.IsEmpty())
        Bastra::U16ToWStr(LoadTyped(title).value, text);
    return text;
}

void Screen::SetTitle(const std::wstring& title)
{
    const ADP::Dictionary_Annotation& dict = Dict();
    std::u16string text;
    Bastra::WStrToU16(title, text);
    // An absent title reads as the empty one.
    if ((dict.screenT.IsEmpty() ? std::u16string() : LoadTyped(dict.screenT).value) == text)
        return;
    // A new string object takes the place of the old one; the old one is not written into.
    ADP::TextStringPtr fresh(new ADP::TextString());
    fresh->value = text;
    DictForChange().screenT = fresh;
    SetModificationDate();
}

Action::Ptr Screen::GetAction() const
{
    const ADP::Dictionary_ActionPtr& action = Dict().screenA;
    if (action.IsEmpty())
        return Action::Ptr();
    return Action::Create(action, m_Core);
}

void Screen::SetAction(Action::Ptr action)
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (!action) {
        if (dict.screenA.IsEmpty())
            return;
        DictForChange().screenA = ADP::Dictionary_ActionPtr();
        SetModificationDate();
        return;
    }
    DictForChange();
    SetModificationDate();
    // A failure here leaves /A as it was; the date has changed.
    const ADP::Dictionary_ActionPtr made = action->MakeADPObject();
    DictForChange().screenA = made;
}

std::vector<double> Screen::GetLineColor(const ColorSpace space) const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    std::vector<double> rgb;
    ADP::Stream_XObject_FormPtr form;
    if (!dict.ap.IsEmpty()) {
        const ADP::Dictionary_Appearance& ap = LoadTyped(dict.ap);
        // An /N that is a dictionary of states has no single stream to read, so the form stays
        // empty and /C decides.
        if (ap.N_Dictionary.IsEmpty())
            form = ap.N_Stream;
    }
    if (!form.IsEmpty()) {
        C::Operators operators;
        LoadFormContent(form, operators);
        // Only the order in the stream counts: "0.5 G 1 0 0 RG" gives {0.5, 0.5, 0.5}, and a fill
        // colour such as "1 0 0 rg" is passed over.
        for (const C::Operator* op : operators) {
            if (op == nullptr)
                continue;
            if (op->m_Type == C::OperatorType_G) {
                // Equal red, green and blue stand for the gray, so one RGB conversion serves both
                // operators.
                const double gray = static_cast<const C::Operator_G*>(op)->m_Gray;
                rgb = {gray, gray, gray};
                break;
            }
            if (op->m_Type == C::OperatorType_RG) {
                const auto* color = static_cast<const C::Operator_RG*>(op);
                rgb = {color->m_Red, color->m_Green, color->m_Blue};
                break;
            }
        }
        // A form that strokes only in another space, say with K, ends here too; /C is not
        // consulted.
        if (rgb.empty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
    } else {
        // Components run from 0 to 255 here and are scaled to 0..1 below, so 51 becomes 0.2.
        const ColorRGB color = GetColor();
        // An absent colour has to leave before the conversion: the caller gets an empty vector,
        // not black.
        if (color.IsAbsent())
            return std::vector<double>();
        // /C is converted like a stroking colour of the stream, so the
        // caller gets the space asked for either way: unconverted, its one
        // or three values would be taken for a colour of that space (a
        // single value for CMYK).
        rgb = {color.GetRed() / 255.0, color.GetGreen() / 255.0, color.GetBlue() / 255.0};
    }
    std::vector<double> converted;
    m_Core->m_Colors.ConvertColor(ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB)), rgb,
                                  space, converted, ADP::FunctionPtr(), ADP::FunctionPtr());
    return converted;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
