// Glyph-name tables: PostScript glyph names related to 16-bit codes, either
// the byte codes of a simple-font encoding or one UTF-16 code unit. The
// library keeps a fixed set of instances over static tables; each indexes
// its table at its first lookup, once (std::call_once), and never changes
// afterwards, so any thread may look them up without a lock of its own.
// Indexing every table while the program loaded cost each program start
// the sorting of some ten thousand names, drawing text or not.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class TextEnc
{
public:
    // One row of a table. Rows are gathered in one contiguous group per first
    // character of the name; each group is followed by a separator row (null
    // name, code 1), the table ends with a row of null name and code 0, and
    // the first row is ".notdef" with code 0.
    struct GlyphName
    {
        const char* name;
        std::uint16_t code;
    };

    // Over table, which must outlive the instance (static data); indexed at
    // the first lookup. A null table gives an instance whose lookups always
    // fail.
    explicit TextEnc(const GlyphName* table);

    // The code of the first row whose name equals name exactly (case
    // included); on a miss code is set to 0 and the result is false.
    bool GetCode(const std::string& name, std::uint16_t& code) const;

    // The name of the first row, in table order, with this code; on a miss
    // name is left unchanged and the result is false.
    bool GetName(std::uint16_t code, std::string& name) const;

private:
    const GlyphName* m_Table;
    mutable std::once_flag m_Indexed;
    // For each byte, the position of the first row whose name begins with
    // it, separator rows counted; -1 where there is none.
    mutable std::int32_t m_FirstCharIndex[256];
    // Positions of the named rows ordered by name, then position, and by
    // code, then position: both lookups are binary searches that still find
    // the first row of the table among equal keys.
    mutable std::vector<std::uint32_t> m_ByName;
    mutable std::vector<std::uint32_t> m_ByCode;

    // Fills the three indexes; run once, by the first lookup.
    void Index() const;
    void IndexOnce() const { std::call_once(m_Indexed, [this] { Index(); }); }
};

// Byte encodings (codes 0..255, except the shifted Symbol table).
extern const TextEnc g_IntEncStandard;
extern const TextEnc g_IntEncMacRoman;
extern const TextEnc g_IntEncWinAnsi;
extern const TextEnc g_IntEncMacExpert;
extern const TextEnc g_IntEncPDF;
extern const TextEnc g_IntEncSymbol;
extern const TextEnc g_IntEncZapfDingbats;
extern const TextEnc g_IntEncMacOS;
// The Symbol names at their code plus 0xF000, where symbol fonts with a
// Unicode character map place their glyphs (".notdef" stays 0).
extern const TextEnc g_ExtEncSymbol;
extern const TextEnc g_ExtEncZapfDingbats;

// Glyph name to one UTF-16 code unit.
extern const TextEnc g_UniEncAdobe;
extern const TextEnc g_UniEncZapfDingbats;
extern const TextEnc g_UniEncLucidaMath;
extern const TextEnc g_UniEncAdditional;

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
