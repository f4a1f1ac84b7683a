// Reading objects stored in object streams, and the cache of decoded object
// streams (kept in temporary files, their header offsets parsed once).
//
// An object of an object stream is parsed from the bytes between its own
// offset and the next larger offset of the header: it cannot go on into the
// next object. Damaged data (an unbalanced parenthesis, a dictionary never
// closed) then costs only the object's own bytes instead of the rest of the
// stream, for every object of the stream.
#include <algorithm>

#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/TempFile.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const std::size_t CacheSize = 10;

// The header's (number, offset) pairs before firstOffset, up to the first
// malformed one; /N is not consulted, so an understated count hides no
// member. A pair must end by firstOffset: the header may end in white space
// before it, and a first object that is an integer must not read as one
// more pair. When that pair's number is fine but its offset is no
// number, the offset token's text and the pair's index are kept. ends holds,
// per pair, the next larger offset of any pair (-1 for none).
struct Header
{
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
    std::vector<std::int64_t> ends;
    std::string badOffsetText;
    std::int64_t badOffsetIndex = -1;
};

// Where each pair's object ends at the latest; the header's offsets need
// not be in order.
std::vector<std::int64_t> ObjectEnds(const std::vector<std::pair<std::int64_t, std::int64_t>>& pairs)
{
    std::vector<std::int64_t> offsets;
    offsets.reserve(pairs.size());
    for (const auto& pair : pairs)
        offsets.push_back(pair.second);
    std::sort(offsets.begin(), offsets.end());
    std::vector<std::int64_t> ends;
    ends.reserve(pairs.size());
    for (const auto& pair : pairs) {
        const auto next = std::upper_bound(offsets.begin(), offsets.end(), pair.second);
        ends.push_back(next == offsets.end() ? -1 : *next);
    }
    return ends;
}

Header ParseHeader(const std::string& data, std::int64_t firstOffset, PDFVersion version, bool strict)
{
    Header header;
    if (data.empty())
        return header;
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(data), nullptr, version, strict);
    try {
        while (reader.GetStreamPos() < firstOffset) {
            // Strings are skipped here: past the last pair this reads the
            // first object, which may be a damaged string as long as the
            // data.
            ObjectPtr number = reader.TryRead(true, false);
            if (!number || number->kind != Object::Type::Numeric)
                break;
            const std::int64_t n = number->ToInt();
            ObjectPtr offset = reader.TryRead(false, false);
            if (!offset || offset->kind != Object::Type::Numeric) {
                header.badOffsetText = offset ? offset->valueText : std::string();
                header.badOffsetIndex = static_cast<std::int64_t>(header.pairs.size());
                break;
            }
            if (reader.GetStreamPos() > firstOffset)
                break;
            header.pairs.emplace_back(n, offset->ToInt());
        }
    } catch (const Bastra::Errors&) {
        // The pairs read so far stand.
    }
    header.ends = ObjectEnds(header.pairs);
    return header;
}

// The index of the first pair of the header that names the number, or the
// count of pairs when none does. A cached stream indexes its header by
// number on the first such search, so that a header whose every entry is
// misplaced costs one pass, not one per member. The first search in a
// stream reports the misplaced member as a warning.
std::size_t FindMember(std::int64_t number, const std::vector<std::pair<std::int64_t, std::int64_t>>& pairs,
                       Document::ObjectStream* cached)
{
    std::size_t found = pairs.size();
    if (cached) {
        if (cached->byNumber.empty())
            for (std::size_t i = 0; i < pairs.size(); ++i)
                cached->byNumber.emplace(pairs[i].first, i);
        const auto at = cached->byNumber.find(number);
        if (at != cached->byNumber.end())
            found = at->second;
    } else {
        found = static_cast<std::size_t>(
            std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == number; }) -
            pairs.begin());
    }
    if (!cached || !cached->misplacedReported) {
        if (cached)
            cached->misplacedReported = true;
        ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, number)));
    }
    return found;
}

} // namespace

