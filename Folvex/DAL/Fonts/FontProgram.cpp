#include "Folvex/DAL/Fonts/FontProgram.h"

#include <cmath>
#include <cstring>

#include FT_CID_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

enum class ProgramFormat
{
    TrueType,
    OpenTypeCFF,
    BareCFF,
    Type1,
    // A Type 42 or PFR program: the face serves a font that is not
    // embedded, but no font file can carry the program.
    NotEmbeddable
};

ProgramFormat FormatOf(FT_Face face)
{
    const char* format = FT_Get_Font_Format(face);
    const std::string name = format ? format : "";
    if (name == "TrueType")
        return ProgramFormat::TrueType;
    if (name == "Type 1")
        return ProgramFormat::Type1;
    if (name == "CFF")
        return FT_IS_SFNT(face) ? ProgramFormat::OpenTypeCFF : ProgramFormat::BareCFF;
    if (name == "Type 42" || name == "PFR")
        return ProgramFormat::NotEmbeddable;
    // A CID-keyed Type 1 program and the rest cannot back a simple font.
    FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION, name);
}

// Font units to glyph space (1000 units per em), rounded half away from
// zero. The wrapper refuses faces without units per em.
int ToGlyphSpace(FT_Pos value, FT_UShort unitsPerEm)
{
    const std::int32_t units = static_cast<std::int32_t>(value);
    return static_cast<int>(std::lround(static_cast<double>(units) * 1000.0 / unitsPerEm));
}

ADP::NumberPtr GlyphSpaceNumber(FT_Pos value, FT_UShort unitsPerEm)
{
    return ADP::NumberPtr(new ADP::Number(ToGlyphSpace(value, unitsPerEm)));
}

// The glyph's metrics in font units; a FreeType error is ERR_UNKNOWN.
const FT_Glyph_Metrics& LoadUnscaled(FT_Face face, FT_UInt glyph)
{
    const FT_Error error = FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE);
    if (error != 0)
        FOLVEX_THROW(ERR_UNKNOWN, static_cast<int>(error));
    return face->glyph->metrics;
}

// The Unicode value of each WinAnsi code from 0x80 to 0x9F; 0 where the
// encoding leaves the code unused.
const std::uint16_t l_WinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t WinAnsiToUnicode(unsigned code)
{
    if (code < 0x20 || code == 0x7F)
        return 0;
    if (code >= 0x80 && code < 0xA0)
        return l_WinAnsiHigh[code - 0x80];
    return code;
}

// How codes reach glyphs: through the face's Unicode map when it has one;
// a symbol font's Windows map puts its codes at 0xF000 upwards; otherwise
// the codes go to whatever map the face selected. A face with only a symbol
// map is no damaged font: readers look its codes up at 0xF000 + code too,
// so it is measured where they draw it instead of being refused.
class GlyphLookup
{
public:
    explicit GlyphLookup(FreeType::Face& face) : m_Face(face)
    {
        m_Unicode = face.SetCharmap(FreeType::Face::ENC_UNICODE);
        m_Symbol = !m_Unicode && face.SetCharmap(FreeType::Face::ENC_WIN_SYMBOL);
    }

    FreeType::GID ForCode(unsigned code) const
    {
        if (m_Unicode) {
            const std::uint32_t unicode = WinAnsiToUnicode(code);
            return unicode == 0 ? 0 : m_Face.GetGID(static_cast<unsigned long>(unicode));
        }
        if (m_Symbol)
            return m_Face.GetGID(static_cast<unsigned long>(0xF000 + code));
        return m_Face.GetGID(static_cast<unsigned long>(code));
    }

private:
    FreeType::Face& m_Face;
    bool m_Unicode = false;
    bool m_Symbol = false;
};

// The metrics of the glyph of a letter the descriptor is measured on.
const FT_Glyph_Metrics& LetterMetrics(FT_Face face, const GlyphLookup& lookup, char letter)
{
    const FreeType::GID glyph = lookup.ForCode(static_cast<unsigned char>(letter));
    if (glyph == 0)
        FOLVEX_THROW(ERR_RESOURCE_DAMAGED);
    return LoadUnscaled(face, glyph);
}

