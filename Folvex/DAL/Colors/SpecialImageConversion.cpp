// Images in Indexed, Separation and DeviceN spaces: the colour table of an
// Indexed image is converted once and its indices expanded; Separation and
// DeviceN rows are reduced by their colorants or tint transform and
// converted from the alternate space in blocks of rows.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/ColorConversion.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/ImageConversion.h"
#include "Folvex/DAL/Colors/SampleConversion.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::ColorSpace::Type Family;

std::int32_t StrideOf(std::uint64_t bytes)
{
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        FOLVEX_THROW(ERR_WRONG_PARAM, bytes);
    return static_cast<std::int32_t>(bytes);
}

// The sample helpers count some sizes in 32 bits; a larger buffer is offered
// as the largest size they take, which only makes their checks stricter.
std::uint32_t HelperSize(std::uint64_t size)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

// Source row y0 + row of the region as cx pixels of doubles, the image's
// Decode array applied (an inverted tint image stays inverted).
std::vector<double> DecodeRow(const ImageConversion& r, std::uint32_t row)
{
    std::vector<double> values(static_cast<std::size_t>(r.cx) * r.SourceSamples(), 0.0);
    Helpers::SamplesIntToDouble(r.width, r.height, r.x0, r.cx, r.y0 + row, 1, r.SourceSamples(), r.decode, {}, r.bpc,
                                r.stride, r.source, values.data(), values.size());
    return values;
}

// The colour samples of decoded pixels, without their alpha samples.
std::vector<double> ColourSamples(const ImageConversion& r, const std::vector<double>& pixels)
{
    if (!r.sourceAlpha)
        return pixels;
    std::vector<double> colours;
    colours.reserve(static_cast<std::size_t>(r.cx) * r.nSrc);
    for (std::size_t p = 0; p < r.cx; ++p) {
        const double* pixel = pixels.data() + p * r.SourceSamples();
        colours.insert(colours.end(), pixel, pixel + r.nSrc);
    }
    return colours;
}

// Packs cx colours of nOut values into output row `row`, with an alpha
// sample after each when the output has one: the source's alpha when it has
// one, else opaque.
void PackRow(const ImageConversion& r, std::uint32_t row, const std::vector<double>& colours,
             const std::vector<double>* source)
{
    std::vector<double> samples;
    const std::vector<double>* packed = &colours;
    if (r.outputAlpha) {
        samples.reserve(static_cast<std::size_t>(r.cx) * r.OutputSamples());
        for (std::size_t p = 0; p < r.cx; ++p) {
            samples.insert(samples.end(), colours.begin() + p * r.nOut, colours.begin() + (p + 1) * r.nOut);
            samples.push_back(r.sourceAlpha && source ? (*source)[p * r.SourceSamples() + r.nSrc] : 1.0);
        }
        packed = &samples;
    }
    Helpers::SamplesDoubleToInt(r.cx, 1, r.OutputSamples(), {}, packed->data(), r.bpcOut,
                                StrideOf(r.OutputStep()), r.OutputRow(row), r.OutputStep());
}

// Replaces each pixel of the region (an index of indexBits bits) by its
// entry of the colour table (entries x nOut samples at bpcOut bits), with an
// opaque alpha sample after it when the output has alpha.
void ExpandIndices(const ImageConversion& r, const std::vector<std::uint8_t>& table, std::uint32_t entries,
                   std::uint8_t indexBits)
{
    if (!r.outputAlpha) {
        Helpers::SamplesIndexToInt(r.width, r.height, r.x0, r.cx, r.y0, r.cy, indexBits, r.stride, r.source,
                                   table.data(), entries, r.bpcOut, r.nOut, r.outputStride, r.output,
                                   HelperSize(r.outputSize));
        return;
    }
    const std::size_t sampleBytes = r.bpcOut / 8;
    const std::size_t colourBytes = r.nOut * sampleBytes;
    const std::size_t entryBytes = r.OutputSamples() * sampleBytes;
    std::vector<std::uint8_t> withAlpha(entries * entryBytes, 0xFF);
    for (std::size_t e = 0; e < entries; ++e)
        std::copy_n(table.begin() + e * colourBytes, colourBytes, withAlpha.begin() + e * entryBytes);
    Helpers::SamplesIndexToInt(r.width, r.height, r.x0, r.cx, r.y0, r.cy, indexBits, r.stride, r.source,
                               withAlpha.data(), entries, r.bpcOut, r.OutputSamples(), r.outputStride, r.output,
                               HelperSize(r.outputSize));
}

