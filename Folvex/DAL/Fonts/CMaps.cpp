#include "Folvex/DAL/Fonts/CMaps.h"

#include <unordered_set>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

bool LastCodeIs(const Bastra::Errors& errors, ErrorCode code)
{
    return !errors.empty() && errors.back().code == GetErrorCodeString(code);
}

// The record of key, or a new one holding the CMap load made; nothing is
// kept when the load fails.
template <typename Record, typename Index, typename Key, typename Make>
decltype(Record::m_CMap) FindOrMake(std::vector<Record>& records, Index& index, const Key& key, Make make)
{
    const auto found = index.find(key);
    if (found != index.end())
        return records[found->second].m_CMap;
    Record record = make();
    records.push_back(record);
    index.emplace(key, records.size() - 1);
    return record.m_CMap;
}

// Makes next the base of current unless that would close a ring through
// the links made before, or make a chain of more than MaxLinkedChain maps
// (linked: the maps of the chain up to current). False when not linked.
template <typename Map>
bool LinkBase(Map& current, const boost::shared_ptr<Map>& next, size_t linked)
{
    size_t length = 0;
    for (const Map* map = next.get(); map != nullptr; map = map->m_BaseCMap.get(), ++length)
        if (map == &current)
            return false;
    if (linked + length > CMaps::MaxLinkedChain)
        return false;
    current.SetBaseCMap(next);
    return true;
}

bool IsType0(const ADP::Dictionary_FontPtr& font)
{
    return !font.IsEmpty() && font->Subtype == ADP::Dictionary_Font::Subtype::Type0;
}

// The collection a font descriptor's language names; false for none.
bool CollectionOfLanguage(const std::string& lang, std::string& registry, std::string& ordering)
{
    static const struct
    {
        const char* lang;
        const char* ordering;
    } c_Languages[] = {{"ja", "Japan1"}, {"ko-KP", "Korea1"}, {"ko-KR", "Korea1"}, {"zh-CN", "GB1"}};
    for (const auto& row : c_Languages)
        if (lang == row.lang)
        {
            registry = "Adobe";
            ordering = row.ordering;
            return true;
        }
    return false;
}

} // namespace

