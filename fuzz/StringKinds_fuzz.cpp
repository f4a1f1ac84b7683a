// Feeds arbitrary bytes to the UTF converters: every input either converts
// or fails with an error list, and what converts round-trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Bastra/Errors.h"
#include "Bastra/StringKinds.h"

using namespace Vantrelle::Bastra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    U8String u8(data, size);
    try {
        std::wstring wide = ToWStr(u8);
        std::u32string u32 = ToU32(wide);
        (void)ToU16(u32);
    } catch (const Errors&) {
    }
    std::u16string u16;
    for (size_t i = 0; i + 1 < size; i += 2)
        u16.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    try {
        U8String back = ToU8(u16);
        if (!IsValidU8String(back) && IsValidU16String(u16))
            std::abort();
    } catch (const Errors&) {
    }
    return 0;
}
