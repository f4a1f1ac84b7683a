#include "ImageConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Colors/ColorConversion.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/PrecomputedTransform.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Colors/TransformCache.h"
#include "Folvex/DAL/Colors/Transformation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::ColorSpace::Type Family;

void Warn(const Bastra::Errors& warning)
{
    COS::ReportWarning(warning);
}

// The sample helpers count buffer sizes in 32 bits; a larger buffer is
// offered to them as the largest size they can take, which only makes their
// checks stricter.
std::uint32_t HelperSize(std::uint64_t size)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

// a x b, or false when the product does not fit in 64 bits.
bool Multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& product)
{
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
        return false;
    product = a * b;
    return true;
}

// The clamping range of the decoded samples, one pair per source sample:
// Lab values are bounded by the space's range, ICC-based ones by the
// profile stream's (as it is: one of another length than N pairs fails the
// decoding); the other families are not bounded. An alpha sample is
// bounded to 0 to 1.
std::vector<double> RangeVector(const ADP::ColorSpace& space, bool alpha)
{
    std::vector<double> range;
    if (space.Family == Family::Lab) {
        const double* ab = space.LabParams.Range;
        range = {0.0, 100.0, ab[0], ab[1], ab[2], ab[3]};
    } else if (space.Family == Family::ICCBased && !space.ICCBasedParams.Profile.IsEmpty()) {
        range = space.ICCBasedParams.Profile.operator->()->Range;
    }
    if (alpha && !range.empty()) {
        range.push_back(0.0);
        range.push_back(1.0);
    }
    return range;
}

} // namespace

bool Colors::ConvertImage(std::uint32_t width, std::uint32_t height, std::uint32_t x0, std::uint32_t cx,
                          std::uint32_t y0, std::uint32_t cy, const ADP::ColorSpacePtr space, bool sourceAlpha,
                          std::vector<double> decode, std::uint8_t bpc, std::int32_t stride,
                          const std::uint8_t* source, ColorSpace target, bool outputAlpha, std::uint8_t bpcOut,
                          std::int32_t outputStride, std::uint8_t* output, size_t outputSize,
                          ADP::FunctionPtr undercolorRemoval, ADP::FunctionPtr blackGeneration,
                          boost::shared_array<std::uint8_t>& cache) const
{
    // Conversions nest through the base and alternate spaces of the source,
    // which a file can make loop.
    const ColorSpaceNesting nesting;

    if (space.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    ImageConversion request;
    request.nSrc = GetCompNum(space);
    request.nOut = GetCompNum(target);
    request.sourceAlpha = sourceAlpha;
    request.outputAlpha = outputAlpha;
    const std::uint8_t nSrcA = request.SourceSamples();
    const std::uint8_t nOutA = request.OutputSamples();
    if (!decode.empty() && decode.size() != 2 * static_cast<std::size_t>(nSrcA))
        FOLVEX_THROW(ERR_WRONG_PARAM, decode.size());
    if (!Helpers::IsSampleDepth(bpc))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (height == 0 || width == 0 || !source)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (cx == 0 || static_cast<std::uint64_t>(x0) + cx > width)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (cy == 0 || static_cast<std::uint64_t>(y0) + cy > height)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!output)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (bpcOut != 8 && bpcOut != 16)
        FOLVEX_THROW(ERR_WRONG_PARAM, bpcOut);
    // Sizes in 64 bits: a region of a large image must not wrap into a small
    // size that passes.
    const std::uint64_t minRow = Helpers::CalcMinStride(cx, nOutA, bpcOut);
    std::uint64_t needed = 0;
    if (!Multiply(minRow, cy, needed) || needed > outputSize)
        FOLVEX_THROW(ERR_SMALL_BUFFER, outputSize);
    // Every path writes row r at r x |outputStride|, so the stride must hold
    // a row and the output must reach the end of the last row, whose
    // padding need not be there (the conversions write none of it).
    const std::uint64_t outputStep = static_cast<std::uint64_t>(std::llabs(outputStride));
    if (outputStep < minRow)
        FOLVEX_THROW(ERR_WRONG_PARAM, outputStride);
    if (!Multiply(outputStep, cy - 1, needed) || needed > outputSize || outputSize - needed < minRow)
        FOLVEX_THROW(ERR_SMALL_BUFFER, outputSize);

    request.width = width;
    request.height = height;
    request.x0 = x0;
    request.cx = cx;
    request.y0 = y0;
    request.cy = cy;
    request.space = space;
    request.decode = std::move(decode);
    request.bpc = bpc;
    request.stride = stride;
    request.source = source;
    request.target = target;
    request.bpcOut = bpcOut;
    request.outputStride = outputStride;
    request.output = output;
    request.outputSize = outputSize;
    request.undercolorRemoval = undercolorRemoval;
    request.blackGeneration = blackGeneration;
    request.cache = &cache;

    switch (space->Family) {
    case Family::DeviceGray:
    case Family::DeviceRGB:
    case Family::DeviceCMYK:
    case Family::CalGray:
    case Family::CalRGB:
    case Family::Lab:
    case Family::ICCBased:
        ConvertImageWithProfile(request);
        break;
    case Family::Indexed:
        ConvertImageIndexed(request);
        break;
    case Family::Separation:
        ConvertImageSeparation(request);
        break;
    case Family::DeviceN:
        ConvertImageDeviceN(request);
        break;
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM);
    }
    return true;
}

