// Feeds arbitrary bytes to the ToUnicode CMap reader: every input either
// loads or fails with an error list, with no crash, hang or runaway memory.
// Look-ups on whatever was read stay safe, every bfchar text maps back to a
// code, and a map that loaded is written and must read back into the same
// entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ScratchBuffer.h"
#include "Folvex/DAL/Fonts/ToUnicodeCMap.h"
#include "Folvex/IO/ConstStringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::DAL::Helpers;

namespace {

const std::size_t c_FuzzBufferSize = 64 * 1024;
// Look-ups tried per input at most.
const std::size_t c_MaxLookups = 256;

bool Load(const std::string& text, ToUnicodeCMap& map)
{
    try {
        map.Load(boost::make_shared<IO::ConstStringBuffer>(text));
        return true;
    } catch (const Bastra::Errors&) {
        return false;
    }
}

template <typename Action>
void Try(Action action)
{
    try {
        action();
    } catch (const Bastra::Errors&) {
    }
}

bool SameEntries(const ToUnicodeCMap& a, const ToUnicodeCMap& b)
{
    if (a.GetCSRanges().size() != b.GetCSRanges().size() || a.GetBFChars().size() != b.GetBFChars().size() ||
        a.GetBFRanges().size() != b.GetBFRanges().size())
        return false;
    for (std::size_t i = 0; i < a.GetCSRanges().size(); ++i)
        if (a.GetCSRanges()[i].m_Low != b.GetCSRanges()[i].m_Low ||
            a.GetCSRanges()[i].m_High != b.GetCSRanges()[i].m_High)
            return false;
    for (std::size_t i = 0; i < a.GetBFChars().size(); ++i)
        if (a.GetBFChars()[i].m_Code != b.GetBFChars()[i].m_Code ||
            a.GetBFChars()[i].m_Unicode != b.GetBFChars()[i].m_Unicode)
            return false;
    for (std::size_t i = 0; i < a.GetBFRanges().size(); ++i)
        if (a.GetBFRanges()[i].m_Low != b.GetBFRanges()[i].m_Low ||
            a.GetBFRanges()[i].m_High != b.GetBFRanges()[i].m_High ||
            a.GetBFRanges()[i].m_Unicode != b.GetBFRanges()[i].m_Unicode)
            return false;
    return true;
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
    ToUnicodeCMap map;
    const bool loaded = Load(input, map);

    // Whatever was read, loaded or not, answers look-ups safely.
    std::size_t used = 0;
    std::u16string text;
    std::string code;
    for (std::size_t at = 0; at < input.size() && at < c_MaxLookups; ++at) {
        const std::string codes = input.substr(at, 8);
        Try([&] { map.CharCode2Unicode(codes, used, text); });
        Try([&] { map.GetCharCodeSize(codes); });
    }
    for (std::size_t i = 0; i < map.GetBFChars().size() && i < c_MaxLookups; ++i) {
        const BFChar& entry = map.GetBFChars()[i];
        // Some bfchar (this one or an earlier one) has a prefix of the text.
        map.Unicode2CharCode(entry.m_Unicode, used, code);
        if (used == 0 || used > entry.m_Unicode.size())
            std::abort();
        used = entry.m_Code.size();
        map.CharCode2Unicode(entry.m_Code, used, text);
        if (used != entry.m_Code.size())
            std::abort();
    }
    for (std::size_t i = 0; i < map.GetBFRanges().size() && i < c_MaxLookups; ++i) {
        const BFRange& range = map.GetBFRanges()[i];
        Try([&] { map.Unicode2CharCode(range.m_Unicode, used, code); });
        used = 0;
        map.CharCode2Unicode(range.m_High, used, text);
    }
    map.GetCommonCharCodeSize();

    if (!loaded)
        return 0;
    const std::string written = map.Write("Fuzz");
    ToUnicodeCMap back;
    if (!Load(written, back) || !SameEntries(map, back))
        std::abort();
    return 0;
}
