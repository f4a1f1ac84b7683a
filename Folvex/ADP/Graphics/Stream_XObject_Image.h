// An image XObject: samples with their size, colour space, depth, masks,
// decode array and the other entries of an image dictionary. The data are
// the samples, decoded.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Document/Stream_Metadata.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Dictionary_AlternateImage.h"
#include "Folvex/ADP/Graphics/Dictionary_OPI.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_XObject_Image : public TypedDictionary<Stream_XObject_Image, StreamBase>
{
public:
    // No data; Width and Height 0 (to be set before the image is written),
    // one bit per component.
    Stream_XObject_Image();
    // A stream whose /Type is absent, XObject or Xobject and whose /Subtype
    // is Image (absent: ERR_PDF_OBJECT_DAMAGED; else ERR_PDF_SYNTAX). Width
    // and Height are required (ERR_PDF_RESOURCE_DAMAGED), 1 to 4294967295
    // (0: ERR_PDF_SYNTAX; else ERR_OUT_OF_RANGE or ERR_PDF_SYNTAX). Mask is
    // an image XObject or an array of 0 to 65535 (else ERR_PDF_SYNTAX, or
    // ERR_OUT_OF_RANGE); a Mask reference that cannot be read, or an empty
    // array, is kept as it is while neither Mask member changes.
    // ImageMask, Interpolate and Matte must be of their kinds.
    Stream_XObject_Image(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_XObject_Image() override;

    // Width or Height 0: ERR_INCONSISTENCY.
    COS::ObjectPtr SaveSerialize() const override;
    // A stream that passes the /Type and /Subtype tests; for a reference,
    // with check, its target read without its data, so a stream that
    // cannot be decoded is still told apart.
    static Memory::SwapablePtr<Stream_XObject_Image> Create(Document& document, const COS::ConstObjectPtr& object,
                                                            bool check);
    static const FieldTable<Stream_XObject_Image>& Fields();

    // The bytes of samples that Width, Height and BitsPerComponent call for
    // with the number of colour components (1 for a mask): each row padded
    // to a whole byte. Counted in 64 bits; false when even that overflows.
    bool GetSampleDataSize(std::uint32_t components, std::uint64_t& bytes) const;

    AssignedValue<std::uint32_t> Width{0};
    AssignedValue<std::uint32_t> Height{0};
    AssignedValue<ColorSpacePtr> ColorSpace;
    // A file value out of range is written back until a caller assigns one.
    AssignedValue<std::uint8_t> BitsPerComponent{1};
    AssignedValue<NamePtr> Intent;
    AssignedValue<bool> ImageMask{false};
    AssignedValue<Memory::SwapablePtr<Stream_XObject_Image>> Mask_Image; // Mask: an explicit mask
    AssignedValue<std::vector<unsigned short>> Mask_Array;               // Mask: colour-key ranges
    AssignedValue<std::vector<double>> Decode;
    AssignedValue<bool> Interpolate{false};
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_AlternateImagePtr>>> Alternates;
    AssignedValue<Memory::SwapablePtr<Stream_XObject_Image>> SMask;
    AssignedValue<IntegerPtr> SMaskInData;
    AssignedValue<NamePtr> Name;
    AssignedValue<IntegerPtr> StructParent;
    AssignedValue<ByteStringPtr> ID;
    AssignedValue<Dictionary_OPI_VersionPtr> OPI;
    AssignedValue<Stream_MetadataPtr> Metadata;
    AssignedValue<Dictionary_OC_GroupPtr> OC_Group; // OC: an optional-content group
    AssignedValue<Dictionary_OC_MembershipPtr> OC_Membership; // OC: an optional-content membership dictionary
    AssignedValue<std::vector<double>> Matte;
};

typedef Memory::SwapablePtr<Stream_XObject_Image> Stream_XObject_ImagePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
