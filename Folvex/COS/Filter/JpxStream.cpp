#include "JpxStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <openjpeg.h>

#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/ErrorCodes.h"
#include "PackedSamples.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Filter {

struct JpxRun
{
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    // Coding: the size of the tiles.
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;

    JpxRun() = default;
    ~JpxRun()
    {
        if (codec != nullptr)
            opj_destroy_codec(codec);
        if (stream != nullptr)
            opj_stream_destroy(stream);
        if (image != nullptr)
            opj_image_destroy(image);
    }
    JpxRun(const JpxRun&) = delete;
    JpxRun& operator=(const JpxRun&) = delete;
};

namespace {

// Large images are coded in tiles of this size, so that the library holds
// one tile's samples at a time rather than the whole image.
const std::uint32_t c_TileSize = 1024;
// The library's default number of resolution levels; tiles smaller than
// 2^(levels - 1) in either direction get fewer.
const int c_ResolutionLevels = 6;
// The chunk in which the library reads and writes its stream.
const std::size_t c_StreamChunk = 1 << 20;
// What the library reserves, roughly, when it reads a code-stream's main
// header: per tile, and per tile and component.
const std::uint64_t c_StateBytesPerTile = 10 << 10;
const std::uint64_t c_StateBytesPerTileComponent = 1 << 10;
// What that state may take: a quarter of the decoded-size limit, but never
// less than this.
const std::uint64_t c_MinimumStateBudget = 64 << 20;

// The distortion the lossy coding aims at, as a peak signal-to-noise ratio
// in decibels: 24.24 at quality 1 to 47.76 at quality 99.
float TargetPSNR(std::uint64_t quality)
{
    return 24.0f + 0.24f * float(quality);
}

// The precision samples of a depth are coded at. Readers widen JPEG 2000
// samples to 8 bits by shifting, which would show a 4-bit white as 240 and
// a 1-bit one as 128: samples of fewer bits are coded at 8, scaled to the
// full range, which keeps every value.
unsigned CodedDepth(unsigned bits)
{
    return bits < 8 ? 8 : bits;
}

// The depth PDF packs a decoded precision in.
unsigned DeliveredDepth(unsigned precision)
{
    switch (precision) {
    case 1: case 2: case 4: case 8: case 16:
        return precision;
    default:
        return precision < 8 ? 8 : 16;
    }
}

// The colour components an ICC profile describes, from its data colour
// space; 0 when the profile says nothing we know.
std::uint64_t ProfileComponents(const opj_image_t& image)
{
    if (image.icc_profile_buf == nullptr || image.icc_profile_len < 20)
        return 0;
    const char* space = reinterpret_cast<const char*>(image.icc_profile_buf) + 16;
    if (std::memcmp(space, "GRAY", 4) == 0)
        return 1;
    if (std::memcmp(space, "RGB ", 4) == 0 || std::memcmp(space, "Lab ", 4) == 0 ||
        std::memcmp(space, "YCbr", 4) == 0)
        return 3;
    if (std::memcmp(space, "CMYK", 4) == 0)
        return 4;
    return 0;
}

// The colour components a colour space has; 0 when unknown.
std::uint64_t ColorComponents(std::uint64_t colorSpace, const opj_image_t& image)
{
    switch (colorSpace) {
    case JpxStream::c_Gray:
        return 1;
    case JpxStream::c_SRGB:
    case JpxStream::c_SYCC:
    case JpxStream::c_CIELab:
        return 3;
    case JpxStream::c_CMYK:
        return 4;
    case JpxStream::c_ICC:
        return ProfileComponents(image);
    default:
        return 0;
    }
}

// Turns decoded samples of one component into unsigned samples at the
// delivered depth.
class SampleConversion
{
public:
    SampleConversion(const opj_image_comp_t& component, unsigned depth)
        : m_Offset(component.sgnd ? std::int64_t(1) << (component.prec - 1) : 0),
          m_InputMaximum((std::uint64_t(1) << component.prec) - 1),
          m_OutputMaximum((std::uint64_t(1) << depth) - 1), m_Identity(component.prec == depth)
    {
    }

