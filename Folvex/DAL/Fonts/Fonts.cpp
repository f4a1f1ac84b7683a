/*
 * Looks up or builds the helper for a font dictionary and keeps at most ten that nobody outside
 * the cache holds. CacheFont searches the cached helpers first; on a miss it makes room through
 * EvictOne, asks the collector for the substitute mapping, and builds the class that fits the
 * dictionary's Subtype. The helpers it builds get the same counter and FreeType library, so their
 * time stamps can be compared when one must go. MakeFontCache hands a new cache to its CoreService
 * together with the matching deleter.
 */
#include "Folvex/DAL/Fonts/Fonts.h"

#include <typeinfo>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/CoreServices.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Folvex/DAL/Fonts/FontTrueType.h"
#include "Folvex/DAL/Fonts/FontType0.h"
#include "Folvex/DAL/Fonts/FontType1.h"
#include "Folvex/DAL/Fonts/FontType3.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

Fonts::Fonts()
{
    m_TimeStampCounter = boost::make_shared<std::uint64_t>(0);
    m_Library = boost::make_shared<FreeType::Library>();
    // Only a starting capacity: the vector grows past ten when EvictOne finds no helper it may
    // drop.
    m_Cache.reserve(CacheSize);
    m_Collector = FontCollector::Instance(GetMinSysFontsNum());
}

Fonts::~Fonts() = default;

} // namespace Helpers

namespace {

void DeleteFontCache(Helpers::Fonts* fonts)
{
    delete fonts;
}

} // namespace

CoreService<Helpers::Fonts> MakeFontCache()
{
    return CoreService<Helpers::Fonts>(new Helpers::Fonts(), &DeleteFontCache);
}

namespace Helpers {

BasicFont::Ptr Fonts::CacheFont(ADP::Dictionary_FontPtr font)
{
    // A hit returns at once and leaves the time stamp as it was; being looked up does not count as
    // use.
    for (const BasicFont::Ptr& helper : m_Cache)
        if (helper->GetFontDictionary().IsSameObject(font))
            return helper;

    // Room is made before the build, so with ten cached, a build that then throws leaves nine.
    if (m_Cache.size() >= CacheSize)
        EvictOne();

    BasicFont::Ptr helper;
    try {
        std::string mappedName;
        std::wstring fontFilePath;
        std::size_t metricsIndex = NoFontMetrics;
        Collector().GetFontMapping(font, mappedName, fontFilePath, metricsIndex);

        enum ADP::Dictionary_Font::Subtype subtype;
        {
            // The pin is needed only while Subtype is read, so its scope ends before the helper is
            // built.
            const ADP::Memory::AutoLockPtr pin(font);
            subtype = font->Subtype;
        }
        switch (subtype) {
        case ADP::Dictionary_Font::Subtype::Type0:
            helper.reset(new FontType0(m_TimeStampCounter, m_CMaps, font, m_Library, mappedName, fontFilePath,
                                       metricsIndex));
            break;
        case ADP::Dictionary_Font::Subtype::Type1:
        case ADP::Dictionary_Font::Subtype::MMType1:
            helper.reset(new FontType1(m_TimeStampCounter, m_CMaps, font, m_Library, mappedName, fontFilePath,
                                       metricsIndex));
            break;
        case ADP::Dictionary_Font::Subtype::TrueType:
            helper.reset(new FontTrueType(m_TimeStampCounter, m_CMaps, font, m_Library, mappedName, fontFilePath,
                                          metricsIndex));
            break;
        case ADP::Dictionary_Font::Subtype::Type3:
            helper.reset(new FontType3(m_TimeStampCounter, m_CMaps, font, m_Library, mappedName, fontFilePath,
                                       metricsIndex));
            break;
        default:
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(subtype));
        }
    } catch (const Bastra::Errors&) {
        // A typed handle's class mismatch is an error list too, and passes
        // on unchanged with its record.
        throw;
    } catch (const std::bad_cast&) {
        // A plain one would end the program: an error list instead.
        FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED);
    }
    // Reached only after a complete build, so a throw above adds no entry.
    m_Cache.push_back(helper);
    return helper;
}

void Fonts::EvictOne()
{
    std::vector<BasicFont::Ptr>::iterator victim = m_Cache.end();
    for (auto it = m_Cache.begin(); it != m_Cache.end(); ++it) {
        // A count of 1 is the cache's own pointer. Dropping a helper held elsewhere would let the
        // same dictionary get a second helper while the first is still in use.
        if (it->use_count() != 1)
            continue;
        // Strictly smaller: on equal stamps the earlier helper goes.
        if (victim == m_Cache.end() || (*it)->GetTimeStamp() < (*victim)->GetTimeStamp())
            victim = it;
    }
    if (victim != m_Cache.end())
        m_Cache.erase(victim);
}

void Fonts::GetSystemFonts(std::vector<std::pair<std::string, std::wstring>>& fonts) const
{
    Collector().GetSystemFonts(fonts);
}

const Fonts::FontCollector& Fonts::Collector() const
{
    return *m_Collector;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
