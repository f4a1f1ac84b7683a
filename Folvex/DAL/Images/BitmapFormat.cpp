/*
 * Gives a bitmap format its text through a switch generated from the same table as the enum, so a
 * new row there extends both.
 */
#include "Folvex/DAL/Images/BitmapFormat.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

const char* GetBitmapFormatName(BitmapFormat format)
{
    switch (format) {
#define FOLVEX_BITMAP_FORMAT(value, name, text) \
    case BitmapFormat::name:                    \
        return text;
#include "BitmapFormatTable.inc"
#undef FOLVEX_BITMAP_FORMAT
    }
    return nullptr;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