    std::uint32_t operator()(std::int32_t sample) const
    {
        const std::int64_t shifted = std::int64_t(sample) + m_Offset;
        const std::uint64_t value =
            shifted < 0 ? 0 : std::min<std::uint64_t>(std::uint64_t(shifted), m_InputMaximum);
        if (m_Identity)
            return std::uint32_t(value);
        return std::uint32_t((value * m_OutputMaximum + m_InputMaximum / 2) / m_InputMaximum);
    }

private:
    std::int64_t m_Offset;
    std::uint64_t m_InputMaximum;
    std::uint64_t m_OutputMaximum;
    bool m_Identity;
};

} // namespace

JpxStream::JpxStream(const std::uint8_t* input, std::size_t inputLength, Buffer& output)
    : m_In(input), m_InLength(inputLength), m_Out(output)
{
}

JpxStream::~JpxStream() = default;

JpxRun& JpxStream::OpenRun(const std::unique_ptr<JpxRun>& run) const
{
    if (!run)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return *run;
}

void JpxStream::ThrowLibraryFailure()
{
    const std::int64_t code = m_CallbackResult != 0 ? m_CallbackResult : c_LibraryFailure;
    m_CallbackResult = 0;
    FOLVEX_THROW(ERR_UNKNOWN, code);
}

std::uint64_t JpxStream::ComponentsOf(const std::string& colorSpace)
{
    if (IsCSNameGray(colorSpace, true))
        return 1;
    if (IsCSNameRGB(colorSpace, true))
        return 3;
    if (IsCSNameCMYK(colorSpace, true))
        return 4;
    return 0;
}

// Coding.

void JpxStream::SetSamplesPerPixel(const std::string& colorSpace)
{
    const std::uint64_t components = ComponentsOf(colorSpace);
    if (components == 0)
        FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE, colorSpace);
    m_SamplesPerPixel = components;
}

void JpxStream::CompressStart()
{
    if (m_CompressHandle)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if (m_SamplesPerPixel != 1 && m_SamplesPerPixel != 3 && m_SamplesPerPixel != 4)
        FOLVEX_THROW(ERR_UNKNOWN, m_SamplesPerPixel);
    std::unique_ptr<JpxRun> run(new JpxRun);
    // JP2, which PDF accepts wherever it accepts JPX.
    run->codec = opj_create_compress(OPJ_CODEC_JP2);
    if (run->codec == nullptr)
        ThrowLibraryFailure();
    m_CompressHandle = std::move(run);
}

void JpxStream::SetWidth(std::uint64_t width)
{
    OpenRun(m_CompressHandle);
    if (width == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, width);
    m_Width = width;
}

void JpxStream::SetHeight(std::uint64_t height)
{
    OpenRun(m_CompressHandle);
    if (height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, height);
    m_Height = height;
}

void JpxStream::SetBitsPerSample(std::uint64_t bits)
{
    OpenRun(m_CompressHandle);
    if (bits < 1 || bits > 38)
        FOLVEX_THROW(ERR_WRONG_PARAM, bits);
    m_BitsPerSample = bits;
}

void JpxStream::SetColorSpace()
{
    OpenRun(m_CompressHandle);
    switch (m_SamplesPerPixel) {
    case 1: m_ColorSpace = c_Gray; break;
    case 3: m_ColorSpace = c_SRGB; break;
    case 4: m_ColorSpace = c_CMYK; break;
    default: FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
    }
}

void JpxStream::SetQuality(std::int64_t quality)
{
    OpenRun(m_CompressHandle);
    if (quality < 1 || quality > 100)
        FOLVEX_THROW(ERR_WRONG_PARAM, quality);
    m_Quality = std::uint64_t(quality);
}

