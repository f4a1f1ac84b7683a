// Shared pieces of the renderer's tests: a library started for the suite
// with an empty document core, operator lists from content text, a monitor
// and a progress monitor that record what they are told, and the ink of a
// gray rendering beside another renderer's (the page images themselves come
// from RenderedPage.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Core/InheritedAttributes.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/ContentTesting.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace Testing {

// Appends the typed operators of the content text to the list.
inline void LoadOperators(const std::string& text, ADP::Content::Operators& list)
{
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(text), PDF_1_7, false, list);
}

// Records every call; answers `answer` to each operator and throws
// `throwAt` (when not 0) from the operator with that type code.
class RecordingMonitor : public Renderer::Monitor
{
public:
    bool BeforeOperatorProcessing(const ADP::Content::Operator& op) override
    {
        seen.push_back(static_cast<int>(op.m_Type));
        if (throwAt != 0 && static_cast<int>(op.m_Type) == throwAt)
            throw std::runtime_error("monitor failure");
        return answer;
    }
    void EnteringXObjectForm(const std::string& name) override { forms.push_back("enter " + name); }
    void ExitingXObjectForm(const std::string& name) override { forms.push_back("exit " + name); }

    bool answer = true;
    int throwAt = 0;
    std::vector<int> seen;
    std::vector<std::string> forms;
};

// Shows the work range unchanged, records the positions, and asks to abort
// once `abortAfter` positions were set (never when negative).
class RecordingProgress : public Bastra::ProgressMonitor
{
public:
    bool Show(long long& from, long long& to) override
    {
        ++shown;
        range = {from, to};
        return true;
    }
    void SetProgress(long long position) override { positions.push_back(position); }
    void Hide() override { ++hidden; }
    bool Abort() override { return abortAfter >= 0 && static_cast<long long>(positions.size()) >= abortAfter; }

    int shown = 0;
    int hidden = 0;
    long long abortAfter = -1;
    std::pair<long long, long long> range{0, 0};
    std::vector<long long> positions;
};

class RenderingTest : public DAL::Testing::CoreTest
{
protected:
    void SetUp() override
    {
        DAL::Testing::CoreTest::SetUp();
        core = boost::make_shared<Core>(DAL::Testing::StandardOptions());
    }

    // Renders the content text over the whole page of the renderer.
    void RenderText(Renderer& renderer, const std::string& text, ADP::Dictionary_ResourcePtr resources =
                                                                     ADP::Dictionary_ResourcePtr(),
                    const Renderer::Options& options = Renderer::Options(), Renderer::Monitor* monitor = nullptr,
                    Bastra::ProgressMonitor* progress = nullptr)
    {
        ADP::Content::Operators list;
        LoadOperators(text, list);
        renderer.Render(core, renderer.m_PageRect, Bastra::RightAnglesDegs(), Renderer::NoAdjustment, list,
                        resources, options, monitor, progress);
    }

    Core::Ptr core;
};

// A stream object's text: the dictionary entries, /Length and the data.
inline std::string StreamObject(const std::string& entries, const std::string& data)
{
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A one-page PDF of the media box whose page has the resources (the text of
// a dictionary) and the content, followed by further objects numbered from
// 5 on.
inline std::string OnePagePdf(const std::string& mediaBox, const std::string& resources, const std::string& content,
                              const std::vector<std::string>& objects = {})
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Contents 4 0 R /Resources " + resources +
                   " >>");
    pdf.Add(4, StreamObject("", content));
    COS::ObjNo number = 5;
    for (const std::string& object : objects)
        pdf.Add(number++, object);
    pdf.StartXRef(pdf.Table("/Size " + std::to_string(number) + " /Root 1 0 R"));
    return pdf.bytes;
}

// A 20 x 20 gray target whose page maps one unit onto one pixel.
class GrayTargetTest : public RenderingTest
{
protected:
    GrayTargetTest() : pixels(20 * 20, 0), renderer(pixels.data(), 20, 20, ColorSpace::Gray18, {}, false, 0, page) {}

    // The gray byte at the pixel whose lower left corner is (x, y).
    int At(int x, int y) const { return pixels[std::size_t(19 - y) * 20 + x]; }

    // The rows top first, one character per pixel: '#' black, '.' white,
    // '+' anything between.
    std::string Picture() const
    {
        std::string picture;
        for (int y = 19; y >= 0; --y)
        {
            for (int x = 0; x < 20; ++x)
                picture += At(x, y) == 0 ? '#' : At(x, y) == 255 ? '.' : '+';
            picture += '\n';
        }
        return picture;
    }

    // Draws the content over a white target.
    void Draw(const std::string& content, const Renderer::Options& options = Renderer::Options())
    {
        std::fill(pixels.begin(), pixels.end(), 255);
        RenderText(renderer, content, ADP::Dictionary_ResourcePtr(), options);
    }

