// Triangle and patch mesh shadings: pages of each mesh type beside other
// renderers' output on gray, RGB and CMYK targets, and the damaged meshes
// (cut-off data, short Decode, bad flags, far-away points) that draw what
// they hold and stop cleanly.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Rendering/MeshStreamTesting.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

using Testing::MeshWriter;
using Testing::MeshXY;
using Testing::RenderedPage;
using Testing::StraightPatch;

const std::uint32_t Size = 48;

// The pixels that differ by more than tolerance in some channel, leaving
// out a band of `band` pixels around the reference's sharp edges (a jump of
// more than `jump` levels between neighbours), where anti-aliasing and the
// triangles' one-pixel borders differ between renderers; a smooth gradient
// is no edge. The largest difference counted goes to largest.
std::size_t SmoothDifferences(const RenderedPage& ours, const RenderedPage& reference, int tolerance, int& largest,
                              int band = 2, int jump = 40)
{
    largest = 0;
    if (ours.width != reference.width || ours.height != reference.height || ours.depth != reference.depth)
        return std::size_t(-1);
    const int w = int(reference.width), h = int(reference.height), d = int(reference.depth);
    const auto at = [&](const RenderedPage& p, int x, int y, int c) {
        return int(p.pixels[(std::size_t(y) * w + x) * d + c]);
    };
    std::size_t count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            bool edge = false;
            for (int dy = -band; dy <= band && !edge; ++dy)
                for (int dx = -band; dx <= band && !edge; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    for (int c = 0; c < d && !edge; ++c)
                    {
                        const int nx2 = std::min(nx + 1, w - 1), ny2 = std::min(ny + 1, h - 1);
                        edge = std::abs(at(reference, nx, ny, c) - at(reference, nx2, ny, c)) > jump ||
                               std::abs(at(reference, nx, ny, c) - at(reference, nx, ny2, c)) > jump;
                    }
                }
            if (edge)
                continue;
            int worst = 0;
            for (int c = 0; c < d; ++c)
                worst = std::max(worst, std::abs(at(ours, x, y, c) - at(reference, x, y, c)));
            if (worst > tolerance)
            {
                ++count;
                largest = std::max(largest, worst);
            }
        }
    return count;
}

struct Target
{
    ColorSpace space;
    // Options of pdftoppm and of mutool's -c (empty: not compared with it).
    std::string poppler;
    std::string mupdf;
};

// Gray targets convert colours through a gray profile with dot gain that
// the others do not use, hence a wider tolerance there.
const Target Gray{ColorSpace::Gray18, "-gray", "gray"};
const Target RGB{ColorSpace::SRGB, " ", "rgb"};
const Target CMYK{ColorSpace::CMYK, "", "cmyk"};
// mutool does not start each vertex of a free-form mesh on a byte.
const Target GrayPopplerOnly{ColorSpace::Gray18, "-gray", ""};

class RendererShadingMeshes : public Testing::RenderingTest
{
protected:
    // Writes a page that paints the shading object with sh, checked by
    // qpdf; further objects are numbered from 6 on.
    std::string WritePage(const std::string& name, const std::string& shading,
                          const std::vector<std::string>& more = {})
    {
        const std::string path = Path(name + ".pdf");
        std::vector<std::string> objects{shading};
        objects.insert(objects.end(), more.begin(), more.end());
        WriteBytes(path, Testing::OnePagePdf("[0 0 48 48]", "<< /Shading << /Sh 5 0 R >> >>", "/Sh sh", objects));
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }

