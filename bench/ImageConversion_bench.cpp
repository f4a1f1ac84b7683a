// Whole-image colour conversion: a 4,000 x 3,000 8-bit CMYK image into
// sRGB through Colors::ConvertImage, beside plain lcms2 code that makes one
// 8-bit transform over the same profiles, and beside mutool drawing a PDF
// page that shows only that image (under the same profile); the same for an
// image of flat blocks of colour; an 8-bit RGB image into Adobe RGB (a
// precomputed transform of three components) and into sRGB, which is a
// copy. Ours also with a new colour manager per run, which makes the
// precomputed transform within the measured time, and with 16-bit output,
// which takes the transform of doubles that 8-bit images took before.
//
// The table at the end gives each case's wall and CPU time of the last run,
// Mpx/s, and the CMYK cases' time as a multiple of mutool's (its includes
// reading the PDF and writing its raster). A mutool built without colour
// management says "ICC support is not available" and converts CMYK with its
// plain formula: its figure then measures the page road, not the profile.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_array.hpp>
#include <lcms2.h>

#include "BenchSupport.h"
#include "CoreSupport.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Functions/Functions.h"

namespace {

using namespace Vantrelle;
using namespace Vantrelle::BenchSupport;
namespace DAL = Folvex::DAL;
namespace ADP = Folvex::ADP;

const std::uint32_t Width = 4000;
const std::uint32_t Height = 3000;
const double Megapixels = Width * double(Height) / 1e6;
const char* const MutoolCase = "CMYK to sRGB, mutool draw (whole page)";

std::string DataFolder()
{
    return VANTRELLE_DATA_DIR;
}

std::string CMYKProfilePath()
{
    return DataFolder() + "/ICCs/ISOcoated_v2_bas.ICC";
}

// Smooth ramps with some noise, so that neighbouring pixels differ.
std::vector<std::uint8_t> Image(std::uint32_t components)
{
    std::vector<std::uint8_t> samples(std::size_t(Width) * Height * components);
    std::uint32_t seed = 12345;
    std::size_t i = 0;
    for (std::uint32_t y = 0; y < Height; ++y)
        for (std::uint32_t x = 0; x < Width; ++x)
            for (std::uint32_t c = 0; c < components; ++c) {
                seed = seed * 1664525u + 1013904223u;
                samples[i++] = static_cast<std::uint8_t>((x * (c + 1) / 16 + y / (12 * (c + 1)) + (seed >> 29)) & 255);
            }
    return samples;
}

const std::vector<std::uint8_t>& CMYKImage()
{
    static const std::vector<std::uint8_t> image = Image(4);
    return image;
}

// A page of flat blocks of colour, 100 x 100 pixels each, in the manner of
// a chart or a scanned form.
const std::vector<std::uint8_t>& FlatCMYKImage()
{
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> samples(std::size_t(Width) * Height * 4);
        std::size_t i = 0;
        for (std::uint32_t y = 0; y < Height; ++y)
            for (std::uint32_t x = 0; x < Width; ++x)
                for (std::uint32_t c = 0; c < 4; ++c)
                    samples[i++] = static_cast<std::uint8_t>(((x / 100) * 37 + (y / 100) * 91 + c * 53) & 255);
        return samples;
    }();
    return image;
}

const std::vector<std::uint8_t>& RGBImage()
{
    static const std::vector<std::uint8_t> image = Image(3);
    return image;
}

void RecordRate(benchmark::State& state, const std::string& name, const Figure& figure)
{
    state.counters["Mpx_per_s"] = figure.seconds > 0 ? Megapixels / figure.seconds : 0;
    Figures()[name] = figure;
}

void ConvertWithOurs(benchmark::State& state, ADP::ColorSpace::Type family, const std::vector<std::uint8_t>& image,
                     std::uint32_t components, const std::string& name,
                     DAL::ColorSpace target = DAL::ColorSpace::SRGB, std::uint8_t bpcOut = 8)
{
    ColorManager& manager = SharedColorManager();
    const ADP::ColorSpacePtr space(new ADP::ColorSpace(family));
    const std::int32_t outputStride = static_cast<std::int32_t>(Width * 3 * bpcOut / 8);
    std::vector<std::uint8_t> output(std::size_t(outputStride) * Height);
    Figure figure;
    if (!MeasureOurs(state, figure, [&] {
            boost::shared_array<std::uint8_t> cache;
            manager.colors->ConvertImage(Width, Height, space, false, {}, 8, Width * components, image.data(), target,
                                         false, bpcOut, outputStride, output.data(), output.size(),
                                         ADP::FunctionPtr(), ADP::FunctionPtr(), cache);
            return 1L;
        }))
        return;
    benchmark::DoNotOptimize(output.data());
    RecordRate(state, name, figure);
}

void BM_CMYKToSRGB_Ours(benchmark::State& state)
{
    ConvertWithOurs(state, ADP::ColorSpace::Type::DeviceCMYK, CMYKImage(), 4, "CMYK to sRGB, ours");
}

void BM_FlatCMYKToSRGB_Ours(benchmark::State& state)
{
    ConvertWithOurs(state, ADP::ColorSpace::Type::DeviceCMYK, FlatCMYKImage(), 4, "CMYK to sRGB, flat blocks, ours");
}

void BM_RGBToSRGB_Ours(benchmark::State& state)
{
    ConvertWithOurs(state, ADP::ColorSpace::Type::DeviceRGB, RGBImage(), 3, "RGB to sRGB (copy), ours");
}

