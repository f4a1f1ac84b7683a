#include "Folvex/DAL/Images/FreeImageImport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <FreeImagePlus.h>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/SampleConversion.h"

namespace Vantrelle {
namespace Folvex {
namespace FreeImage {

std::uint64_t MaxImportBytes()
{
    return COS::Filter::GetDecodedSizeLimit();
}

namespace {

typedef ADP::ColorSpace::Type Family;

// What the bitmap is, read once through the wrapper's accessors.
struct BitmapFacts
{
    std::uint64_t memorySize = 0;
    std::uint32_t pitch = 0;
    FREE_IMAGE_COLOR_TYPE colorType = FIC_MINISBLACK;
    bool transparent = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bpp = 0;
    const RGBQUAD* palette = nullptr;
    std::uint8_t components = 0;
    std::uint8_t bitsPerComponent = 0;
};

DAL::ColorSpace WorkingSpaceOf(FREE_IMAGE_COLOR_TYPE colorType)
{
    switch (colorType) {
    case FIC_MINISWHITE:
    case FIC_MINISBLACK:
        return DAL::ColorSpace::Gray18;
    case FIC_RGB:
    case FIC_RGBALPHA:
        return DAL::ColorSpace::SRGB;
    default:
        return DAL::ColorSpace::CMYK;
    }
}

// Every test on the bitmap, before any object is made.
BitmapFacts Check(fipImage& bitmap)
{
    const FREE_IMAGE_TYPE type = bitmap.getImageType();
    if (type != FIT_BITMAP)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED, static_cast<std::int32_t>(type));
    BitmapFacts facts;
    facts.memorySize = bitmap.getImageMemorySize();
    facts.pitch = bitmap.getScanWidth();
    facts.colorType = bitmap.getColorType();
    facts.transparent = bitmap.isTransparent() != FALSE;
    facts.width = bitmap.getWidth();
    facts.height = bitmap.getHeight();
    facts.bpp = bitmap.getBitsPerPixel();
    facts.palette = bitmap.getPalette();
    const std::int32_t colorType = static_cast<std::int32_t>(facts.colorType);

    const std::uint64_t rowBytes = (std::uint64_t(facts.width) * facts.bpp + 7) / 8;
    if (facts.memorySize < facts.height * rowBytes)
        FOLVEX_THROW(ERR_INCONSISTENCY, facts.memorySize, facts.width, facts.bpp, facts.height);
    if (facts.width == 0 || facts.height == 0)
        FOLVEX_THROW(ERR_INCONSISTENCY, facts.width, facts.height);
    if (facts.memorySize < std::uint64_t(facts.height) * facts.pitch)
        FOLVEX_THROW(ERR_INCONSISTENCY, facts.memorySize, facts.pitch, facts.height);
    if (facts.pitch == 0)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    if ((facts.colorType == FIC_RGBALPHA && !facts.transparent) ||
        (facts.transparent && (facts.colorType == FIC_RGB || facts.colorType > FIC_RGBALPHA)))
        FOLVEX_THROW(ERR_INCONSISTENCY, colorType);
    if (bitmap.isGrayscale() && facts.colorType > FIC_MINISBLACK)
        FOLVEX_THROW(ERR_INCONSISTENCY, colorType);

    switch (facts.bpp) {
    case 1:
    case 4:
    case 8:
        facts.components = 1;
        facts.bitsPerComponent = static_cast<std::uint8_t>(facts.bpp);
        break;
    case 24:
        facts.components = 3;
        facts.bitsPerComponent = 8;
        break;
    case 32:
        facts.components = facts.colorType == FIC_CMYK ? 4 : 3;
        facts.bitsPerComponent = 8;
        break;
    default:
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED, facts.bpp);
    }
    bool fits = true;
    if (facts.bpp >= 24 && facts.colorType < FIC_RGB)
        fits = false;
    if ((facts.colorType == FIC_RGB || facts.colorType == FIC_RGBALPHA) && facts.components != 3)
        fits = false;
    // The alpha bytes are read from four-byte pixels.
    if (facts.colorType == FIC_RGBALPHA && facts.bpp != 32)
        fits = false;
    if (facts.colorType == FIC_PALETTE && facts.bpp > 8)
        fits = false;
    if (facts.colorType == FIC_CMYK && facts.components != 4)
        fits = false;
    if ((facts.colorType == FIC_MINISWHITE || facts.colorType == FIC_MINISBLACK) && facts.bpp > 8)
        fits = false;
    if (!fits)
        FOLVEX_THROW(ERR_INCONSISTENCY, colorType, facts.components);