    // Draws the page's shading through its branch, on a white target of
    // the page's size, within the shape (whole target when empty) and box
    // (none when empty): x0, y0, x1, y1 in device pixels, y upwards.
    // The code of an error of the branch goes to error when it is not null
    // (else the error passes).
    RenderedPage Draw(const std::string& path, ColorSpace space, std::vector<double> shape = {},
                      std::vector<double> box = {}, std::string* error = nullptr,
                      const Renderer::Options& options = Renderer::Options())
    {
        Core::Ptr document = OpenCore(path);
        ADP::Dictionary_ResourcePtr resources = document->GetContent(document->m_Pages.at(0))->GetResources();
        ADP::ShadingPtr shading = resources->shading.values.at("Sh");
        RenderedPage page;
        page.width = page.height = Size;
        page.depth = Renderer::BytesPerPixel(space, false);
        page.pixels.assign(std::size_t(Size) * Size * page.depth, 0);
        Renderer renderer(page.pixels.data(), Size, Size, space, {}, false, 0, RectAltUS(0, 0, Size, Size));
        // Device space has its origin at the bottom left, as the page.
        renderer.m_State.m_CTM = agg::trans_affine();
        renderer.ResetCoverageMask();
        if (shape.empty())
            shape = {0, 0, double(Size), double(Size)};
        Renderer::Rasterizer shapeRasterizer, boxRasterizer;
        Rectangle(shapeRasterizer, shape);
        Renderer::ShadingFrame frame;
        frame.m_Shading = shading;
        frame.m_Space = shading->ColorSpace;
        frame.m_Function = shading->Function_Function;
        frame.m_Functions = shading->Function_Array;
        frame.m_Shape = &shapeRasterizer;
        if (!box.empty())
        {
            Rectangle(boxRasterizer, box);
            frame.m_BBox = &boxRasterizer;
        }
        const int type = static_cast<int>(shading->ShadingType);
        try
        {
            renderer.VisitChain([&](auto& chain) {
                if (type == 4 || type == 5)
                    renderer.DrawTriangleMeshShading(options, *document, frame, chain);
                else
                    renderer.DrawPatchMeshShading(options, *document, frame, chain);
            });
        }
        catch (const Bastra::Errors& errors)
        {
            if (error == nullptr)
                throw;
            *error = errors.back().code;
        }
        return page;
    }

    static void Rectangle(Renderer::Rasterizer& rasterizer, const std::vector<double>& r)
    {
        rasterizer.move_to_d(r[0], r[1]);
        rasterizer.line_to_d(r[2], r[1]);
        rasterizer.line_to_d(r[2], r[3]);
        rasterizer.line_to_d(r[0], r[3]);
        rasterizer.close_polygon();
    }

    // Our drawing beside pdftoppm's and mutool's at 72 dpi: at most
    // `allowed` pixels off by more than the tolerance.
    // dpi: other than 72, the page is rendered as a whole at that resolution.
    void Compare(const std::string& path, const Target& target, int tolerance, std::size_t allowed, int dpi = 72)
    {
        const RenderedPage ours =
            dpi == 72 ? Draw(path, target.space) : Testing::RenderPage(OpenCore(path), 0, dpi, target.space, false);
        const std::string r = " -r " + std::to_string(dpi);
        int largest = 0;
        if (!target.poppler.empty())
        {
            const std::string out = Path("poppler");
            ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm" + r + " " + target.poppler + " -singlefile '" + path +
                                                 "' '" + out + "'"));
            const RenderedPage reference = Testing::ReadPNM(out + (target.space == ColorSpace::Gray18 ? ".pgm" : ".ppm"));
            EXPECT_LE(SmoothDifferences(ours, reference, tolerance, largest), allowed)
                << path << " against pdftoppm " << target.poppler << ", largest " << largest;
        }
        if (target.mupdf.empty())
            return;
        const std::string out = Path(std::string("mupdf.") + (target.space == ColorSpace::CMYK ? "pam" : "pnm"));
        ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q" + r + " -c " + target.mupdf + " -o '" + out + "' '" +
                                             path + "' 1 2>/dev/null"));
        const RenderedPage reference = target.space == ColorSpace::CMYK ? Testing::ReadPNM(out) : Testing::ReadPNM(out);
        EXPECT_LE(SmoothDifferences(ours, reference, tolerance, largest), allowed)
            << path << " against mutool -c " << target.mupdf << ", largest " << largest;
    }
};

// ---- Pages beside other renderers ----