Document::ObjectStream::ObjectStream(ObjNo number, const std::string& data, std::int64_t firstOffset,
                                     std::uint64_t lastUse)
    : number(number), firstOffset(firstOffset), lastUse(lastUse)
{
    if (number == 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    file = boost::make_shared<IO::TempFile>(L"osm", L"cos");
    if (!data.empty())
        file->PutChars(0, data);
}

const Bastra::Errors* Document::RememberedObjStmFailure(ObjNo container) const
{
    if (failedObjStms.empty() || (openObjStm && container == openObjStmID.number))
        return nullptr;
    for (const ObjectStream& cached : objStmCache)
        if (cached.number == container)
            return nullptr;
    const auto failed = failedObjStms.find(container);
    return failed != failedObjStms.end() ? &failed->second : nullptr;
}

ObjectPtr Document::ReadFromObjectStream(const CRTEntry& entry, bool skeleton) const
{
    if (strict && format.version <= PDF_1_4)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const ObjNo container = entry.container;
    const std::uint32_t index = entry.index;

    // The source of the objects, the offset of the first one and the
    // header's pairs.
    IO::InputStream::ConstPtr objects;
    std::int64_t firstOffset = 0;
    Header header;
    // The pairs in use: the cached entry's own, or header's.
    const std::vector<std::pair<std::int64_t, std::int64_t>>* pairs = &header.pairs;
    const std::vector<std::int64_t>* ends = &header.ends;
    const std::string* badOffsetText = &header.badOffsetText;
    std::int64_t badOffsetIndex = -1;
    std::string decoded;
    // The cache entry of the stream, when it has one.
    ObjectStream* cachedStream = nullptr;

    if (openObjStm && container == openObjStmID.number) {
        // The object stream the writer is still filling.
        objects = boost::make_shared<IO::ConstStringBuffer>(openObjStm->valueText);
        header = ParseHeader(openObjStmHeader, static_cast<std::int64_t>(openObjStmHeader.size()) + 1,
                             format.version, strict);
    } else {
        auto cached = std::find_if(objStmCache.begin(), objStmCache.end(),
                                   [&](const ObjectStream& s) { return s.number == container; });
        if (cached != objStmCache.end()) {
            cached->lastUse = ++objStmCacheClock;
            objects = cached->file;
            firstOffset = cached->firstOffset;
            pairs = &cached->header;
            ends = &cached->ends;
            badOffsetText = &cached->badOffsetText;
            badOffsetIndex = cached->badOffsetIndex;
            cachedStream = &*cached;
        } else {
            if (const Bastra::Errors* failed = RememberedObjStmFailure(container))
                throw *failed;
            // An object stream that leads back into itself is damage.
            if (!objStmsBeingRead.insert(container).second) {
                ++contextRefusals;
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            }
            struct Release
            {
                std::set<ObjNo>& set;
                ObjNo number;
                ~Release() { set.erase(number); }
            } release{objStmsBeingRead, container};

            const int refusalsBefore = contextRefusals;
            try {
                ObjectPtr stm = ReadIndirectObjectInternal(ObjID(container, 0), true, false, true);
                if (stm->kind != Object::Type::Stream)
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                if (strict) {
                    ObjectPtr type = stm->dictItems.Get("Type");
                    if (type && type->kind == Object::Type::Reference)
                        type = ReadIndirectObjectInternal(type->objID, false, false, false);
                    if (!type || type->kind != Object::Type::Name || type->valueText != "ObjStm")
                        FOLVEX_THROW(ERR_PDF_SYNTAX);
                }
                DecodeIndirectObject(*stm);
                ConstObjectPtr first = stm->dictItems.Get("First");
                if (!first || first->kind != Object::Type::Numeric)
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                firstOffset = first->ToInt();
                if (firstOffset < 0)
                    FOLVEX_THROW(ERR_PDF_STRUCTURE);
                decoded.swap(stm->valueText);
            } catch (const Bastra::Errors& errors) {
                // Damage of the object stream itself is the same for every
                // member: remembered, unless it came of the reads around.
                if (IsDamage(errors) && contextRefusals == refusalsBefore)
                    failedObjStms.emplace(container, errors);
                throw;
            }
            header = ParseHeader(decoded, firstOffset, format.version, strict);
            objects = boost::make_shared<IO::ConstStringBuffer>(decoded);
            if (options.cacheObjectStreams) {
                if (objStmCache.size() >= CacheSize) {
                    auto oldest = std::min_element(
                        objStmCache.begin(), objStmCache.end(),
                        [](const ObjectStream& a, const ObjectStream& b) { return a.lastUse < b.lastUse; });
                    objStmCache.erase(oldest);
                }
                try {
                    ObjectStream added(container, decoded, firstOffset, objStmCacheClock + 1);
                    added.header = header.pairs;
                    added.ends = header.ends;
                    added.badOffsetText = header.badOffsetText;
                    added.badOffsetIndex = header.badOffsetIndex;
                    objStmCache.push_back(std::move(added));
                    ++objStmCacheClock;
                    cachedStream = &objStmCache.back();
                } catch (...) {
                    // Without a temporary file the read goes on from memory.
                }
            }
        }
    }

    if (pairs == &header.pairs)
        badOffsetIndex = header.badOffsetIndex;
    std::size_t at = index;
    const auto number = static_cast<std::int64_t>(entry.id.number);
    if (at >= pairs->size() || (*pairs)[at].first != number) {
        // The cross-reference entry names the wrong index (a header that
        // lists one pair more or less than the writer counted, an update
        // that names an index past /N): a lenient read finds the member by
        // its number in the header, as other readers do.
        at = strict ? pairs->size() : FindMember(number, *pairs, cachedStream);
        if (at >= pairs->size()) {
            if (static_cast<std::int64_t>(index) == badOffsetIndex)
                FOLVEX_THROW(ERR_PDF_SYNTAX, *badOffsetText);
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        }
    }
    const std::int64_t offset = (*pairs)[at].second;
    const std::int64_t length = objects->GetLength();
    if (offset < 0 || offset > length - 1 - firstOffset)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const std::int64_t start = offset + firstOffset;
    const std::int64_t next = (*ends)[at];
    const std::int64_t end = next < 0 || next > length - firstOffset ? length : next + firstOffset;
    std::string bytes;
    objects->GetChars(start, static_cast<std::size_t>(end - start), bytes);
    const auto source = boost::make_shared<IO::ConstStringBuffer>(bytes);
    Reader reader(source, this, format.version, strict);
    reader.SetSingleObject(true);
    ObjectPtr value;
    try {
        value = reader.Read(skeleton, false);
    } catch (const Bastra::Errors& errors) {
        // The last member of data that damage cut short ends with them: it
        // is read as far as it goes, with a warning, as other readers take
        // the page or node whose dictionary lost its last keys.
        if (strict || end != length || !IsDamage(errors))
            throw;
        Reader tolerant(source, this, format.version, false);
        tolerant.SetTolerant(true);
        value = tolerant.Read(skeleton, false);
        Bastra::Errors notes = errors;
        for (const Bastra::Error& note : tolerant.TakeTolerated())
            notes.push_back(note);
        ReportWarning(notes);
    }
    RemoveBrokenReferences(*value);
    return value;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
