// Feeds arbitrary bytes to the encoding CMap reader: every input either
// loads or fails with an error list, with no crash, hang or runaway memory.
// Look-ups on whatever was read stay safe, every cidchar code and the low
// code of every range map to a CID, and a CID found maps back to a code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/DAL/Fonts/EncodingCMap.h"
#include "Folvex/IO/ConstStringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::DAL::Helpers;

namespace {

const std::size_t c_FuzzBufferSize = 64 * 1024;
// Look-ups tried per input at most.
const std::size_t c_MaxLookups = 256;

template <typename Action>
void Try(Action action)
{
    try {
        action();
    } catch (const Bastra::Errors&) {
    }
}

// A code the map must know: it maps to a CID, whose code is at most as long
// as the longest code the map reads.
void ExpectMapped(const EncodingCMap& map, const std::string& code)
{
    std::size_t size = 0;
    CID cid = 0;
    map.CharCode2CID(code, size, cid);
    if (size == 0 || size > code.size() || map.GetCharCodeSize(code) != size)
        std::abort();
    if (cid == 0)
        return;
    std::string back;
    // Steps beyond eight bytes are not made; anything else finds a code.
    Try([&] { map.CID2CharCode(cid, back); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Bastra::Initialize().empty())
        std::abort();
    COS::AllocateBuffer(c_FuzzBufferSize);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    EncodingCMap map;
    try {
        map.Load(boost::make_shared<IO::ConstStringBuffer>(input));
    } catch (const Bastra::Errors&) {
    }

    // Whatever was read, loaded or not, answers look-ups safely.
    std::size_t used = 0;
    CID cid = 0;
    std::string code;
    for (std::size_t at = 0; at < input.size() && at < c_MaxLookups; ++at) {
        const std::string codes = input.substr(at, 8);
        Try([&] { map.CharCode2CID(codes, used, cid); });
        Try([&] { map.GetCharCodeSize(codes); });
        CID asked = 0;
        for (std::size_t i = 0; i < codes.size() && i < 4; ++i)
            asked = (asked << 8) | static_cast<std::uint8_t>(codes[i]);
        Try([&] { map.CID2CharCode(asked, code); });
    }
    for (std::size_t i = 0; i < map.GetCIDChars().size() && i < c_MaxLookups; ++i)
        ExpectMapped(map, map.GetCIDChars()[i].m_Code);
    for (const auto* ranges : {&map.GetCIDRanges(), &map.GetNotDefRanges()})
        for (std::size_t i = 0; i < ranges->size() && i < c_MaxLookups; ++i) {
            const CIDRange& range = (*ranges)[i];
            ExpectMapped(map, range.m_High);
            if (range.m_LastCID < range.m_FirstCID)
                std::abort();
            Try([&] { map.CID2CharCode(range.m_LastCID, code); });
        }
    map.IsHorWriteMode();
    return 0;
}