void JpxStream::SetProperties()
{
    JpxRun& run = OpenRun(m_CompressHandle);
    // Samples are handed over in 32-bit integers at most; the library codes
    // no deeper ones. The width and height fit the code-stream's fields.
    if (m_BitsPerSample > 31 || m_Width > std::numeric_limits<std::uint32_t>::max() ||
        m_Height > std::numeric_limits<std::uint32_t>::max())
        ThrowLibraryFailure();

    run.stream = opj_stream_create(c_StreamChunk, OPJ_FALSE);
    if (run.stream == nullptr)
        ThrowLibraryFailure();
    opj_stream_set_user_data(run.stream, this, nullptr);
    opj_stream_set_write_function(run.stream, LibraryWrite);
    opj_stream_set_skip_function(run.stream, LibraryOutputSkip);
    opj_stream_set_seek_function(run.stream, LibraryOutputSeek);

    run.tileWidth = std::uint32_t(std::min<std::uint64_t>(m_Width, c_TileSize));
    run.tileHeight = std::uint32_t(std::min<std::uint64_t>(m_Height, c_TileSize));
    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.tile_size_on = OPJ_TRUE;
    p.cp_tdx = int(run.tileWidth);
    p.cp_tdy = int(run.tileHeight);
    p.numresolution = 1;
    while (p.numresolution < c_ResolutionLevels &&
           (1u << p.numresolution) <= std::min(run.tileWidth, run.tileHeight))
        ++p.numresolution;
    p.tcp_numlayers = 1;
    // Every quality codes with the irreversible 9/7 wavelet. Quality 100
    // keeps every coding pass, the least loss that wavelet gives; below it
    // the coding aims at a distortion that falls with the quality.
    p.irreversible = 1;
    if (m_Quality == 100) {
        p.cp_disto_alloc = 1;
        p.tcp_rates[0] = 0; // every coding pass
    } else {
        p.cp_fixed_quality = 1;
        p.tcp_distoratio[0] = TargetPSNR(m_Quality);
    }
    // The colour transform decorrelates RGB; CMYK and grey go without.
    p.tcp_mct = char(m_SamplesPerPixel == 3 ? 1 : 0);

    std::vector<opj_image_cmptparm_t> components(m_SamplesPerPixel);
    for (opj_image_cmptparm_t& component : components) {
        std::memset(&component, 0, sizeof component);
        component.dx = 1;
        component.dy = 1;
        component.w = OPJ_UINT32(m_Width);
        component.h = OPJ_UINT32(m_Height);
        component.prec = OPJ_UINT32(CodedDepth(unsigned(m_BitsPerSample)));
        component.sgnd = 0;
    }
    const OPJ_COLOR_SPACE space = m_ColorSpace == c_Gray ? OPJ_CLRSPC_GRAY
                                  : m_ColorSpace == c_SRGB ? OPJ_CLRSPC_SRGB
                                                           : OPJ_CLRSPC_CMYK;
    run.image = opj_image_tile_create(OPJ_UINT32(m_SamplesPerPixel), components.data(), space);
    if (run.image == nullptr)
        ThrowLibraryFailure();
    run.image->x0 = 0;
    run.image->y0 = 0;
    run.image->x1 = OPJ_UINT32(m_Width);
    run.image->y1 = OPJ_UINT32(m_Height);
    if (!opj_setup_encoder(run.codec, &p, run.image))
        ThrowLibraryFailure();
}

void JpxStream::CompressImage()
{
    JpxRun& run = OpenRun(m_CompressHandle);
    if (run.stream == nullptr || run.image == nullptr)
        ThrowLibraryFailure();
    m_Position = 0;
    m_OutLength = 0;
    m_CallbackResult = 0;
    if (!opj_start_compress(run.codec, run.image, run.stream))
        ThrowLibraryFailure();

    const std::size_t sampleSize = m_BitsPerSample <= 8 ? 1 : m_BitsPerSample <= 16 ? 2 : 4;
    std::vector<std::uint8_t> tile(std::size_t(run.tileWidth) * run.tileHeight * m_SamplesPerPixel *
                                   sampleSize);
    const std::uint64_t tilesAcross = (m_Width + run.tileWidth - 1) / run.tileWidth;
    const std::uint64_t tilesDown = (m_Height + run.tileHeight - 1) / run.tileHeight;
    for (std::uint64_t ty = 0; ty < tilesDown; ++ty) {
        for (std::uint64_t tx = 0; tx < tilesAcross; ++tx) {
            const std::uint64_t x0 = tx * run.tileWidth, y0 = ty * run.tileHeight;
            const std::uint64_t width = std::min<std::uint64_t>(run.tileWidth, m_Width - x0);
            const std::uint64_t height = std::min<std::uint64_t>(run.tileHeight, m_Height - y0);
            std::uint8_t* target = tile.data();
            for (std::uint64_t c = 0; c < m_SamplesPerPixel; ++c) {
                for (std::uint64_t y = 0; y < height; ++y) {
                    const std::int64_t result = Input(target, std::int64_t(c), y0 + y, x0, width, this);
                    if (result != 0) {
                        m_CallbackResult = result;
                        ThrowLibraryFailure();
                    }
                    target += width * sampleSize;
                }
            }
            if (!opj_write_tile(run.codec, OPJ_UINT32(ty * tilesAcross + tx), tile.data(),
                                OPJ_UINT32(target - tile.data()), run.stream))
                ThrowLibraryFailure();
        }
    }
    if (!opj_end_compress(run.codec, run.stream))
        ThrowLibraryFailure();
    // The library marks no colour space for CMYK in the colour box;
    // readers that look at it need the enumerated one.
    if (m_ColorSpace == c_CMYK)
        SetEnumeratedColourSpace(m_Out.Data(), std::size_t(m_OutLength), c_EnumeratedCMYK);
}

