#include "Folvex/DAL/Images/Image.h"

#include <climits>
#include <cstring>

#include <boost/shared_array.hpp>

#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Core/ColorSpaceHelpers.h"
#include "Folvex/DAL/Images/Deblend.h"
#include "Folvex/DAL/Images/FreeImageExport.h"
#include "Folvex/DAL/Images/ImageWithSamples.h"
#include "Folvex/DAL/Images/MaskBitmap.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::ColorSpace::Type Family;

// How deep the colour spaces of an inline image may nest.
constexpr int MaxInlineSpaceDepth = 8;

bool IsDirectDevice(const ADP::ColorSpacePtr& space)
{
    return !space.IsEmpty() && space.IsDirect() && IsDeviceColorSpace(space);
}

// A direct colour space that an inline image may name: a device space, or
// an Indexed space over a direct device space with its lookup in a string.
bool IsAllowedInlineSpace(const ADP::ColorSpacePtr& space)
{
    if (IsDeviceColorSpace(space))
        return true;
    if (space->Family != Family::Indexed)
        return false;
    const ADP::ColorSpace::Indexed& indexed = space->IndexedParams;
    return IsDirectDevice(indexed.Base) && indexed.Lookup_Stream.IsEmpty();
}

// Whether the direct colour space leans on no other object of its document:
// every colour space it holds is direct and self-contained, and it holds no
// stream, function or attributes.
bool IsSelfContained(const ADP::ColorSpacePtr& space, int depth)
{
    if (space.IsEmpty())
        return true;
    if (!space.IsDirect() || depth > MaxInlineSpaceDepth)
        return false;
    switch (space->Family) {
    case Family::ICCBased:
        return space->ICCBasedParams.Profile.IsEmpty();
    case Family::Indexed:
        return space->IndexedParams.Lookup_Stream.IsEmpty() &&
               IsSelfContained(space->IndexedParams.Base, depth + 1);
    case Family::Pattern:
        return IsSelfContained(space->PatternParams.Base, depth + 1);
    case Family::Separation:
        return space->SeparationParams.TintTransform.IsEmpty() &&
               IsSelfContained(space->SeparationParams.AlternateSpace, depth + 1);
    case Family::DeviceN:
        return space->DeviceNParams.TintTransform.IsEmpty() && space->DeviceNParams.Attributes.IsEmpty() &&
               IsSelfContained(space->DeviceNParams.AlternateSpace, depth + 1);
    case Family::Other:
        return false;
    default:
        return true;
    }
}

// The typed stream's data are samples only once every filter was undone.
const std::string& DecodedData(const ADP::Stream_XObject_Image& stream)
{
    if (stream.keptEntries.Get("Filter"))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return stream.data;
}

std::int32_t RowSize(std::uint64_t stride)
{
    if (stride > std::uint64_t(INT32_MAX))
        FOLVEX_THROW(ERR_WRONG_FORMAT, stride);
    return std::int32_t(stride);
}

// A zeroed block of rows x stride bytes.
Folvex::MemoryObject ZeroBlock(std::uint64_t rows, std::uint64_t stride)
{
    if (stride != 0 && rows > std::uint64_t(SIZE_MAX) / stride)
        throw std::bad_alloc();
    Folvex::MemoryObject block;
    block.Realloc(std::size_t(rows * stride), 0);
    return block;
}

// Samples of rows x stride bytes: the data themselves when they hold every
// row, else a copy padded with zeros (a damaged file often cuts a stream
// short), bounded by Image::MaxPaddedBytes.
const std::uint8_t* WholeRows(const std::string& data, std::uint64_t rows, std::uint64_t stride,
                              Folvex::MemoryObject& padded)
{
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    if (stride == 0 || rows <= data.size() / stride)
        return bytes;
    if (rows > Image::MaxPaddedBytes / stride)
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, data.size(), rows, stride);
    padded = ZeroBlock(rows, stride);
    if (!data.empty())
        std::memcpy(padded.Data(), bytes, data.size());
    return padded.Data();
}

} // namespace

