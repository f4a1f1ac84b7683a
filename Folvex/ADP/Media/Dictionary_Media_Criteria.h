// Media criteria: the conditions a player environment must meet for a
// rendition to be played (audio descriptions, captions, overdubs,
// subtitles, bandwidth, bit depth, screen size, viewer and PDF versions,
// languages), with its minimum bit depth and minimum screen size. No PDF
// default is applied to an absent entry.
#pragma once

#include <cstdint>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Media/Dictionary_SoftwareIdentifier.h"
#include "Folvex/ADP/Media/MediaTypedDictionary.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/TextString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The least colour depth of the screen, in bits, on monitor M.
class Dictionary_MinimumBitDepth : public MediaTypedDictionary<Dictionary_MinimumBitDepth>
{
public:
    static constexpr const char* typeName = "MinBitDepth";

    Dictionary_MinimumBitDepth();
    // A missing /V, or one that is no number, is ERR_PDF_SYNTAX; one outside
    // 0 to 2^32-1 ERR_OUT_OF_RANGE. An /M that is no 32-bit integer reads
    // as 0 and is kept as read.
    Dictionary_MinimumBitDepth(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_MinimumBitDepth() override;

    static const FieldTable<Dictionary_MinimumBitDepth>& Fields();

    AssignedValue<std::uint32_t> V{0}; // V, written always
    AssignedValue<std::int32_t> M{0}; // M, monitor specifier; written when not 0
};

typedef Memory::SwapablePtr<Dictionary_MinimumBitDepth> Dictionary_MinimumBitDepthPtr;

// The least width and height of the screen, in pixels, on monitor M.
class Dictionary_MinimumScreenSize : public MediaTypedDictionary<Dictionary_MinimumScreenSize>
{
public:
    static constexpr const char* typeName = "MinScreenSize";

    Dictionary_MinimumScreenSize();
    // A missing /V is ERR_PDF_SYNTAX; a /V that is no array is kept as read
    // with the member empty. /M as for the bit depth.
    Dictionary_MinimumScreenSize(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_MinimumScreenSize() override;

    static const FieldTable<Dictionary_MinimumScreenSize>& Fields();

    AssignedValue<Memory::SwapablePtr<Array<IntegerPtr>>> V; // V, width and height (count not checked)
    AssignedValue<std::int32_t> M{0};         // M, written when not 0
};

typedef Memory::SwapablePtr<Dictionary_MinimumScreenSize> Dictionary_MinimumScreenSizePtr;

class Dictionary_Media_Criteria : public MediaTypedDictionary<Dictionary_Media_Criteria>
{
public:
    static constexpr const char* typeName = "MediaCriteria";

    Dictionary_Media_Criteria();
    // Only a wrong /Type fails, and what a direct member's own parse raises
    // (a viewer version without /U). A value of the wrong kind leaves its
    // member empty and is kept as read.
    Dictionary_Media_Criteria(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Media_Criteria() override;

    static const FieldTable<Dictionary_Media_Criteria>& Fields();

    AssignedValue<BooleanPtr> A;                    // A, audio descriptions
    AssignedValue<BooleanPtr> C;                    // C, captions
    AssignedValue<BooleanPtr> O;                    // O, overdubs
    AssignedValue<BooleanPtr> S;                    // S, subtitles
    AssignedValue<IntegerPtr> R;                    // R, least bandwidth in bits per second
    AssignedValue<Dictionary_MinimumBitDepthPtr> D; // D
    AssignedValue<Dictionary_MinimumScreenSizePtr> Z; // Z
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_SoftwareIdentifierPtr>>> V; // V, viewer versions
    AssignedValue<Memory::SwapablePtr<Array<NamePtr>>> P;       // P, PDF version range (any count kept)
    AssignedValue<Memory::SwapablePtr<Array<TextStringPtr>>> L; // L, language identifiers
};

typedef Memory::SwapablePtr<Dictionary_Media_Criteria> Dictionary_Media_CriteriaPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