// A colour table of entries x nOut samples at bpcOut bits: the alternate
// colours (entries x nAlt doubles) packed at 8 bits and converted at once.
std::vector<std::uint8_t> AlternateTable(const Colors& colors, const ImageConversion& r,
                                         const ADP::ColorSpacePtr& alternate, std::uint8_t nAlt,
                                         const std::vector<double>& values, std::uint32_t entries)
{
    const std::uint64_t alternateStride = Helpers::CalcMinStride(entries, nAlt, 8);
    std::vector<std::uint8_t> alternates(alternateStride, 0);
    Helpers::SamplesDoubleToInt(entries, 1, nAlt, {}, values.data(), 8, StrideOf(alternateStride), alternates.data(),
                                alternates.size());
    const std::uint64_t tableSize = Helpers::CalcMinStride(entries, r.nOut, r.bpcOut);
    std::vector<std::uint8_t> table(tableSize, 0);
    colors.ConvertImage(entries, 1, alternate, false, {}, 8, StrideOf(alternateStride), alternates.data(), r.target,
                        false, r.bpcOut, StrideOf(tableSize), table.data(), table.size(), r.undercolorRemoval,
                        r.blackGeneration, *r.cache);
    return table;
}

// ExpandIndices for the Separation and DeviceN paths, which write each row
// at the output stride as its own conversion: the last row needs only its
// own bytes, not a whole stride.
void ExpandIndicesRowByRow(const ImageConversion& r, const std::vector<std::uint8_t>& table, std::uint32_t entries,
                           std::uint8_t indexBits)
{
    const std::uint64_t step = r.OutputStep();
    if (r.cy <= 1 || static_cast<std::uint64_t>(r.outputSize) >= step * r.cy) {
        ExpandIndices(r, table, entries, indexBits);
        return;
    }
    const std::uint64_t rowBytes = Helpers::CalcMinStride(r.cx, r.OutputSamples(), r.bpcOut);
    if (static_cast<std::uint64_t>(r.outputSize) < step * (r.cy - 1) + rowBytes)
        FOLVEX_THROW(ERR_SMALL_BUFFER, r.outputSize);
    ImageConversion head = r;
    head.cy = r.cy - 1;
    head.outputSize = static_cast<std::size_t>(step * head.cy);
    ExpandIndices(head, table, entries, indexBits);
    ImageConversion last = r;
    last.y0 = r.y0 + head.cy;
    last.cy = 1;
    last.output = r.OutputRow(head.cy);
    last.outputStride = static_cast<std::int32_t>(rowBytes);
    last.outputSize = static_cast<std::size_t>(rowBytes);
    ExpandIndices(last, table, entries, indexBits);
}

// How many rows of alternate colours go through one nested conversion: each
// nested conversion may build its own colour transform, which costs far more
// than converting a row, while the rows' buffers stay small.
constexpr std::uint32_t AlternateRowsPerBlock = 64;

