#include "Folvex/DAL/Fonts/Encoding.h"

#include <algorithm>
#include <cstring>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

#include "EncodingTables.inc"

bool IsEnd(const TextEnc::GlyphName& row)
{
    return !row.name && row.code == 0;
}

} // namespace

TextEnc::TextEnc(const GlyphName* table)
    : m_Table(table)
{
}

void TextEnc::Index() const
{
    std::fill(std::begin(m_FirstCharIndex), std::end(m_FirstCharIndex), -1);
    if (!m_Table)
        return;
    std::uint32_t position = 0;
    for (; !IsEnd(m_Table[position]); ++position) {
        const char* name = m_Table[position].name;
        if (!name)
            continue;
        const unsigned char first = static_cast<unsigned char>(name[0]);
        if (first >= 32 && first < 128 && m_FirstCharIndex[first] < 0)
            m_FirstCharIndex[first] = static_cast<std::int32_t>(position);
        // Names beginning with any other byte can never be looked up by name.
        if (first >= 32 && first < 128)
            m_ByName.push_back(position);
        m_ByCode.push_back(position);
    }
    // Stable sorts keep equal keys in table order, so the first row wins.
    std::stable_sort(m_ByName.begin(), m_ByName.end(), [this](std::uint32_t a, std::uint32_t b) {
        return std::strcmp(m_Table[a].name, m_Table[b].name) < 0;
    });
    std::stable_sort(m_ByCode.begin(), m_ByCode.end(), [this](std::uint32_t a, std::uint32_t b) {
        return m_Table[a].code < m_Table[b].code;
    });
}

bool TextEnc::GetCode(const std::string& name, std::uint16_t& code) const
{
    code = 0;
    IndexOnce();
    // An empty name looks at its terminating NUL, which begins no row.
    const unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    if (!m_Table || m_FirstCharIndex[first] < 0)
        return false;
    // Compared with its full length: a name holding a NUL byte matches no row.
    const auto below = [this, &name](std::uint32_t row, const std::string&) {
        return name.compare(m_Table[row].name) > 0;
    };
    const auto it = std::lower_bound(m_ByName.begin(), m_ByName.end(), name, below);
    if (it == m_ByName.end() || name.compare(m_Table[*it].name) != 0)
        return false;
    code = m_Table[*it].code;
    return true;
}

bool TextEnc::GetName(std::uint16_t code, std::string& name) const
{
    IndexOnce();
    const auto below = [this](std::uint32_t row, std::uint16_t wanted) { return m_Table[row].code < wanted; };
    const auto it = std::lower_bound(m_ByCode.begin(), m_ByCode.end(), code, below);
    if (it == m_ByCode.end() || m_Table[*it].code != code)
        return false;
    name = m_Table[*it].name;
    return true;
}

const TextEnc g_IntEncStandard(s_Standard);
const TextEnc g_IntEncMacRoman(s_MacRoman);
const TextEnc g_IntEncWinAnsi(s_WinAnsi);
const TextEnc g_IntEncMacExpert(s_MacExpert);
const TextEnc g_IntEncPDF(s_PDF);
const TextEnc g_IntEncSymbol(s_Symbol);
const TextEnc g_IntEncZapfDingbats(s_ZapfDingbats);
const TextEnc g_IntEncMacOS(s_MacOS);
const TextEnc g_ExtEncSymbol(s_SymbolShifted);
const TextEnc g_ExtEncZapfDingbats(s_ZapfDingbats);

const TextEnc g_UniEncAdobe(s_UniAdobe);
const TextEnc g_UniEncZapfDingbats(s_UniZapfDingbats);
const TextEnc g_UniEncLucidaMath(s_UniLucidaMath);
const TextEnc g_UniEncAdditional(s_UniAdditional);

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
