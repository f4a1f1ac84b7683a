// What the two CMaps to Unicode share: the bfchar and bfrange entries, their
// look-ups in both directions, and the walks through a chain of base maps.
//
// Look-ups keep the results of a scan in read order (the first matching
// entry wins) but go through indices: bfchar codes and texts are hashed per
// length, boxes are sorted by their low code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/CMap.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class UnicodeCMap : public BasicCMap
{
public:
    const std::vector<BFChar>& GetBFChars() const { return m_BFChars; }
    const std::vector<BFRange>& GetBFRanges() const { return m_BFRanges; }

    // The map's own entries as CMap text that reads back into the same
    // entries (a base map is not named: it has no name here).
    std::string Write(const std::string& cmapName) const;

    std::vector<BFChar> m_BFChars;
    std::vector<BFRange> m_BFRanges;

protected:
    // How a map's own entries answer a look-up.
    enum class Answer
    {
        Found,
        Unmapped, // in a code-space range, but in no entry
        NotHere   // ask the base
    };

    // Empties the three arrays and their indices.
    void ClearEntries();
    // Makes the indices of what the arrays hold; every load ends with it,
    // failed or not.
    void IndexEntries();

    // Reads CMap text into the arrays. forgiveCodeSpace drops a code-space
    // pair with a byte of high below low instead of failing; useCMap is
    // called for "usecmap" after a name, or the word is ignored when empty.
    void ReadEntries(COS::Reader& reader, bool forgiveCodeSpace,
                     const std::function<void(const std::string&)>& useCMap);
    // ReadEntries from the start of stream.
    void ReadEntries(const IO::Stream::Ptr& stream, bool forgiveCodeSpace,
                     const std::function<void(const std::string&)>& useCMap);
    // Indexes what a failed load left and appends the damage record.
    void FailLoad(Bastra::Errors& errors);

    // What "usecmap" does while map is loaded from the CMaps named in names
    // (Map is a friend of this class): a new base of the same class, loaded
    // by name unless the name closes a ring.
    template <typename Map>
    static std::function<void(const std::string&)> BaseLoader(Map& map, const std::vector<std::string>& names)
    {
        return [&map, &names](const std::string& name) {
            const std::vector<std::string> chain = ExtendCMapChain(names, name);
            map.m_BaseCMap = boost::make_shared<Map>();
            map.m_BaseCMap->LoadStandardChained(name, chain);
        };
    }

    Answer OwnCharCode2Unicode(const std::string& codes, size_t& size, std::u16string& text) const;
    bool OwnUnicode2CharCode(const std::u16string& text, size_t& units, std::string& code) const;
    bool OwnCharCodeSize(const std::string& codes, size_t& size) const;
    // The length every own entry has: 0 with none; false when they differ.
    bool OwnCommonSize(size_t& size) const;

    // The walks through the chain of base maps (Map has m_BaseCMap). The
    // lookups of each class come here, so their records name these walks,
    // with the lookups' own codes.
    template <typename Map>
    static size_t ChainCharCodeSize(const Map* map, const std::string& codes);
    template <typename Map>
    static void ChainCharCode2Unicode(const Map* map, const std::string& codes, size_t& size,
                                      std::u16string& text);
    template <typename Map>
    static void ChainUnicode2CharCode(const Map* map, const std::u16string& text, size_t& units,
                                      std::string& code);
    template <typename Map>
    static size_t ChainCommonCharCodeSize(const Map* map);
    // Whether making base the base of map would close a ring.
    template <typename Map>
    static bool WouldCycle(const Map* map, const Map* base);

private:
    // Bfchar codes and texts, bfrange boxes and bfrange texts (the text up
    // to the high byte of its last unit).
    PrefixIndex<std::string> m_CodeIndex;
    PrefixIndex<std::u16string> m_TextIndex;
    RangeIndex m_RangeIndex;
    PrefixIndex<std::u16string> m_RangeTextIndex;
};

// Every entry point that takes codes or text refuses empty ones.
void RefuseEmptyCodes(bool empty);

template <typename Map>
size_t UnicodeCMap::ChainCharCodeSize(const Map* map, const std::string& codes)
{
    RefuseEmptyCodes(codes.empty());
    for (; map != nullptr; map = map->m_BaseCMap.get())
    {
        size_t size = 0;
        if (map->OwnCharCodeSize(codes, size))
            return size;
    }
    FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

template <typename Map>
void UnicodeCMap::ChainCharCode2Unicode(const Map* map, const std::string& codes, size_t& size,
                                        std::u16string& text)
{
    text.clear();
    RefuseEmptyCodes(codes.empty());
    for (; map != nullptr; map = map->m_BaseCMap.get())
    {
        text.clear();
        switch (map->OwnCharCode2Unicode(codes, size, text))
        {
        case Answer::Found:
            return;
        case Answer::Unmapped:
            FOLVEX_THROW(ERR_CANNOT_MAP_CHARACTER);
        case Answer::NotHere:
            break;
        }
    }
    FOLVEX_THROW(ERR_CANNOT_MAP_CHARACTER);
}

template <typename Map>
void UnicodeCMap::ChainUnicode2CharCode(const Map* map, const std::u16string& text, size_t& units,
                                        std::string& code)
{
    code.clear();
    units = 0;
    RefuseEmptyCodes(text.empty());
    for (; map != nullptr; map = map->m_BaseCMap.get())
        if (map->OwnUnicode2CharCode(text, units, code))
            return;
    FOLVEX_THROW(ERR_CANNOT_MAP_CHARACTER);
}

template <typename Map>
size_t UnicodeCMap::ChainCommonCharCodeSize(const Map* map)
{
    // The deepest base decides first; a base without a common size leaves
    // none for the maps above it.
    std::vector<const Map*> chain;
    for (; map != nullptr; map = map->m_BaseCMap.get())
        chain.push_back(map);
    size_t common = 0;
    for (size_t i = chain.size(); i-- > 0;)
    {
        if (i + 1 < chain.size() && common == 0)
            return 0;
        size_t own = 0;
        if (!chain[i]->OwnCommonSize(own))
            return 0;
        if (own != 0)
        {
            if (common != 0 && own != common)
                return 0;
            common = own;
        }
    }
    return common;
}

template <typename Map>
bool UnicodeCMap::WouldCycle(const Map* map, const Map* base)
{
    for (; base != nullptr; base = base->m_BaseCMap.get())
        if (base == map)
            return true;
    return false;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
