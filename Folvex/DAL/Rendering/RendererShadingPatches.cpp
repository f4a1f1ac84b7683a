// Coons and tensor-product patch meshes: every record read and its colours
// converted first, then each patch built in device space (edges shared with
// the previous patch as its flag says) and painted by subdivision in stream
// order. With a function the corners carry the parameter, and the leaves
// take their colour from a table of the function's colours.
#include <array>
#include <cstdint>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Rendering/BezierPatch.h"
#include "Folvex/DAL/Rendering/FillPatch.h"
#include "Folvex/DAL/Rendering/MeshColors.h"
#include "Folvex/DAL/Rendering/MeshReader.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

// Entries of the table of a function's colours: a corner's parameter is one
// byte.
const unsigned RampEntries = 256;

// Row and column of the control point at each position of the point list:
// the boundary in stream order, then the inner points.
const int GridOf[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2},
                           {3, 1}, {3, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 1}};

// The inner points of a Coons patch from its boundary (point list order).
void CoonsInnerPoints(double* p)
{
    // p(i, j) of the list.
    const auto at = [&](int i, int j) {
        for (int k = 0; k < 12; ++k)
            if (GridOf[k][0] == i && GridOf[k][1] == j)
                return p[k];
        return 0.0;
    };
    p[12] = (-4 * at(0, 0) + 6 * (at(0, 1) + at(1, 0)) - 2 * (at(0, 3) + at(3, 0)) + 3 * (at(3, 1) + at(1, 3)) -
             at(3, 3)) / 9;
    p[13] = (-4 * at(0, 3) + 6 * (at(0, 2) + at(1, 3)) - 2 * (at(0, 0) + at(3, 3)) + 3 * (at(3, 2) + at(1, 0)) -
             at(3, 0)) / 9;
    p[14] = (-4 * at(3, 3) + 6 * (at(3, 2) + at(2, 3)) - 2 * (at(3, 0) + at(0, 3)) + 3 * (at(0, 2) + at(2, 0)) -
             at(0, 0)) / 9;
    p[15] = (-4 * at(3, 0) + 6 * (at(3, 1) + at(2, 0)) - 2 * (at(3, 3) + at(0, 0)) + 3 * (at(0, 1) + at(2, 3)) -
             at(0, 3)) / 9;
}

} // namespace

