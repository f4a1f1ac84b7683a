#include "Filter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "FilterCommon.h"
#include "PackedSamples.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

namespace {

const int c_PredictorNone = 1;
const int c_PredictorTIFF = 2;
const int c_PredictorPNGFirst = 10;
const int c_PredictorPNGOptimum = 15;

struct PredictorParameters
{
    int predictor;
    int colors;
    int bitsPerComponent;
    std::int64_t columns;
    // The bytes of one row of samples, without a PNG tag byte.
    std::uint64_t bytesPerRow;
    // The bytes of one pixel, rounded up, at least 1.
    std::size_t bytesPerPixel;
};

// Reads and checks the parameters before anything is allocated; false when
// the data stays as it is.
bool ReadParameters(const ConstObjectPtr& parameters, const DocPtr& document,
                    PredictorParameters& result)
{
    if (!parameters)
        return false;
    result.predictor = GetInt32Parameter(parameters, "Predictor", c_PredictorNone, document);
    if (result.predictor == c_PredictorNone)
        return false;
    if (result.predictor != c_PredictorTIFF &&
        (result.predictor < c_PredictorPNGFirst || result.predictor > c_PredictorPNGOptimum))
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);

    result.colors = GetInt32Parameter(parameters, "Colors", 1, document);
    if (result.colors < 1)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    result.bitsPerComponent = GetInt32Parameter(parameters, "BitsPerComponent", 8, document);
    // The depth is a byte: a value that does not fit is a wrong number, not
    // one taken modulo 256 (264 would read as 8).
    if (result.bitsPerComponent < 0 || result.bitsPerComponent > 255)
        FOLVEX_THROW(ERR_WRONG_FORMAT, result.bitsPerComponent);
    switch (result.bitsPerComponent) {
    case 1: case 2: case 4: case 8: case 16:
        break;
    default:
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    }
    result.columns = GetInt32Parameter(parameters, "Columns", 1, document);
    if (result.columns == 0)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    if (result.columns < 0) {
        // A TIFF row of no more than one pixel leaves the data as it is. PNG
        // rows of a negative width would never end: they are refused.
        if (result.predictor == c_PredictorTIFF)
            return false;
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    }

    // A pixel has at most 2^31 × 16 bits; a row beyond 64 bits saturates,
    // which no data reaches (the TIFF rows leave shorter data unchanged,
    // the PNG rows are refused beyond the decoded-size limit).
    const std::uint64_t bitsPerPixel = std::uint64_t(result.colors) * std::uint64_t(result.bitsPerComponent);
    const std::uint64_t columns = std::uint64_t(result.columns);
    const std::uint64_t bitsPerRow =
        columns > (UINT64_MAX - 7) / bitsPerPixel ? UINT64_MAX - 7 : columns * bitsPerPixel;
    result.bytesPerRow = (bitsPerRow + 7) / 8;
    result.bytesPerPixel = static_cast<std::size_t>((bitsPerPixel + 7) / 8);
    return true;
}

// Undoes horizontal differencing: each sample gets the sample of the same
// colour one pixel to its left added, modulo 2^bits, at the depth the
// samples are packed with (16-bit samples big-endian).
void DecodeTIFFRow(std::uint8_t* row, const PredictorParameters& p)
{
    const std::uint64_t samples = std::uint64_t(p.columns) * p.colors;
    const std::size_t colors = std::size_t(p.colors);
    switch (p.bitsPerComponent) {
    case 8:
        for (std::uint64_t k = colors; k < samples; ++k)
            row[k] = static_cast<std::uint8_t>(row[k] + row[k - colors]);
        break;
    case 16:
        for (std::uint64_t k = colors; k < samples; ++k) {
            const unsigned left = (unsigned(row[2 * (k - colors)]) << 8) | row[2 * (k - colors) + 1];
            const unsigned value = ((unsigned(row[2 * k]) << 8) | row[2 * k + 1]) + left;
            row[2 * k] = static_cast<std::uint8_t>(value >> 8);
            row[2 * k + 1] = static_cast<std::uint8_t>(value);
        }
        break;
    default:
        for (std::uint64_t k = colors; k < samples; ++k)
            SetPackedSample(row, k, p.bitsPerComponent,
                            GetPackedSample(row, k, p.bitsPerComponent) +
                                GetPackedSample(row, k - colors, p.bitsPerComponent));
        break;
    }
}

void DecodeTIFF(std::string& data, const PredictorParameters& p)
{
    // Columns of 1 leave nothing to undo; so does data shorter than a row.
    if (p.columns <= 1 || data.size() < p.bytesPerRow)
        return;
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(&data[0]);
    const std::size_t rowLength = static_cast<std::size_t>(p.bytesPerRow);
    // Bytes after the last whole row stay as they are.
    for (std::size_t start = 0; data.size() - start >= rowLength; start += rowLength)
        DecodeTIFFRow(bytes + start, p);
}