// Every mesh type, with flags 0 to 3 where the type has them, colours given
// per vertex or corner and through functions, at several bit widths.
TEST_F(RendererShadingMeshes, MeshesMatchOtherRenderers)
{
    struct Case
    {
        std::string name;
        std::string object;
        std::vector<Target> targets;
    };
    std::vector<Case> cases;
    const std::string rgbDecode = "/ColorSpace /DeviceRGB";
    {
        // Flags 0, 0, 0, then 1 and 2: three triangles sharing edges.
        MeshWriter m(4, 8, 16, 8, {0, 48, 0, 48, 0, 1, 0, 1, 0, 1});
        m.Vertex(0, 4, 4, {1, 0, 0});
        m.Vertex(0, 30, 4, {0, 1, 0});
        m.Vertex(0, 4, 30, {0, 0, 1});
        m.Vertex(1, 30, 30, {1, 1, 0});
        m.Vertex(2, 44, 44, {0, 1, 1});
        cases.push_back({"free-form-flags", m.Object(rgbDecode), {Gray, RGB}});
    }
    {
        // 2-bit flags, 8-bit coordinates, 4-bit gray: 22-bit records.
        MeshWriter m(4, 2, 8, 4, {0, 48, 0, 48, 0, 1});
        m.Vertex(0, 2, 46, {0});
        m.Vertex(0, 46, 46, {1});
        m.Vertex(0, 24, 2, {0.4});
        m.Vertex(1, 2, 2, {1});
        cases.push_back({"free-form-gray", m.Object("/ColorSpace /DeviceGray"), {GrayPopplerOnly}});
    }
    {
        // 32-bit coordinates, 16-bit CMYK components.
        MeshWriter m(4, 8, 32, 16, {0, 48, 0, 48, 0, 1, 0, 1, 0, 1, 0, 1});
        m.Vertex(0, 3, 3, {1, 0, 0, 0});
        m.Vertex(0, 45, 10, {0, 1, 0, 0.2});
        m.Vertex(0, 10, 45, {0, 0, 1, 0});
        cases.push_back({"free-form-cmyk", m.Object("/ColorSpace /DeviceCMYK"), {CMYK}});
    }
    // A function of two stops: white to red to blue, the parameter
    // interpolated across each triangle.
    const std::string stops = "/Function << /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] "
                              "/Functions [ << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >> "
                              "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> ] >>";
    {
        MeshWriter m(4, 8, 16, 16, {0, 48, 0, 48, 0, 1});
        m.Vertex(0, 2, 2, {0});
        m.Vertex(0, 46, 2, {1});
        m.Vertex(0, 2, 46, {0.5});
        m.Vertex(1, 46, 46, {1});
        cases.push_back({"free-form-function", m.Object(rgbDecode + " " + stops), {Gray, RGB}});
    }
    {
        // A 3 x 3 lattice, 5-byte records.
        MeshWriter m(5, 0, 8, 8, {0, 48, 0, 48, 0, 1, 0, 1, 0, 1});
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m.Vertex(0, 4 + 20 * c + (r == 1 ? 3 : 0), 4 + 20 * r, {c / 2.0, r / 2.0, (r + c) % 2 * 1.0});
        cases.push_back({"lattice", m.Object(rgbDecode + " /VerticesPerRow 3"), {Gray, RGB}});
    }
    {
        MeshWriter m(5, 0, 16, 8, {0, 48, 0, 48, 0, 1});
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                m.Vertex(0, 4 + 40 * c, 4 + 40 * r, {(r + c) / 2.0});
        cases.push_back({"lattice-function", m.Object(rgbDecode + " /VerticesPerRow 2 " + stops), {RGB}});
    }
    {
        // Coons patches joined by flags 1, 2 and 3.
        MeshWriter m(6, 8, 16, 8, {0, 48, 0, 48, 0, 1, 0, 1, 0, 1});
        m.PatchRecord(0, StraightPatch({4, 4}, {20, 4}, {20, 20}, {4, 20}), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}});
        const auto tail = [](const std::vector<MeshXY>& p) { return std::vector<MeshXY>(p.begin() + 4, p.end()); };
        m.PatchRecord(1, tail(StraightPatch({20, 4}, {20, 20}, {36, 20}, {36, 4})), {{1, 1, 0}, {0, 1, 1}});
        m.PatchRecord(2, tail(StraightPatch({36, 20}, {36, 4}, {44, 4}, {44, 20})), {{1, 0, 1}, {0, 0, 0}});
        m.PatchRecord(3, tail(StraightPatch({44, 20}, {36, 20}, {36, 44}, {44, 44})), {{0.5, 0.5, 0.5}, {1, 0.5, 0}});
        cases.push_back({"coons-flags", m.Object(rgbDecode), {Gray, RGB}});
    }
    {
        // A curved Coons patch.
        MeshWriter m(6, 2, 8, 8, {0, 48, 0, 48, 0, 1});
        m.PatchRecord(0, {{4, 4}, {16, 0}, {32, 8}, {44, 4}, {40, 16}, {46, 30}, {44, 44}, {30, 40}, {16, 46},
                           {4, 44}, {8, 30}, {0, 16}},
                      {{0}, {1}, {0.3}, {0.7}});
        cases.push_back({"coons-curved", m.Object("/ColorSpace /DeviceGray"), {Gray}});
    }
    {
        // Tensor-product patches, flags 0 and 1, CMYK.
        MeshWriter m(7, 8, 16, 8, {0, 48, 0, 48, 0, 1, 0, 1, 0, 1, 0, 1});
        m.PatchRecord(0, StraightPatch({4, 4}, {24, 4}, {24, 44}, {4, 44}, true),
                      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
        std::vector<MeshXY> second = StraightPatch({24, 4}, {24, 44}, {44, 44}, {44, 4}, true);
        m.PatchRecord(1, std::vector<MeshXY>(second.begin() + 4, second.end()), {{1, 1, 0, 0}, {0, 0, 0, 0}});
        cases.push_back({"tensor", m.Object("/ColorSpace /DeviceCMYK"), {CMYK}});
    }
    {
        MeshWriter m(6, 8, 16, 16, {0, 48, 0, 48, 0, 1});
        m.PatchRecord(0, StraightPatch({2, 2}, {46, 2}, {46, 46}, {2, 46}), {{0}, {1}, {0.5}, {0}});
        cases.push_back({"coons-function", m.Object(rgbDecode + " " + stops), {RGB}});
    }
    for (const Case& c : cases)
    {
        const std::string path = WritePage(c.name, c.object);
        EXPECT_NE(Testing::MutoolTrace(path, Path("trace.xml")).find("<fill_shade "), std::string::npos) << c.name;
        for (const Target& target : c.targets)
            Compare(path, target, target.space == ColorSpace::Gray18 ? 48 : 24,
                    target.space == ColorSpace::Gray18 ? Size * Size / 40 : Size * Size / 200);
        // One triangle and one patch mesh also at 150 dpi (100 x 100 pixels).
        if (c.name == "lattice" || c.name == "coons-flags")
            Compare(path, RGB, 24, 100 * 100 / 200, 150);
    }
}