template <class Chain>
void Renderer::DrawPatchMeshShading(const Options& options, Core& core, const ShadingFrame& frame, Chain& chain)
{
    typedef typename Chain::color_type color_type;
    if (frame.m_Shape == nullptr)
        return;
    const ADP::Shading& shading = *frame.m_Shading;
    const bool tensor = shading.ShadingType == ADP::Shading::ShadingType::TensorProductPatch;
    MeshColors colors(core, frame, m_ColorSpace);
    MeshReader reader(shading, colors.Values());
    std::vector<PatchRecord> records;
    std::vector<double> values;
    const bool truncated = reader.ReadPatches(records, values);
    // No patch: nothing is drawn, and no colour is made (the function's
    // table included, so an empty stream raises nothing).
    if (records.empty())
    {
        if (truncated)
            COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX)));
        return;
    }

    // The bytes of every colour read: the channels, truncated, or the
    // parameter's index into the table. All are converted before the first
    // patch is painted, so a conversion or function failure paints none of
    // the mesh rather than part of it.
    std::vector<std::array<unsigned char, 4>> bytes(values.size() / colors.Values());
    std::vector<color_type> ramp;
    int count = int(colors.Channels());
    if (colors.Parametric())
    {
        const double t0 = shading.Decode[4];
        const double t1 = shading.Decode[5];
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            const double t = t1 != t0 ? MeshColors::Clamp((values[i] - t0) / (t1 - t0)) : 0.0;
            bytes[i] = {{static_cast<unsigned char>(t * (RampEntries - 1) + 0.5), 0, 0, 0}};
        }
        const std::vector<double> rampValues = colors.Ramp(t0, t1, RampEntries);
        ramp.resize(RampEntries);
        for (unsigned i = 0; i < RampEntries; ++i)
            GouraudColor(&rampValues[std::size_t(i) * colors.Channels()], ramp[i]);
        count = 1;
    }
    else
    {
        const std::vector<double> converted = colors.Convert(values);
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            bytes[i] = {{0, 0, 0, 0}};
            for (int k = 0; k < count; ++k)
                bytes[i][k] = static_cast<unsigned char>(converted[i * count + k] * 255.0);
        }
    }

    const double tolerance = options.m_FineShadings ? 0.01 : m_DeviceScale > 0.1 ? 0.05 : 0.5;
    const agg::trans_affine ctm = m_State.m_CTM;
    PatchPainter<Chain> fill(chain, *frame.m_Shape, frame.m_BBox, m_Width, m_Height, count,
                          colors.Parametric() ? &ramp : nullptr);
    // The point list (device space) and the corner colours c(0,0), c(0,3),
    // c(3,3), c(3,0), carried from one record to the next.
    double px[16] = {}, py[16] = {};
    std::array<unsigned char, 4> corners[4] = {};
    bool previous = false;
    std::size_t nextColor = 0;
    for (const PatchRecord& record : records)
    {
        const std::size_t firstColor = nextColor;
        nextColor += record.colors;
        // A record continuing a patch that is not there has nothing to
        // share: it is left out.
        if (record.flag != 0 && !previous)
            continue;
        unsigned at = 0;
        if (record.flag != 0)
        {
            static const int shared[4][4] = {{0, 0, 0, 0}, {3, 4, 5, 6}, {6, 7, 8, 9}, {9, 10, 11, 0}};
            static const int sharedColors[4][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 0}};
            const int* s = shared[record.flag];
            const double sx[4] = {px[s[0]], px[s[1]], px[s[2]], px[s[3]]};
            const double sy[4] = {py[s[0]], py[s[1]], py[s[2]], py[s[3]]};
            const std::array<unsigned char, 4> c0 = corners[sharedColors[record.flag][0]];
            const std::array<unsigned char, 4> c1 = corners[sharedColors[record.flag][1]];
            for (int i = 0; i < 4; ++i)
            {
                px[i] = sx[i];
                py[i] = sy[i];
            }
            corners[0] = c0;
            corners[1] = c1;
            at = 4;
        }
        for (unsigned p = 0; p < record.points; ++p, ++at)
        {
            px[at] = record.x[p];
            py[at] = record.y[p];
            ctm.transform(&px[at], &py[at]);
        }
        for (unsigned c = 0; c < record.colors; ++c)
            corners[4 - record.colors + c] = bytes[firstColor + c];
        if (!tensor)
        {
            CoonsInnerPoints(px);
            CoonsInnerPoints(py);
        }
        previous = true;

        // Flags 1 and 3 store the grid with its rows reversed; the surface
        // and the colour at each corner are the same.
        const bool reversed = record.flag == 1 || record.flag == 3;
        Patch patch;
        for (int k = 0; k < 16; ++k)
        {
            const int i = reversed ? 3 - GridOf[k][0] : GridOf[k][0];
            patch.m_X[4 * i + GridOf[k][1]] = px[k];
            patch.m_Y[4 * i + GridOf[k][1]] = py[k];
        }
        // Patch corners (0,0), (0,3), (3,0), (3,3) from the list's c(0,0),
        // c(0,3), c(3,3), c(3,0).
        static const int straight[4] = {0, 1, 3, 2};
        static const int flipped[4] = {3, 2, 0, 1};
        for (int k = 0; k < 4; ++k)
            for (int m = 0; m < 4; ++m)
                patch.color[4 * k + m] = corners[reversed ? flipped[k] : straight[k]][m];
        BezierPatch outline;
        outline.init(&patch);
        fill.Paint(patch, outline.area(), tolerance);
    }
    // A record cut off by the end of the data is dropped and reported.
    if (truncated)
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX)));
}

#define INSTANTIATE(ChainType) \
    template void Renderer::DrawPatchMeshShading<ChainType>(const Options&, Core&, const ShadingFrame&, ChainType&);
FOLVEX_RENDERING_FOR_EACH_CHAIN(INSTANTIATE)
#undef INSTANTIATE

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