// The region reduced to the alternate space: reduce(tints, values, mutex)
// turns pixels of nSrc colour samples into pixels of nAlt alternate values.
// A pixel of at most 8 bits takes one of at most 256 values: those are
// reduced and converted once into a colour table, and the pixels expanded
// from it, as an Indexed image's are. Otherwise the rows are reduced one by
// one, packed at 8 bits (16 for 16-bit images, so no precision is lost to
// the source depth) and converted a block of rows at a time; a row whose
// reduction fails is collected and keeps the alternate colour 0, a failing
// block conversion is collected once.
template <class Reduce>
void ConvertThroughAlternate(const Colors& colors, const ImageConversion& r, const ADP::ColorSpacePtr& alternate,
                             std::uint8_t nAlt, Reduce reduce)
{
    const unsigned pixelBits = static_cast<unsigned>(r.nSrc) * r.bpc;
    if (!r.sourceAlpha && (pixelBits == 1 || pixelBits == 2 || pixelBits == 4 || pixelBits == 8)) {
        const std::uint32_t entries = 1u << pixelBits;
        const unsigned largest = (1u << r.bpc) - 1;
        std::vector<double> tints(static_cast<std::size_t>(entries) * r.nSrc);
        for (std::uint32_t e = 0; e < entries; ++e)
            for (unsigned k = 0; k < r.nSrc; ++k) {
                const unsigned v = (e >> (r.bpc * (r.nSrc - 1 - k))) & largest;
                tints[e * r.nSrc + k] = r.decode.empty()
                                            ? v / double(largest)
                                            : r.decode[2 * k] + v * (r.decode[2 * k + 1] - r.decode[2 * k]) / largest;
            }
        std::vector<double> values(static_cast<std::size_t>(entries) * nAlt, 0.0);
        boost::mutex mutex;
        // Every possible pixel reduced and converted once: the fast way for
        // an image whose transform takes every value. When one fails, the
        // rows are converted one by one instead, so that each failing row
        // is reported, the others are written, and a value no pixel uses
        // fails nothing.
        std::vector<std::uint8_t> table;
        try {
            reduce(tints, values, mutex);
            table = AlternateTable(colors, r, alternate, nAlt, values, entries);
        } catch (const Bastra::Errors&) {
            table.clear();
        }
        if (!table.empty()) {
            ExpandIndicesRowByRow(r, table, entries, static_cast<std::uint8_t>(pixelBits));
            return;
        }
    }
    const std::uint8_t depth = r.bpc == 16 ? 16 : 8;
    const std::uint64_t alternateStride = Helpers::CalcMinStride(r.cx, nAlt, depth);
    RowFailures failures;
    for (std::uint32_t first = 0; first < r.cy; first += AlternateRowsPerBlock) {
        const std::uint32_t rows = std::min(AlternateRowsPerBlock, r.cy - first);
        std::vector<std::uint8_t> block(alternateStride * rows, 0);
        for (std::uint32_t i = 0; i < rows; ++i)
            failures.Run([&] {
                std::vector<double> values(static_cast<std::size_t>(r.cx) * nAlt, 0.0);
                reduce(ColourSamples(r, DecodeRow(r, first + i)), values, failures.Mutex());
                Helpers::SamplesDoubleToInt(r.cx, 1, nAlt, {}, values.data(), depth, StrideOf(alternateStride),
                                            block.data() + i * alternateStride, alternateStride);
            });
        const auto convert = [&](std::uint32_t at, std::uint32_t count) {
            const boost::mutex::scoped_lock lock(failures.Mutex());
            colors.ConvertImage(r.cx, count, alternate, false, {}, depth, StrideOf(alternateStride),
                                block.data() + static_cast<std::size_t>(at - first) * alternateStride, r.target,
                                r.outputAlpha, r.bpcOut, StrideOf(r.OutputStep()), r.OutputRow(at),
                                r.OutputStep() * count, r.undercolorRemoval, r.blackGeneration, *r.cache);
        };
        // The block at once; when that fails, row by row, so that a failure
        // is reported for each row it stops and the others are written.
        bool converted = false;
        try {
            convert(first, rows);
            converted = true;
        } catch (const Bastra::Errors&) {
        }
        if (!converted)
            for (std::uint32_t i = 0; i < rows; ++i)
                failures.Run([&] { convert(first + i, 1); });
    }
    failures.Finish();
}

