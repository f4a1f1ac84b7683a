// The pieces of mesh drawing: record sizes, how free-form flags join
// vertices into triangles, the subdivision of a patch into leaves, and the
// Gouraud generator's values along a row.
#include <array>
#include <cstdint>
#include <vector>

#include <agg_span_gouraud_gray.h>
#include <agg_span_gouraud_rgba.h>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"

#include "Folvex/DAL/Rendering/AGG/SpanGouraudCMYKA.h"
#include "Folvex/DAL/Rendering/FillPatch.h"
#include "Folvex/DAL/Rendering/MeshReader.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

ADP::Shading Layout(int type, int flag, int coordinate, int component, std::size_t decode)
{
    ADP::Shading shading(static_cast<enum ADP::Shading::ShadingType>(type));
    shading.BitsPerFlag = std::uint8_t(flag);
    shading.BitsPerCoordinate = std::uint8_t(coordinate);
    shading.BitsPerComponent = std::uint8_t(component);
    shading.Decode.assign(decode, 1.0);
    return shading;
}

TEST(MeshReader, RecordSizes)
{
    struct Case
    {
        int type, flag, coordinate, component;
        unsigned values;
        std::uint64_t vertexBytes, firstBits, sharedBits;
    };
    const Case cases[] = {
        {4, 2, 8, 4, 1, 3, 0, 0},       {4, 8, 16, 8, 3, 8, 0, 0},      {4, 8, 16, 16, 1, 7, 0, 0},
        {5, 0, 32, 16, 4, 16, 0, 0},    {5, 0, 1, 1, 1, 1, 0, 0},       {6, 8, 16, 8, 3, 0, 488, 312},
        {7, 8, 16, 8, 3, 0, 616, 440},  {6, 2, 1, 1, 1, 0, 30, 20},     {6, 8, 16, 16, 1, 0, 456, 296},
    };
    for (const Case& c : cases)
    {
        const ADP::Shading shading = Layout(c.type, c.flag, c.coordinate, c.component, 4 + 2 * c.values);
        const MeshReader reader(shading, c.values);
        if (c.type < 6)
            EXPECT_EQ(reader.VertexRecordBytes(), c.vertexBytes) << c.type << " " << c.coordinate;
        else
        {
            EXPECT_EQ(reader.PatchRecordBits(0), c.firstBits) << c.type << " " << c.coordinate;
            EXPECT_EQ(reader.PatchRecordBits(1), c.sharedBits) << c.type << " " << c.coordinate;
        }
    }
    // A Decode without the pairs of the colour values is refused.
    const ADP::Shading shading = Layout(4, 8, 8, 8, 6);
    EXPECT_THROW(MeshReader(shading, 3), Bastra::Errors);
}

// Flags act as ISO 32000 says: the second and third vertices after a flag 0
// are taken whatever their flags, and only the low two bits count.
TEST(MeshReader, FreeFormFlagsJoinVertices)
{
    typedef std::vector<std::array<std::size_t, 3>> Triangles;
    struct Case
    {
        std::vector<unsigned> flags;
        Triangles triangles;
        bool valid;
    };
    const Case cases[] = {
        {{0, 0, 0}, {{{0, 1, 2}}}, true},
        {{0, 0, 0, 1}, {{{0, 1, 2}}, {{1, 2, 3}}}, true},
        {{0, 0, 0, 2}, {{{0, 1, 2}}, {{0, 2, 3}}}, true},
        {{0, 0, 0, 0, 0}, {{{0, 1, 2}}}, true},
        {{0, 0, 0, 0, 1, 0, 0}, {{{0, 1, 2}}, {{3, 4, 5}}}, true},
        {{0, 1, 2, 1}, {{{0, 1, 2}}, {{1, 2, 3}}}, true},
        {{1, 0, 0}, {{{0, 1, 2}}}, true},
        {{0, 0, 0, 3, 1}, {{{0, 1, 2}}}, false},
    };
    for (const Case& c : cases)
    {
        std::vector<MeshVertex> vertices(c.flags.size());
        for (std::size_t i = 0; i < c.flags.size(); ++i)
            vertices[i].flag = c.flags[i];
        Triangles triangles;
        EXPECT_EQ(FreeFormTriangles(vertices, triangles), c.valid) << ::testing::PrintToString(c.flags);
        EXPECT_EQ(triangles, c.triangles) << ::testing::PrintToString(c.flags);
    }
    std::vector<std::array<std::size_t, 3>> lattice;
    LatticeTriangles(9, 4, lattice);
    EXPECT_EQ(lattice, (Triangles{{{0, 1, 4}}, {{1, 4, 5}}, {{1, 2, 5}}, {{2, 5, 6}}, {{2, 3, 6}}, {{3, 6, 7}}}));
}