    // Draws an operator list over a white target, into the part of the
    // page given (empty: the whole page).
    void DrawOperators(const ADP::Content::Operators& list, const RectAltUS& part = RectAltUS(0, 0, 0, 0))
    {
        std::fill(pixels.begin(), pixels.end(), 255);
        renderer.Render(core, part.GetX1() > part.GetX0() ? part : page, Bastra::RightAnglesDegs(),
                        Renderer::NoAdjustment, list, ADP::Dictionary_ResourcePtr(), Renderer::Options(), nullptr,
                        nullptr);
    }

    // The pixels inked in row y, as a string of '#' and '.'.
    std::string Row(int y) const
    {
        std::string row;
        for (int x = 0; x < 20; ++x)
            row += At(x, y) == 0 ? '#' : At(x, y) == 255 ? '.' : '+';
        return row;
    }

    RectAltUS page{0, 0, 20, 20};
    std::vector<std::uint8_t> pixels;
    Renderer renderer;
};

// What another renderer's trace device reports for page 1 of the PDF
// (written to the scratch file first), so that a fixture can show which
// drawing road it takes there; empty when the trace fails.
inline std::string MutoolTrace(const std::string& pdf, const std::string& scratch)
{
    if (std::system(("mutool trace '" + pdf + "' 1 > '" + scratch + "' 2>/dev/null").c_str()) != 0)
        return std::string();
    std::ifstream in(scratch, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How far a rendering is from a reference of gradients: the pixels whose
// value in some channel lies more than tolerance levels outside the values
// of the reference's 3 x 3 neighbourhood (so a gradient sampled half a pixel
// apart still matches), leaving out the band of `band` pixels around the
// reference's hard edges (neighbours more than 48 levels apart), where
// renderers anti-alias differently. Every pixel when the sizes differ.
inline std::size_t GradientDifferences(const RenderedPage& ours, const RenderedPage& reference, int tolerance,
                                       int band = 2)
{
    if (ours.width != reference.width || ours.height != reference.height || ours.depth != reference.depth ||
        ours.pixels.size() != reference.pixels.size())
        return std::max<std::size_t>(1, std::size_t(reference.width) * reference.height);
    const int w = static_cast<int>(reference.width), h = static_cast<int>(reference.height);
    const int d = static_cast<int>(reference.depth);
    const auto at = [&](const RenderedPage& page, int x, int y, int c) {
        return int(page.pixels[(std::size_t(y) * w + x) * d + c]);
    };
    std::size_t differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            bool edge = false;
            for (int ny = std::max(0, y - band); ny <= std::min(h - 1, y + band) && !edge; ++ny)
                for (int nx = std::max(0, x - band); nx <= std::min(w - 1, x + band) && !edge; ++nx)
                    for (int c = 0; c < d && !edge; ++c)
                        edge = std::abs(at(reference, nx, ny, c) - at(reference, x, y, c)) > 48;
            if (edge)
                continue;
            bool differs = false;
            for (int c = 0; c < d && !differs; ++c)
            {
                int low = 255, high = 0;
                for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx)
                    {
                        low = std::min(low, at(reference, nx, ny, c));
                        high = std::max(high, at(reference, nx, ny, c));
                    }
                differs = at(ours, x, y, c) < low - tolerance || at(ours, x, y, c) > high + tolerance;
            }
            differing += differs ? 1 : 0;
        }
    return differing;
}

// How far a gray rendering is from a reference one: the pixels that differ
// by more than tolerance levels away from the reference's edges (pixels
// with a neighbour within band pixels that differs from them by more than
// tolerance), and the ratio of the ink (255 - value, summed) of ours to the
// reference's.
struct GrayComparison
{
    std::size_t differences = 0;
    double inkRatio = 0.0;
};

inline GrayComparison CompareGray(const RenderedPage& ours, const RenderedPage& reference, int tolerance = 48,
                                  int band = 2)
{
    GrayComparison result;
    if (ours.width != reference.width || ours.height != reference.height || ours.depth != 1 ||
        reference.depth != 1)
    {
        result.differences = std::size_t(-1);
        return result;
    }
    const int w = static_cast<int>(ours.width);
    const int h = static_cast<int>(ours.height);
    const auto at = [&](const RenderedPage& page, int x, int y) { return int(page.pixels[std::size_t(y) * w + x]); };
    double inkOurs = 0.0;
    double inkReference = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int r = at(reference, x, y);
            inkOurs += 255 - at(ours, x, y);
            inkReference += 255 - r;
            if (std::abs(at(ours, x, y) - r) <= tolerance)
                continue;
            bool edge = false;
            for (int dy = -band; dy <= band && !edge; ++dy)
                for (int dx = -band; dx <= band && !edge; ++dx)
                {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && std::abs(at(reference, nx, ny) - r) > tolerance)
                        edge = true;
                }
            if (!edge)
                ++result.differences;
        }
    result.inkRatio = inkReference > 0.0 ? inkOurs / inkReference : (inkOurs > 0.0 ? 1e9 : 1.0);
    return result;
}

} // namespace Testing
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
