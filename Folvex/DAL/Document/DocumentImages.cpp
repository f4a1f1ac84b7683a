// Images of the document: image XObjects made from image files, encoded
// images in memory and raw samples with an optional soft mask, and their
// deletion. A new image is registered with the document but placed on no
// page; callers place it through a page's content editor.
#include <limits>
#include <string>

#include "Bastra/Files.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Images/FreeImageImport.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

bool IsAllowedDepth(std::uint8_t bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// The sizes of one block of samples, checked before anything is made: the
// minimal row length, and the bytes the caller provides and the image keeps.
struct SampleLayout
{
    std::uint64_t row = 0;
    std::uint64_t packed = 0;
};

// A stride shorter than a row would make the copy read past the caller's
// rows; the products are taken in 64 bits and must fit in memory sizes.
SampleLayout CheckLayout(std::uint32_t width, std::uint32_t stride, std::uint32_t height, std::uint8_t components,
                         std::uint8_t bits)
{
    SampleLayout layout;
    layout.row = Helpers::CalcMinStride(width, components, bits);
    if (layout.row > stride)
        FOLVEX_THROW(ERR_WRONG_PARAM, width, stride, height);
    std::uint64_t provided = 0;
    if (__builtin_mul_overflow(std::uint64_t(stride), std::uint64_t(height), &provided) ||
        __builtin_mul_overflow(layout.row, std::uint64_t(height), &layout.packed) ||
        provided > std::numeric_limits<std::size_t>::max())
        FOLVEX_THROW(ERR_WRONG_PARAM, width, stride, height);
    return layout;
}

// The rows of samples, each cut to the minimal row length: one copy when
// the rows are packed already, else row by row into reserved room.
void FillRows(const SampleLayout& layout, std::uint32_t stride, std::uint32_t height, const std::uint8_t* samples,
              std::string& data)
{
    const char* source = reinterpret_cast<const char*>(samples);
    if (layout.row == stride) {
        data.assign(source, static_cast<std::size_t>(layout.packed));
        return;
    }
    data.clear();
    data.reserve(static_cast<std::size_t>(layout.packed));
    for (std::uint32_t i = 0; i < height; ++i)
        data.append(source + std::uint64_t(i) * stride, static_cast<std::size_t>(layout.row));
}

ADP::Stream_XObject_ImagePtr NewImage(std::uint32_t width, std::uint32_t height, std::uint8_t bits)
{
    ADP::Stream_XObject_ImagePtr image(new ADP::Stream_XObject_Image());
    image->Width = width;
    image->Height = height;
    image->BitsPerComponent = bits;
    return image;
}

} // namespace

Image::Ptr Document::AddImage(const std::wstring& path)
{
    if (path.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (path.find(L'\0') != std::wstring::npos || !Bastra::FileDirExists(path))
        FOLVEX_THROW(ERR_WRONG_PARAM, path);
    return Image::Ptr(new Image(m_Core, FreeImage::CreateImageADP(path, m_Core)));
}

Image::Ptr Document::AddImage(const std::uint8_t* const data, const size_t size)
{
    if (data == nullptr || size == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, data == nullptr, size == 0);
    return Image::Ptr(new Image(m_Core, FreeImage::CreateImageADP(data, size, m_Core)));
}

Image::Ptr Document::AddImage(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
                              const ColorSpace colorSpace, const std::uint8_t bitsPerComponent,
                              const std::uint8_t* const samples, const std::uint32_t maskWidth,
                              const std::uint32_t maskStride, const std::uint32_t maskHeight,
                              const std::uint8_t maskBitsPerComponent, const std::uint8_t* const maskSamples)
{
    if (width == 0 || stride == 0 || height == 0 || samples == nullptr)
        FOLVEX_THROW(ERR_WRONG_PARAM, width, stride, height);
    if (!IsAllowedDepth(bitsPerComponent))
        FOLVEX_THROW(ERR_WRONG_PARAM, bitsPerComponent);
    const bool masked = maskSamples != nullptr;
    if (masked) {
        if (maskWidth == 0 || maskStride == 0 || maskHeight == 0)
            FOLVEX_THROW(ERR_WRONG_PARAM, maskWidth, maskStride, maskHeight);
        if (!IsAllowedDepth(maskBitsPerComponent))
            FOLVEX_THROW(ERR_WRONG_PARAM, maskBitsPerComponent);
    }
    const SampleLayout layout =
        CheckLayout(width, stride, height, Colors::GetCompNum(colorSpace), bitsPerComponent);
    SampleLayout maskLayout;
    if (masked)
        maskLayout = CheckLayout(maskWidth, maskStride, maskHeight, 1, maskBitsPerComponent);

    ADP::Stream_XObject_ImagePtr image = NewImage(width, height, bitsPerComponent);
    FillRows(layout, stride, height, samples, image->data);
    ADP::Stream_XObject_ImagePtr mask;
    if (masked) {
        mask = NewImage(maskWidth, maskHeight, maskBitsPerComponent);
        mask->ColorSpace = ADP::ColorSpacePtr(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceGray));
        FillRows(maskLayout, maskStride, maskHeight, maskSamples, mask->data);
    }
    // Everything that can be refused has been; the colour manager's CMYK
    // space registers its profile stream itself.
    image->ColorSpace = m_Core->m_Colors.CreateColorSpace(colorSpace);
    m_Core->m_Document.AddNewObject(image);
    if (masked) {
        m_Core->m_Document.AddNewObject(mask);
        image->SMask = mask;
    }
    return Image::Ptr(new Image(m_Core, image));
}

void Document::DeleteImage(const Image::Ptr image)
{
    if (!image)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (image->m_XObject.IsEmpty()) {
        if (image->IsInline())
            FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    }
    // Objects are found by number, so another document's image would delete
    // whatever object of this one bears its number; refused as the content
    // editor refuses placing it.
    if (image->m_Core != m_Core)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    m_Core->m_Document.DeleteObject(image->m_XObject);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