// The colours inside a triangle follow the plane through its corners: a
// square of two triangles shaded from one side to the other is an even ramp
// without a step along the shared diagonal, whichever way it runs.
TEST_F(RendererShadingMeshes, TriangleColoursFollowTheirCorners)
{
    for (const bool vertical : {false, true})
    {
        MeshWriter m(4, 8, 16, 8, {0, 48, 0, 48, 0, 1});
        const double lo = 8.25, hi = 39.75;
        m.Vertex(0, lo, lo, {0});
        m.Vertex(0, hi, lo, {vertical ? 0.0 : 1.0});
        m.Vertex(0, lo, hi, {vertical ? 1.0 : 0.0});
        m.Vertex(1, hi, hi, {1});
        const RenderedPage page = Draw(WritePage("ramp", m.Object("/ColorSpace /DeviceGray")), ColorSpace::SRGB);
        // Pixel centres two pixels and more inside the square.
        for (int row = 10; row < 38; ++row)
            for (int x = 10; x < 38; ++x)
            {
                const double along = vertical ? Size - 1 - row + 0.5 : x + 0.5;
                const double expected = (along - lo) / (hi - lo) * 255.0;
                const int v = page.pixels[(std::size_t(row) * Size + x) * 3];
                EXPECT_NEAR(v, expected, 2.5) << (vertical ? "vertical" : "horizontal") << " at " << x << ", " << row;
            }
    }
}

