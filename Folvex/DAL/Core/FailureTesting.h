// What tests of the access layer compare a failure by: its first record's
// code and data items.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

// The code and data items of the first record an action throws.
template <typename Action>
std::pair<std::string, std::vector<std::wstring>> Failure(Action action)
{
    const Bastra::Errors errors = Bastra::ExpectErrors(action);
    if (errors.empty())
        return {};
    return {errors.front().code, std::vector<std::wstring>(errors.front().data.begin(), errors.front().data.end())};
}

inline std::string CodeOf(ErrorCode code)
{
    return GetErrorCodeString(code);
}

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
