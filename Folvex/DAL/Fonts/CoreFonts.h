// The use counts of fonts made from font files, kept in the catalog's
// system-font array. Text editing raises and lowers them as text takes up
// and gives up a font. The member operations of the core that make and
// delete fonts are defined beside these.
#pragma once

#include <cstdint>

#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Each answers -1 for a direct font, a document without a system-font
// array, or a font no item refers to; otherwise it works on the first item
// of the font. An empty handle is ERR_WRONG_PARAM.
// The count, 0 when it is negative.
std::int64_t GetSysFontRefCount(Core& core, ADP::Dictionary_FontPtr font);
// Stores and returns the count plus one (1 for a negative count; the
// largest count stays as it is).
std::int64_t IncSysFontRefCount(Core& core, ADP::Dictionary_FontPtr font);
// Stores and returns the count minus one, never below 0.
std::int64_t DecSysFontRefCount(Core& core, ADP::Dictionary_FontPtr font);

// The slot of the standard-font record that holds the font of value (empty
// when not made yet); a value outside the table is ERR_WRONG_PARAM.
const ADP::Dictionary_FontPtr& StdFontSlot(const ADP::Dictionary_VorixStdFonts& record, StandardFont value);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