// ---- Damaged meshes ----

// Data cut off inside a record: the whole records before it draw as they
// would alone; a patch mesh reports the cut.
TEST_F(RendererShadingMeshes, CutOffDataDrawsTheWholeRecords)
{
    for (int type : {4, 5, 6})
    {
        MeshWriter m(type, 8, 16, 8, {0, 48, 0, 48, 0, 1});
        if (type == 6)
            m.PatchRecord(0, StraightPatch({4, 4}, {40, 4}, {40, 40}, {4, 40}), {{0}, {1}, {0.5}, {0.2}});
        else
            for (int v = 0; v < 4; ++v)
                m.Vertex(0, 4 + 36 * (v % 2), 4 + 36 * (v / 2), {v / 3.0});
        const std::string whole = m.data;
        if (type == 6)
            m.PatchRecord(0, StraightPatch({0, 0}, {48, 0}, {48, 48}, {0, 48}), {{1}, {1}, {1}, {1}});
        else
            m.Vertex(0, 47, 47, {1});
        const std::string entries = "/ColorSpace /DeviceGray" + std::string(type == 5 ? " /VerticesPerRow 2" : "");
        MeshWriter cut = m;
        cut.data = m.data.substr(0, m.data.size() - 2);
        MeshWriter alone = m;
        alone.data = whole;
        const RenderedPage expected = Draw(WritePage("whole", alone.Object(entries)), ColorSpace::Gray18);
        COS::Testing::WarningCollector warnings;
        const RenderedPage drawn = Draw(WritePage("cut", cut.Object(entries)), ColorSpace::Gray18);
        EXPECT_EQ(drawn.pixels, expected.pixels) << "type " << type;
        EXPECT_NE(std::count(drawn.pixels.begin(), drawn.pixels.end(), 255), long(Size * Size)) << "type " << type;
        EXPECT_EQ(warnings.Codes(), type == 6 ? std::vector<std::string>{"Folvex::ERR_PDF_SYNTAX"}
                                              : std::vector<std::string>{})
            << "type " << type;
    }
}

// A Decode array without the pairs the records need is refused before
// anything is read, a free-form vertex of flag 3 ends the mesh after the
// triangles before it, and a patch that continues no patch is left out.
TEST_F(RendererShadingMeshes, MalformedMeshesStopCleanly)
{
    for (int type : {4, 5, 6, 7})
    {
        MeshWriter m(type, 8, 8, 8, {0, 48, 0, 48});
        m.data = std::string(200, '\0');
        std::string error;
        const RenderedPage page = Draw(WritePage("short-decode", m.Object("/ColorSpace /DeviceGray /VerticesPerRow 2")),
                                       ColorSpace::Gray18, {}, {}, &error);
        EXPECT_EQ(error, "Folvex::ERR_PDF_SYNTAX") << "type " << type;
        EXPECT_EQ(std::count(page.pixels.begin(), page.pixels.end(), 255), long(Size * Size)) << "type " << type;
    }

    MeshWriter first(4, 8, 8, 8, {0, 48, 0, 48, 0, 1});
    first.Vertex(0, 2, 2, {0});
    first.Vertex(0, 46, 2, {0});
    first.Vertex(0, 2, 46, {0});
    const RenderedPage expected = Draw(WritePage("one", first.Object("/ColorSpace /DeviceGray")), ColorSpace::Gray18);
    MeshWriter flagged = first;
    flagged.Vertex(3, 46, 46, {0});
    flagged.Vertex(1, 40, 40, {0});
    std::string error;
    const RenderedPage page =
        Draw(WritePage("flag3", flagged.Object("/ColorSpace /DeviceGray")), ColorSpace::Gray18, {}, {}, &error);
    EXPECT_EQ(error, "Folvex::ERR_PDF_SYNTAX");
    EXPECT_EQ(page.pixels, expected.pixels);

    // A flag-1 record first: left out; the flag-0 record after it draws.
    MeshWriter patches(6, 8, 8, 8, {0, 48, 0, 48, 0, 1});
    std::vector<MeshXY> square = StraightPatch({4, 4}, {40, 4}, {40, 40}, {4, 40});
    patches.PatchRecord(1, std::vector<MeshXY>(square.begin() + 4, square.end()), {{0}, {0}});
    MeshWriter alone(6, 8, 8, 8, {0, 48, 0, 48, 0, 1});
    alone.PatchRecord(0, square, {{0.2}, {0.2}, {0.2}, {0.2}});
    patches.PatchRecord(0, square, {{0.2}, {0.2}, {0.2}, {0.2}});
    EXPECT_EQ(Draw(WritePage("continues-nothing", patches.Object("/ColorSpace /DeviceGray")), ColorSpace::Gray18).pixels,
              Draw(WritePage("alone", alone.Object("/ColorSpace /DeviceGray")), ColorSpace::Gray18).pixels);
}