// The italic angle in degrees counter-clockwise from the vertical, as the
// font program states it (a Type 1 font's FontInfo, else the post table of
// an SFNT font); 0 for an upright font or one that does not say. Every font
// descriptor must carry it.
double ItalicAngle(FT_Face face)
{
    PS_FontInfoRec info;
    if (FT_Get_PS_Font_Info(face, &info) == 0)
        return static_cast<double>(info.italic_angle);
    if (const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
        return static_cast<double>(post->italicAngle) / 65536.0;
    return 0.0;
}

ADP::Dictionary_FontDescriptorPtr MakeDescriptor(FT_Face face, const GlyphLookup& lookup,
                                                 const std::string& postScriptName)
{
    const FT_UShort units = face->units_per_EM;
    ADP::Dictionary_FontDescriptorPtr descriptor(new ADP::Dictionary_FontDescriptor());
    if (face->family_name) {
        descriptor->FontFamily = ADP::ByteStringPtr(new ADP::ByteString());
        descriptor->FontFamily->value = face->family_name;
    }
    descriptor->FontBBox = ADP::RectanglePtr(new ADP::Rectangle(
        static_cast<std::int64_t>(ToGlyphSpace(face->bbox.xMin, units)),
        static_cast<std::int64_t>(ToGlyphSpace(face->bbox.yMin, units)),
        static_cast<std::int64_t>(ToGlyphSpace(face->bbox.xMax, units)),
        static_cast<std::int64_t>(ToGlyphSpace(face->bbox.yMax, units))));
    descriptor->CapHeight = GlyphSpaceNumber(LetterMetrics(face, lookup, 'X').height, units);
    descriptor->StemV = GlyphSpaceNumber(LetterMetrics(face, lookup, 'l').width, units);
    descriptor->Ascent = GlyphSpaceNumber(face->ascender, units);
    descriptor->Descent = GlyphSpaceNumber(face->descender, units);
    const double italicAngle = ItalicAngle(face);
    descriptor->ItalicAngle = ADP::NumberPtr(new ADP::Number(std::isfinite(italicAngle) ? italicAngle : 0.0));
    if (face->style_name) {
        const std::string style = face->style_name;
        if (style == "Condensed" || style == "Normal" || style == "Expanded")
            descriptor->FontStretch = ADP::NamePtr(new ADP::Name(style));
    }
    descriptor->FontName = postScriptName;
    unsigned int flags = 32; // Nonsymbolic: the codes are WinAnsi
    if (face->style_flags & FT_STYLE_FLAG_ITALIC)
        flags |= 64;
    if (face->style_flags & FT_STYLE_FLAG_BOLD)
        flags |= 0x40000;
    if (FT_IS_FIXED_WIDTH(face))
        flags |= 1;
    descriptor->Flags = flags;
    return descriptor;
}

std::vector<double> MakeWidths(FT_Face face, const GlyphLookup& lookup)
{
    std::vector<double> widths;
    widths.reserve(256);
    for (unsigned code = 0; code < 256; ++code) {
        const FreeType::GID glyph = lookup.ForCode(code);
        widths.push_back(glyph == 0 ? 0.0
                                    : ToGlyphSpace(LoadUnscaled(face, glyph).horiAdvance, face->units_per_EM));
    }
    return widths;
}

ADP::Stream_FontFilePtr MakeFontFile(FT_Face face, ProgramFormat format, const std::string& bytes)
{
    ADP::Stream_FontFilePtr fontFile(new ADP::Stream_FontFile());
    // FreeType opens a WOFF container as the font it wraps, but a font file
    // must hold the program itself, which the container compresses.
    if (bytes.compare(0, 4, "wOFF") == 0 || bytes.compare(0, 4, "wOF2") == 0)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION, std::string("WOFF"));
    if (format == ProgramFormat::NotEmbeddable) {
        const char* name = FT_Get_Font_Format(face);
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION, std::string(name ? name : ""));
    }
    FT_Bool cidKeyed = 0;
    if (format != ProgramFormat::TrueType && format != ProgramFormat::Type1 &&
        FT_Get_CID_Is_Internally_CID_Keyed(face, &cidKeyed) == 0 && cidKeyed)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION, std::string("CID-keyed CFF"));
    switch (format) {
    case ProgramFormat::TrueType:
        // A collection holds several fonts; the font file of one font must
        // hold only that one.
        if (bytes.compare(0, 4, "ttcf") == 0)
            FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION, std::string("TrueType collection"));
        fontFile->data = bytes;
        fontFile->Length1 = ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(bytes.size())));
        break;
    case ProgramFormat::OpenTypeCFF:
    case ProgramFormat::BareCFF:
        fontFile->data = bytes;
        fontFile->Subtype =
            ADP::NamePtr(new ADP::Name(format == ProgramFormat::OpenTypeCFF ? "OpenType" : "Type1C"));
        fontFile->Length1 = ADP::IntegerPtr(new ADP::Integer(static_cast<std::int64_t>(bytes.size())));
        break;
    case ProgramFormat::NotEmbeddable:
        break;
    case ProgramFormat::Type1: {
        std::int64_t lengths[3] = {0, 0, 0};
        if (!SplitType1Program(bytes, fontFile->data, lengths))
            FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION, std::string("Type 1 program"));
        fontFile->Length1 = ADP::IntegerPtr(new ADP::Integer(lengths[0]));
        fontFile->Length2 = ADP::IntegerPtr(new ADP::Integer(lengths[1]));
        fontFile->Length3 = ADP::IntegerPtr(new ADP::Integer(lengths[2]));
        break;
    }
    }
    return fontFile;
}

