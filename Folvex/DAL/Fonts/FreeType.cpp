#include "FreeType.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include FT_ADVANCES_H
#include FT_FONT_FORMATS_H
#include FT_TYPE1_TABLES_H

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace FreeType {

namespace {

// A Type 1 face whose font matrix scales x and y alike, with no turn, skew
// or mirror: its glyphs' advances need no loading.
bool HasPlainType1Matrix(FT_Face face)
{
    const char* const format = FT_Get_Font_Format(face);
    if (format == nullptr || std::strcmp(format, "Type 1") != 0)
        return false;
    // The matrix as the face keeps it, divided by its own y scale.
    FT_Fixed entries[4] = {0, 0, 0, 0};
    for (FT_UInt i = 0; i < 4; ++i)
        if (FT_Get_PS_Font_Value(face, PS_DICT_FONT_MATRIX, i, &entries[i], sizeof(FT_Fixed)) !=
            static_cast<FT_Long>(sizeof(FT_Fixed)))
            return false;
    return entries[0] == entries[3] && entries[3] > 0 && entries[1] == 0 && entries[2] == 0;
}

bool IsEncodingValue(int value)
{
    return value >= Face::ENC_ANY && value <= Face::ENC_WIN_UNICODE;
}

bool CharmapMatches(const FT_CharMapRec& charmap, Face::Encoding encoding)
{
    switch (encoding) {
    case Face::ENC_ANY:
        return true;
    case Face::ENC_UNICODE:
        return charmap.encoding == FT_ENCODING_UNICODE;
    case Face::ENC_ADOBE_STANDARD:
        return charmap.encoding == FT_ENCODING_ADOBE_STANDARD;
    case Face::ENC_ADOBE_CUSTOM:
        return charmap.encoding == FT_ENCODING_ADOBE_CUSTOM;
    case Face::ENC_MAC_ROMAN:
        return charmap.platform_id == 1 && charmap.encoding_id == 0;
    case Face::ENC_WIN_SYMBOL:
        return charmap.platform_id == 3 && charmap.encoding_id == 0;
    case Face::ENC_WIN_UNICODE:
        return charmap.platform_id == 3 && charmap.encoding_id == 1;
    }
    return false;
}

std::uint64_t NextFaceSerial()
{
    static std::atomic<std::uint64_t> last(0);
    return ++last;
}

} // namespace

Library::Library()
{
    const FT_Error error = FT_Init_FreeType(&m_Handle);
    if (error != 0) {
        m_Handle = nullptr;
        FOLVEX_THROW(ERR_UNKNOWN, static_cast<int>(error));
    }
}

Library::~Library()
{
    if (m_Handle != nullptr)
        FT_Done_FreeType(m_Handle);
    m_Handle = nullptr;
}

Face::Face(const Library::ConstPtr& library, const char* data, size_t size)
    : m_Library(library)
{
    if (size == 0 || data == nullptr || !m_Library)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Open(data, size);
}

Face::Face(const Library::ConstPtr& library, const Bytes& bytes)
    : m_Library(library), m_Data(bytes)
{
    if (!m_Library || !m_Data || m_Data->empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Open(m_Data->data(), m_Data->size());
}

Face::Face(const Library::ConstPtr& library, const std::wstring& path)
    : m_Library(library)
{
    // A folder or a pipe is no font file; reading a pipe could wait forever.
    if (!m_Library || path.empty() || !Bastra::IsFile(path))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    boost::shared_ptr<std::string> bytes(new std::string);
    {
        const IO::File file(path, false, true);
        const std::int64_t length = file.GetLength();
        if (length > 0)
            file.GetChars(0, static_cast<size_t>(length), *bytes);
    }
    m_Data = bytes;
    if (m_Data->empty()) // FreeType's own answer to no bytes at all
        FOLVEX_THROW(ERR_UNKNOWN, static_cast<int>(FT_Err_Invalid_Stream_Operation));
    Open(m_Data->data(), m_Data->size());
}

Face::Face(const Library::ConstPtr& library, const std::wstring& path, OnDemand)
    : m_Library(library)
{
    if (!m_Library || path.empty() || !Bastra::IsFile(path))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Opened(FT_New_Face(m_Library->GetHandle(), Bastra::ToU8Sys(path).c_str(), 0, &m_Handle));
}

Face::~Face()
{
    Close();
    m_Data.reset();
    m_Library.reset();
}

void Face::Open(const char* data, size_t size)
{
    if (size > static_cast<size_t>(std::numeric_limits<FT_Long>::max()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Opened(FT_New_Memory_Face(m_Library->GetHandle(), reinterpret_cast<const FT_Byte*>(data),
                              static_cast<FT_Long>(size), 0, &m_Handle));
}

void Face::Opened(const FT_Error error)
{
    if (error != 0) {
        m_Handle = nullptr;
        FOLVEX_THROW(ERR_UNKNOWN, static_cast<int>(error));
    }
    // Advances and boxes are font units divided by units per em: a face
    // without scalable outlines (a bitmap font) has none to divide by.
    if (!FT_IS_SCALABLE(m_Handle) || m_Handle->units_per_EM == 0) {
        Close();
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    }
    m_Serial = NextFaceSerial();
}

void Face::Close()
{
    if (m_Handle != nullptr)
        FT_Done_Face(m_Handle);
    m_Handle = nullptr;
}

std::string Face::GetPostScriptName() const
{
    const char* name = FT_Get_Postscript_Name(m_Handle);
    return name != nullptr ? std::string(name) : std::string();
}

int Face::GetCharmapsNum() const
{
    return m_Handle->num_charmaps;
}

std::int32_t Face::GetCharmapNo() const
{
    if (m_Handle->charmap == nullptr)
        return -1;
    for (int i = 0; i < m_Handle->num_charmaps; ++i) {
        if (m_Handle->charmaps[i] == m_Handle->charmap)
            return i;
    }
    FOLVEX_THROW(ERR_INCONSISTENCY);
}

bool Face::SetCharmapNo(std::int32_t n)
{
    if (n >= m_Handle->num_charmaps)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (n < 0) {
        // FreeType has no call for "no charmap"; a face without one has a
        // null selection, which every lookup treats as unmapped.
        m_Handle->charmap = nullptr;
        return true;
    }
    return FT_Set_Charmap(m_Handle, m_Handle->charmaps[n]) == 0;
}

bool Face::SetCharmap(Encoding encoding)
{
    if (!IsEncodingValue(encoding))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(encoding));
    for (int i = 0; i < m_Handle->num_charmaps; ++i) {
        FT_CharMap charmap = m_Handle->charmaps[i];
        if (encoding == ENC_ANY) {
            if (FT_Set_Charmap(m_Handle, charmap) == 0)
                return true;
        } else if (CharmapMatches(*charmap, encoding)) {
            return FT_Set_Charmap(m_Handle, charmap) == 0;
        }
    }
    return false;
}

bool Face::CharmapEncodingIs(Encoding encoding) const
{
    if (m_Handle->charmap == nullptr)
        return false;
    if (!IsEncodingValue(encoding))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(encoding));
    return CharmapMatches(*m_Handle->charmap, encoding);
}

GID Face::GetGID(const std::string& glyphName) const
{
    // FreeType reads the name up to its first zero byte: "A\0x" is no "A".
    if (glyphName.find('\0') != std::string::npos)
        return 0;
    return FT_Get_Name_Index(m_Handle, glyphName.c_str());
}

GID Face::GetGID(unsigned long charCode) const
{
    return FT_Get_Char_Index(m_Handle, charCode);
}

std::string Face::GetGlyphName(GID gid) const
{
    if (gid == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    char buffer[1025] = {};
    if (FT_Get_Glyph_Name(m_Handle, gid, buffer, 1024) != 0)
        return std::string();
    return std::string(buffer);
}

double Face::GetGlyphHorAdvance(GID gid, std::int32_t loadFlags) const
{
    if (m_Handle->glyph == nullptr)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // A glyph the face lacks or cannot load has no width (FreeType leaves
    // the slot cleared then; answered here without asking it).
    if (static_cast<FT_Long>(gid) >= m_Handle->num_glyphs)
        return 0.0;
    // Unscaled, a Type 1 face whose font matrix only scales by one factor
    // gives the advance the loaded glyph has without loading it (the
    // charstring read only up to its width): a font measured code by code
    // decodes no outline. Any other matrix (condensed, mirrored, slanted)
    // reaches the loaded advance but not that shortcut, and a TrueType
    // composite glyph may take its component's metrics, so those load the
    // glyph, as a CFF face does.
    if ((loadFlags & FT_LOAD_NO_SCALE) != 0 && HasPlainType1Matrix(m_Handle)) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(m_Handle, gid, loadFlags, &advance) != 0)
            return 0.0;
        return static_cast<double>(advance) / m_Handle->units_per_EM;
    }
    if (FT_Load_Glyph(m_Handle, gid, loadFlags) != 0)
        return 0.0;
    return static_cast<double>(m_Handle->glyph->metrics.horiAdvance) / m_Handle->units_per_EM;
}

RectAltTS Face::GetBoundingBox() const
{
    const double unitsPerEm = m_Handle->units_per_EM;
    const FT_BBox& box = m_Handle->bbox;
    const double x0 = box.xMin / unitsPerEm, x1 = box.xMax / unitsPerEm;
    const double y0 = box.yMin / unitsPerEm, y1 = box.yMax / unitsPerEm;
    const RectAltTS result(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    if (!(result.GetX0() < result.GetX1()) || !(result.GetY0() < result.GetY1()))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return result;
}

} // namespace FreeType
} // namespace Folvex
} // namespace Vantrelle