// A mesh of no records draws nothing and raises nothing, even with a
// function that cannot give its colours; one of one or two records makes
// no triangle, but its flags and colours are checked: a lone flag-3 record
// is refused, and so is the function.
TEST_F(RendererShadingMeshes, MeshesOfFewRecordsAreCheckedAsAnyOther)
{
    const std::string bad = "/Function 6 0 R";
    const std::vector<std::string> function = {
        Testing::StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]", "{ pop }")};
    struct Case
    {
        int type;
        std::vector<int> flags; // one record of each flag
        std::string function;
        const char* error;
    };
    const Case cases[] = {
        {4, {}, bad, ""},
        {5, {}, bad, ""},
        {6, {}, bad, ""},
        {7, {}, bad, ""},
        {4, {3}, "", "Folvex::ERR_PDF_SYNTAX"},
        {4, {0, 0}, bad, "Folvex::ERR_WRONG_PARAM"},
        {5, {0, 0}, bad, "Folvex::ERR_WRONG_PARAM"},
        {4, {0}, "", ""},
    };
    for (const Case& c : cases)
    {
        MeshWriter m(c.type, 8, 8, 8, {0, 48, 0, 48, 0, 1});
        for (std::size_t v = 0; v < c.flags.size(); ++v)
            m.Vertex(c.flags[v], 4 + 36 * int(v), 4, {0.5});
        const std::string entries =
            "/ColorSpace /DeviceGray " + c.function + (c.type == 5 ? " /VerticesPerRow 2" : "");
        std::string error;
        COS::Testing::WarningCollector warnings;
        const RenderedPage page =
            Draw(WritePage("few-records", m.Object(entries), function), ColorSpace::Gray18, {}, {}, &error);
        EXPECT_EQ(error, c.error) << "type " << c.type << " records " << c.flags.size();
        EXPECT_EQ(std::count(page.pixels.begin(), page.pixels.end(), 255), long(Size * Size))
            << "type " << c.type << " records " << c.flags.size();
        EXPECT_TRUE(warnings.Codes().empty()) << "type " << c.type;
    }
}

