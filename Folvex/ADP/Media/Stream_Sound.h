// A sound (/Type /Sound): a stream whose data are the samples, and whose
// dictionary tells the sampling rate, channels, bits per sample, encoding
// and compression format. Entries this class does not model (the
// compression parameters, for one) are kept as they were found.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_Sound : public TypedDictionary<Stream_Sound, StreamBase>
{
public:
    // The sample encodings, spelt as the names of /E.
    enum class E : std::uint32_t
    {
        Raw = 0,
        Signed = 1,
        muLaw = 2,
        ALaw = 3
    };

    // No samples, every handle empty, the encoding Raw.
    Stream_Sound();
    // A stream (else ERR_PDF_SYNTAX) whose /Type, when present, is the name
    // Sound (else ERR_PDF_SYNTAX). /R is required (absent:
    // ERR_PDF_STRUCTURE); one of the wrong kind leaves the rate empty and is
    // kept as it was found. /E must be one of the encoding names (else
    // ERR_PDF_SYNTAX).
    Stream_Sound(Document& document, const COS::ConstObjectPtr& object);
    ~Stream_Sound() override;

    // A stream whose /Type is absent or Sound; anything else (a dictionary
    // included) gives an empty handle, without an error.
    static Memory::SwapablePtr<Stream_Sound> Create(Document& document, const COS::ConstObjectPtr& object,
                                                    bool check);
    static const FieldTable<Stream_Sound>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // Written after /Type /Sound in this order, each when set; the encoding
    // when not Raw.
    AssignedValue<NumberPtr> R;  // sampling rate, samples per second
    AssignedValue<IntegerPtr> C; // channels
    AssignedValue<IntegerPtr> B; // bits per sample per channel
    AssignedValue<E> encoding{E::Raw};
    AssignedValue<NamePtr> CO; // compression format
};

typedef Memory::SwapablePtr<Stream_Sound> Stream_SoundPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
