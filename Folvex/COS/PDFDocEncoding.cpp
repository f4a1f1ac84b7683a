#include "PDFDocEncoding.h"

#include <array>

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const unsigned short l_PDFDocEncoding_Map[256] = {
#include "PDFDocEncodingTable.inc"
};

// Byte of each code unit, 0 where PDFDocEncoding has none (byte 0 is itself
// undefined, so it cannot be the answer). Built once, on first use.
struct ReverseMap
{
    ReverseMap()
    {
        bytes.fill(0);
        for (int b = 0; b < 256; ++b)
            if (l_PDFDocEncoding_Map[b] != 0)
                bytes[l_PDFDocEncoding_Map[b]] = static_cast<unsigned char>(b);
    }
    std::array<unsigned char, 0x10000> bytes;
};

const ReverseMap& GetReverseMap()
{
    static const ReverseMap map;
    return map;
}

} // namespace

bool PDFDocEncodingDecode(unsigned char b, unsigned short& u)
{
    u = l_PDFDocEncoding_Map[b];
    return u != 0;
}

bool PDFDocEncodingEncode(unsigned short u, unsigned char& b)
{
    if (u == 0) {
        b = 0;
        return false;
    }
    const unsigned char found = GetReverseMap().bytes[u];
    if (found == 0)
        return false;
    b = found;
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
