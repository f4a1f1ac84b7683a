// An ICC profile stream, as an ICC-based colour space names it: the profile
// is the stream's data, kept as read; the dictionary tells the component
// count, an alternate space, the component ranges and metadata.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Stream_Metadata.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_ICC_Profile : public TypedDictionary<Stream_ICC_Profile, StreamBase>
{
public:
    // No data, N 0, no range.
    Stream_ICC_Profile();
    // A stream (else ERR_PDF_SYNTAX). N is required (absent:
    // ERR_PDF_STRUCTURE) and read strictly (not a number: ERR_PDF_SYNTAX;
    // outside 0 to 255: ERR_OUT_OF_RANGE). An absent Range becomes N pairs
    // of 0 and 1; one of another length than 2 N is left empty and kept as
    // read. The alternate space and the metadata stay unread when given by
    // reference.
    Stream_ICC_Profile(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_ICC_Profile() override;

    static const FieldTable<Stream_ICC_Profile>& Fields();

    // The component count the profile's header names (its colour-space
    // signature at byte 16): 1 for GRAY, 3 for RGB, Lab, XYZ and the other
    // three-component spaces, 4 for CMYK, 2 to 15 for the n-colour spaces;
    // 0 for data too short to hold a header or a signature not in the ICC
    // table. Nothing compares it with N when the stream is read.
    unsigned ProfileComponentCount() const;

    AssignedValue<std::uint8_t> N{0};
    AssignedValue<ColorSpacePtr> Alternate;
    AssignedValue<std::vector<double>> Range; // min and max per component
    AssignedValue<Stream_MetadataPtr> Metadata;
};

typedef Memory::SwapablePtr<Stream_ICC_Profile> Stream_ICC_ProfilePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
