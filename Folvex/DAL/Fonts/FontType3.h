// The helper of fonts whose glyphs are small content streams (glyph
// procedures) drawn in a glyph space that the font matrix maps to text
// space. The constructor fills the 256 single-byte records from the encoding,
// the widths and the ToUnicode map, and parses every code's glyph procedure
// once into typed operators, which the renderer fetches to draw the text.
// Such a font has no face and no glyph ids.
//
// A font read from a file keeps working when single glyphs are damaged: a
// glyph procedure that cannot be read is left out (with a warning), a
// negative width counts by its size, and a width or box the font matrix
// blows up to something not finite counts as none.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Fonts/SimpleFont.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class FontType3 : public SimpleFont
{
public:
    typedef boost::shared_ptr<const ADP::Content::Operators> CharProcPtr;

    // As SimpleFont, then the records and the glyph procedures. A font with
    // no glyph procedure at all is ERR_PDF_RESOURCE_DAMAGED; a ToUnicode
    // failure other than an unmapped code ends the construction with it.
    FontType3(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
              const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
              const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex);
    ~FontType3() override;

    // FontBBox mapped through FontMatrix, ordered; false (a box the font
    // declares itself). ERR_OBJ_NOT_SUPPORTED_OPERATION when it has no
    // positive, finite width and height (box is written all the same).
    bool GetBoundingBox(RectAltTS& box) const override;
    // Always ERR_OBJ_NOT_SUPPORTED_OPERATION: glyphs are drawn from their
    // procedures.
    FreeType::Face::Ptr GetFace() const override;
    FreeType::GID GetGID(const std::string& codes) const override;
    // The operators of the first code's glyph procedure, shared and never
    // changed. Empty codes is ERR_WRONG_PARAM; a code without a procedure
    // ERR_OBJECT_NOT_FOUND.
    CharProcPtr GetCharProc(const std::string& codes) const override;

private:
    // Per code; empty where the code has no glyph procedure.
    std::array<CharProcPtr, 256> m_CharProcs;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
