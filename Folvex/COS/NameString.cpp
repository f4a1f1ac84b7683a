/*
 * Converts between byte strings and typed names by copying the bytes unchanged, so a round trip
 * gives back the same text.
 */
#include "NameString.h"

#include "ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

NameString NameConvert(const std::string& s)
{
    try {
        if (s.find('\0') != std::string::npos)
            FOLVEX_THROW(ERR_WRONG_PARAM, s);
        NameString name(s.size(), NameChar());
        // With nothing to copy, memcpy is skipped and the empty name returned.
        if (!s.empty())
            std::memcpy(&name[0], s.data(), s.size());
        return name;
    }
    FOLVEX_CATCH_ALL()
}

std::string NameConvert(const NameString& n)
{
    try {
        std::string s(n.size(), '\0');
        if (!n.empty())
            std::memcpy(&s[0], n.data(), n.size());
        return s;
    }
    FOLVEX_CATCH_ALL()
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
