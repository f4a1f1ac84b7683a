#include "Folvex/ADP/Forms/SignatureRows.h"

#include <cmath>
#include <limits>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace SignatureRows {

std::vector<std::uint64_t> ReadOffsets(Document& document, const COS::ConstObjectPtr& value)
{
    std::vector<long long> read;
    GetArrayOfInteger(document, value, read, true);
    // The integer getter truncates a real; a byte position with a fraction
    // is no position at all.
    std::vector<double> numbers;
    GetArrayOfDouble(document, value, numbers, true);
    for (const double number : numbers)
        if (std::trunc(number) != number)
            FOLVEX_THROW(ERR_PDF_SYNTAX, number);
    std::vector<std::uint64_t> offsets;
    offsets.reserve(read.size());
    for (const long long v : read) {
        if (v < 0)
            FOLVEX_THROW(ERR_OUT_OF_RANGE, 0LL, v, std::numeric_limits<long long>::max());
        offsets.push_back(static_cast<std::uint64_t>(v));
    }
    return offsets;
}

} // namespace SignatureRows
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
