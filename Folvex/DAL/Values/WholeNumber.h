// Whole-text integers for values read from text at any time: through the
// Foundation library's number reader in its "C" locale while the library
// runs, else in the current locale, which reads whole integers the same.
#pragma once

#include <string>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Bastra/NumberParsing.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Whether the whole non-empty text is one integer in base (as strtol reads
// it: a leading blank or sign allowed), which goes into value. An empty text
// is the reader's wrongParam.
template <typename Char>
bool ReadWholeInteger(const std::basic_string<Char>& text, int base, int& value)
{
    try {
        return Bastra::Str2Int(text, Bastra::IsInitialized(), base, value);
    } catch (const Bastra::Errors&) {
        if (text.empty())
            throw;
    }
    // The library stopped between the test and the call.
    return Bastra::Str2Int(text, false, base, value);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