void JpxStream::CompressEnd()
{
    OpenRun(m_CompressHandle);
    m_CompressHandle.reset();
}

// Decoding.

void JpxStream::DecompressStart()
{
    if (m_DecompressHandle)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    m_Layout = ScanJpeg2000(m_In, m_InLength);
    CodestreamSize size;
    if (m_Layout.format == Jpeg2000Format::Unknown || m_Layout.codestreamLength == 0 ||
        !ReadCodestreamSize(m_In + m_Layout.codestreamOffset, m_Layout.codestreamLength, size))
        ThrowLibraryFailure();
    // The library reserves its state for every tile and component as it
    // reads the main header: a small hostile header could ask for
    // gigabytes.
    const std::uint64_t state =
        SaturatedProduct(size.tiles, c_StateBytesPerTile + c_StateBytesPerTileComponent * size.components);
    if (state > std::max(GetDecodedSizeLimit() / 4, c_MinimumStateBudget))
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, size.tiles, size.components);

    std::unique_ptr<JpxRun> run(new JpxRun);
    run->codec = opj_create_decompress(m_Layout.format == Jpeg2000Format::File ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (run->codec == nullptr)
        ThrowLibraryFailure();
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(run->codec, &parameters))
        ThrowLibraryFailure();
    run->stream = opj_stream_create(std::min(c_StreamChunk, std::max<std::size_t>(m_InLength, 1)), OPJ_TRUE);
    if (run->stream == nullptr)
        ThrowLibraryFailure();
    opj_stream_set_user_data(run->stream, this, nullptr);
    opj_stream_set_user_data_length(run->stream, m_InLength);
    opj_stream_set_read_function(run->stream, LibraryRead);
    opj_stream_set_skip_function(run->stream, LibraryInputSkip);
    opj_stream_set_seek_function(run->stream, LibraryInputSeek);
    m_Position = 0;
    m_CallbackResult = 0;
    // The run counts as open from here, so that the destructor ends it
    // whatever happens next.
    JpxRun& open = *run;
    m_DecompressHandle = std::move(run);
    if (!opj_read_header(open.stream, open.codec, &open.image) || open.image == nullptr ||
        open.image->numcomps == 0)
        ThrowLibraryFailure();
}

void JpxStream::SetDecompProperties()
{
    JpxRun& run = OpenRun(m_DecompressHandle);
    if (!opj_set_decoded_resolution_factor(run.codec, 0))
        ThrowLibraryFailure();
}

void JpxStream::SetColorSpaceGiven(bool given)
{
    m_ColorSpaceGiven = given;
}

void JpxStream::GetProperties()
{
    JpxRun& run = OpenRun(m_DecompressHandle);
    // The library expands a palette itself; images coded through one are
    // not decoded.
    if (m_Layout.palette)
        FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
    const opj_image_t& image = *run.image;
    // Every component until the decoded colour space tells which are
    // colours.
    m_SamplesPerPixel = image.numcomps;
    m_Width = image.comps[0].w;
    m_Height = image.comps[0].h;
    unsigned precision = 0;
    for (std::uint32_t c = 0; c < image.numcomps; ++c)
        precision = std::max<unsigned>(precision, image.comps[c].prec);
    m_BitsPerSample = DeliveredDepth(precision);
}

