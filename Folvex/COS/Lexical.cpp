#include "Lexical.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

bool IsBoolean(const std::string& s)
{
    return s == "true" || s == "false";
}

bool IsNumeric(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!IsDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

bool IsUnsignedInteger(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!IsDigit(c))
            return false;
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
