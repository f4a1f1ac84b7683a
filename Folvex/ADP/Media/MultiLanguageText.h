// Texts in several languages: a flat array of pairs, each a language
// identifier and a text, both byte strings. A pair a side of which is not
// a string is no item; its values are written back as read (see FixedArray2).
#pragma once

#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/FixedArray2.h"
#include "Folvex/ADP/String.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

typedef FixedArray2<StringPtr, ByteStringPtr> MultiLanguageText;
typedef Memory::SwapablePtr<MultiLanguageText> MultiLanguageTextPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