bool SplitPfb(const std::string& bytes, std::string& program, std::int64_t lengths[3])
{
    std::string parts[3];
    std::size_t position = 0;
    int part = 0;
    while (position + 2 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[position]) != 0x80)
            return false;
        const unsigned type = static_cast<unsigned char>(bytes[position + 1]);
        if (type == 3)
            break;
        if ((type != 1 && type != 2) || bytes.size() - position < 6)
            return false;
        std::uint64_t length = 0;
        for (int i = 3; i >= 0; --i)
            length = (length << 8) | static_cast<unsigned char>(bytes[position + 2 + i]);
        position += 6;
        if (length > bytes.size() - position)
            return false;
        // Clear text, then binary, then clear text again: the trailer.
        if (type == 2 && part == 0)
            part = 1;
        else if (type == 1 && part == 1)
            part = 2;
        else if (type == 2 && part == 2)
            return false;
        parts[part].append(bytes, position, static_cast<std::size_t>(length));
        position += static_cast<std::size_t>(length);
    }
    if (parts[0].empty() || parts[1].empty())
        return false;
    program = parts[0] + parts[1] + parts[2];
    for (int i = 0; i < 3; ++i)
        lengths[i] = static_cast<std::int64_t>(parts[i].size());
    return true;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

int HexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool SplitPfa(const std::string& bytes, std::string& program, std::int64_t lengths[3])
{
    std::size_t clearEnd = bytes.find("eexec");
    if (clearEnd == std::string::npos)
        return false;
    clearEnd += 5;
    // One end of line, or one blank, ends the clear text.
    if (clearEnd < bytes.size() && bytes[clearEnd] == '\r')
        ++clearEnd;
    if (clearEnd < bytes.size() && (bytes[clearEnd] == '\n' || bytes[clearEnd] == ' ' || bytes[clearEnd] == '\t'))
        ++clearEnd;

    // The trailer: 512 zeros, blanks between them, before cleartomark.
    const std::size_t mark = bytes.rfind("cleartomark");
    if (mark == std::string::npos || mark < clearEnd)
        return false;
    std::size_t trailer = mark;
    int zeros = 0;
    while (trailer > clearEnd && zeros < 512 && (bytes[trailer - 1] == '0' || IsSpace(bytes[trailer - 1]))) {
        --trailer;
        if (bytes[trailer] == '0')
            ++zeros;
    }
    if (trailer <= clearEnd)
        return false;

    std::string encrypted = bytes.substr(clearEnd, trailer - clearEnd);
    const bool hex = encrypted.size() >= 4 && IsHexDigit(encrypted[0]) && IsHexDigit(encrypted[1]) &&
                     IsHexDigit(encrypted[2]) && IsHexDigit(encrypted[3]);
    if (hex) {
        std::string binary;
        binary.reserve(encrypted.size() / 2);
        int high = -1;
        for (const char c : encrypted) {
            if (IsSpace(c))
                continue;
            if (!IsHexDigit(c))
                return false;
            if (high < 0)
                high = HexValue(c);
            else {
                binary.push_back(static_cast<char>(high * 16 + HexValue(c)));
                high = -1;
            }
        }
        encrypted.swap(binary);
    }
    if (encrypted.empty())
        return false;
    lengths[0] = static_cast<std::int64_t>(clearEnd);
    lengths[1] = static_cast<std::int64_t>(encrypted.size());
    lengths[2] = static_cast<std::int64_t>(bytes.size() - trailer);
    program = bytes.substr(0, clearEnd) + encrypted + bytes.substr(trailer);
    return true;
}

} // namespace

bool SplitType1Program(const std::string& bytes, std::string& program, std::int64_t lengths[3])
{
    if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0x80)
        return SplitPfb(bytes, program, lengths);
    return SplitPfa(bytes, program, lengths);
}

NewFont MakeFontFromFace(FreeType::Face& face, const std::string* program, const std::wstring& source)
{
    const FT_Face handle = face.GetHandle();
    const std::string postScriptName = face.GetPostScriptName();
    if (postScriptName.empty()) {
        if (source.empty())
            FOLVEX_THROW(ERR_RESOURCE_DAMAGED);
        FOLVEX_THROW(ERR_RESOURCE_DAMAGED, source);
    }
    const ProgramFormat format = FormatOf(handle);

    NewFont made;
    made.font = ADP::Dictionary_FontPtr(new ADP::Dictionary_Font());
    made.font->Subtype =
        format == ProgramFormat::TrueType ? ADP::Dictionary_Font::Subtype::TrueType : ADP::Dictionary_Font::Subtype::Type1;
    made.font->Encoding_Name = "WinAnsiEncoding";
    made.font->BaseFont = postScriptName;

    const GlyphLookup lookup(face);
    made.descriptor = MakeDescriptor(handle, lookup, postScriptName);
    made.font->FirstChar = 0;
    made.font->LastChar = 255;
    made.font->Widths = MakeWidths(handle, lookup);

    if (program) {
        made.fontFile = MakeFontFile(handle, format, *program);
        if (format == ProgramFormat::TrueType)
            made.descriptor->FontFile2 = made.fontFile;
        else if (format == ProgramFormat::Type1)
            made.descriptor->FontFile = made.fontFile;
        else
            made.descriptor->FontFile3 = made.fontFile;
    }
    made.font->FontDescriptor = made.descriptor;
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
