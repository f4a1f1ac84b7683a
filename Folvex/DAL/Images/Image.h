// The handle of one raster image of a document: an image XObject of the
// document's store, or an inline image whose parameters and decoded samples
// the handle holds itself. It answers size, depth, colour space, mask and
// interpolation questions, gives the samples converted to a display working
// space (with alpha when the image has a mask), and exports them to image
// files or encoded blocks.
//
// A handle is immutable after construction and caches nothing: the getters
// of an XObject handle read the XObject on every call. It never writes to
// the document, and releasing it never deletes the XObject.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/COS/NameString.h"
#include "Folvex/DAL/Colors/WorkingSpaces.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Images/BitmapFormat.h"
#include "Folvex/DAL/Images/MemoryObject.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Image
{
public:
    typedef boost::shared_ptr<Image> Ptr;
    typedef boost::shared_ptr<const Image> ConstPtr;

    // The most bytes of zero-padded source samples made for an image whose
    // data stop short of its rows (sizes come from the file).
    static constexpr std::uint64_t MaxPaddedBytes = std::uint64_t(1) << 30;

    // An XObject handle; an empty core or XObject is ERR_WRONG_PARAM.
    Image(const Core::Ptr core, const ADP::Stream_XObject_ImagePtr image);
    // An inline image: core, width, height, colour space, bits per
    // component, rendering intent, image-mask flag, Decode array,
    // interpolation flag and decoded samples (rows at the minimal stride),
    // stored unchanged, then checked: an empty core, a zero size, bits other
    // than 1, 2, 4, 8 or 16 (carrying them), a missing colour space of an
    // image that is no mask, a direct colour space other than a device space
    // or an Indexed space over a direct device space with its lookup in a
    // string, and empty samples are ERR_WRONG_PARAM.
    Image(const Core::Ptr core, const std::uint32_t width, const std::uint32_t height,
          const ADP::ColorSpacePtr colorSpace, const std::uint8_t bitsPerComponent, const COS::NameString& intent,
          const bool imageMask, const std::vector<double>& decode, const bool interpolate,
          const std::string& samples);
    // A second handle of other's image on the given core (empty:
    // ERR_WRONG_PARAM). On another document's core only a self-contained
    // inline image is copied: an XObject, or an inline image whose colour
    // space is indirect or refers to other objects, is
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    Image(const Core::Ptr core, const Image& other);
    virtual ~Image();

    // Every getter that reads the image refuses a handle that is neither
    // inline nor holds an XObject with ERR_OBJECT_NOT_FOUND.
    bool IsInline() const;
    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;
    bool Interpolate() const;
    bool IsMask() const;
    // 1 for an image mask, else the stored bits.
    std::uint8_t GetBPCADP() const;
    // The image's colour space; for an image mask a new DeviceGray space
    // held by its own handle, not added to the document.
    ADP::ColorSpacePtr GetColorSpaceADP() const;
    // The Decode array as stored (empty when the image has none), and the
    // samples an inline handle holds (empty for an XObject handle): what a
    // writer of inline images copies unchanged.
    std::vector<double> GetDecode() const;
    const std::string& GetInlineSamples() const { return m_Samples; }
    // The rendering intent of an inline image as given (empty for an
    // XObject handle).
    const COS::NameString& GetIntent() const { return m_Intent; }
    // An XObject with a /Mask stream, a non-empty colour-key /Mask or an
    // /SMask; always false for inline images.
    bool HasMask() const;
    // The working space of the converted samples: Adobe RGB for a masked
    // image, else the nearest working space of the colour space with CMYK
    // replaced by Adobe RGB. Failures of the match pass on.
    ColorSpace GetColorSpace() const;
    // The depth of the converted samples: 8 for Indexed and masked images,
    // else 16 for 16-bit images and 8 for the others.
    std::uint8_t GetBPC() const;

    // The samples converted to GetColorSpace at GetBPC, rows top-down at the
    // minimal stride, 16-bit samples big-endian; a masked image as RGBA, 8
    // bits, the mask as alpha (0 transparent). A soft mask's matte is
    // removed first. Data shorter than their rows are read as if padded with
    // zeros (up to MaxPaddedBytes of padded samples, beyond that
    // ERR_PDF_STREAM_CORRUPTED); data still encoded are
    // ERR_OBJ_NOT_SUPPORTED_OPERATION; a mask bitmap of another size or
    // depth is ERR_INCONSISTENCY carrying three flags (width, height, depth
    // differ). Failures of the conversion, de-blending and mask builder
    // pass on.
    Folvex::MemoryObject GetSamples() const;

    // The converted samples saved as an image file (its format from the
    // name) or encoded in memory; the export's failures pass on.
    void Export(const std::wstring& path) const;
    Folvex::MemoryObject Export(BitmapFormat format) const;

private:
    bool m_Inline = false;

public:
    // Read directly by the document facade and the content editor.
    Core::Ptr m_Core;
    ADP::Stream_XObject_ImagePtr m_XObject;

private:
    void RequireImage() const;
    const ADP::Stream_XObject_Image& XObject() const;
    // The dictionary that tells the samples' colour space and depth: the
    // XObject's own, or for one that still carries its JPEG 2000 data (a
    // copy from another document, until it is saved) the decoded copy's in
    // decoded, whose depth the codec gives (and the colour space, where the
    // dictionary names none), as the image reads once saved; where such
    // data do not decode, the XObject's own when it names a colour space.
    // Pin the XObject around the call.
    const ADP::Stream_XObject_Image& Layout(std::shared_ptr<const ADP::Stream_XObject_Image>& decoded) const;
    // The working space and depth of the samples given out for a colour
    // space and depth of the image's own (no mask).
    static ColorSpace OutputSpace(const ADP::ColorSpacePtr& space);
    static std::uint8_t OutputBits(const ADP::ColorSpacePtr& space, std::uint8_t bits);

    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    ADP::ColorSpacePtr m_ColorSpace;
    std::uint8_t m_BitsPerComponent = 0;
    COS::NameString m_Intent;
    bool m_ImageMask = false;
    std::vector<double> m_Decode;
    bool m_Interpolate = false;
    std::string m_Samples;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
