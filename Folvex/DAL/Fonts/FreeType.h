// The font library behind the PDF library's error model: a FreeType library
// instance and the faces opened with it. The font code asks a face for its
// PostScript name, character maps, glyph indices, glyph names, horizontal
// advances and bounding box; advances and boxes come in em units (font units
// divided by units per em), one em being one text-space unit at size 1.
//
// No locks: one Library with its faces must be used by one thread at a time.
// Each document's font cache, the system-font catalogue and each embedding of
// a font have a Library of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Bastra/Geometry.h"
#include "Folvex/CoordinateSpaces.h"

namespace Vantrelle {
namespace Folvex {

typedef Bastra::RectAlt<TextSpace> RectAltTS;

namespace FreeType {

// A glyph index; 0 is the missing glyph and the answer of a failed lookup.
typedef std::uint32_t GID;

class Library : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<Library> Ptr;
    typedef boost::shared_ptr<const Library> ConstPtr;

    // ERR_UNKNOWN with FreeType's error code when initialisation fails.
    Library();
    virtual ~Library();

    FT_Library GetHandle() const { return m_Handle; }

private:
    FT_Library m_Handle = nullptr;
};

class Face : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<Face> Ptr;
    typedef boost::shared_ptr<const std::string> Bytes;

    // The kinds of character map a caller can ask for. ENC_UNICODE to
    // ENC_ADOBE_CUSTOM test FreeType's encoding tag; ENC_MAC_ROMAN to
    // ENC_WIN_UNICODE test only the platform and encoding ids.
    // A fixed underlying type: any int reaches the range checks defined.
    enum Encoding : int
    {
        ENC_ANY = 0,
        ENC_UNICODE = 1,
        ENC_ADOBE_STANDARD = 2,
        ENC_ADOBE_CUSTOM = 3,
        ENC_MAC_ROMAN = 4,
        ENC_WIN_SYMBOL = 5,
        ENC_WIN_UNICODE = 6
    };

    // Opens face 0 over the caller's bytes, which are not copied: they must
    // stay unchanged and alive as long as the face. An empty library, null
    // data or a size of 0 is ERR_WRONG_PARAM; bytes FreeType cannot open are
    // ERR_UNKNOWN with FreeType's error code; a face without scalable
    // outlines (it has no units per em) is ERR_OBJ_NOT_SUPPORTED_OPERATION.
    Face(const Library::ConstPtr& library, const char* data, size_t size);
    // Opens face 0 over shared bytes and keeps them alive with the face, so
    // that a face handed on (to a renderer, say) outlives the font helper
    // that read the bytes. Null or empty bytes are ERR_WRONG_PARAM; otherwise
    // as above.
    Face(const Library::ConstPtr& library, const Bytes& bytes);
    // Reads the whole file and opens face 0 over the bytes, which the face
    // owns: it keeps working after the file is gone. An empty library or a
    // path that is not an existing regular file is ERR_WRONG_PARAM; errors
    // of reading the file pass through; otherwise as above.
    Face(const Library::ConstPtr& library, const std::wstring& path);
    // What asks for a face read from its file as FreeType needs it.
    struct OnDemand
    {
    };
    // Opens face 0 of the file, which FreeType keeps open and reads only as
    // far as it needs (a scan over many fonts that wants their names reads a
    // few tables of each, not every file whole): the file must stay as it is
    // while the face lives. The checks and errors are those of the path form.
    Face(const Library::ConstPtr& library, const std::wstring& path, OnDemand);
    // Closes the face, then lets go of the bytes, then of the library.
    virtual ~Face();

    FT_Face GetHandle() const { return m_Handle; }

    // A number no other face of this process has had or will have, from 1
    // up. Caches of glyph outlines key on it: a face opened later at the
    // address of a closed one still counts as another face.
    std::uint64_t GetSerial() const { return m_Serial; }

    // "" when the face has no PostScript name.
    std::string GetPostScriptName() const;

    int GetCharmapsNum() const;
    // The position of the selected charmap in the face's list; -1 when none
    // is selected.
    std::int32_t GetCharmapNo() const;
    // Selects the charmap at position n, a negative n deselects (true).
    // n not below the number of charmaps is ERR_WRONG_PARAM.
    bool SetCharmapNo(std::int32_t n);
    // Selects the first charmap of the kind; false (selection unchanged)
    // when there is none or FreeType refuses it. A value outside the enum is
    // ERR_WRONG_PARAM with the value.
    bool SetCharmap(Encoding encoding);
    // Whether a charmap is selected and is of the kind.
    bool CharmapEncodingIs(Encoding encoding) const;

    // 0 when the face has no glyph of that name.
    GID GetGID(const std::string& glyphName) const;
    // Through the selected charmap; 0 when unmapped or none is selected.
    GID GetGID(unsigned long charCode) const;

    // The glyph's name in the font; "" when it has none. GID 0 is
    // ERR_WRONG_PARAM.
    std::string GetGlyphName(GID gid) const;

    // The advance in em units as FreeType loads the glyph with the flags
    // (the font code passes FT_LOAD_NO_SCALE); 0 for a glyph the face lacks
    // or cannot load.
    double GetGlyphHorAdvance(GID gid, std::int32_t loadFlags) const;

    // The face's box in em units; an empty or inverted box is
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    RectAltTS GetBoundingBox() const;

private:
    void Open(const char* data, size_t size);
    // FreeType's answer to opening: the face kept when it has scalable
    // outlines.
    void Opened(FT_Error error);
    void Close();

    Library::ConstPtr m_Library;
    FT_Face m_Handle = nullptr;
    std::uint64_t m_Serial = 0;
    // The bytes the face owns or shares; null over the caller's bytes.
    Bytes m_Data;
};

} // namespace FreeType
} // namespace Folvex
} // namespace Vantrelle
