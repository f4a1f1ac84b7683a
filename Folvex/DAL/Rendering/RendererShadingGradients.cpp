// Function-based, axial and radial shadings. Each pixel centre of the area
// is taken back into shading space in doubles: a function-based shading
// evaluates its function there (a span at a time), an axial or radial one
// finds its position along the colour ramp, a table of the shading's
// colours built once per draw.
#include <algorithm>
#include <cmath>
#include <vector>

#include <agg_renderer_scanline.h>
#include <agg_scanline_boolean_algebra.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <boost/any.hpp>
#include <boost/throw_exception.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Functions/Functions.h"
#include "Folvex/DAL/Rendering/AGG/ShadingGradients.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/DAL/Rendering/SpanGenerator.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// The inverse of the matrix; false when it has none that is finite.
bool Invert(agg::trans_affine matrix, agg::trans_affine& inverse)
{
    const double determinant = matrix.determinant();
    if (!std::isfinite(determinant) || determinant == 0.0)
        return false;
    matrix.invert();
    double values[6];
    matrix.store_to(values);
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    inverse = matrix;
    return true;
}

// Paints the generator's colours over the shape of the frame, within its
// BBox when it has one (the covers of both multiplied).
template <class Chain, class Generator>
void Sweep(Chain& chain, const Renderer::ShadingFrame& frame, Generator& generator)
{
    typedef typename Chain::color_type color_type;
    typedef agg::span_allocator<color_type> Allocator;
    Allocator allocator;
    agg::renderer_scanline_aa<typename Chain::base_type, Allocator, Generator> renderer(chain.base, allocator,
                                                                                      generator);
    agg::scanline_u8 scanline;
    if (frame.m_BBox == nullptr)
    {
        agg::render_scanlines(*frame.m_Shape, scanline, renderer);
        return;
    }
    agg::scanline_u8 shapeLine;
    agg::scanline_u8 boxLine;
    agg::sbool_intersect_shapes_aa(*frame.m_Shape, *frame.m_BBox, shapeLine, boxLine, scanline, renderer);
}

// The colours of an axial or radial shading: each pixel centre goes back
// into shading space, where the gradient gives its ramp position.
template <class Color, class Gradient>
class RampSpanGenerator
{
public:
    RampSpanGenerator(const agg::trans_affine& toShading, const Gradient& gradient, const Color* ramp)
        : m_ToShading(toShading), m_Gradient(gradient), m_Ramp(ramp), m_Transparent(Transparent<Color>())
    {
    }
    void prepare() {}
    void generate(Color* span, int x, int y, unsigned len)
    {
        const double last = double(Renderer::ShadingRampSize - 1);
        for (unsigned i = 0; i < len; ++i)
        {
            double px = double(x) + i + 0.5;
            double py = double(y) + 0.5;
            m_ToShading.transform(&px, &py);
            double s = 0.0;
            span[i] = m_Gradient.calculate(px, py, s) ? m_Ramp[std::size_t(s * last + 0.5)] : m_Transparent;
        }
    }

private:
    agg::trans_affine m_ToShading;
    Gradient m_Gradient;
    const Color* m_Ramp;
    Color m_Transparent;
};

// The shading's Domain of t (axial and radial): [0 1] unless it holds two
// finite numbers.
void ParameterDomain(const ADP::Shading& shading, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    if (shading.Domain.size() == 2 && std::isfinite(shading.Domain[0]) && std::isfinite(shading.Domain[1]))
    {
        t0 = shading.Domain[0];
        t1 = shading.Domain[1];
    }
}

} // namespace

