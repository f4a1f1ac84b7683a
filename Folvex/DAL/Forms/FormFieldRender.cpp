// Finding the appearance stream a widget shows and drawing the field with
// it, or with the kind's own drawing when the document holds none.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Forms/FieldRenderOptions.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/DAL/Values/LoadTyped.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

const Rendering::Renderer::Options& FieldRenderOptions()
{
    static const Rendering::Renderer::Options options = [] {
        Rendering::Renderer::Options o;
        o.m_FontFallback = true;
        return o;
    }();
    return options;
}

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;

// The entry of the state dictionary under the /AS name; none without /AS.
// The empty name is a state name like any other (a check box may have it
// as its on state).
FormPtr StateEntry(const ADP::Dictionary_AppearanceStatesPtr& states, const std::optional<std::string>& state)
{
    if (states.IsEmpty() || !state)
        return FormPtr();
    const auto& forms = states->values;
    const auto found = forms.find(*state);
    return found == forms.end() ? FormPtr() : found->second;
}

// The highlighting mode None shows the normal appearance when pressed.
FormField::Appearance Shown(const ADP::Dictionary_InteractiveForm_Field& widget, FormField::Appearance appearance)
{
    if (appearance == FormField::AppearanceDown &&
        widget.highlightingMode == ADP::Dictionary_InteractiveForm_Field::HighlightingMode::N)
        return FormField::AppearanceNormal;
    return appearance;
}

// Every pixel blank: white, or fully transparent where there is an alpha
// channel (the whole pixel, alpha included).
void Blank(std::uint8_t* buffer, std::uint32_t width, std::uint32_t height, ColorSpace space, bool alpha,
           std::int32_t stride)
{
    if (!buffer)
        return;
    const bool cmyk = space == ColorSpace::CMYK;
    const bool gray = space == ColorSpace::Gray18 || space == ColorSpace::Gray22;
    const std::size_t colours = gray ? 1 : cmyk ? 4 : 3;
    const std::uint8_t paper = cmyk ? 0 : 255;
    const std::size_t pixel = colours + (alpha ? 1 : 0);
    const std::size_t rowBytes = static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(stride)));
    for (std::uint32_t row = 0; row < height; ++row) {
        std::uint8_t* at = buffer + row * rowBytes;
        for (std::uint32_t x = 0; x < width; ++x, at += pixel) {
            std::memset(at, paper, colours);
            if (alpha)
                at[colours] = 0;
        }
    }
}

} // namespace

ADP::Stream_XObject_FormPtr FormField::GetAppStmADP(Appearance appearance) const
{
    Validate();
    const FieldDict& widget = *m_Widget;
    if (widget.appearance.IsEmpty())
        return FormPtr();
    const ADP::Dictionary_Appearance& ap = LoadTyped(widget.appearance);
    const std::optional<std::string> state =
        widget.appearanceState.IsEmpty() ? std::nullopt : std::optional<std::string>(widget.appearanceState->value);
    FormPtr result = !ap.N_Stream.IsEmpty() ? ap.N_Stream.Value() : StateEntry(ap.N_Dictionary, state);
    if (appearance == AppearanceNormal)
        return result;
    const FormPtr& single = appearance == AppearanceDown ? ap.D_Stream : ap.R_Stream;
    const ADP::Dictionary_AppearanceStatesPtr& states = appearance == AppearanceDown ? ap.D_Dictionary
                                                                                       : ap.R_Dictionary;
    if (!single.IsEmpty())
        return single;
    const FormPtr entry = StateEntry(states, state);
    return entry.IsEmpty() ? result : entry;
}