bool Colors::ConvertImage(std::uint32_t width, std::uint32_t height, const ADP::ColorSpacePtr space,
                          bool sourceAlpha, const std::vector<double>& decode, std::uint8_t bpc, std::int32_t stride,
                          const std::uint8_t* source, ColorSpace target, bool outputAlpha, std::uint8_t bpcOut,
                          std::int32_t outputStride, std::uint8_t* output, size_t outputSize,
                          ADP::FunctionPtr undercolorRemoval, ADP::FunctionPtr blackGeneration,
                          boost::shared_array<std::uint8_t>& cache) const
{
    return ConvertImage(width, height, 0, width, 0, height, space, sourceAlpha, decode, bpc, stride, source, target,
                        outputAlpha, bpcOut, outputStride, output, outputSize, undercolorRemoval, blackGeneration,
                        cache);
}

namespace {

// Samples copied and rescaled, the two profiles being one.
void CopySamples(const ImageConversion& r)
{
    Helpers::SamplesIntToInt(r.width, r.height, r.x0, r.cx, r.y0, r.cy, r.SourceSamples(), r.decode, r.bpc, r.stride,
                             r.source, r.bpcOut, r.outputStride, r.output, HelperSize(r.outputSize));
}

// A source of at most 256 colours: each colour converted once into the
// caller's cache, then every pixel mapped through it.
void ConvertThroughTable(const ImageConversion& r, const Colors::Profile& source, const Colors::Profile& target,
                         const std::vector<double>& decode, const std::vector<double>& range)
{
    const std::size_t nSrc = r.nSrc;
    const std::size_t nOut = r.nOut;
    const unsigned bpc = r.bpc;
    const std::uint32_t entries = 1u << (nSrc * bpc);
    boost::shared_array<std::uint8_t>& cache = *r.cache;

    if (!cache) {
        // Every possible pixel in entry order, the first component most
        // significant, scaled to 8 bits (exact for depths up to 8).
        const unsigned maxIn = (1u << bpc) - 1;
        std::vector<std::uint8_t> colours(nSrc * entries);
        for (std::uint32_t entry = 0; entry < entries; ++entry)
            for (std::size_t k = 0; k < nSrc; ++k) {
                const unsigned value = (entry >> (bpc * (nSrc - 1 - k))) & maxIn;
                colours[entry * nSrc + k] = static_cast<std::uint8_t>(value * 255 / maxIn);
            }
        std::vector<double> decoded(nSrc * entries);
        Helpers::SamplesIntToDouble(entries, 1, 0, entries, 0, 1, static_cast<std::uint32_t>(nSrc), decode, range, 8,
                                    static_cast<std::int32_t>(nSrc * entries), colours.data(), decoded.data(),
                                    decoded.size());
        std::vector<double> converted(nOut * entries);
        {
            const Transformation transformation(source, false, target, false);
            transformation.Transform(decoded.data(), entries, converted.data());
        }
        boost::shared_array<std::uint8_t> table(new std::uint8_t[nOut * entries]);
        Helpers::SamplesDoubleToInt(entries, 1, static_cast<std::uint32_t>(nOut), {}, converted.data(), 8,
                                    static_cast<std::int32_t>(nOut * entries), table.get(), nOut * entries);
        cache = table;
    }
    const std::uint8_t* const table = cache.get();

    // The region read a row at a time, one byte per sample holding its
    // value; each output row at its own stride.
    const std::size_t rowSamples = static_cast<std::size_t>(r.cx) * nSrc;
    std::vector<std::uint8_t> values(rowSamples);
    for (std::uint32_t row = 0; row < r.cy; ++row) {
        Helpers::SamplesIntExactlyToInt8(r.width, r.height, r.x0, r.cx, r.y0 + row, 1, r.nSrc, {}, r.bpc, r.stride,
                                         r.source, 8, static_cast<std::int32_t>(rowSamples), values.data(),
                                         HelperSize(rowSamples));
        std::uint8_t* out = r.OutputRow(row);
        const std::uint8_t* in = values.data();
        if (nSrc == 1) {
            for (std::uint32_t x = 0; x < r.cx; ++x, out += nOut)
                std::memcpy(out, table + in[x] * nOut, nOut);
            continue;
        }
        for (std::uint32_t x = 0; x < r.cx; ++x, in += nSrc, out += nOut) {
            std::uint32_t entry = 0;
            for (std::size_t k = 0; k < nSrc; ++k)
                entry = (entry << bpc) | in[k];
            std::memcpy(out, table + std::size_t(entry) * nOut, nOut);
        }
    }
}

// Row by row through a transform of doubles. The output alpha is the
// source's alpha, rescaled, or opaque when the source has none.
void ConvertThroughTransform(const ImageConversion& r, const Colors::Profile& source, const Colors::Profile& target,
                             const std::vector<double>& decode, const std::vector<double>& range)
{
    const Transformation transformation(source, r.sourceAlpha, target, r.outputAlpha);
    const std::size_t nSrcA = r.SourceSamples();
    const std::size_t nOutA = r.OutputSamples();
    std::vector<double> in;
    std::vector<double> out;
    std::vector<double> distinct;
    std::vector<double> converted;
    RowFailures failures;
    for (std::uint32_t row = 0; row < r.cy; ++row) {
        failures.Run([&] {
            in.assign(nSrcA * r.cx, 0.0);
            out.assign(nOutA * r.cx, 0.0);
            Helpers::SamplesIntToDouble(r.width, 1, r.x0, r.cx, 0, 1, static_cast<std::uint32_t>(nSrcA), decode, range,
                                        r.bpc, r.stride, r.SourceRow(r.y0 + row), in.data(), in.size());
            // Flat areas repeat a colour from pixel to pixel: each run is
            // transformed once (the transform gives every pixel the same
            // result on its own).
            distinct.clear();
            std::uint32_t runs = 0;
            for (std::size_t x = 0; x < r.cx; ++x) {
                const double* pixel = in.data() + x * nSrcA;
                if (x == 0 || !std::equal(pixel, pixel + r.nSrc, pixel - nSrcA)) {
                    distinct.insert(distinct.end(), pixel, pixel + nSrcA);
                    ++runs;
                }
            }
            if (runs == r.cx) {
                transformation.Transform(in.data(), r.cx, out.data());
            } else {
                converted.assign(nOutA * runs, 0.0);
                transformation.Transform(distinct.data(), runs, converted.data());
                std::size_t run = 0;
                for (std::size_t x = 0; x < r.cx; ++x) {
                    const double* pixel = in.data() + x * nSrcA;
                    if (x != 0 && !std::equal(pixel, pixel + r.nSrc, pixel - nSrcA))
                        ++run;
                    std::copy(converted.begin() + run * nOutA, converted.begin() + (run + 1) * nOutA,
                              out.begin() + x * nOutA);
                }
            }
            if (r.outputAlpha)
                for (std::size_t x = 0; x < r.cx; ++x)
                    out[x * nOutA + r.nOut] = r.sourceAlpha ? in[x * nSrcA + r.nSrc] : 1.0;
            Helpers::SamplesDoubleToInt(r.cx, 1, static_cast<std::uint32_t>(nOutA), {}, out.data(), r.bpcOut,
                                        r.outputStride, r.OutputRow(row), r.OutputStep());
        });
    }
    failures.Finish();
}

// What names a source profile among those one colour manager converts
// from: a working profile by its space (it lives as long as the manager),
// an embedded profile by its bytes, any other by its saved form without the
// date of its making. Empty when the profile cannot be saved.
std::string SourceName(const Colors& colors, const ADP::ColorSpace& space, const Colors::ProfilePtr& profile)
{
    ColorSpace working = ColorSpace::CMYK;
    if (colors.IsWorkingProfile(profile.get(), &working))
        return "w" + std::to_string(static_cast<int>(working));
    if (space.Family == Family::ICCBased)
        return "i" + space.ICCBasedParams.Profile.operator->()->data;
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile->GetHandle(), nullptr, &size) || size < 128)
        return std::string();
    std::string saved(size, '\0');
    if (!cmsSaveProfileToMem(profile->GetHandle(), &saved[0], &size))
        return std::string();
    std::fill(saved.begin() + 24, saved.begin() + 36, '\0'); // the header's date and time
    return "s" + saved;
}