ToUnicodeCMap::Ptr CMaps::CreateToUnicodeCMap(const ADP::Stream_Font_ToUnicodePtr& stream)
{
    if (stream.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return FindOrMake(m_ToUnicodeCMaps, m_ToUnicodeByStream, static_cast<const void*>(stream.GetRef()), [&stream] {
        auto map = boost::make_shared<ToUnicodeCMap>();
        map->LoadEmbedded(stream);
        return ToUnicodeCMapRecord{std::string(), stream, map};
    });
}

ToUnicodeCMap::Ptr CMaps::CreateToUnicodeCMap(const std::string& name)
{
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return FindOrMake(m_ToUnicodeCMaps, m_ToUnicodeByName, name, [&name] {
        auto map = boost::make_shared<ToUnicodeCMap>();
        map->LoadStandard(name);
        return ToUnicodeCMapRecord{name, ADP::Stream_Font_ToUnicodePtr(), map};
    });
}

EncodingCMap::Ptr CMaps::CreateEncodingCMap(const std::string& name)
{
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return FindOrMake(m_EncodingCMaps, m_EncodingByName, name, [&name] {
        auto map = boost::make_shared<EncodingCMap>();
        map->LoadStandard(name);
        return EncodingCMapRecord{name, ADP::Stream_CMapPtr(), map};
    });
}

EncodingCMap::Ptr CMaps::CreateEncodingCMap(const ADP::Stream_CMapPtr& stream)
{
    if (stream.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return FindOrMake(m_EncodingCMaps, m_EncodingByStream, static_cast<const void*>(stream.GetRef()), [&stream] {
        auto map = boost::make_shared<EncodingCMap>();
        map->LoadEmbedded(stream);
        return EncodingCMapRecord{std::string(), stream, map};
    });
}

CIDToUnicodeCMap::Ptr CMaps::CreateCIDToUnicodeCMap(const std::string& registry, const std::string& ordering)
{
    if (registry.empty() || ordering.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return FindOrMake(m_CIDToUnicodeCMaps, m_CIDToUnicodeByCollection, std::make_pair(registry, ordering),
                      [&registry, &ordering] {
                          auto map = boost::make_shared<CIDToUnicodeCMap>();
                          map->LoadStandard(registry, ordering);
                          return CIDToUnicodeCMapRecord{registry, ordering, map};
                      });
}

ToUnicodeCMap::Ptr CMaps::CreateToUnicodeCMaps(const ADP::Dictionary_FontPtr& font)
{
    if (font.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    ADP::Stream_Font_ToUnicodePtr stream = font->ToUnicode;
    if (stream.IsEmpty())
        return ToUnicodeCMap::Ptr();
    try
    {
        const ToUnicodeCMap::Ptr result = CreateToUnicodeCMap(stream);
        // A chain that comes back to a stream walked before ends there.
        std::unordered_set<const void*> visited = {stream.GetRef()};
        ToUnicodeCMap::Ptr current = result;
        for (size_t linked = 1;; ++linked)
        {
            // Copied before the next stream loads, which may unload this one.
            const ADP::Stream_Font_ToUnicodePtr next = stream->UseCMap;
            if (next.IsEmpty() || !visited.insert(next.GetRef()).second)
                break;
            const ToUnicodeCMap::Ptr nextCMap = CreateToUnicodeCMap(next);
            if (!LinkBase(*current, nextCMap, linked))
                break;
            stream = next;
            current = nextCMap;
        }
        return result;
    }
    catch (const Bastra::Errors& errors)
    {
        // A ToUnicode CMap that cannot be read counts as none.
        if (!LastCodeIs(errors, ERR_PDF_RESOURCE_DAMAGED))
            throw;
    }
    return ToUnicodeCMap::Ptr();
}

EncodingCMap::Ptr CMaps::CreateEncodingCMaps(const ADP::Dictionary_FontPtr& font)
{
    if (!IsType0(font))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::string name = font->Encoding_Name;
    if (!name.empty())
        return CreateEncodingCMap(name);
    ADP::Stream_CMapPtr stream = font->Encoding_CMap;
    if (stream.IsEmpty())
        FOLVEX_THROW(ERR_PDF_RESOURCE_DAMAGED);
    const EncodingCMap::Ptr result = CreateEncodingCMap(stream);
    std::unordered_set<const void*> visited = {stream.GetRef()};
    EncodingCMap::Ptr current = result;
    for (size_t linked = 1;; ++linked)
    {
        const ADP::NamePtr baseName = stream->UseCMap_Name;
        const std::string named = baseName.IsEmpty() ? std::string() : baseName->value;
        if (!named.empty())
        {
            LinkBase(*current, CreateEncodingCMap(named), linked);
            break;
        }
        const ADP::Stream_CMapPtr next = stream->UseCMap_Stream;
        if (next.IsEmpty() || !visited.insert(next.GetRef()).second)
            break;
        const EncodingCMap::Ptr nextCMap = CreateEncodingCMap(next);
        if (!LinkBase(*current, nextCMap, linked))
            break;
        stream = next;
        current = nextCMap;
    }
    return result;
}

CIDToUnicodeCMap::Ptr CMaps::TryCIDToUnicodeCMap(const std::string& registry, const std::string& ordering)
{
    // A collection whose name can be no file of the CMaps folder (a hostile
    // Registry or Ordering) has no map: the font goes on without one.
    if (!registry.empty() && !ordering.empty() && !IsSafeCMapName(registry + "-" + ordering + "-UCS2"))
        return CIDToUnicodeCMap::Ptr();
    try
    {
        return CreateCIDToUnicodeCMap(registry, ordering);
    }
    catch (const Bastra::Errors& errors)
    {
        if (!LastCodeIs(errors, ERR_OBJECT_NOT_FOUND))
            throw;
    }
    return CIDToUnicodeCMap::Ptr();
}

CIDToUnicodeCMap::Ptr CMaps::CreateCIDToUnicodeCMaps(const ADP::Dictionary_FontPtr& font,
                                                     const EncodingCMap::ConstPtr& encoding)
{
    if (!IsType0(font) || !encoding)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::vector<ADP::Dictionary_CID_FontPtr> descendants = font->DescendantFonts;
    // The Type 0 font's own checks should keep a font without CIDFont away;
    // it is refused here all the same.
    if (descendants.empty() || descendants.front().IsEmpty())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    const ADP::Dictionary_CID_FontPtr cidFont = descendants.front();
    const ADP::Dictionary_CID_SystemInfoPtr info = cidFont->CIDSystemInfo;
    std::string registry;
    std::string ordering;
    if (info.IsEmpty()) {
        // Missing or damaged: the language and the encoding may still name
        // the collection, so the font is not lost over it, as other readers
        // draw such a font.
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, "CIDSystemInfo")));
    } else {
        registry = ADP::ASCIIConvert(info->Registry);
        ordering = ADP::ASCIIConvert(info->Ordering);
    }
    if (!registry.empty() && !ordering.empty())
        if (const CIDToUnicodeCMap::Ptr map = TryCIDToUnicodeCMap(registry, ordering))
            return map;
    const ADP::Dictionary_FontDescriptorPtr descriptor = cidFont->FontDescriptor;
    if (!descriptor.IsEmpty())
    {
        const ADP::NamePtr lang = descriptor->Lang;
        if (!lang.IsEmpty() && CollectionOfLanguage(lang->value, registry, ordering))
            if (const CIDToUnicodeCMap::Ptr map = TryCIDToUnicodeCMap(registry, ordering))
                return map;
    }
    // An encoding CMap without a collection is refused (ERR_WRONG_PARAM).
    return TryCIDToUnicodeCMap(encoding->m_Registry, encoding->m_Ordering);
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