void FormField::Render(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const
{
    Validate();
    const FormPtr form = GetAppStmADP(Shown(*m_Widget, appearance));
    if (!form.IsEmpty())
        RenderExisting(renderer, form, rect, rotation);
    else
        RenderMissing(renderer, appearance, rect, rotation);
}

void FormField::RenderDefault(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const
{
    Validate();
    const FormPtr form = GetDefaultAppStmADP(Shown(*m_Widget, appearance));
    if (!form.IsEmpty())
        RenderExisting(renderer, form, rect, rotation);
    else
        RenderDefaultMissing(renderer, appearance, rect, rotation);
}

void FormField::Render(Appearance appearance, std::uint8_t* buffer, std::uint32_t width, std::uint32_t height,
                       ColorSpace space, const std::vector<double>& background, bool alpha, std::int32_t stride,
                       const RectAltUS& pageRect, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const
{
    Validate();
    Rendering::Renderer renderer(buffer, width, height, space, background, alpha, stride, pageRect);
    const FormPtr form = GetAppStmADP(Shown(*m_Widget, appearance));
    if (!form.IsEmpty())
        RenderExisting(renderer, form, rect, rotation);
    else if (!RenderMissing(renderer, appearance, rect, rotation))
        Blank(buffer, width, height, space, alpha, stride);
}

void FormField::RenderDefault(Appearance appearance, std::uint8_t* buffer, std::uint32_t width,
                              std::uint32_t height, ColorSpace space, const std::vector<double>& background,
                              bool alpha, std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const
{
    Validate();
    Rendering::Renderer renderer(buffer, width, height, space, background, alpha, stride, pageRect);
    const FormPtr form = GetDefaultAppStmADP(Shown(*m_Widget, appearance));
    if (!form.IsEmpty())
        RenderExisting(renderer, form, rect, rotation);
    else if (!RenderDefaultMissing(renderer, appearance, rect, rotation))
        Blank(buffer, width, height, space, alpha, stride);
}

void FormField::RenderExisting(Rendering::Renderer& renderer, ADP::Stream_XObject_FormPtr form,
                               const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation) const
{
    Validate();
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Memory::AutoLockPtr pin(form);
    // A damaged file may name an object of another kind as the appearance.
    const ADP::Stream_XObject_Form& stream = LoadTyped(form);
    const ADP::Box4 box = stream.BBox;
    const ADP::Matrix6 m = stream.Matrix;
    // The box the form's matrix makes of its bounding box.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const double x : {box[0], box[2]})
        for (const double y : {box[1], box[3]}) {
            const double px = m[0] * x + m[2] * y + m[4];
            const double py = m[1] * x + m[3] * y + m[5];
            x0 = std::min(x0, px);
            y0 = std::min(y0, py);
            x1 = std::max(x1, px);
            y1 = std::max(y1, py);
        }
    const auto& r = m_Widget->rect;
    const double w = x1 - x0;
    const double h = y1 - y0;
    const double width = r[2] - r[0];
    const double height = r[3] - r[1];
    // An empty widget shows nothing. A stream whose box has no area cannot
    // be placed: it is reported and skipped, since one damaged widget must
    // not stop the drawing of a page.
    for (const double extent : {width, height})
        if (extent == 0.0 || !std::isfinite(extent))
            return;
    for (const double extent : {w, h})
        if (extent == 0.0 || !std::isfinite(extent)) {
            COS::ReportWarning(Bastra::Errors(BASTRA_ERROR(
                Bastra::ErrorInfo(Bastra::GetErrorCodeString(Bastra::operationNotAvailable)), w, h)));
            return;
        }
    ADP::Content::Operators operators;
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(stream.data),
                       m_Core->m_Document.GetFormat().version, false, operators);
    // The transformed box onto the widget rectangle, after the form's own
    // matrix.
    const double sx = width / w;
    const double sy = height / h;
    const double ex = r[0] - x0 * sx;
    const double ey = r[1] - y0 * sy;
    operators.push_front(new ADP::Content::Operator_cm(m[0] * sx, m[1] * sy, m[2] * sx, m[3] * sy, m[4] * sx + ex,
                                                       m[5] * sy + ey));
    renderer.Render(m_Core, rect, rotation, Rendering::Renderer::NoAdjustment, operators, stream.Resources,
                    FieldRenderOptions(), nullptr, nullptr);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