Image::Image(const Core::Ptr core, const ADP::Stream_XObject_ImagePtr image) : m_Core(core), m_XObject(image)
{
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (m_XObject.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Image::Image(const Core::Ptr core, const std::uint32_t width, const std::uint32_t height,
             const ADP::ColorSpacePtr colorSpace, const std::uint8_t bitsPerComponent, const COS::NameString& intent,
             const bool imageMask, const std::vector<double>& decode, const bool interpolate,
             const std::string& samples)
    : m_Inline(true), m_Core(core), m_Width(width), m_Height(height), m_ColorSpace(colorSpace),
      m_BitsPerComponent(bitsPerComponent), m_Intent(intent), m_ImageMask(imageMask), m_Decode(decode),
      m_Interpolate(interpolate), m_Samples(samples)
{
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (m_Width == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (m_Height == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!Helpers::IsSampleDepth(m_BitsPerComponent))
        FOLVEX_THROW(ERR_WRONG_PARAM, m_BitsPerComponent);
    if (!m_ImageMask) {
        if (m_ColorSpace.IsEmpty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
        if (m_ColorSpace.IsDirect() && !IsAllowedInlineSpace(m_ColorSpace))
            FOLVEX_THROW(ERR_WRONG_PARAM);
    }
    if (m_Samples.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Image::Image(const Core::Ptr core, const Image& other)
    : m_Inline(other.m_Inline), m_Core(other.m_Core), m_XObject(other.m_XObject), m_Width(other.m_Width),
      m_Height(other.m_Height), m_ColorSpace(other.m_ColorSpace), m_BitsPerComponent(other.m_BitsPerComponent),
      m_Intent(other.m_Intent), m_ImageMask(other.m_ImageMask), m_Decode(other.m_Decode),
      m_Interpolate(other.m_Interpolate), m_Samples(other.m_Samples)
{
    m_Core = core;
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (m_Core == other.m_Core)
        return;
    if (!m_Inline)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (!m_ColorSpace.IsEmpty() && !IsSelfContained(m_ColorSpace, 0))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

Image::~Image() = default;

void Image::RequireImage() const
{
    if (!m_Inline && m_XObject.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

const ADP::Stream_XObject_Image& Image::XObject() const
{
    return ADP::TreeNodes::Load(m_XObject);
}

bool Image::IsInline() const
{
    return m_Inline;
}

std::uint32_t Image::GetWidth() const
{
    RequireImage();
    return m_Inline ? m_Width : XObject().Width;
}

std::uint32_t Image::GetHeight() const
{
    RequireImage();
    return m_Inline ? m_Height : XObject().Height;
}

bool Image::Interpolate() const
{
    RequireImage();
    return m_Inline ? m_Interpolate : XObject().Interpolate;
}

bool Image::IsMask() const
{
    RequireImage();
    return m_Inline ? m_ImageMask : XObject().ImageMask;
}

namespace {

// Whether a /Filter entry names JPXDecode (a direct name, or a name of a
// direct array).
bool NamesJpx(const COS::ConstObjectPtr& filter)
{
    const auto isJpx = [](const COS::ConstObjectPtr& name) {
        return name && name->kind == COS::Object::Type::Name && COS::IsFilterNameJPX(name->valueText);
    };
    if (!filter)
        return false;
    if (filter->kind != COS::Object::Type::Array)
        return isJpx(filter);
    for (std::size_t i = 0; i < filter->arrayItems.Size(); ++i)
        if (isJpx(filter->arrayItems[i]))
            return true;
    return false;
}

} // namespace

// A JPEG 2000 image takes its depth from its codec, and its colour space too
// where the dictionary names none: while it still carries the codec (a copy
// not yet saved), both come from a decoded copy, as a read file gives them.
const ADP::Stream_XObject_Image& Image::Layout(std::shared_ptr<const ADP::Stream_XObject_Image>& decoded) const
{
    const ADP::Stream_XObject_Image& image = XObject();
    if (image.ColorSpace.IsEmpty())
        return ImageWithSamples(m_XObject, decoded);
    if (!NamesJpx(image.keptEntries.Get("Filter")))
        return image;
    // Data that do not decode (kept as stored when the file was read) leave
    // the dictionary to tell, as for an image of any other damaged data.
    try
    {
        return ImageWithSamples(m_XObject, decoded);
    }
    catch (const Bastra::Errors&)
    {
        decoded.reset();
        return image;
    }
}

std::uint8_t Image::GetBPCADP() const
{
    if (IsMask())
        return 1;
    if (m_Inline)
        return m_BitsPerComponent;
    const ADP::Memory::AutoLockPtr pin(m_XObject);
    std::shared_ptr<const ADP::Stream_XObject_Image> decoded;
    return Layout(decoded).BitsPerComponent;
}

ADP::ColorSpacePtr Image::GetColorSpaceADP() const
{
    if (IsMask())
        return ADP::ColorSpacePtr(new ADP::ColorSpace(Family::DeviceGray));
    if (m_Inline)
        return m_ColorSpace;
    const ADP::Memory::AutoLockPtr pin(m_XObject);
    std::shared_ptr<const ADP::Stream_XObject_Image> decoded;
    return Layout(decoded).ColorSpace;
}

std::vector<double> Image::GetDecode() const
{
    RequireImage();
    return m_Inline ? m_Decode : XObject().Decode;
}

bool Image::HasMask() const
{
    RequireImage();
    if (m_Inline)
        return false;
    const ADP::Stream_XObject_Image& image = XObject();
    return !image.Mask_Image.IsEmpty() || !image.Mask_Array.empty() || !image.SMask.IsEmpty();
}

ColorSpace Image::GetColorSpace() const
{
    if (HasMask())
        return ColorSpace::AdobeRGB;
    return OutputSpace(GetColorSpaceADP());
}

std::uint8_t Image::GetBPC() const
{
    // An XObject without colour space that is no mask fails here as in the
    // other getters that read the colour space.
    return OutputBits(GetColorSpaceADP(), HasMask() ? 8 : GetBPCADP());
}

ColorSpace Image::OutputSpace(const ADP::ColorSpacePtr& space)
{
    ColorSpace match = ColorSpace::SRGB;
    GetBestCSMatch(space, match);
    return match == ColorSpace::CMYK ? ColorSpace::AdobeRGB : match;
}

std::uint8_t Image::OutputBits(const ADP::ColorSpacePtr& space, std::uint8_t bits)
{
    if (space->Family == Family::Indexed)
        return 8;
    return bits > 8 ? bits : 8;
}

Folvex::MemoryObject Image::GetSamples() const
{
    RequireImage();
    // Empty, so locking nothing, for an inline image.
    const ADP::Memory::AutoLockPtr pin(m_XObject);

    const std::uint32_t width = GetWidth();
    const std::uint32_t height = GetHeight();
    // The layout is read once: an image that still carries its codec is
    // decoded for it, and those samples serve below.
    std::shared_ptr<const ADP::Stream_XObject_Image> decoded;
    ADP::ColorSpacePtr space;
    std::uint8_t bits = 0;
    if (m_Inline || IsMask()) {
        space = GetColorSpaceADP();
        bits = GetBPCADP();
    } else {
        const ADP::Stream_XObject_Image& layout = Layout(decoded);
        space = layout.ColorSpace;
        bits = layout.BitsPerComponent;
    }
    const std::uint8_t components = Colors::GetCompNum(space);
    const std::uint64_t sourceStride = Helpers::CalcMinStride(width, components, bits);
    std::vector<double> decode = m_Inline ? m_Decode : XObject().Decode;
    Folvex::MemoryObject padded;
    if (!m_Inline && !decoded)
        ImageWithSamples(m_XObject, decoded);
    const std::uint8_t* samples =
        WholeRows(m_Inline ? m_Samples : DecodedData(decoded ? *decoded : XObject()), height, sourceStride, padded);
    // Samples decoded from a codec that gives another layout than the
    // dictionary reports (a JPEG 2000 image names its own space and depth)
    // would be read wrongly: they are refused.
    if (decoded && (decoded->Width != width || decoded->Height != height ||
                    decoded->BitsPerComponent != bits || decoded->ColorSpace.IsEmpty() ||
                    Colors::GetCompNum(decoded->ColorSpace) != components))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);

    // A soft mask with a matte holds colours pre-blended with it.
    Folvex::MemoryObject deblended;
    if (!m_Inline && !XObject().SMask.IsEmpty()) {
        const ADP::Memory::AutoLockPtr softMaskPin(XObject().SMask);
        std::shared_ptr<const ADP::Stream_XObject_Image> decodedMask;
        const ADP::Stream_XObject_Image& softMask = ImageWithSamples(XObject().SMask, decodedMask);
        if (!softMask.Matte.empty()) {
            deblended = ZeroBlock(height, sourceStride);
            const std::uint64_t maskStride = Helpers::CalcMinStride(softMask.Width, 1, softMask.BitsPerComponent);
            Folvex::MemoryObject paddedMask;
            const std::uint8_t* mask = WholeRows(DecodedData(softMask), softMask.Height, maskStride, paddedMask);
            Helpers::DecodeAndDeblend(width, height, components, decode, softMask.Matte, bits, samples,
                                      std::size_t(height * sourceStride), softMask.Width, softMask.Height,
                                      softMask.Decode, softMask.BitsPerComponent, mask,
                                      std::size_t(softMask.Height * maskStride), deblended.Data(),
                                      deblended.Size());
            padded.Free();
            samples = deblended.Data();
            decode.clear();
        }
    }

    const bool masked = HasMask();
    const ColorSpace target = masked ? ColorSpace::AdobeRGB : OutputSpace(space);
    const std::uint8_t bitsOut = masked ? 8 : OutputBits(space, bits);
    const std::uint64_t outputStride = Helpers::CalcMinStride(width, Colors::GetCompNum(target), bitsOut);
    Folvex::MemoryObject converted = ZeroBlock(height, outputStride);
    boost::shared_array<std::uint8_t> cache;
    m_Core->m_Colors.ConvertImage(width, height, space, false, decode, bits, RowSize(sourceStride), samples, target,
                                  false, bitsOut, RowSize(outputStride), converted.Data(), converted.Size(),
                                  ADP::FunctionPtr(), ADP::FunctionPtr(), cache);
    padded.Free();
    deblended.Free();
    if (!HasMask())
        return converted;

    // The mask builder may hand out a pointer into the masks' own data.
    const ADP::Memory::AutoLockPtr maskPin(XObject().Mask_Image);
    const ADP::Memory::AutoLockPtr softMaskPin(XObject().SMask);
    std::uint32_t maskWidth = 0, maskHeight = 0;
    std::uint8_t maskDepth = 0;
    std::int32_t maskStride = 0;
    Folvex::MemoryObject maskBuffer;
    const std::uint8_t* mask = nullptr;
    GenerateMaskBitmap(m_XObject, bitsOut, true, maskWidth, maskDepth, maskStride, maskHeight, maskBuffer, mask);
    if (maskWidth != width || maskHeight != height || maskDepth != bitsOut)
        FOLVEX_THROW(ERR_INCONSISTENCY, maskWidth != width, maskHeight != height, maskDepth != bitsOut);
    if (bitsOut != 8)
        FOLVEX_THROW(ERR_INCONSISTENCY, bitsOut);

    Folvex::MemoryObject rgba = ZeroBlock(height, 4 * std::uint64_t(width));
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* colour = converted.Data() + y * outputStride;
        const std::uint8_t* alpha = mask + std::uint64_t(y) * std::uint32_t(maskStride);
        std::uint8_t* target = rgba.Data() + std::uint64_t(y) * 4 * width;
        for (std::uint32_t x = 0; x < width; ++x) {
            target[4 * x] = colour[3 * x];
            target[4 * x + 1] = colour[3 * x + 1];
            target[4 * x + 2] = colour[3 * x + 2];
            target[4 * x + 3] = alpha[x];
        }
    }
    return rgba;
}

Folvex::MemoryObject Image::Export(BitmapFormat format) const
{
    const bool alpha = HasMask();
    const ColorSpace space = GetColorSpace();
    const std::uint8_t bits = GetBPC();
    const std::uint64_t stride =
        Helpers::CalcMinStride(GetWidth(), std::uint8_t(Colors::GetCompNum(space) + (alpha ? 1 : 0)), bits);
    const Folvex::MemoryObject samples = GetSamples();
    return FreeImage::SaveImage(GetWidth(), std::uint32_t(RowSize(stride)), GetHeight(), space, alpha, bits,
                                samples.Data(), format);
}

void Image::Export(const std::wstring& path) const
{
    const bool alpha = HasMask();
    const ColorSpace space = GetColorSpace();
    const std::uint8_t bits = GetBPC();
    const std::uint64_t stride =
        Helpers::CalcMinStride(GetWidth(), std::uint8_t(Colors::GetCompNum(space) + (alpha ? 1 : 0)), bits);
    const Folvex::MemoryObject samples = GetSamples();
    FreeImage::SaveImage(GetWidth(), std::uint32_t(RowSize(stride)), GetHeight(), space, alpha, bits,
                         samples.Data(), path);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