// The tint path of Separation and DeviceN images.
void ConvertImageThroughTint(const Colors& colors, const ImageConversion& r, const ADP::ColorSpacePtr& alternate,
                             const ADP::FunctionPtr& tintTransform)
{
    const std::uint8_t nAlt = Colors::GetCompNum(alternate);
    // A missing tint transform fails in GetFuncM (ERR_WRONG_PARAM). The
    // alpha samples are taken off before the transform, so it takes the
    // colour samples alone.
    if (Functions::GetFuncM(tintTransform) != r.nSrc)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    if (Functions::GetFuncN(tintTransform) != nAlt)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    ConvertThroughAlternate(colors, r, alternate, nAlt,
                            [&](const std::vector<double>& tints, std::vector<double>& values, boost::mutex& mutex) {
                                const boost::mutex::scoped_lock lock(mutex);
                                colors.GetFunctions().Execute(tintTransform, tints.data(), tints.size(),
                                                              values.data(), values.size());
                            });
}

// Rows of one special colorant ("All" when tint is set, else "None"),
// written directly in the target. "None" reads the source only to keep its
// checks.
void ConvertSpecialColorant(const ImageConversion& r, bool all, bool readSource)
{
    RowFailures failures;
    for (std::uint32_t row = 0; row < r.cy; ++row)
        failures.Run([&] {
            std::vector<double> pixels;
            if (readSource)
                pixels = DecodeRow(r, row);
            std::vector<double> colours(static_cast<std::size_t>(r.cx) * r.nOut, 0.0);
            if (all) {
                const std::vector<double> tints = ColourSamples(r, pixels);
                GetTint(r.target, tints.data(), static_cast<std::uint32_t>(tints.size()), colours.data());
            } else {
                GetNone(r.target, colours.data(), colours.size());
            }
            PackRow(r, row, colours, readSource ? &pixels : nullptr);
        });
    failures.Finish();
}

} // namespace