std::uint64_t JpxStream::DecodedColorSpace(const opj_image_t& image) const
{
    // A bare code-stream names no colour space: its component count
    // tells.
    if (m_Layout.format == Jpeg2000Format::Codestream) {
        switch (image.numcomps) {
        case 1: return c_Gray;
        case 3: return c_SRGB;
        case 4: return c_CMYK;
        default: return 0;
        }
    }
    switch (image.color_space) {
    case OPJ_CLRSPC_GRAY: return c_Gray;
    case OPJ_CLRSPC_SRGB: return c_SRGB;
    case OPJ_CLRSPC_SYCC:
    case OPJ_CLRSPC_EYCC: return c_SYCC;
    case OPJ_CLRSPC_CMYK: return c_CMYK;
    default: break;
    }
    if (image.icc_profile_buf != nullptr && image.icc_profile_len > 0)
        return c_ICC;
    // The library reports CIELab as no colour space.
    if (m_Layout.colourMethod == 1 && m_Layout.enumeratedColourSpace == c_EnumeratedCIELab)
        return c_CIELab;
    return 0;
}

void JpxStream::DecompressImage()
{
    JpxRun& run = OpenRun(m_DecompressHandle);
    opj_image_t& image = *run.image;
    if (m_Width == 0 || m_Height == 0 || m_SamplesPerPixel == 0)
        ThrowLibraryFailure();

    // The image's own size bounds what is decoded, every component of the
    // code-stream included; nothing is decoded beyond the limits.
    const std::uint64_t limit = GetDecodedSizeLimit();
    const std::uint64_t size =
        SaturatedProduct(PackedRowBytes(m_Width, m_SamplesPerPixel, unsigned(m_BitsPerSample)), m_Height);
    std::uint64_t samples = 0;
    for (std::uint32_t c = 0; c < image.numcomps; ++c)
        samples = std::min(samples + SaturatedProduct(image.comps[c].w, image.comps[c].h),
                           std::numeric_limits<std::uint64_t>::max() / 2);
    if (size > limit || samples > limit)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, size, samples);
    m_Out.ReserveOutput(std::size_t(size), std::size_t(limit));

    m_CallbackResult = 0;
    if (!opj_decode(run.codec, run.stream, &image))
        ThrowLibraryFailure();

    // The colour channels, in the order the channel definitions give them:
    // opacity channels are left out, and so are channels the data's colour
    // space has no use for when its name is to describe them.
    m_ColorSpace = DecodedColorSpace(image);
    const std::uint64_t colors = ColorComponents(m_ColorSpace, image);
    const bool everyColour = m_ColorSpaceGiven || colors == 0;
    std::vector<std::uint32_t> chosen;
    for (std::uint32_t c = 0; c < image.numcomps && (everyColour || chosen.size() < colors); ++c)
        if (image.comps[c].alpha == 0)
            chosen.push_back(c);
    if (chosen.empty())
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
    if (chosen.size() < colors)
        m_ColorSpace = 0;
    m_SamplesPerPixel = chosen.size();
    std::vector<SampleConversion> conversions;
    for (std::uint32_t c : chosen) {
        const opj_image_comp_t& component = image.comps[c];
        if (component.data == nullptr || component.w == 0 || component.h == 0 || component.prec == 0 ||
            component.prec > 38)
            ThrowLibraryFailure();
        conversions.emplace_back(component, unsigned(m_BitsPerSample));
    }

    const std::uint64_t rowBytes = PackedRowBytes(m_Width, m_SamplesPerPixel, unsigned(m_BitsPerSample));
    if (m_BitsPerSample < 8)
        std::memset(m_Out.Data(), 0, std::size_t(rowBytes * m_Height));
    m_OutLength = 0;
    // Components the code-stream subsamples are placed on the grid of
    // component 0, each pixel taking its nearest sample.
    std::vector<std::uint32_t> values(static_cast<std::size_t>(m_Width));
    for (std::uint64_t y = 0; y < m_Height; ++y) {
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            const opj_image_comp_t& component = image.comps[chosen[k]];
            const std::uint64_t sourceRow = component.h == m_Height ? y : y * component.h / m_Height;
            const OPJ_INT32* source = component.data + sourceRow * component.w;
            const SampleConversion& convert = conversions[k];
            if (component.w == m_Width) {
                for (std::uint64_t x = 0; x < m_Width; ++x)
                    values[x] = convert(source[x]);
            } else {
                for (std::uint64_t x = 0; x < m_Width; ++x)
                    values[x] = convert(source[x * component.w / m_Width]);
            }
            const std::int64_t result = Output(values.data(), std::int64_t(k), y, 0, m_Width, this);
            if (result != 0) {
                m_CallbackResult = result;
                ThrowLibraryFailure();
            }
        }
    }
}

