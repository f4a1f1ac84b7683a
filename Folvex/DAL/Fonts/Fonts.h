// The font cache of one document: turns a font dictionary into its font
// helper and keeps the helpers it built, so that every user of one font
// dictionary shares one helper. It holds what the helpers of the document
// share: one FreeType library, one CMap factory, the use counter by which it
// finds its least recently used helper, and the process-wide system-font
// catalogue whose mapping picks every helper's substitute font.
//
// No locks: a document's cache and its helpers are used by one thread at a
// time; only the catalogue is shared between documents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/CMaps.h"
#include "Folvex/DAL/Fonts/FontCollector.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class Fonts
{
public:
    typedef Helpers::FontCollector FontCollector;
    typedef Helpers::FontRecord FontRecord;

    // Past this many helpers, building another one first drops the least
    // recently used helper that nobody else holds.
    static const std::size_t CacheSize = 10;

    // Takes the system-font catalogue with the library's minimum number of
    // system fonts; the first cache of the process builds it, and the
    // errors of that scan, like those of the FreeType library, pass to the
    // caller, so that a document whose fonts could not be catalogued fails
    // to be made rather than at its first font.
    Fonts();
    virtual ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The helper of the font dictionary object (identity, not equal
    // contents), built by its Subtype when the cache has none. A Subtype the
    // helpers do not know is ERR_INCONSISTENCY; an empty handle is
    // ERR_WRONG_PARAM; errors of the mapping and of the helper pass through
    // and add nothing to the cache.
    BasicFont::Ptr CacheFont(ADP::Dictionary_FontPtr font);

    // The name and file of every file-backed entry of the catalogue.
    void GetSystemFonts(std::vector<std::pair<std::string, std::wstring>>& fonts) const;

    // The helpers cached, in the order they were built.
    const std::vector<BasicFont::Ptr>& GetCachedFonts() const { return m_Cache; }

private:
    // Declared in this order so that destruction runs in the reverse one.
    FreeType::Library::Ptr m_Library;
    std::vector<BasicFont::Ptr> m_Cache;
    FontCollector::Ptr m_Collector; // set from the end of construction on
    CMaps m_CMaps;
    boost::shared_ptr<std::uint64_t> m_TimeStampCounter;

    void EvictOne();
    const FontCollector& Collector() const;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
