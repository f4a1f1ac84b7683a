// The colours of a mesh shading's vertices and corners in the target's
// colour model: components given in the data are converted in one batch, a
// parameter given in the data is turned into colours through a table of its
// function's colours (the parameter, not the colour, is interpolated across
// the mesh). Every value comes out clamped to 0 to 1, NaN as 0.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class MeshColors
{
public:
    // ERR_PDF_SYNTAX for a colour space of no components. An array of
    // fewer functions than the space has components fails in Ramp with the
    // standard out-of-range exception; functions past those are not used.
    MeshColors(Core& core, const Renderer::ShadingFrame& frame, ColorSpace target);

    // Whether a function gives the colour from one parameter per vertex.
    bool Parametric() const { return m_Parametric; }
    // Values per colour in the data: 1 with a function, else the colour
    // space's components.
    unsigned Values() const { return m_Parametric ? 1u : m_Components; }
    // Components of a target colour.
    unsigned Channels() const { return m_Channels; }

    // The colours (Values() each, one after the other) in the target's
    // model, Channels() each.
    std::vector<double> Convert(const std::vector<double>& colors) const;
    // The colours of the function at `entries` parameters spread evenly from
    // t0 to t1 (both included), Channels() each.
    std::vector<double> Ramp(double t0, double t1, unsigned entries) const;

    // v clamped to 0 to 1, NaN as 0.
    static double Clamp(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }

private:
    Core& m_Core;
    const Renderer::ShadingFrame& m_Frame;
    ColorSpace m_Target;
    bool m_Parametric;
    unsigned m_Components;
    unsigned m_Channels;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