void Renderer::EvaluateShadingColors(Core& core, const ShadingFrame& frame, std::size_t inputs, const double* values,
                                     std::size_t count, std::vector<double>& converted)
{
    const std::size_t n = Colors::GetCompNum(frame.m_Space);
    const std::size_t m = Colors::GetCompNum(m_ColorSpace);
    const Functions& functions = core.GetFunctions();
    // Every output is written by a function whose counts were checked
    // against the colour space, so none is read unset.
    std::vector<double> outputs(count * n, 0.0);
    if (n == 0)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    if (!frame.m_Function.IsEmpty())
    {
        // Inputs that do not match are a wrong parameter; outputs that do
        // not match would leave colours unset or overflow their room.
        // The codes are those the evaluation and the conversion give: a
        // function of fewer inputs than each point has reads the points as
        // more points, whose outputs overflow their room; the colours of
        // too few outputs are too few for the conversion.
        const std::size_t taken = Functions::GetFuncM(frame.m_Function);
        const std::size_t produced = Functions::GetFuncN(frame.m_Function);
        if (taken != inputs)
        {
            if (inputs == 2 && taken != 0 && taken < inputs)
                FOLVEX_THROW(ERR_SMALL_BUFFER, static_cast<unsigned long long>(taken));
            FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned long long>(taken));
        }
        // Points of two inputs are converted as colours of the outputs'
        // count, which the conversion refuses as a wrong parameter when
        // they do not fit the space; the ramp's batch overflows its room.
        if (produced > n)
        {
            if (inputs == 2)
                FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned long long>(produced));
            FOLVEX_THROW(ERR_SMALL_BUFFER, static_cast<unsigned long long>(produced));
        }
        if (produced < n)
        {
            if (inputs == 2)
                FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned long long>(produced));
            FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<unsigned long long>(produced));
        }
        if (count != 0)
            functions.Execute(frame.m_Function, values, count * inputs, outputs.data(), outputs.size());
    }
    else if (!frame.m_Functions.IsEmpty())
    {
        // One function per component, taken in order: too few fail at the
        // bounds-tested access, those after the n-th are not used.
        const ADP::Array<ADP::FunctionPtr>& array = *frame.m_Functions;
        for (std::size_t k = 0; k < n; ++k)
        {
            const ADP::FunctionPtr& function = array.at(k);
            if (function.IsEmpty())
                FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<unsigned long long>(k));
            if (Functions::GetFuncM(function) != inputs)
                FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned long long>(Functions::GetFuncM(function)));
            if (Functions::GetFuncN(function) > 1)
                FOLVEX_THROW(ERR_SMALL_BUFFER, static_cast<unsigned long long>(Functions::GetFuncN(function)));
            if (Functions::GetFuncN(function) < 1)
                FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<unsigned long long>(k));
        }
        std::vector<double> slot(count);
        for (std::size_t k = 0; k < n && count != 0; ++k)
        {
            functions.Execute(array[k], values, count * inputs, slot.data(), slot.size());
            for (std::size_t i = 0; i < count; ++i)
                outputs[i * n + k] = slot[i];
        }
    }
    else if (inputs == 2)
    {
        // No function at all (a shading built in memory): the evaluation of
        // the first colours refuses the empty handle with its own code, so an
        // area that covers no pixel paints nothing and raises nothing.
        functions.Execute(frame.m_Function, values, count * inputs, outputs.data(), outputs.size());
    }
    else
    {
        // The ramp falls back on the array, whose empty handle refuses
        // access as every empty handle does.
        static_cast<void>(frame.m_Functions->size());
    }
    converted.assign(count * m, 0.0);
    if (count != 0)
        core.m_Colors.ConvertColor(frame.m_Space, outputs.data(), static_cast<std::uint32_t>(outputs.size()),
                                   m_ColorSpace, converted.data(), static_cast<std::uint32_t>(converted.size()),
                                   ADP::FunctionPtr(), ADP::FunctionPtr());
}

template <class Color>
void Renderer::FillColorArray(Core& core, const ShadingFrame& frame, double t0, double t1, Color* ramp)
{
    const std::size_t components = ColorComponents<Color>::value;
    if (Colors::GetCompNum(m_ColorSpace) != components)
        // The chain fixes the colour type, so this is never reached from a
        // page: a caller's ramp of another colour type than the target's
        // model cannot take its colours.
        boost::throw_exception(boost::bad_any_cast());
    std::vector<double> t(ShadingRampSize);
    for (std::size_t i = 0; i < ShadingRampSize; ++i)
        t[i] = i + 1 == ShadingRampSize ? t1 : t0 + (t1 - t0) * (double(i) / double(ShadingRampSize - 1));
    std::vector<double> converted;
    EvaluateShadingColors(core, frame, 1, t.data(), ShadingRampSize, converted);
    for (std::size_t i = 0; i < ShadingRampSize; ++i)
        MakeColor(&converted[i * components], ramp[i]);
}