// The runs of colours of the region's 8-bit samples: a colour repeated from
// pixel to pixel along a row counts once.
std::size_t Runs(const ImageConversion& r)
{
    const std::size_t step = r.SourceSamples();
    std::size_t runs = 0;
    for (std::uint32_t row = 0; row < r.cy; ++row) {
        const std::uint8_t* pixel = r.SourceRow(r.y0 + row) + std::size_t(r.x0) * step;
        runs += r.cx != 0 ? 1 : 0;
        for (std::uint32_t x = 1; x < r.cx; ++x, pixel += step)
            if (std::memcmp(pixel, pixel + step, r.nSrc) != 0)
                ++runs;
    }
    return runs;
}

// The precomputed transform for 8-bit samples decoded as they are into 8-bit
// output of a gray or RGB working space; null for any other conversion and
// when none can be made (decode and range as the profile step uses them).
// Also null while the grid of three or four components is not worth its
// build (TransformCache::GetOrDefer): those few colours take the transform
// of doubles, whose results the grid's stay within a step of.
TransformCache::TransformPtr Precomputed(const Colors& colors, TransformCache& cache, const ImageConversion& r,
                                         const ADP::ColorSpace& space, const Colors::ProfilePtr& source,
                                         const Colors::ProfilePtr& target, const std::vector<double>& decode,
                                         const std::vector<double>& range)
{
    if (r.bpc != 8 || r.bpcOut != 8 || r.target == ColorSpace::CMYK || !Helpers::IsTrivialDecode(r.decode))
        return nullptr;
    if (r.nSrc != 1 && r.nSrc != 3 && r.nSrc != 4)
        return nullptr;
    // Rows shorter than their pixels fail row by row on the transform of
    // doubles, which reports them.
    if (r.stride != 0 && r.SourceStep() < Helpers::CalcMinStride(r.width, r.SourceSamples(), 8))
        return nullptr;
    // A range of the wrong length fails row by row on the transform of
    // doubles, which reports it.
    if (!range.empty() && range.size() != 2 * static_cast<std::size_t>(r.SourceSamples()))
        return nullptr;
    TransformCache::Key key;
    const std::size_t pairs = 2 * static_cast<std::size_t>(r.nSrc);
    if (!Helpers::IsTrivialDecode(decode))
        key.decode.assign(decode.begin(), decode.begin() + static_cast<std::ptrdiff_t>(pairs));
    if (!range.empty())
        key.range.assign(range.begin(), range.begin() + static_cast<std::ptrdiff_t>(pairs));
    for (const std::vector<double>* values : {&key.decode, &key.range})
        if (!std::all_of(values->begin(), values->end(), [](double v) { return std::isfinite(v); }))
            return nullptr;
    key.source = SourceName(colors, space, source);
    if (key.source.empty())
        return nullptr;
    key.components = r.nSrc;
    key.target = r.target;
    const auto build = [&] { return PrecomputedTransform::Build(*source, r.nSrc, key.decode, key.range, *target); };
    if (r.nSrc == 1)
        return cache.Get(key, build);
    bool deferred = false;
    return cache.GetOrDefer(key, Runs(r), deferred, build);
}

