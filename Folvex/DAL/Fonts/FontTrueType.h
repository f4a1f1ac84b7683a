// The helper of a TrueType font dictionary: a single-byte font whose glyphs
// a TrueType program holds, embedded or matched on the system. The
// constructor picks the program's character map (symbolic fonts keep their
// glyphs in a symbol map, often at U+F000 onwards; text fonts are reached
// through glyph names and Unicode) and fills the 256 records once; every
// query is then answered by SimpleFont from them.
#pragma once

#include "Folvex/DAL/Fonts/SimpleFont.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class FontTrueType : public SimpleFont
{
public:
    // As SimpleFont, then selects the character map and fills the records.
    // A face without any character map is ERR_UNKNOWN; a ToUnicode failure
    // other than an unmapped code passes through. Widths that are not
    // finite count as absent, a glyph the face cannot load measures 0.
    FontTrueType(const boost::shared_ptr<std::uint64_t>& timeStampCounter, CMaps& cmaps,
                 const ADP::Dictionary_FontPtr& font, const FreeType::Library::Ptr& library,
                 const std::string& mappedName, const std::wstring& fontFilePath, std::size_t metricsIndex);
    ~FontTrueType() override;

private:
    void SelectCharmap(bool hasEncoding, bool symbolic);
    void FillGlyphs(bool hasEncoding, bool symbolic);
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