class PatchFill : public ::testing::Test
{
protected:
    PatchFill() : pixels(64 * 64, 255), chain((buffer.attach(pixels.data(), 64, 64, 64), buffer), mask)
    {
        maskBytes.assign(64 * 64, 255);
        maskRows.attach(maskBytes.data(), 64, 64, 64);
        mask.attach(maskRows);
        shape.move_to_d(0, 0);
        shape.line_to_d(64, 0);
        shape.line_to_d(64, 64);
        shape.line_to_d(0, 64);
    }

    // A square of side pixels at the origin, control points evenly spaced,
    // gray corners (0,0), (0,3), (3,0), (3,3).
    static Patch Square(double side, unsigned char c0, unsigned char c1, unsigned char c2, unsigned char c3)
    {
        Patch patch;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
            {
                patch.m_X[4 * i + j] = side * j / 3.0;
                patch.m_Y[4 * i + j] = side * i / 3.0;
            }
        const unsigned char corners[4] = {c0, c1, c2, c3};
        for (int k = 0; k < 4; ++k)
            patch.color[4 * k] = corners[k];
        return patch;
    }

    std::vector<std::uint8_t> pixels;
    agg::rendering_buffer buffer;
    std::vector<std::uint8_t> maskBytes;
    agg::rendering_buffer maskRows;
    CoverageMask mask;
    GrayChain chain;
    Renderer::Rasterizer shape;
};

// Corners 0 and 255 along the rows split four times at tolerance 0.5: 16
// columns of leaves in the colour of their corner (0, 0), never 255.
TEST_F(PatchFill, LeavesTakeTheirFirstCornersColour)
{
    PatchPainter<GrayChain> fill(chain, shape, nullptr, 64, 64, 1, nullptr);
    const Patch patch = Square(64, 0, 255, 0, 255);
    fill.Paint(patch, 64.0 * 64.0, 0.5);
    EXPECT_EQ(fill.Leaves(), 256u);
    const int expected[16] = {0, 15, 31, 47, 63, 79, 95, 111, 127, 143, 159, 175, 191, 207, 223, 239};
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(pixels[32 * 64 + column * 4 + 2], expected[column]) << column;
}

// Painted through the base renderer alone, the same leaves; a target
// colour space whose model is not the base's colour type is refused.
TEST_F(PatchFill, ThroughTheBaseRendererAlone)
{
    const Patch patch = Square(64, 0, 255, 0, 255);
    FillPatch<GrayChain::base_type, agg::gray8>(&patch, chain.base, 1, ColorSpace::Gray18, 64.0 * 64.0, 0.5);
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(pixels[32 * 64 + column * 4 + 2], column == 0 ? 0 : column * 16 - 1) << column;
    const std::vector<std::uint8_t> painted = pixels;
    EXPECT_THROW((FillPatch<GrayChain::base_type, agg::gray8>(&patch, chain.base, 3, ColorSpace::SRGB, 1.0, 0.5)),
                 boost::bad_any_cast);
    const Bastra::Errors errors = Bastra::ExpectErrors([&] {
        FillPatch<GrayChain::base_type, agg::gray8>(&patch, chain.base, 1, static_cast<ColorSpace>(9), 1.0, 0.5);
    });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.back().code, "Folvex::ERR_INCONSISTENCY");
    EXPECT_TRUE(pixels == painted);
}