// Row by row through a precomputed transform. The output alpha is the
// source's alpha (8 bits to 8 bits: unchanged), or opaque when the source
// has none.
void ConvertThroughPrecomputed(const ImageConversion& r, const PrecomputedTransform& transform)
{
    const std::size_t nSrcA = r.SourceSamples();
    const std::size_t nOutA = r.OutputSamples();
    for (std::uint32_t row = 0; row < r.cy; ++row) {
        const std::uint8_t* in = r.SourceRow(r.y0 + row) + static_cast<std::size_t>(r.x0) * nSrcA;
        std::uint8_t* out = r.OutputRow(row);
        transform.Convert(in, nSrcA, out, nOutA, r.cx);
        if (r.outputAlpha)
            for (std::size_t x = 0; x < r.cx; ++x)
                out[x * nOutA + r.nOut] = r.sourceAlpha ? in[x * nSrcA + r.nSrc] : 0xFF;
    }
}

} // namespace

void Colors::ConvertImageWithProfile(const ImageConversion& request) const
{
    const ADP::ColorSpace& space = *request.space.operator->();
    const ProfilePtr source = GetProfile(request.space);
    const ProfilePtr target = GetProfile(request.target);
    if (!source || !target)
        FOLVEX_THROW(ERR_INCONSISTENCY, !source, !target);

    if (space.Family == Family::ICCBased) {
        // An embedded profile the engine cannot read, or one that does not
        // describe the stream's component count, gives way to the stream's
        // alternate space (else the device space of that count).
        const ADP::Stream_ICC_Profile& stream = *space.ICCBasedParams.Profile.operator->();
        bool usable = false;
        if (!source->GetHandle()) {
            Warn(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE)));
        } else {
            std::uint8_t count = 0;
            bool known = true;
            try {
                count = std::get<0>(source->GetInfo());
            } catch (const Bastra::Errors&) {
                known = false;
            }
            if (!known)
                Warn(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE)));
            else if (count != stream.N)
                Warn(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, count, stream.N)));
            else
                usable = true;
        }
        if (!usable) {
            // The samples hold N components a pixel: an alternate of another
            // count would be read past the rows the caller has.
            ADP::ColorSpacePtr fallback = stream.Alternate;
            if (!fallback.IsEmpty()) {
                bool fits = false;
                try {
                    fits = GetCompNum(fallback) == stream.N;
                } catch (const Bastra::Errors&) {
                }
                if (!fits)
                    fallback = ADP::ColorSpacePtr();
            }
            if (fallback.IsEmpty()) {
                Family family;
                switch (stream.N) {
                case 1:
                    family = Family::DeviceGray;
                    break;
                case 3:
                    family = Family::DeviceRGB;
                    break;
                case 4:
                    family = Family::DeviceCMYK;
                    break;
                default:
                    FOLVEX_THROW(ERR_WRONG_PARAM, stream.N);
                }
                fallback = ADP::ColorSpacePtr(new ADP::ColorSpace(family));
            }
            const ImageConversion& r = request;
            ConvertImage(r.width, r.height, r.x0, r.cx, r.y0, r.cy, fallback, r.sourceAlpha, r.decode, r.bpc, r.stride,
                         r.source, r.target, r.outputAlpha, r.bpcOut, r.outputStride, r.output, r.outputSize,
                         r.undercolorRemoval, r.blackGeneration, *r.cache);
            return;
        }
    }

    // One and the same profile: the samples are only rescaled. With unequal
    // alpha flags the layouts differ, so the transform lays them out.
    if (source == target && request.sourceAlpha == request.outputAlpha) {
        CopySamples(request);
        return;
    }

    const std::vector<double> range = RangeVector(space, request.sourceAlpha);
    // A Lab image without a Decode array is decoded over its own range.
    const std::vector<double>& decode =
        space.Family == Family::Lab && request.decode.empty() ? range : request.decode;

    // The table holds 8-bit colours without alpha: 16-bit output of a pixel
    // of at most 256 values is refused, as packing the table at 16 bits
    // would be. Alpha layouts, which the table does not carry, go through
    // the transform.
    const bool fewColours = static_cast<unsigned>(request.nSrc) * request.bpc <= 8;
    if (fewColours && !request.sourceAlpha && !request.outputAlpha) {
        if (request.bpcOut != 8)
            FOLVEX_THROW(ERR_WRONG_PARAM, request.bpcOut);
        ConvertThroughTable(request, *source, *target, decode, range);
        return;
    }
    // The transform of doubles costs far more per pixel than the image's
    // samples are precise: 8-bit images into 8-bit output take a transform
    // worked out once for the document, within a step of 8 bits of it.
    if (const TransformCache::TransformPtr precomputed =
            Precomputed(*this, *m_Transforms, request, space, source, target, decode, range)) {
        ConvertThroughPrecomputed(request, *precomputed);
        return;
    }
    ConvertThroughTransform(request, *source, *target, decode, range);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