std::uint8_t Paeth(int a, int b, int c)
{
    const int estimate = a + b - c;
    const int da = std::abs(estimate - a);
    const int db = std::abs(estimate - b);
    const int dc = std::abs(estimate - c);
    if (da <= db && da <= dc)
        return static_cast<std::uint8_t>(a);
    if (db <= dc)
        return static_cast<std::uint8_t>(b);
    return static_cast<std::uint8_t>(c);
}

// Decodes one row of length bytes of PNG type kind over the row above.
void DecodePNGRow(std::uint8_t* row, const std::uint8_t* above, std::size_t length, int kind,
                  std::size_t bpp)
{
    switch (kind) {
    case 1: // Sub
        for (std::size_t k = bpp; k < length; ++k)
            row[k] = static_cast<std::uint8_t>(row[k] + row[k - bpp]);
        break;
    case 2: // Up
        for (std::size_t k = 0; k < length; ++k)
            row[k] = static_cast<std::uint8_t>(row[k] + above[k]);
        break;
    case 3: // Average
        for (std::size_t k = 0; k < length; ++k) {
            const unsigned left = k >= bpp ? row[k - bpp] : 0;
            row[k] = static_cast<std::uint8_t>(row[k] + ((left + above[k]) >> 1));
        }
        break;
    case 4: // Paeth
        for (std::size_t k = 0; k < length; ++k) {
            const int left = k >= bpp ? row[k - bpp] : 0;
            const int corner = k >= bpp ? above[k - bpp] : 0;
            row[k] = static_cast<std::uint8_t>(row[k] + Paeth(left, above[k], corner));
        }
        break;
    default: // None
        break;
    }
}

void DecodePNG(std::string& data, const PredictorParameters& p)
{
    // A row longer than any output the decoders accept cannot be real.
    if (p.bytesPerRow > GetDecodedSizeLimit())
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    const std::size_t bytesPerRow = static_cast<std::size_t>(p.bytesPerRow);
    const std::size_t n = data.size();
    // The row of zeros above the first row; no row is longer than the data.
    const std::size_t zeroLength = std::min(bytesPerRow, n);
    Buffer buffer(zeroLength);
    if (n == 0)
        return;
    std::memset(buffer.Data(), 0, zeroLength);
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(&data[0]);
    const std::uint8_t* above = buffer.Data();
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < n) {
        const std::size_t rowLength = std::min(n - in, bytesPerRow + 1);
        const int tag = bytes[in];
        const std::size_t length = rowLength - 1;
        std::memmove(bytes + out, bytes + in + 1, length);
        // A tag that names no type stands for the declared type, and under
        // the optimum predictor, which declares none, for None, as other
        // readers take it. Such tags turn up where /Columns is absent or 1
        // while the rows are wider; other readers read those files without
        // complaint.
        int kind = tag;
        if (tag >= 5)
            kind = p.predictor == c_PredictorPNGOptimum ? 0 : p.predictor - c_PredictorPNGFirst;
        DecodePNGRow(bytes + out, above, length, kind, p.bytesPerPixel);
        // The decoded row stays in place ahead of where the next one lands.
        above = bytes + out;
        in += rowLength;
        out += length;
    }
    data.resize(out);
}

} // namespace

void PredictorEncode(std::string& /*data*/, COS::ObjectPtr& /*parameters*/, std::uint32_t /*width*/,
                     std::uint32_t /*height*/, std::uint8_t /*bitsPerComponent*/)
{
    // Data the library encodes is written unpredicted, and its decode
    // parameters declare no predictor.
}

void PredictorDecode(std::string& data, COS::ConstObjectPtr parameters,
                     const COS::Document* document)
{
    PredictorParameters p;
    if (!ReadParameters(parameters, DocPtr(document), p))
        return;
    if (p.predictor == c_PredictorTIFF)
        DecodeTIFF(data, p);
    else
        DecodePNG(data, p);
}

void PNGSubEncode(std::uint8_t* row, std::size_t length, std::size_t bytesPerPixel)
{
    // A pixel width of 0 has no left neighbour to subtract: unchanged.
    if (bytesPerPixel == 0)
        return;
    for (std::size_t k = length; k-- > bytesPerPixel;)
        row[k] = static_cast<std::uint8_t>(row[k] - row[k - bytesPerPixel]);
}

void PNGUpEncode(std::uint8_t* row, const std::uint8_t* previousRow, std::size_t length)
{
    for (std::size_t k = 0; k < length; ++k)
        row[k] = static_cast<std::uint8_t>(row[k] - previousRow[k]);
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
