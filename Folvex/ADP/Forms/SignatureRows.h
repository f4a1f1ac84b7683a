// Reading the plain entries of signature dictionaries that point into the
// file's bytes (/ByteRange, /DigestLocation): integers that are never
// negative, since a negative offset or length would turn into a huge
// unsigned value and reach whoever checks the signed bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

namespace SignatureRows {

// The integers of an array, strictly read (a real cut toward zero): a value
// that is not an array of numbers is ERR_PDF_SYNTAX, a negative one
// ERR_OUT_OF_RANGE (0, the value, the largest integer).
std::vector<std::uint64_t> ReadOffsets(Document& document, const COS::ConstObjectPtr& value);

// A name or string whose reading gives false when it is empty, so that an
// empty value is kept as found instead of being dropped on writing: the
// members these fill say "absent" by being empty.
template <class Traits>
struct NonEmpty
{
    template <class M>
    static bool Get(Document& document, const COS::ConstObjectPtr& value, M& out, bool strict)
    {
        return Traits::Get(document, value, out, strict) && !out.empty();
    }
    template <class M>
    static COS::ObjectPtr Make(const M& value)
    {
        return Traits::Make(value);
    }
};

} // namespace SignatureRows

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