void JpxStream::DecompressEnd()
{
    OpenRun(m_DecompressHandle);
    m_DecompressHandle.reset();
}

std::string JpxStream::GetColorSpace() const
{
    switch (m_ColorSpace) {
    case c_Gray: return "DeviceGray";
    case c_SRGB: return "DeviceRGB";
    case c_ICC: return "ICCBased";
    case c_CMYK: return "DeviceCMYK";
    case c_CIELab: return "Lab";
    default: FOLVEX_THROW(ERR_IMG_UNRECOGNIZED_FORMAT, m_ColorSpace);
    }
}

// The callbacks.

std::int64_t JpxStream::Read(void* bytes, std::uint64_t position, std::uint64_t length, void* context)
{
    if (bytes == nullptr || context == nullptr)
        return c_MissingBytes;
    const JpxStream& stream = *static_cast<const JpxStream*>(context);
    if (position >= stream.m_InLength)
        return 0;
    const std::uint64_t count = std::min<std::uint64_t>(length, stream.m_InLength - position);
    std::memcpy(bytes, stream.m_In + position, std::size_t(count));
    return std::int64_t(count);
}

std::int64_t JpxStream::Write(const void* bytes, std::uint64_t position, std::uint64_t length, void* context)
{
    if (bytes == nullptr || context == nullptr)
        return c_MissingOutput;
    JpxStream& stream = *static_cast<JpxStream*>(context);
    std::uint64_t end = 0;
    if (__builtin_add_overflow(position, length, &end) || end > std::numeric_limits<std::size_t>::max())
        return c_TransferFailed;
    try {
        stream.m_Out.Reserve(std::size_t(end));
    } catch (...) {
        return c_TransferFailed;
    }
    std::memcpy(stream.m_Out.Data() + position, bytes, std::size_t(length));
    stream.m_OutLength = std::max(stream.m_OutLength, end);
    return 0;
}

std::int64_t JpxStream::Input(void* samples, std::int64_t component, std::uint64_t row, std::uint64_t column,
                              std::uint64_t count, void* context)
{
    if (samples == nullptr || context == nullptr)
        return c_MissingSamples;
    const JpxStream& stream = *static_cast<const JpxStream*>(context);
    const std::uint64_t components = stream.m_SamplesPerPixel;
    const unsigned bits = unsigned(stream.m_BitsPerSample);
    if (component < 0 || std::uint64_t(component) >= components || bits > 32 || row >= stream.m_Height ||
        column > stream.m_Width || count > stream.m_Width - column)
        return c_TransferFailed;
    const std::uint64_t rowBytes = PackedRowBytes(stream.m_Width, components, bits);
    if (SaturatedProduct(row + 1, rowBytes) > stream.m_InLength)
        return c_TransferFailed;
    const std::uint8_t* source = stream.m_In + row * rowBytes;
    const std::uint64_t first = column * components + std::uint64_t(component);
    if (bits < 8) {
        std::uint8_t* target = static_cast<std::uint8_t*>(samples);
        const std::uint32_t maximum = (1u << bits) - 1;
        for (std::uint64_t i = 0; i < count; ++i)
            target[i] = std::uint8_t(
                (GetPackedSample(source, first + i * components, bits) * 255 + maximum / 2) / maximum);
    } else if (bits == 8) {
        std::uint8_t* target = static_cast<std::uint8_t*>(samples);
        if (components == 1)
            std::memcpy(target, source + first, std::size_t(count));
        else
            for (std::uint64_t i = 0; i < count; ++i)
                target[i] = source[first + i * components];
    } else if (bits <= 16) {
        std::uint16_t* target = static_cast<std::uint16_t*>(samples);
        for (std::uint64_t i = 0; i < count; ++i)
            target[i] = std::uint16_t(GetPackedSample(source, first + i * components, bits));
    } else {
        std::uint32_t* target = static_cast<std::uint32_t*>(samples);
        for (std::uint64_t i = 0; i < count; ++i)
            target[i] = GetPackedSample(source, first + i * components, bits);
    }
    return 0;
}

