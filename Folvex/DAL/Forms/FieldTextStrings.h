// Text strings of field dictionaries (names, values, options, captions)
// as wide strings and back.
#pragma once

#include <string>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/TextString.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The text, or empty for an empty handle.
inline std::wstring WideText(const ADP::TextStringPtr& text)
{
    std::wstring result;
    if (!text.IsEmpty())
        Bastra::U16ToWStr(text->value, result);
    return result;
}

inline ADP::TextStringPtr NewTextString(const std::wstring& text)
{
    ADP::TextStringPtr result(new ADP::TextString());
    Bastra::WStrToU16(text, result->value);
    return result;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