bool Colors::ConvertImageRow(std::uint32_t firstColumn, std::uint32_t width, const ADP::ColorSpacePtr space,
                             bool sourceAlpha, const std::vector<double>& decode, std::uint8_t bpc,
                             const std::uint8_t* source, ColorSpace target, bool outputAlpha, std::uint8_t bpcOut,
                             std::uint8_t* output, size_t outputSize, const ADP::FunctionPtr undercolorRemoval,
                             const ADP::FunctionPtr blackGeneration, boost::shared_array<std::uint8_t>& cache) const
{
    if (space.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint8_t nSrcA = static_cast<std::uint8_t>(GetCompNum(space) + (sourceAlpha ? 1 : 0));
    const std::uint8_t nOutA = static_cast<std::uint8_t>(GetCompNum(target) + (outputAlpha ? 1 : 0));
    // Both strides count the alpha samples, so a row with alpha is laid out
    // as the region conversion expects it.
    const std::int32_t stride = StrideOf(Helpers::CalcMinStride(width, nSrcA, bpc));
    const std::int32_t outputStride = StrideOf(Helpers::CalcMinStride(width, nOutA, bpcOut));
    return ConvertImage(width, 1, firstColumn, width, 0, 1, space, sourceAlpha, decode, bpc, stride, source, target,
                        outputAlpha, bpcOut, outputStride, output, outputSize, undercolorRemoval, blackGeneration,
                        cache);
}

void Colors::ConvertImageIndexed(const ImageConversion& r) const
{
    const ADP::ColorSpace& space = *r.space.operator->();
    if (r.sourceAlpha)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED, static_cast<std::uint32_t>(Family::Indexed));
    const ADP::Memory::AutoLockPtr pin(space.IndexedParams.Lookup_Stream);
    const ADP::ColorSpacePtr& base = space.IndexedParams.Base;
    CheckNestedSpace(Family::Indexed, base);
    const std::uint8_t nBase = GetCompNum(base);
    const std::uint32_t n = static_cast<std::uint32_t>(space.IndexedParams.HiVal) + 1;
    const std::string& lookup = IndexedLookup(space);
    if (lookup.size() < static_cast<std::size_t>(n) * nBase)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, n, nBase, lookup.size());

    // The colour table: n entries of nOut samples at bpcOut bits.
    const std::uint64_t tableSize = Helpers::CalcMinStride(n, r.nOut, r.bpcOut);
    std::vector<std::uint8_t> table(tableSize, 0);
    ConvertImage(n, 1, base, false, {}, 8, StrideOf(static_cast<std::uint64_t>(n) * nBase),
                 reinterpret_cast<const std::uint8_t*>(lookup.data()), r.target, false, r.bpcOut,
                 StrideOf(tableSize), table.data(), table.size(), r.undercolorRemoval, r.blackGeneration, *r.cache);

    if (r.decode.empty() || r.bpc > 8) {
        ExpandIndices(r, table, n, r.bpc);
        return;
    }
    // A Decode array maps each sample value to an index (rounded, held to 0
    // to hival): folded into a table indexed by the raw sample value.
    const std::uint32_t entries = 1u << r.bpc;
    const std::size_t entryBytes = r.nOut * (r.bpcOut / 8);
    std::vector<std::uint8_t> remapped(entries * entryBytes, 0);
    const double largest = static_cast<double>(entries - 1);
    const double hival = space.IndexedParams.HiVal;
    for (std::uint32_t v = 0; v < entries; ++v) {
        const double decoded = r.decode[0] + v * (r.decode[1] - r.decode[0]) / largest;
        const std::size_t index = static_cast<std::size_t>(
            std::isnan(decoded) ? 0.0 : std::min(hival, std::max(0.0, std::floor(decoded + 0.5))));
        std::copy_n(table.begin() + index * entryBytes, entryBytes, remapped.begin() + v * entryBytes);
    }
    ExpandIndices(r, remapped, entries, r.bpc);
}

void Colors::ConvertImageSeparation(const ImageConversion& r) const
{
    const ADP::ColorSpace& space = *r.space.operator->();
    const std::string& name = space.SeparationParams.ColorantName;
    if (name == "All" || name == "None") {
        ConvertSpecialColorant(r, name == "All", true);
        return;
    }
    CheckNestedSpace(Family::Separation, space.SeparationParams.AlternateSpace);
    ConvertImageThroughTint(*this, r, space.SeparationParams.AlternateSpace, space.SeparationParams.TintTransform);
}

void Colors::ConvertImageDeviceN(const ImageConversion& r) const
{
    const ADP::ColorSpace& space = *r.space.operator->();
    const std::vector<std::string>& names = space.DeviceNParams.ColorantNames;
    // Without colorants a pixel has no samples to count.
    if (names.empty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint32_t>(Family::DeviceN));
    const ADP::ColorSpacePtr& alternate = space.DeviceNParams.AlternateSpace;
    CheckNestedSpace(Family::DeviceN, alternate);
    std::vector<int> indices;
    if (alternate->Family == Family::DeviceCMYK && GetCMYKColorants(names, indices)) {
        // Process colorants map straight into DeviceCMYK.
        ConvertThroughAlternate(*this, r, alternate, 4,
                                [&](const std::vector<double>& tints, std::vector<double>& values, boost::mutex&) {
                                    for (std::size_t p = 0; p < tints.size() / names.size(); ++p)
                                        for (std::size_t j = 0; j < names.size(); ++j)
                                            values[p * 4 + indices[j]] = tints[p * names.size() + j];
                                });
        return;
    }
    if (std::all_of(names.begin(), names.end(), [](const std::string& name) { return name == "None"; })) {
        ConvertSpecialColorant(r, false, false);
        return;
    }
    ConvertImageThroughTint(*this, r, alternate, space.DeviceNParams.TintTransform);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