// A patch within a pixel is one leaf however its colours differ and
// however fine the tolerance.
TEST_F(PatchFill, APixelSizedPatchIsOneLeaf)
{
    PatchPainter<GrayChain> fill(chain, shape, nullptr, 64, 64, 1, nullptr);
    Patch patch = Square(0.9, 0, 255, 255, 0);
    fill.Paint(patch, 0.81, 0.01);
    EXPECT_EQ(fill.Leaves(), 1u);
}

// Along a row of a needle-thin triangle whose edges meet far right of where
// its row starts, the values run evenly from one bound towards the edge
// value instead of wrapping round.
TEST(SpanGouraud, FringeValuesStayInOrder)
{
    AGG::span_gouraud_cmyka<agg::rgba8> span;
    span.colors(agg::rgba8(0, 0, 0, 255), agg::rgba8(250, 0, 0, 255), agg::rgba8(0, 0, 0, 255));
    span.triangle(0, 10, 2000, 10.05, 2000, 10.1, 1.0);
    span.prepare();
    std::vector<agg::rgba8> row(2000);
    span.generate(row.data(), 0, 11, 2000);
    for (std::size_t x = 1; x < row.size(); ++x)
        EXPECT_GE(row[x].r, row[x - 1].r) << x;
}

// Away from wrapping fringes the generators give the library's own values
// on every row: gray keeps its rules (the middle row from the lower edge, a
// flat edge below 1e-10), and edge positions round half away from zero.
TEST(SpanGouraud, RowsMatchTheLibrarysGenerators)
{
    struct Case
    {
        const char* name;
        double p[6];
    };
    const Case cases[] = {
        {"middle row part way down the upper edge", {0, 0, 20, 5.9, 0, 20}},
        {"middle vertex right, clockwise", {0, 0, 0, 20, 20, 5.9}},
        {"flat top", {0, 4, 20, 4, 10, 18}},
        {"flat bottom", {10, 2, 0, 15, 20, 15}},
        {"edge on a negative half position", {0.46875, 1, 12, 9.5, 3, 16}},
        {"near-flat upper edge", {0, 3, 18, 3.000001, 6, 17}},
    };
    for (const Case& c : cases)
    {
        agg::span_gouraud_gray<agg::gray8> grayRef;
        AGG::span_gouraud_cmyka<agg::gray8> gray;
        agg::span_gouraud_rgba<agg::rgba8> rgbRef;
        AGG::span_gouraud_cmyka<agg::rgba8> rgb;
        grayRef.colors(agg::gray8(0, 255), agg::gray8(255, 255), agg::gray8(40, 255));
        gray.colors(agg::gray8(0, 255), agg::gray8(255, 255), agg::gray8(40, 255));
        rgbRef.colors(agg::rgba8(0, 200, 30, 255), agg::rgba8(255, 0, 90, 255), agg::rgba8(40, 60, 250, 255));
        rgb.colors(agg::rgba8(0, 200, 30, 255), agg::rgba8(255, 0, 90, 255), agg::rgba8(40, 60, 250, 255));
        grayRef.triangle(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], 0.0);
        gray.triangle(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], 0.0);
        rgbRef.triangle(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], 0.0);
        rgb.triangle(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], 0.0);
        grayRef.prepare();
        gray.prepare();
        rgbRef.prepare();
        rgb.prepare();
        for (int y = 0; y < 20; ++y)
        {
            std::vector<agg::gray8> g1(24), g2(24);
            std::vector<agg::rgba8> r1(24), r2(24);
            // From the first column, where the fringe is short.
            grayRef.generate(g1.data(), 0, y, 24);
            gray.generate(g2.data(), 0, y, 24);
            rgbRef.generate(r1.data(), 0, y, 24);
            rgb.generate(r2.data(), 0, y, 24);
            for (int x = 0; x < 24; ++x)
            {
                EXPECT_EQ(g2[x].v, g1[x].v) << c.name << ", gray at " << x << ", " << y;
                EXPECT_EQ(r2[x].r, r1[x].r) << c.name << ", red at " << x << ", " << y;
                EXPECT_EQ(r2[x].g, r1[x].g) << c.name << ", green at " << x << ", " << y;
                EXPECT_EQ(r2[x].b, r1[x].b) << c.name << ", blue at " << x << ", " << y;
            }
        }
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
