/*
 * Settles which base encoding a single-byte font starts from, then answers text, width and glyph
 * queries by indexing m_Glyphs with the code byte. The constructor fixes m_BaseEncoding and leaves
 * the 256 records at their defaults, so answers mean something only after a subclass has filled
 * them. Lookups by code go through RecordOf, which holds the empty-input check and the time stamp
 * update. The reverse lookup, from text to code, scans the same records in code order.
 */
#include "Folvex/DAL/Fonts/SimpleFont.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

struct EncodingName
{
    const char* name;
    SimpleFont::BaseEncoding encoding;
};

// The symbol encodings have no table of their own: their fonts start from
// Standard and take their codes from the program.
const EncodingName c_EncodingNames[] = {
    {"StandardEncoding", SimpleFont::BASE_ENC_STANDARD},   {"MacRomanEncoding", SimpleFont::BASE_ENC_MACROMAN},
    {"WinAnsiEncoding", SimpleFont::BASE_ENC_WINANSI},     {"MacExpertEncoding", SimpleFont::BASE_ENC_MACEXPERT},
    {"PDFDocEncoding", SimpleFont::BASE_ENC_PDFDOC},       {"SymbolEncoding", SimpleFont::BASE_ENC_STANDARD},
    {"SymbolSetEncoding", SimpleFont::BASE_ENC_STANDARD},  {"ZapfDingbatsEncoding", SimpleFont::BASE_ENC_ZAPFDINGBATS},
};

// An encoding name no table answers to is damage of that one entry: the font
// goes on as if it named no encoding, as other readers draw such a font.
void WarnUnknownEncoding(const std::string& name)
{
    COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, name)));
}

} // namespace

SimpleFont::SimpleFont(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
                       const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
                       const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex)
    : BasicFont(timeStampCounter, cmaps, font, library, mappedName, fontFilePath, metricsIndex)
{
    // Must follow the BasicFont constructor, because the choice reads m_Font, m_BaseFontName and
    // m_FaceFromProgram. Subclass constructors then find m_BaseEncoding already settled.
    DecideBaseEncoding();
}

SimpleFont::~SimpleFont() = default;

// Sources are tried in order: the encoding name, the dictionary's BaseEncoding, then a default
// from the font itself. The first recognised name returns at once.
void SimpleFont::DecideBaseEncoding()
{
    // Stays in scope for the whole method, since name and dictionary below are references into the
    // font object.
    const ADP::Memory::AutoLockPtr pin(m_Font);
    const std::string& name = m_Font->Encoding_Name;
    // These three values count as no name at all, so they skip the warning and go on to the
    // dictionary.
    if (!name.empty() && name != "NULL" && name != "null" && name != "FontSpecific") {
        for (const EncodingName& row : c_EncodingNames)
            if (name == row.name) {
                m_BaseEncoding = row.encoding;
                return;
            }
        WarnUnknownEncoding(name);
    }
    const ADP::Dictionary_EncodingPtr& dictionary = m_Font->Encoding_Dictionary;
    if (!dictionary.IsEmpty()) {
        const ADP::Memory::AutoLockPtr dictionaryPin(dictionary);
        if (!dictionary->BaseEncoding.IsEmpty() && !dictionary->BaseEncoding->value.empty()) {
            // Fewer names are accepted here than in the table above: PDFDocEncoding, for one, is
            // reported as unknown.
            const std::string& base = dictionary->BaseEncoding->value;
            if (base == "MacRomanEncoding") {
                m_BaseEncoding = BASE_ENC_MACROMAN;
                return;
            }
            if (base == "WinAnsiEncoding") {
                m_BaseEncoding = BASE_ENC_WINANSI;
                return;
            }
            if (base == "MacExpertEncoding") {
                m_BaseEncoding = BASE_ENC_MACEXPERT;
                return;
            }
            // StandardEncoding draws no warning but does not return either, so the rules below
            // still decide: with a Symbolic flag the result is BASE_ENC_NONE.
            if (base != "StandardEncoding")
                WarnUnknownEncoding(base);
        }
    }
    // Standard is the default only of a text font the program does not
    // encode itself.
    if (m_BaseFontName.find("ZapfDingbats") != std::string::npos)
        m_BaseEncoding = BASE_ENC_ZAPFDINGBATS;
    else if (m_FaceFromProgram || IsFlagSet(ADP::Dictionary_FontDescriptor::Symbolic))
        m_BaseEncoding = BASE_ENC_NONE;
    else
        m_BaseEncoding = BASE_ENC_STANDARD;
}