template <class Chain>
void Renderer::DrawFunctionShading(const Options&, Core& core, const ShadingFrame& frame, Chain& chain)
{
    typedef typename Chain::color_type Color;
    const ADP::Shading& shading = *frame.m_Shading;
    double domain[4] = {0.0, 1.0, 0.0, 1.0};
    if (shading.Domain.size() == 4)
    {
        domain[0] = std::min(shading.Domain[0], shading.Domain[1]);
        domain[1] = std::max(shading.Domain[0], shading.Domain[1]);
        domain[2] = std::min(shading.Domain[2], shading.Domain[3]);
        domain[3] = std::max(shading.Domain[2], shading.Domain[3]);
    }
    // The Matrix places the Domain in the space that the CTM maps onto the
    // page.
    agg::trans_affine toPage(shading.Matrix[0], shading.Matrix[1], shading.Matrix[2], shading.Matrix[3],
                             shading.Matrix[4], shading.Matrix[5]);
    toPage.multiply(m_State.m_CTM);
    agg::trans_affine toDomain;
    // A matrix that flattens the Domain onto a line covers no pixel.
    if (!Invert(toPage, toDomain))
        return;
    SpanGenerator<Color> generator(*this, core, frame, toDomain, domain);
    Sweep(chain, frame, generator);
}

template <class Chain>
void Renderer::DrawAxialShading(const Options&, Core& core, const ShadingFrame& frame, Chain& chain)
{
    const std::vector<double>& c = frame.m_Shading->Coords;
    if (c.size() != 4)
        FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<unsigned long long>(c.size()));
    AGG::gradient_axial_shading gradient;
    // An axis of no length paints the start's colour where the start is
    // extended, else nothing.
    const bool drawn = gradient.init(c[0], c[1], c[2], c[3], frame.m_Shading->Extend[0], frame.m_Shading->Extend[1]);
    DrawRamp(core, frame, chain, gradient, drawn);
}

template <class Chain>
void Renderer::DrawRadialShading(const Options&, Core& core, const ShadingFrame& frame, Chain& chain)
{
    const std::vector<double>& c = frame.m_Shading->Coords;
    if (c.size() != 6)
        FOLVEX_THROW(ERR_PDF_SYNTAX, static_cast<unsigned long long>(c.size()));
    if (c[2] < 0.0 || c[5] < 0.0)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    AGG::gradient_radial_shading gradient;
    const bool drawn = gradient.init(c[0], c[1], c[2], c[3], c[4], c[5], frame.m_Shading->Extend[0],
                                     frame.m_Shading->Extend[1]);
    DrawRamp(core, frame, chain, gradient, drawn);
}

template <class Chain, class Gradient>
void Renderer::DrawRamp(Core& core, const ShadingFrame& frame, Chain& chain, const Gradient& gradient, bool drawn)
{
    typedef typename Chain::color_type Color;
    double t0 = 0.0;
    double t1 = 1.0;
    ParameterDomain(*frame.m_Shading, t0, t1);
    if (frame.m_Function.IsEmpty() && frame.m_Functions.IsEmpty())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    // The ramp first, so that a shading without usable functions is
    // reported whatever its geometry.
    std::vector<Color> ramp(ShadingRampSize);
    const int target = static_cast<int>(m_ColorSpace);
    if (!m_ShadingRamps.Find(frame.m_Shading, frame.m_Space, frame.m_Function, frame.m_Functions, t0, t1, target,
                             ramp.data(), ramp.size()))
    {
        FillColorArray(core, frame, t0, t1, ramp.data());
        m_ShadingRamps.Keep(frame.m_Shading, frame.m_Space, frame.m_Function, frame.m_Functions, t0, t1, target,
                            ramp.data(), ramp.size());
    }
    agg::trans_affine toShading;
    // A CTM that flattens the page leaves no pixel a place in shading space.
    if (!drawn || !Invert(m_State.m_CTM, toShading))
        return;
    RampSpanGenerator<Color, Gradient> generator(toShading, gradient, ramp.data());
    Sweep(chain, frame, generator);
}

#define INSTANTIATE(ChainType) \
    template void Renderer::DrawFunctionShading<ChainType>(const Options&, Core&, const ShadingFrame&, ChainType&); \
    template void Renderer::DrawAxialShading<ChainType>(const Options&, Core&, const ShadingFrame&, ChainType&); \
    template void Renderer::DrawRadialShading<ChainType>(const Options&, Core&, const ShadingFrame&, ChainType&);
FOLVEX_RENDERING_FOR_EACH_CHAIN(INSTANTIATE)
#undef INSTANTIATE

template void Renderer::FillColorArray<agg::gray8>(Core&, const ShadingFrame&, double, double, agg::gray8*);
template void Renderer::FillColorArray<agg::rgba8>(Core&, const ShadingFrame&, double, double, agg::rgba8*);
template void Renderer::FillColorArray<AGG::cmyka8>(Core&, const ShadingFrame&, double, double, AGG::cmyka8*);

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