void BM_RGBToAdobeRGB_Ours(benchmark::State& state)
{
    ConvertWithOurs(state, ADP::ColorSpace::Type::DeviceRGB, RGBImage(), 3, "RGB to Adobe RGB, ours",
                    DAL::ColorSpace::AdobeRGB);
}

// The first CMYK image of a document: a new colour manager per run, so
// that its precomputed transform is made within the measured time.
void BM_CMYKToSRGB_NewManager(benchmark::State& state)
{
    SharedColorManager(); // the library started
    const ADP::ColorSpacePtr space(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceCMYK));
    const std::vector<std::uint8_t>& image = CMYKImage();
    std::vector<std::uint8_t> output(std::size_t(Width) * Height * 3);
    Figure figure;
    if (!MeasureOurs(state, figure, [&] {
            ColorManager manager;
            boost::shared_array<std::uint8_t> cache;
            manager.colors->ConvertImage(Width, Height, space, false, {}, 8, Width * 4, image.data(),
                                         DAL::ColorSpace::SRGB, false, 8, Width * 3, output.data(), output.size(),
                                         ADP::FunctionPtr(), ADP::FunctionPtr(), cache);
            return 1L;
        }))
        return;
    benchmark::DoNotOptimize(output.data());
    RecordRate(state, "CMYK to sRGB, ours, new colour manager", figure);
}

// 16-bit output: the transform of doubles, pixel by pixel.
void BM_CMYKToSRGB16_Ours(benchmark::State& state)
{
    ConvertWithOurs(state, ADP::ColorSpace::Type::DeviceCMYK, CMYKImage(), 4,
                    "CMYK to sRGB, ours, 16-bit output (doubles)", DAL::ColorSpace::SRGB, 16);
}

// What a program would write with lcms2 alone: one 8-bit transform made
// from the same two profiles, run over the whole image.
void BM_CMYKToSRGB_LCMS(benchmark::State& state)
{
    const std::vector<std::uint8_t>& image = CMYKImage();
    std::vector<std::uint8_t> output(std::size_t(Width) * Height * 3);
    Figure figure;
    for (auto _ : state) {
        const double cpuStart = ProcessCPUSeconds();
        const auto start = std::chrono::steady_clock::now();
        cmsHPROFILE cmyk = cmsOpenProfileFromFile(CMYKProfilePath().c_str(), "r");
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHTRANSFORM transform =
            cmsCreateTransform(cmyk, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
        if (!transform) {
            state.SkipWithError("no transform");
            return;
        }
        cmsDoTransform(transform, image.data(), output.data(), Width * Height);
        cmsDeleteTransform(transform);
        cmsCloseProfile(cmyk);
        cmsCloseProfile(srgb);
        figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figure.cpuSeconds = ProcessCPUSeconds() - cpuStart;
        state.SetIterationTime(figure.seconds);
    }
    benchmark::DoNotOptimize(output.data());
    RecordRate(state, "CMYK to sRGB, lcms2 8-bit", figure);
}

// A one-page PDF of 4,000 x 3,000 points that shows only the image, its
// samples stored unfiltered under an ICC-based space of the CMYK profile.
std::string ImagePDF()
{
    std::ifstream in(CMYKProfilePath(), std::ios::binary);
    const std::string profile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ImagePagePDF("cmyk-image.pdf", Width, Height, "[/ICCBased 6 0 R]", CMYKImage(),
                        "<< /N 4 /Length " + std::to_string(profile.size()) + " >>\nstream\n" + profile + "\nendstream");
}

void BM_CMYKToSRGB_Mutool(benchmark::State& state)
{
    const std::string pdf = ImagePDF();
    const std::string out = (WorkDir() / "page.pnm").string();
    Figure figure;
    for (auto _ : state) {
        if (!RunMeasured("mutool draw -q -r 72 -c rgb -o '" + out + "' '" + pdf + "' 1", figure)) {
            state.SkipWithError("mutool failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    RecordRate(state, MutoolCase, figure);
}

BENCHMARK(BM_CMYKToSRGB_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CMYKToSRGB_LCMS)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CMYKToSRGB_Mutool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CMYKToSRGB_NewManager)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CMYKToSRGB16_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FlatCMYKToSRGB_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RGBToAdobeRGB_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RGBToSRGB_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A CMYK case's time as a multiple of mutool's; empty for the others.
std::string TimesMutool(const std::string& name, double seconds, double mutoolSeconds)
{
    if (name.compare(0, 4, "CMYK") != 0 || mutoolSeconds <= 0)
        return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds / mutoolSeconds);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto mutool = Figures().find(MutoolCase);
    const Figure peer = mutool != Figures().end() ? mutool->second : Figure();
    std::printf("\n%-46s %8s %8s %8s %10s %10s\n", "case (4,000 x 3,000 pixels, 8 bits)", "wall s", "cpu s",
                "Mpx/s", "x mutool", "cpu x mut");
    for (const auto& entry : Figures()) {
        const Figure& figure = entry.second;
        std::printf("%-46s %8.3f %8.3f %8.1f %10s %10s\n", entry.first.c_str(), figure.seconds, figure.cpuSeconds,
                    figure.seconds > 0 ? Megapixels / figure.seconds : 0.0,
                    TimesMutool(entry.first, figure.seconds, peer.seconds).c_str(),
                    TimesMutool(entry.first, figure.cpuSeconds, peer.cpuSeconds).c_str());
    }
    std::printf("goal: CMYK to sRGB within 2x mutool draw of the same page\n");
    return 0;
}
