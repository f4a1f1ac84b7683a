// A position within a medium: a time span, a frame number or a named
// marker, by its kind /S. An /S of another kind (or none) is carried as a
// generic offset: no kind's key is read or written, and every entry is
// written back as read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Media/Dictionary_Timespan.h"
#include "Folvex/ADP/Media/MediaTypedDictionary.h"
#include "Folvex/ADP/TextString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_MediaOffset : public MediaTypedDictionary<Dictionary_MediaOffset>
{
public:
    static constexpr const char* typeName = "MediaOffset";

    enum class Subtype : std::uint32_t
    {
        T = 0, // time
        F = 1, // frame
        M = 2  // marker
    };
    static constexpr const char* const KindNames[] = {"T", "F", "M"};
    static constexpr std::size_t KindCount = 3;

    Dictionary_MediaOffset();
    // A wrong /Type is ERR_PDF_SYNTAX, and so is a missing value key of the
    // kind; a value of the wrong kind leaves its member empty and is kept
    // as read.
    Dictionary_MediaOffset(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_MediaOffset() override;

    static const FieldTable<Dictionary_MediaOffset>& Fields();

    // A generic offset holds T; a kind a caller sets, T too, is written as it.
    AssignedValue<enum Subtype> Subtype{Subtype::T}; // S
    bool unknownKind = false;                        // /S absent or no kind of the list: a generic offset
    AssignedValue<Dictionary_TimespanPtr> T;         // T, of a time offset
    AssignedValue<IntegerPtr> F;                     // F, of a frame offset (not range-checked)
    AssignedValue<TextStringPtr> M;                  // M, of a marker offset
};

typedef Memory::SwapablePtr<Dictionary_MediaOffset> Dictionary_MediaOffsetPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
