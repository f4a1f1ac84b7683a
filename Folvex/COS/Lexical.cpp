#include "Lexical.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

bool IsBoolean(const std::string& s)
{
    // The length first: most tokens tested are numbers and operators.
    return (s.size() == 4 && s.compare(0, 4, "true") == 0) || (s.size() == 5 && s.compare(0, 5, "false") == 0);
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
