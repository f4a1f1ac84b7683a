// Whole-image conversion of the special spaces: a 2,000 x 1,500 8-bit
// Indexed image (256 RGB entries) and a Separation image whose tint
// transform is a calculator function into DeviceCMYK, each into sRGB
// through Colors::ConvertImage, beside mutool drawing a PDF page that shows
// only that image. Mpx/s of each case in the table at the end (wall time of
// the last run; mutool's includes reading the PDF and writing its raster).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_array.hpp>

#include "BenchSupport.h"
#include "CoreSupport.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/DAL/Colors/Colors.h"

namespace {

using namespace Vantrelle;
using namespace Vantrelle::BenchSupport;
namespace DAL = Folvex::DAL;
namespace ADP = Folvex::ADP;

// The page and raster share these sizes: 2,000 x 1,500 makes 3 megapixels, the numerator of every
// rate.
const std::uint32_t Width = 2000;
const std::uint32_t Height = 1500;
const double Megapixels = Width * double(Height) / 1e6;
// For tint t the stack ends as 0.9t 0.5t 0.1t 0.2t, the C, M, Y and K amounts; a tint of 0.5 gives
// 0.45 0.25 0.05 0.1. Each dup keeps a copy of t for the next product, and exch brings it back to
// the top.
const char* const TintProgram = "{ dup 0.9 mul exch dup 0.5 mul exch dup 0.1 mul exch 0.2 mul }";

// Ramps with some noise, one sample per pixel.
const std::vector<std::uint8_t>& Samples()
{
    // Built on the first call and kept for the whole run, so the conversions and the PDF pages all
    // read the same bytes.
    static const std::vector<std::uint8_t> samples = [] {
        std::vector<std::uint8_t> bytes(std::size_t(Width) * Height);
        std::uint32_t seed = 777;
        std::size_t i = 0;
        for (std::uint32_t y = 0; y < Height; ++y)
            for (std::uint32_t x = 0; x < Width; ++x) {
                // Unsigned arithmetic wraps at 32 bits by definition, and the seed is fixed, so
                // every run gets the same image.
                seed = seed * 1664525u + 1013904223u;
                // The top three bits of the seed add 0 to 7 to the ramp: at x 80, y 60 the sample
                // lies between 20 and 27. The sum can reach 249 + 249 + 7 = 505, so the mask wraps
                // it back into a byte.
                bytes[i++] = static_cast<std::uint8_t>((x / 8 + y / 6 + (seed >> 29)) & 255);
            }
        return bytes;
    }();
    return samples;
}

std::string Lookup()
{
    std::string table;
    for (int i = 0; i < 256; ++i) {
        // Three bytes an entry, 768 in all; entry 100 is 100, 188, 155. Bytes are appended one at
        // a time because the table contains zeros, which would end a C string.
        table += static_cast<char>(i);
        table += static_cast<char>((i * 7) & 255);
        table += static_cast<char>(255 - i);
    }
    return table;
}

ADP::ColorSpacePtr IndexedSpace()
{
    ADP::ColorSpacePtr space(new ADP::ColorSpace(ADP::ColorSpace::Type::Indexed));
    space->IndexedParams.Base = ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB));
    // The highest index, not the count: every sample byte has an entry in the table.
    space->IndexedParams.HiVal = 255;
    space->IndexedParams.Lookup_String = Lookup();
    return space;
}

ADP::ColorSpacePtr SeparationSpace()
{
    ADP::FunctionPtr tint(new ADP::Function(ADP::Function::FunctionType::PostScriptCalculator));
    tint->Domain = {0, 1};
    // One pair per output, four for the four DeviceCMYK components; the PDF's function dictionary
    // must keep the same Domain and Range for the two sides to compare.
    tint->Range = {0, 1, 0, 1, 0, 1, 0, 1};
    tint->StreamData = TintProgram;
    ADP::ColorSpacePtr space(new ADP::ColorSpace(ADP::ColorSpace::Type::Separation));
    space->SeparationParams.ColorantName = "Spot";
    space->SeparationParams.AlternateSpace = ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceCMYK));
    space->SeparationParams.TintTransform = tint;
    return space;
}

