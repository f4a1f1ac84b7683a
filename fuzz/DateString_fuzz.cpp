// Feeds arbitrary bytes to the date-string parser: it never crashes, every
// field it returns lies in range, and what it returns encodes and parses back
// to the same date.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Folvex/COS/DateString.h"

using namespace Vantrelle::Folvex::COS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string s(reinterpret_cast<const char*>(data), size);
    DateTime date;
    const bool parsed = DateStringDecode(s, date);
    if (date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 ||
        date.hour > 23 || date.minute > 59 || date.second > 59 || date.zoneOffset < -1439 ||
        date.zoneOffset > 1439)
        std::abort();
    if (!parsed)
        return 0;
    DateTime back;
    if (!DateStringDecode(DateStringEncode(date), back))
        std::abort();
    if (back.year != date.year || back.month != date.month || back.day != date.day || back.hour != date.hour ||
        back.minute != date.minute || back.second != date.second || back.zoneOffset != date.zoneOffset)
        std::abort();
    return 0;
}