// A parametric mesh in a colour space of no components (an ICC profile of
// /N 0) has no colours to give: the mesh fails with an error, where reading
// its empty colour table went past it; an array of fewer functions than the
// space has components fails at the element access, one of more uses the
// first ones.
TEST_F(RendererShadingMeshes, FunctionColoursNeedTheirComponents)
{
    const std::string function = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
    struct Case
    {
        const char* space;
        std::string functions;
        const char* error;
    };
    const Case cases[] = {
        {"[/ICCBased 6 0 R]", function, "Folvex::ERR_PDF_SYNTAX"},
        {"[/ICCBased 6 0 R]", "[" + function + "]", "Folvex::ERR_PDF_SYNTAX"},
        {"/DeviceRGB", "[" + function + " " + function + "]", "C++::std::out_of_range"},
        {"/DeviceGray", "[" + function + " " + function + "]", ""},
    };
    for (int type : {4, 5, 6, 7})
        for (const Case& c : cases)
        {
            MeshWriter m(type, 8, 8, 8, {0, 48, 0, 48, 0, 1});
            if (type >= 6)
            {
                m.PatchRecord(0, StraightPatch({4, 4}, {40, 4}, {40, 40}, {4, 40}, type == 7), {{0}, {1}, {0.5}, {0.2}});
            }
            else
                for (int v = 0; v < 4; ++v)
                    m.Vertex(0, 4 + 36 * (v % 2), 4 + 36 * (v / 2), {v / 3.0});
            const std::string entries = std::string("/ColorSpace ") + c.space + " /Function " + c.functions +
                                        (type == 5 ? " /VerticesPerRow 2" : "");
            const std::string path = WritePage("no-components", m.Object(entries),
                                               {Testing::StreamObject("/N 0", "not a profile")});
            std::string error;
            try
            {
                const RenderedPage page = Draw(path, ColorSpace::Gray18, {}, {}, &error);
                if (*c.error == 0)
                    EXPECT_NE(std::count(page.pixels.begin(), page.pixels.end(), 0), long(Size * Size))
                        << "type " << type << " " << c.space;
            }
            catch (const std::out_of_range&)
            {
                error = "C++::std::out_of_range";
            }
            EXPECT_EQ(error, c.error) << "type " << type << " " << c.space << " " << c.functions;
        }
}

// Points far outside the page (10^12 units) cover the page without
// overflowing the rasteriser or flattening curves without end.
TEST_F(RendererShadingMeshes, FarAwayPointsCoverThePage)
{
    const std::vector<double> decode{-1e12, 1e12, -1e12, 1e12, 0, 1};
    for (int type : {4, 6})
    {
        MeshWriter m(type, 8, 8, 8, decode);
        if (type == 4)
        {
            m.Vertex(0, -1e12, -1e12, {0});
            m.Vertex(0, 1e12, -1e12, {0});
            m.Vertex(0, 0, 1e12, {0});
        }
        else
            m.PatchRecord(0, StraightPatch({-1e12, -1e12}, {1e12, -1e12}, {1e12, 1e12}, {-1e12, 1e12}),
                          {{0}, {0}, {0}, {0}});
        const RenderedPage page = Draw(WritePage("far", m.Object("/ColorSpace /DeviceGray")), ColorSpace::Gray18);
        EXPECT_NE(page.pixels[0], 255) << "type " << type;
        EXPECT_EQ(std::count(page.pixels.begin(), page.pixels.end(), page.pixels[0]), long(Size * Size))
            << "type " << type;
    }
}

// Triangles and patches paint only where the shape and the shading's box
// both allow.
TEST_F(RendererShadingMeshes, MeshesStayInsideTheShapeAndTheBox)
{
    for (int type : {4, 6})
    {
        MeshWriter m(type, 8, 8, 8, {0, 48, 0, 48, 0, 1});
        if (type == 4)
        {
            m.Vertex(0, 0, 0, {0});
            m.Vertex(0, 48, 0, {0.5});
            m.Vertex(0, 0, 48, {0});
            m.Vertex(1, 48, 48, {0.5});
        }
        else
            m.PatchRecord(0, StraightPatch({0, 0}, {48, 0}, {48, 48}, {0, 48}), {{0}, {0.5}, {0.5}, {0}});
        const std::string path = WritePage("limited", m.Object("/ColorSpace /DeviceGray"));
        const RenderedPage page = Draw(path, ColorSpace::Gray18, {8, 8, 40, 40}, {16, 0, 48, 32});
        for (std::uint32_t y = 0; y < Size; ++y)
            for (std::uint32_t x = 0; x < Size; ++x)
            {
                // Rows top first: device y 8 to 32 are rows 16 to 40.
                const bool inside = x >= 16 && x < 40 && y >= 16 && y < 40;
                const int v = page.pixels[y * Size + x];
                EXPECT_EQ(v != 255, inside) << "type " << type << " at " << x << ", " << y << ": " << v;
            }
    }
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