void RecordRate(benchmark::State& state, const std::string& name, const Figure& figure)
{
    // A figure with no time yields a rate of 0 instead of a division by zero; 0.03 s would give
    // 100 Mpx/s.
    state.counters["Mpx_per_s"] = figure.seconds > 0 ? Megapixels / figure.seconds : 0;
    Figures()[name] = figure;
}

void ConvertWithOurs(benchmark::State& state, const ADP::ColorSpacePtr& space, const std::string& name)
{
    ColorManager& manager = SharedColorManager();
    // Allocated outside the measured work, three bytes a pixel (9,000,000 in all).
    std::vector<std::uint8_t> output(std::size_t(Width) * Height * 3);
    Figure figure;
    if (!MeasureOurs(state, figure, [&] {
            // A new, empty cache for each run, so none starts with what an earlier one left there.
            boost::shared_array<std::uint8_t> cache;
            manager.colors->ConvertImage(Width, Height, space, false, {}, 8, Width, Samples().data(),
                                         DAL::ColorSpace::SRGB, false, 8, Width * 3, output.data(), output.size(),
                                         ADP::FunctionPtr(), ADP::FunctionPtr(), cache);
            return 1L;
        }))
        return;
    benchmark::DoNotOptimize(output.data());
    RecordRate(state, name, figure);
}

// A one-page PDF of Width x Height points showing only the image in the
// colour space (object 6 holds the tint transform when there is one).
std::string ImagePDF(const std::string& name, const std::string& space, const std::string& function)
{
    return ImagePagePDF(name, Width, Height, space, Samples(), function);
}

void DrawWithMutool(benchmark::State& state, const std::string& pdf, const std::string& name)
{
    const std::string out = (WorkDir() / "special-page.pnm").string();
    Figure figure;
    for (auto _ : state) {
        // At 72 dpi a point is a pixel, so the page comes out at the image's own size without
        // resampling; -O 0 turns spot rendering off.
        if (!RunMeasured("mutool draw -q -O 0 -r 72 -c rgb -o '" + out + "' '" + pdf + "' 1", figure)) {
            state.SkipWithError("mutool failed");
            return;
        }
        // The benchmarks use manual time, so each pass must report the child's measured time
        // itself.
        state.SetIterationTime(figure.seconds);
    }
    RecordRate(state, name, figure);
}

std::string HexLookup()
{
    static const char digits[] = "0123456789abcdef";
    std::string hex = "<";
    // The bytes must be unsigned: a negative char would index before the digits. 188 becomes "bc".
    for (unsigned char byte : Lookup()) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex + ">";
}

void BM_Indexed_Ours(benchmark::State& state)
{
    ConvertWithOurs(state, IndexedSpace(), "Indexed to sRGB, ours");
}

void BM_Indexed_Mutool(benchmark::State& state)
{
    // The PDF is written while the arguments are evaluated, before the timed loop starts.
    DrawWithMutool(state, ImagePDF("indexed-image.pdf", "[/Indexed /DeviceRGB 255 " + HexLookup() + "]", ""),
                   "Indexed to sRGB, mutool draw (whole page)");
}

void BM_SeparationCalculator_Ours(benchmark::State& state)
{
    ConvertWithOurs(state, SeparationSpace(), "Separation (calculator tint) to sRGB, ours");
}

void BM_SeparationCalculator_Mutool(benchmark::State& state)
{
    const std::string program = TintProgram;
    // Length counts the program alone, without the line breaks that set it off from the stream
    // keywords.
    DrawWithMutool(state,
                   ImagePDF("separation-image.pdf", "[/Separation /Spot /DeviceCMYK 6 0 R]",
                            "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] /Length " +
                                std::to_string(program.size()) + " >>\nstream\n" + program + "\nendstream"),
                   "Separation (calculator tint) to sRGB, mutool draw (whole page)");
}

BENCHMARK(BM_Indexed_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Indexed_Mutool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeparationCalculator_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeparationCalculator_Mutool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunAndPrintFigures(argc, argv);
}
