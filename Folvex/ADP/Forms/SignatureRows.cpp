#include "Folvex/ADP/Forms/SignatureRows.h"

#include <limits>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace SignatureRows {

std::vector<std::uint64_t> ReadOffsets(Document& document, const COS::ConstObjectPtr& value)
{
    // A real counts by its digits before the point, as the integer getter
    // reads it.
    std::vector<long long> read;
    GetArrayOfInteger(document, value, read, true);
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
