// Feeds arbitrary bytes to the text-string codec: decoding never crashes,
// agrees between its lenient and strict forms, and whatever decodes and
// encodes again decodes to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Bastra/Errors.h"
#include "Folvex/COS/TextString.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::COS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string src(reinterpret_cast<const char*>(data), size);
    std::u16string text;
    const bool decoded = TextStringDecode(src, text, false);
    if (!decoded && !text.empty())
        std::abort();

    std::u16string strictText;
    bool strictDecoded = false;
    try {
        strictDecoded = TextStringDecode(src, strictText, true);
    } catch (const Bastra::Errors&) {
    }
    if (strictDecoded != decoded || strictText != text)
        std::abort();

    if (decoded) {
        std::u16string back;
        if (!TextStringDecode(TextStringEncode(text), back, true) || back != text)
            std::abort();
    }
    return 0;
}
