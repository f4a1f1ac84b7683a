// Group 4 coding of an A4 page at 300 dpi (2480 × 3508) through our fax
// codec, next to libtiff's fax codec on the same page.
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <tiffio.h>

#include "Bastra/Initialization.h"
#include "Folvex/COS/Filter/FaxTesting.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Object.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::COS;

namespace {

// Times Group 4 encoding and decoding of one generated bitmap, by our codec and by libtiff. The
// bitmap and its coded form are each built once and kept in function statics, so the cases share
// the same input. Our codec works in memory on strings, while the libtiff cases go through one
// temporary TIFF file that main removes after the run. Throughput is counted in uncompressed bytes
// in all four cases, so encode and decode rates compare directly.
constexpr std::uint32_t Width = 2480;
constexpr std::uint32_t Height = 3508;

const std::string& Page()
{
    static const std::string page = Filter::FaxTesting::MakeBitmap(Width, Height, 7);
    return page;
}

// The encoder replaces the contents of the string it is given, so it gets a copy and the shared
// bitmap stays intact for the other cases.
const std::string& PageG4()
{
    static const std::string coded = [] {
        std::string data = Page();
        ObjectPtr parameters;
        Filter::CCITTFaxEncode(data, parameters, Width, Height, 1);
        return data;
    }();
    return coded;
}

// Carries only the dictionary entries that describe the bitmap; its stream is empty because the
// decoder receives the coded bytes as a separate argument.
Object Image()
{
    Object image;
    image.MakeStream(std::string());
    image.dictItems.Set("Width", boost::make_shared<Object>(Width));
    image.dictItems.Set("Height", boost::make_shared<Object>(Height));
    image.dictItems.Set("BitsPerComponent", boost::make_shared<Object>(1));
    return image;
}

void OurEncode(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh copy each time, as the call below overwrites it with coded data; the copy is
        // part of the measured time.
        std::string data = Page();
        ObjectPtr parameters;
        Filter::CCITTFaxEncode(data, parameters, Width, Height, 1);
        benchmark::DoNotOptimize(data);
    }
    // At one bit a pixel a row takes 2480 / 8 = 310 bytes, so 3508 rows make 1,087,480 bytes an
    // iteration.
    state.SetBytesProcessed(std::int64_t(state.iterations() * Page().size()));
}

void OurDecode(benchmark::State& state)
{
    const Object image = Image();
    ObjectPtr parameters = boost::make_shared<Object>();
    parameters->MakeDictionary();
    // A negative K selects pure two-dimensional coding, which is Group 4.
    parameters->dictItems.Set("K", boost::make_shared<Object>(-1));
    parameters->dictItems.Set("Columns", boost::make_shared<Object>(Width));
    // Set bits are black, matching the min-is-white photometric of the TIFF file.
    parameters->dictItems.Set("BlackIs1", boost::make_shared<Object>(true));
    for (auto _ : state) {
        std::string data = PageG4();
        Filter::CCITTFaxDecode(data, image, parameters, nullptr);
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * Page().size()));
}

// The random name is drawn once per process, so writer, reader and the removal in main agree on
// it.
std::string TiffPath()
{
    static const std::string path =
        (boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("fax-bench-%%%%%%.tif"))
            .string();
    return path;
}

void WriteTiffG4()
{
    TIFF* tiff = TIFFOpen(TiffPath().c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, Width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, Height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    // The whole page is one strip, so a single write or read of strip 0 covers it.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, Height);
    TIFFWriteEncodedStrip(tiff, 0, const_cast<char*>(Page().data()), tmsize_t(Page().size()));
    TIFFClose(tiff);
}

void LibtiffEncode(benchmark::State& state)
{
    for (auto _ : state)
        WriteTiffG4();
    state.SetBytesProcessed(std::int64_t(state.iterations() * Page().size()));
}

void LibtiffDecode(benchmark::State& state)
{
    // Writes its own input, so the case also works when a filter leaves LibtiffEncode out.
    WriteTiffG4();
    std::string rows(Page().size(), '\0');
    for (auto _ : state) {
        TIFF* tiff = TIFFOpen(TiffPath().c_str(), "r");
        TIFFReadEncodedStrip(tiff, 0, &rows[0], tmsize_t(rows.size()));
        TIFFClose(tiff);
        benchmark::DoNotOptimize(rows);
    }
    // Checked after the loop to keep the comparison out of the timing.
    if (rows != Page())
        state.SkipWithError("libtiff decoded another page");
    state.SetBytesProcessed(std::int64_t(state.iterations() * Page().size()));
}

} // namespace

BENCHMARK(OurEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(LibtiffEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(OurDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(LibtiffDecode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bastra::Initialize();
    TIFFSetWarningHandler(nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // When no libtiff case ran there is no file, and remove then just returns false.
    boost::filesystem::remove(TiffPath());
    Bastra::UnInitialize();
    return 0;
}