std::int64_t JpxStream::Output(const std::uint32_t* samples, std::int64_t component, std::uint64_t row,
                               std::uint64_t column, std::uint64_t count, void* context)
{
    if (samples == nullptr || context == nullptr)
        return c_MissingOutput;
    JpxStream& stream = *static_cast<JpxStream*>(context);
    const std::uint64_t components = stream.m_SamplesPerPixel;
    const unsigned bits = unsigned(stream.m_BitsPerSample);
    if (component < 0 || std::uint64_t(component) >= components || row >= stream.m_Height ||
        column > stream.m_Width || count > stream.m_Width - column)
        return c_TransferFailed;
    const std::uint64_t rowBytes = PackedRowBytes(stream.m_Width, components, bits);
    const std::uint64_t end = SaturatedProduct(row + 1, rowBytes);
    if (end > stream.m_Out.Size())
        return c_TransferFailed;
    std::uint8_t* target = stream.m_Out.Data() + row * rowBytes;
    const std::uint64_t first = column * components + std::uint64_t(component);
    if (bits == 8) {
        // The codec hands out 32-bit samples, so even a run of 8-bit grey is
        // narrowed sample by sample: there are no bytes to store in one write.
        for (std::uint64_t i = 0; i < count; ++i)
            target[first + i * components] = std::uint8_t(samples[i]);
    } else {
        for (std::uint64_t i = 0; i < count; ++i)
            SetPackedSample(target, first + i * components, bits, samples[i]);
    }
    stream.m_OutLength = std::max(stream.m_OutLength, end);
    return 0;
}

// The library's stream functions.

std::size_t JpxStream::LibraryRead(void* buffer, std::size_t length, void* context)
{
    JpxStream& stream = *static_cast<JpxStream*>(context);
    const std::int64_t result = Read(buffer, stream.m_Position, length, context);
    if (result < 0)
        stream.m_CallbackResult = result;
    if (result <= 0)
        return std::size_t(-1); // the end of the stream
    stream.m_Position += std::uint64_t(result);
    return std::size_t(result);
}

std::int64_t JpxStream::LibraryInputSkip(std::int64_t length, void* context)
{
    JpxStream& stream = *static_cast<JpxStream*>(context);
    const std::int64_t target = std::int64_t(stream.m_Position) + length;
    if (target < 0 || std::uint64_t(target) > stream.m_InLength)
        return -1;
    stream.m_Position = std::uint64_t(target);
    return length;
}

int JpxStream::LibraryInputSeek(std::int64_t position, void* context)
{
    JpxStream& stream = *static_cast<JpxStream*>(context);
    if (position < 0 || std::uint64_t(position) > stream.m_InLength)
        return OPJ_FALSE;
    stream.m_Position = std::uint64_t(position);
    return OPJ_TRUE;
}

std::size_t JpxStream::LibraryWrite(void* buffer, std::size_t length, void* context)
{
    JpxStream& stream = *static_cast<JpxStream*>(context);
    const std::int64_t result = Write(buffer, stream.m_Position, length, context);
    if (result != 0) {
        stream.m_CallbackResult = result;
        return std::size_t(-1);
    }
    stream.m_Position += length;
    return length;
}

std::int64_t JpxStream::LibraryOutputSkip(std::int64_t length, void* context)
{
    JpxStream& stream = *static_cast<JpxStream*>(context);
    const std::int64_t target = std::int64_t(stream.m_Position) + length;
    if (target < 0)
        return -1;
    stream.m_Position = std::uint64_t(target);
    return length;
}

int JpxStream::LibraryOutputSeek(std::int64_t position, void* context)
{
    JpxStream& stream = *static_cast<JpxStream*>(context);
    if (position < 0)
        return OPJ_FALSE;
    stream.m_Position = std::uint64_t(position);
    return OPJ_TRUE;
}

} // namespace Filter
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