    if (bitmap.accessPixels() == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);

    if (facts.palette != nullptr) {
        const std::uint64_t tableSize = bitmap.getPaletteSize();
        if (tableSize != 4u * (std::uint64_t(1) << facts.bitsPerComponent))
            FOLVEX_THROW(ERR_INCONSISTENCY, tableSize, facts.bitsPerComponent, facts.components);
    } else if (facts.colorType == FIC_PALETTE || facts.colorType > FIC_CMYK) {
        FOLVEX_THROW(ERR_INCONSISTENCY, colorType);
    }
    if (facts.transparent && facts.colorType != FIC_RGBALPHA && facts.palette == nullptr)
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED, colorType);
    return facts;
}

std::size_t ToSize(std::uint64_t bytes)
{
    if (bytes > std::numeric_limits<std::size_t>::max())
        throw std::bad_alloc();
    return static_cast<std::size_t>(bytes);
}

ADP::Stream_XObject_ImagePtr NewImage(std::uint32_t width, std::uint32_t height, std::uint8_t bitsPerComponent)
{
    ADP::Stream_XObject_ImagePtr image(new ADP::Stream_XObject_Image());
    image->Width = width;
    image->Height = height;
    image->BitsPerComponent = bitsPerComponent;
    return image;
}

// The samples of the image: rows top-down at the minimal stride.
void FillSamples(const BitmapFacts& facts, const std::uint8_t* pixels, std::string& data)
{
    if (facts.colorType == FIC_RGBALPHA) {
        const std::uint64_t row = DAL::Helpers::CalcMinStride(facts.width, 3, 8);
        data.assign(ToSize(row * facts.height), '\0');
        for (std::uint32_t r = 0; r < facts.height; ++r) {
            const std::uint8_t* source = pixels + std::uint64_t(r) * facts.pitch;
            char* target = &data[ToSize((facts.height - 1 - r) * row)];
            for (std::uint32_t x = 0; x < facts.width; ++x, source += 4, target += 3) {
                target[0] = static_cast<char>(source[FI_RGBA_RED]);
                target[1] = static_cast<char>(source[FI_RGBA_GREEN]);
                target[2] = static_cast<char>(source[FI_RGBA_BLUE]);
            }
        }
        return;
    }
    const std::uint64_t row = DAL::Helpers::CalcMinStride(facts.width, facts.components, facts.bitsPerComponent);
    if (row > std::numeric_limits<std::uint32_t>::max())
        FOLVEX_THROW(ERR_NOT_IMPLEMENTED, row);
    data.assign(ToSize(row * facts.height), '\0');
    CopyFlipChannelsRows(facts.width, facts.pitch, facts.height, static_cast<std::uint8_t>(facts.bpp), pixels,
                         static_cast<std::uint32_t>(row),
                         static_cast<std::uint8_t>(facts.components * facts.bitsPerComponent),
                         reinterpret_cast<std::uint8_t*>(&data[0]));
}

// An Indexed space over DeviceRGB holding the colour table.
ADP::ColorSpacePtr IndexedSpace(const BitmapFacts& facts, ADP::StreamPtr& lookup)
{
    const std::uint32_t entries = 1u << facts.bitsPerComponent;
    lookup = ADP::StreamPtr(new ADP::Stream());
    lookup->data.resize(3u * entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
        lookup->data[3 * i] = static_cast<char>(facts.palette[i].rgbRed);
        lookup->data[3 * i + 1] = static_cast<char>(facts.palette[i].rgbGreen);
        lookup->data[3 * i + 2] = static_cast<char>(facts.palette[i].rgbBlue);
    }
    ADP::ColorSpacePtr space(new ADP::ColorSpace(Family::Indexed));
    space->IndexedParams.Base = ADP::ColorSpacePtr(new ADP::ColorSpace(Family::DeviceRGB));
    space->IndexedParams.HiVal = static_cast<std::uint8_t>(entries - 1);
    space->IndexedParams.Lookup_Stream = lookup;
    return space;
}

// The soft mask of a transparent bitmap: its alpha bytes, or the
// transparency table's entry of each index (255 past the table's end).
ADP::Stream_XObject_ImagePtr SoftMask(fipImage& bitmap, const BitmapFacts& facts, const std::uint8_t* pixels)
{
    ADP::Stream_XObject_ImagePtr mask = NewImage(facts.width, facts.height, 8);
    mask->ColorSpace = ADP::ColorSpacePtr(new ADP::ColorSpace(Family::DeviceGray));
    const std::uint64_t row = DAL::Helpers::CalcMinStride(facts.width, 1, 8);
    mask->data.assign(ToSize(row * facts.height), '\0');
    const std::uint32_t count = facts.colorType == FIC_RGBALPHA ? 0 : bitmap.getTransparencyCount();
    const std::uint8_t* table = facts.colorType == FIC_RGBALPHA ? nullptr : bitmap.getTransparencyTable();
    const unsigned bits = facts.bitsPerComponent;
    for (std::uint32_t r = 0; r < facts.height; ++r) {
        const std::uint8_t* source = pixels + std::uint64_t(facts.height - 1 - r) * facts.pitch;
        char* target = &mask->data[ToSize(r * row)];
        for (std::uint32_t x = 0; x < facts.width; ++x) {
            if (facts.colorType == FIC_RGBALPHA) {
                target[x] = static_cast<char>(source[4 * std::uint64_t(x) + FI_RGBA_ALPHA]);
                continue;
            }
            const std::uint64_t bit = std::uint64_t(x) * bits;
            const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
            const unsigned index = (source[bit / 8] >> shift) & ((1u << bits) - 1);
            target[x] = static_cast<char>(table != nullptr && index < count ? table[index] : 255);
        }
    }
    return mask;
}

// Refuses a bitmap larger than MaxImportBytes before the library decodes
// it: the header alone is read, where the format's plug-in can do that, so
// that sizes a file merely claims reserve nothing.
void CheckClaimedSize(fipImage& header)
{
    // The library pads every row to four bytes: a one-pixel-wide image of
    // many rows takes four times the bytes its samples need.
    const std::uint64_t bytes = std::uint64_t(header.getHeight()) *
                                ((std::uint64_t(header.getWidth()) * header.getBitsPerPixel() + 31) / 32 * 4);
    if (bytes > MaxImportBytes())
        FOLVEX_THROW(ERR_WRONG_FORMAT, header.getWidth(), header.getHeight(), header.getBitsPerPixel());
}

std::uint32_t ReadBE32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The bytes of the bitmap a GIF claims: the larger of its logical screen and
// its first image (one byte a pixel, as the library loads it, in rows padded
// to four bytes), or false when the first bytes do not say.
bool ClaimedGIFBytes(const std::uint8_t* p, std::size_t n, std::uint64_t& bytes)
{
    if (n < 13 || std::memcmp(p, "GIF", 3) != 0)
        return false;
    bytes = std::uint64_t((p[6] | (p[7] << 8)) + 3) / 4 * 4 * (p[8] | (p[9] << 8));
    std::size_t at = 13 + ((p[10] & 0x80) ? 3u * (2u << (p[10] & 7)) : 0u);
    while (at < n) {
        if (p[at] == 0x2C) {
            if (at + 9 > n)
                return true;
            bytes = std::max<std::uint64_t>(bytes, std::uint64_t((p[at + 5] | (p[at + 6] << 8)) + 3) / 4 * 4 *
                                                       (p[at + 7] | (p[at + 8] << 8)));
            return true;
        }
        if (p[at] != 0x21 || at + 2 > n)
            return true;
        at += 2; // introducer and label, then sub-blocks up to an empty one
        while (at < n && p[at] != 0)
            at += std::size_t(p[at]) + 1;
        ++at;
    }
    return true;
}

// The bytes a JPEG 2000 codestream or file claims (two bytes a component
// at most), or false when the first bytes do not say.
bool ClaimedJPEG2000Bytes(const std::uint8_t* p, std::size_t n, std::uint64_t& bytes)
{
    if (n >= 42 && p[0] == 0xFF && p[1] == 0x4F && p[2] == 0xFF && p[3] == 0x51) {
        const std::uint32_t x = ReadBE32(p + 8), y = ReadBE32(p + 12), x0 = ReadBE32(p + 16), y0 = ReadBE32(p + 20);
        const std::uint32_t components = (std::uint32_t(p[40]) << 8) | p[41];
        bytes = std::uint64_t(x > x0 ? x - x0 : 0) * (y > y0 ? y - y0 : 0) * components * 2;
        return true;
    }
    static const char ihdr[] = "ihdr";
    const std::uint8_t* end = p + n;
    const std::uint8_t* box = std::search(p, end, ihdr, ihdr + 4);
    if (end - box < 14)
        return false;
    const std::uint32_t components = (std::uint32_t(box[12]) << 8) | box[13];
    bytes = std::uint64_t(ReadBE32(box + 4)) * ReadBE32(box + 8) * components * 2;
    return true;
}

// The bytes of the bitmap (eight a pixel, rows padded to four bytes) that
// the first bytes of a file in one of the formats whose plug-ins read no
// header alone claim, or false when they do not say: the size is read from
// the format's own header, as the plug-in will read it, so that a file
// that merely claims a huge image reserves nothing.
bool ClaimedHeaderBytes(FREE_IMAGE_FORMAT format, const std::uint8_t* p, std::size_t n, std::uint64_t& bytes)
{
    std::uint64_t width = 0, height = 0;
    const auto be16 = [&](std::size_t at) { return std::uint64_t((p[at] << 8) | p[at + 1]); };
    const auto le32 = [&](std::size_t at) {
        return std::uint64_t(p[at]) | (std::uint64_t(p[at + 1]) << 8) | (std::uint64_t(p[at + 2]) << 16) |
               (std::uint64_t(p[at + 3]) << 24);
    };
    // The first position of text in the head, or n.
    const auto find = [&](const char* text, std::size_t from) {
        const std::size_t length = std::strlen(text);
        for (std::size_t at = from; at + length <= n; ++at)
            if (std::memcmp(p + at, text, length) == 0)
                return at;
        return n;
    };
    switch (format) {
    case FIF_KOALA: // a C64 multicolour picture has one size
        width = 320;
        height = 200;
        break;
    case FIF_SGI: // magic, storage, bytes a sample, dimension, x, y, z
        if (n < 12)
            return false;
        width = be16(6);
        height = be16(8) * std::max<std::uint64_t>(be16(10), 1) * std::max<std::uint64_t>(p[3], 1);
        break;
    case FIF_DDS: // "DDS ", header size and flags, then height and width
        if (n < 20)
            return false;
        height = le32(12);
        width = le32(16);
        break;
    case FIF_WBMP: { // type, fixed header, then width and height as 7-bit groups
        std::size_t at = 0;
        const auto multiByte = [&](std::uint64_t& value) {
            value = 0;
            for (int groups = 0; groups < 5; ++groups) {
                if (at >= n)
                    return false;
                const std::uint8_t byte = p[at++];
                value = (value << 7) | (byte & 0x7F);
                if ((byte & 0x80) == 0)
                    return true;
            }
            return false;
        };
        std::uint64_t type = 0;
        if (!multiByte(type) || at >= n)
            return false;
        ++at;
        if (!multiByte(width) || !multiByte(height))
            return false;
        break;
    }
    case FIF_PICT: { // a 512-byte header may come first; then size and frame
        for (const std::size_t start : {std::size_t(512), std::size_t(0)}) {
            if (n < start + 10)
                continue;
            const std::int64_t top = std::int16_t(be16(start + 2)), left = std::int16_t(be16(start + 4));
            const std::int64_t bottom = std::int16_t(be16(start + 6)), right = std::int16_t(be16(start + 8));
            width = std::max<std::uint64_t>(width, std::uint64_t(std::llabs(right - left)));
            height = std::max<std::uint64_t>(height, std::uint64_t(std::llabs(bottom - top)));
        }
        if (width == 0 && height == 0)
            return false;
        break;
    }
    case FIF_IFF: { // the BMHD chunk: its size, then width and height
        const std::size_t at = find("BMHD", 0);
        if (at + 12 > n)
            return false;
        width = be16(at + 8);
        height = be16(at + 10);
        break;
    }
    case FIF_MNG: { // MHDR and every embedded image header within the head
        if (n < 24)
            return false;
        width = ReadBE32(p + 16);
        height = ReadBE32(p + 20);
        for (const char* chunk : {"IHDR", "JHDR"})
            for (std::size_t at = find(chunk, 0); at + 12 <= n; at = find(chunk, at + 4)) {
                width = std::max<std::uint64_t>(width, ReadBE32(p + at + 4));
                height = std::max<std::uint64_t>(height, ReadBE32(p + at + 8));
            }
        break;
    }
    default:
        return false;
    }
    // Widths stay below 2^36 here; the product may pass 64 bits.
    const long double claimed = static_cast<long double>(height) * ((width * 64 + 31) / 32 * 4);
    bytes = claimed >= 18446744073709551615.0L ? std::numeric_limits<std::uint64_t>::max()
                                               : static_cast<std::uint64_t>(claimed);
    return true;
}

// Checks, before the library decodes anything, that the bitmap a file
// claims stays within MaxImportBytes. The header is read alone where the
// format's plug-in can do that (a header it cannot read is not decoded
// either); the headers of the formats whose plug-ins always decode in full
// at the size they read are read here, and one whose size cannot be read
// from the first bytes is refused, since a few bytes could claim gigabytes.
template <class LoadHeader>
void CheckBeforeDecoding(FREE_IMAGE_FORMAT format, const std::uint8_t* head, std::size_t headSize,
                         LoadHeader loadHeader)
{
    if (format == FIF_UNKNOWN)
        return; // the library will not decode it either
    // The library's XBM reader runs without end on some damaged files of a
    // few bytes (a comment opened inside the bits), whatever size they claim.
    if (format == FIF_XBM)
        FOLVEX_THROW(ERR_WRONG_FORMAT, std::string(FreeImage_GetFormatFromFIF(format)));
    if (FreeImage_FIFSupportsNoPixels(format)) {
        fipImage header(FIT_BITMAP, 0, 0, 0);
        if (!loadHeader(header))
            FOLVEX_THROW(ERR_WRONG_FORMAT);
        CheckClaimedSize(header);
        return;
    }
    std::uint64_t bytes = 0;
    bool known = false;
    if (format == FIF_GIF)
        known = ClaimedGIFBytes(head, headSize, bytes);
    else if (format == FIF_J2K || format == FIF_JP2)
        known = ClaimedJPEG2000Bytes(head, headSize, bytes);
    else
        known = ClaimedHeaderBytes(format, head, headSize, bytes);
    if (!known)
        FOLVEX_THROW(ERR_WRONG_FORMAT, std::string(FreeImage_GetFormatFromFIF(format)));
    if (bytes > MaxImportBytes())
        FOLVEX_THROW(ERR_WRONG_FORMAT, bytes);
}

// The first bytes of a file, enough for the headers read here.
std::vector<std::uint8_t> FileHead(const std::string& path8)
{
    std::vector<std::uint8_t> head(64 * 1024);
    std::FILE* const file = Bastra::FileOpenToRead(path8);
    if (file == nullptr)
        FOLVEX_THROW(ERR_WRONG_FORMAT);
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    return head;
}

} // namespace