const SimpleFont::GlyphRecord& SimpleFont::RecordOf(const std::string& codes) const
{
    if (codes.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    UpdateTimeStamp();
    // Only the first byte counts. The cast keeps the index within 0..255: where char is signed,
    // byte 0xE9 would otherwise index as -23 instead of 233.
    return m_Glyphs[static_cast<unsigned char>(codes.front())];
}

std::size_t SimpleFont::GetCharCodeSize(const std::string& /*codes*/) const
{
    UpdateTimeStamp();
    return 1;
}

std::size_t SimpleFont::GetU16Code(const std::string& codes, std::u16string& text) const
{
    text.clear();
    text = RecordOf(codes).m_Unicode;
    return 1;
}

// Returns how many UTF-16 units the code covers, so a caller can step through text. If code 65
// holds "f" and code 66 holds "fi", the text "fi" yields code 65 and 1. On failure code is left
// empty.
std::size_t SimpleFont::GetCharCode(const std::u16string& text, std::string& code) const
{
    code.clear();
    if (text.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    UpdateTimeStamp();
    for (std::size_t c = 0; c < m_Glyphs.size(); ++c) {
        const std::u16string& unicode = m_Glyphs[c].m_Unicode;
        // An empty Unicode would match every text as a zero-length prefix, so such records are
        // skipped first.
        if (unicode.empty() || text.compare(0, unicode.size(), unicode) != 0)
            continue;
        code.assign(1, static_cast<char>(c));
        // A zero width ends the search; later codes with the same Unicode are not tried.
        if (GetWidth(code) == 0) {
            code.clear();
            FOLVEX_THROW(ERR_CANNOT_MAP_CHARACTER);
        }
        return unicode.size();
    }
    FOLVEX_THROW(ERR_CANNOT_MAP_CHARACTER);
}

double SimpleFont::GetWidth(const std::string& codes) const
{
    return RecordOf(codes).m_Width;
}

bool SimpleFont::IsHorWriteMode() const
{
    UpdateTimeStamp();
    return true;
}

FreeType::Face::Ptr SimpleFont::GetFace() const
{
    UpdateTimeStamp();
    if (!m_Face)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return m_Face;
}

FreeType::GID SimpleFont::GetGID(const std::string& codes) const
{
    return RecordOf(codes).m_GID;
}

std::u16string SimpleFont::ToUnicodeOfCode(unsigned char code) const
{
    std::u16string unicode;
    if (!m_ToUnicodeCMap)
        return unicode;
    std::size_t size = 1;
    try {
        m_ToUnicodeCMap->CharCode2Unicode(std::string(1, static_cast<char>(code)), size, unicode);
    } catch (const Bastra::Errors& errors) {
        // Only an unmapped code becomes empty text. The empty() test comes first because back()
        // needs at least one entry.
        if (errors.empty() || errors.back().code != GetErrorCodeString(ERR_CANNOT_MAP_CHARACTER))
            throw;
        unicode.clear();
    }
    if (unicode.find(u'\0') != std::u16string::npos)
        unicode.clear();
    return unicode;
}

// The result points at a shared global table, so the caller must not free it.
const TextEnc* SimpleFont::BaseEncodingNames(BaseEncoding encoding)
{
    switch (encoding) {
    case BASE_ENC_STANDARD:
        return &g_IntEncStandard;
    case BASE_ENC_MACROMAN:
        return &g_IntEncMacRoman;
    case BASE_ENC_WINANSI:
        return &g_IntEncWinAnsi;
    case BASE_ENC_MACEXPERT:
        return &g_IntEncMacExpert;
    case BASE_ENC_PDFDOC:
        return &g_IntEncPDF;
    case BASE_ENC_ZAPFDINGBATS:
        return &g_IntEncZapfDingbats;
    case BASE_ENC_NONE:
        break;
    }
    return nullptr;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
