/*
 * Searches an error list for failures of memory, system or file access and for aborts, going by
 * the code text of each record.
 */
#include "Folvex/COS/EnvironmentFailure.h"

#include <string>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {

bool IsEnvironmentFailure(const Bastra::Errors& errors)
{
    static const std::string outside[] = {
        Bastra::GetErrorCodeString(Bastra::notEnoughMemory), Bastra::GetErrorCodeString(Bastra::aborted),
        Bastra::GetErrorCodeString(Bastra::system), Bastra::GetErrorCodeString(Bastra::fileSystem),
        GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY), "C++::std::bad_alloc"};
    // One match is enough wherever it stands, so damage recorded beside it cannot hide it; an
    // empty list gives false.
    for (const Bastra::Error& error : errors) {
        // errno records: "C::SYMBOL: description".
        if (error.code.compare(0, 3, "C::") == 0)
            return true;
        for (const std::string& code : outside)
            if (error.code == code)
                return true;
    }
    return false;
}

} // namespace Folvex
} // namespace Vantrelle