void Init()
{
    FreeImage_Initialise(TRUE);
}

void UnInit()
{
    FreeImage_DeInitialise();
}

ADP::Stream_XObject_ImagePtr CreateImageADP(const std::wstring& path, DAL::Core::Ptr core)
{
    // The library takes the path as a C string: a zero would name another.
    if (path.find(L'\0') != std::wstring::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (path.empty() || !Bastra::FileDirExists(path))
        FOLVEX_THROW(ERR_FILE_OPEN);
    const std::string path8 = Bastra::ToU8Sys(path);
    // Read first, and without waiting: a folder, a FIFO or a device is no
    // image FreeImage can load, and its own opens of a FIFO would wait for
    // a writer.
    const std::vector<std::uint8_t> head = FileHead(path8);
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path8.c_str(), 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(path8.c_str());
    CheckBeforeDecoding(format, head.data(), head.size(),
                        [&](fipImage& header) { return header.load(path8.c_str(), FIF_LOAD_NOPIXELS) != FALSE; });
    fipImage bitmap(FIT_BITMAP, 0, 0, 0);
    if (!bitmap.load(path8.c_str(), 0))
        FOLVEX_THROW(ERR_WRONG_FORMAT);
    return FIToImage(bitmap, core);
}

ADP::Stream_XObject_ImagePtr CreateImageADP(const std::uint8_t* const data, const std::size_t size,
                                            DAL::Core::Ptr core)
{
    // The library counts the bytes in 32 bits: a larger block would be read
    // cut short.
    if (std::uint64_t(size) > std::numeric_limits<DWORD>::max())
        FOLVEX_THROW(ERR_WRONG_PARAM, std::uint64_t(size));
    if (data == nullptr && size != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // The library only reads from a stream it did not allocate.
    BYTE* bytes = const_cast<BYTE*>(data);
    {
        fipMemoryIO probe(bytes, static_cast<DWORD>(size));
        const FREE_IMAGE_FORMAT format = probe.getFileType();
        CheckBeforeDecoding(format, data, size, [&](fipImage& header) {
            return header.loadFromMemory(format, probe, FIF_LOAD_NOPIXELS) != FALSE;
        });
    }
    fipMemoryIO memory(bytes, static_cast<DWORD>(size));
    fipImage bitmap(FIT_BITMAP, 0, 0, 0);
    if (!bitmap.loadFromMemory(memory, 0))
        FOLVEX_THROW(ERR_WRONG_FORMAT);
    return FIToImage(bitmap, core);
}

ADP::Stream_XObject_ImagePtr FIToImage(fipImage& bitmap, DAL::Core::Ptr core)
{
    if (!core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const BitmapFacts facts = Check(bitmap);
    const std::uint8_t* pixels = bitmap.accessPixels();

    ADP::Stream_XObject_ImagePtr image = NewImage(facts.width, facts.height, facts.bitsPerComponent);
    FillSamples(facts, pixels, image->data);
    ADP::StreamPtr lookup;
    ADP::Stream_XObject_ImagePtr mask;
    if (facts.palette != nullptr)
        image->ColorSpace = IndexedSpace(facts, lookup);
    if (facts.transparent)
        mask = SoftMask(bitmap, facts, pixels);

    // Everything that can fail on the bitmap's account has run; the colour
    // manager's CMYK space registers its profile stream itself.
    if (facts.palette == nullptr)
        image->ColorSpace = core->m_Colors.CreateColorSpace(WorkingSpaceOf(facts.colorType));
    if (!lookup.IsEmpty())
        core->m_Document.AddNewObject(lookup);
    if (!mask.IsEmpty()) {
        core->m_Document.AddNewObject(mask);
        image->SMask = mask;
    }
    core->m_Document.AddNewObject(image);
    return image;
}

void CopyFlipChannelsRows(const std::uint32_t width, const std::uint32_t srcStride, const std::uint32_t height,
                          const std::uint8_t srcBpp, const std::uint8_t* const src, const std::uint32_t dstStride,
                          const std::uint8_t dstBpp, std::uint8_t* const dst)
{
    const bool plain = srcBpp == dstBpp && srcBpp < 24;
    const bool pixels = (srcBpp == 24 || srcBpp == 32) && (dstBpp == 24 || dstBpp == 32);
    if (!plain && !pixels)
        FOLVEX_THROW(ERR_WRONG_PARAM, srcBpp, dstBpp);
    const std::uint32_t srcStep = srcBpp / 8;
    const std::uint32_t dstStep = dstBpp / 8;
    for (std::uint32_t j = 0; j < height; ++j) {
        const std::uint8_t* source = src + std::uint64_t(j) * srcStride;
        std::uint8_t* target = dst + std::uint64_t(height - 1 - j) * dstStride;
        if (plain) {
            std::memcpy(target, source, std::min(srcStride, dstStride));
            continue;
        }
        if (srcBpp == 32 && dstBpp == 32) {
            for (std::uint32_t x = 0; x < width; ++x, source += 4, target += 4) {
                const std::uint8_t pixel[4] = {source[0], source[1], source[2], source[3]};
                target[0] = pixel[3];
                target[1] = pixel[2];
                target[2] = pixel[1];
                target[3] = pixel[0];
            }
            continue;
        }
        for (std::uint32_t x = 0; x < width; ++x, source += srcStep, target += dstStep) {
            const std::uint8_t pixel[3] = {source[0], source[1], source[2]};
            target[0] = pixel[2];
            target[1] = pixel[1];
            target[2] = pixel[0];
        }
    }
}

} // namespace FreeImage
} // namespace Folvex
} // namespace Vantrelle
