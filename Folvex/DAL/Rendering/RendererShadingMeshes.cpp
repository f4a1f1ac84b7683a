// Free-form and lattice-form triangle meshes: every vertex record decoded
// and its colour converted first, then the triangles painted one by one in
// stream order, each smoothly shaded between its corners. With a function
// the parameter is interpolated and looked up in a table of the function's
// colours, so a function of several stops keeps them all inside a triangle.
#include <array>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Rendering/GouraudFill.h"
#include "Folvex/DAL/Rendering/MeshColors.h"
#include "Folvex/DAL/Rendering/MeshReader.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// Entries of the table of a function's colours.
const unsigned RampEntries = 1024;

template <class Chain, class Span>
void PaintTriangles(Chain& chain, Span& span, const Renderer::ShadingFrame& frame, std::uint32_t width,
                    std::uint32_t height, unsigned values, const std::vector<MeshPoint>& points,
                    const std::vector<std::array<std::size_t, 3>>& triangles)
{
    GouraudPainter<Chain, Span> painter(chain, span, *frame.m_Shape, frame.m_BBox, width, height, values);
    for (const std::array<std::size_t, 3>& t : triangles)
        painter.Triangle(points[t[0]], points[t[1]], points[t[2]]);
}

} // namespace

template <class Chain>
void Renderer::DrawTriangleMeshShading(const Options&, Core& core, const ShadingFrame& frame, Chain& chain)
{
    typedef typename Chain::color_type color_type;
    if (frame.m_Shape == nullptr)
        return;
    const ADP::Shading& shading = *frame.m_Shading;
    const bool lattice = shading.ShadingType == ADP::Shading::ShadingType::LatticeFormGouraud;
    MeshColors colors(core, frame, m_ColorSpace);
    MeshReader reader(shading, colors.Values());
    std::vector<MeshVertex> vertices;
    std::vector<double> values;
    // Every record is read and converted before the first triangle is
    // painted, so a failure paints none of the mesh (a partly painted mesh
    // is no better picture). A mesh of one or two records makes no
    // triangle, but its flags and colours are checked as any other's; one
    // of no records converts nothing.
    reader.ReadVertices(vertices, values);
    if (vertices.empty())
        return;

    std::vector<std::array<std::size_t, 3>> triangles;
    bool flagsValid = true;
    if (lattice)
        LatticeTriangles(vertices.size(), shading.VerticesPerRow, triangles);
    else
        flagsValid = FreeFormTriangles(vertices, triangles);

    const agg::trans_affine ctm = m_State.m_CTM;
    std::vector<MeshPoint> points(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        points[i].x = vertices[i].x;
        points[i].y = vertices[i].y;
        ctm.transform(&points[i].x, &points[i].y);
    }
    if (colors.Parametric())
    {
        // The parameter from its Decode range scaled to 0 to 1.
        const double t0 = shading.Decode[4];
        const double t1 = shading.Decode[5];
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i].v[0] = t1 != t0 ? MeshColors::Clamp((values[i] - t0) / (t1 - t0)) : 0.0;
        const std::vector<double> rampValues = colors.Ramp(t0, t1, RampEntries);
        std::vector<color_type> ramp(RampEntries);
        for (unsigned i = 0; i < RampEntries; ++i)
            GouraudColor(&rampValues[std::size_t(i) * colors.Channels()], ramp[i]);
        AGG::span_gouraud_ramp<color_type> span(ramp);
        PaintTriangles(chain, span, frame, m_Width, m_Height, 1, points, triangles);
    }
    else
    {
        const std::vector<double> converted = colors.Convert(values);
        const unsigned channels = colors.Channels();
        for (std::size_t i = 0; i < points.size(); ++i)
            for (unsigned k = 0; k < channels; ++k)
                points[i].v[k] = converted[i * channels + k];
        AGG::span_gouraud_cmyka<color_type> span;
        PaintTriangles(chain, span, frame, m_Width, m_Height, channels, points, triangles);
    }
    // A vertex of flag 3 ends the mesh; what came before it stays painted.
    if (!flagsValid)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
}

#define INSTANTIATE(ChainType) \
    template void Renderer::DrawTriangleMeshShading<ChainType>(const Options&, Core&, const ShadingFrame&, ChainType&);
FOLVEX_RENDERING_FOR_EACH_CHAIN(INSTANTIATE)
#undef INSTANTIATE

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
