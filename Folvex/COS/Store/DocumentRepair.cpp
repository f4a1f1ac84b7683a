// Rebuilding the cross-reference table of a damaged file: a scan for
// "N G obj" headers, the members of the object streams it finds, and the
// last trailer (or, in a file that only had cross-reference streams, the
// last cross-reference stream's dictionary).
#include <algorithm>
#include <cstring>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Progress.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/Store/ObjectHeaderScan.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

bool HasType(const Object& object, const char* type)
{
    if (object.kind != Object::Type::Stream)
        return false;
    ConstObjectPtr value = object.dictItems.Get("Type");
    return value && value->kind == Object::Type::Name && value->valueText == type;
}

// Every start of pattern in the stream, in file order, from one pass over
// the bytes a block at a time (a search per match would read the rest of
// the file, or a block of it, again for each one).
std::vector<std::int64_t> FindAll(const IO::InputStream& stream, const std::string& pattern)
{
    const std::int64_t blockSize = 1 << 20;
    const std::int64_t length = stream.GetLength();
    const std::int64_t n = static_cast<std::int64_t>(pattern.size());
    std::vector<std::int64_t> found;
    std::string block;
    for (std::int64_t start = 0; start + n <= length; start += blockSize) {
        // The block holds every match that starts in its first blockSize
        // bytes; a match that starts later belongs to the next block.
        const std::size_t count = static_cast<std::size_t>(std::min(blockSize + n - 1, length - start));
        block.resize(count);
        stream.GetChars(start, count, &block[0]);
        const char* const begin = block.data();
        for (const char* at = begin;;) {
            const void* hit = memmem(at, count - static_cast<std::size_t>(at - begin), pattern.data(), pattern.size());
            if (hit == nullptr)
                break;
            const char* match = static_cast<const char*>(hit);
            if (match - begin >= blockSize)
                break;
            found.push_back(start + (match - begin));
            at = match + 1;
        }
    }
    return found;
}

} // namespace

void Document::CRTLoadDamaged(Bastra::ProgressMonitor* monitor)
{
    Reader reader(stream, this, format.version, false);
    // The structure it reads (cross-reference and object streams, the
    // trailer) is read as far as it goes.
    reader.SetTolerant(true);
    crt.clear();
    crtLoadIndex.clear();
    crtLoading = true;

    const std::int64_t length = stream->GetLength();
    Bastra::ProgressReporter progress(monitor, 0, length - 5);
    // Object headers in file order: (offset, number).
    std::vector<std::pair<std::int64_t, ObjNo>> headers;
    ScanObjectHeaders(stream, progress, [&](std::int64_t start, const ObjID& id) {
        CRTAddEntry(CRTEntry(id, 0, start, true, true), true);
        headers.emplace_back(start, id.number);
    });

    // Which object a byte of the file belongs to: the last header before it.
    auto ownerOf = [&](std::int64_t pos) -> ObjNo {
        auto it = std::upper_bound(headers.begin(), headers.end(), std::make_pair(pos, ObjNo(-1)));
        return it == headers.begin() ? 0 : (it - 1)->second;
    };
    auto entryAt = [&](ObjNo n, std::int64_t pos) {
        const std::size_t at = FindEntry(n);
        return at != npos && crt[at].container == 0 && crt[at].pos <= pos && crt[at].IsInUse() ? at : npos;
    };

    // The objects found are read as they stand: references to objects not
    // seen yet (members of object streams) must survive here.
    auto readRaw = [&](const CRTEntry& entry) {
        reader.SetStreamPos(entry.pos);
        for (int i = 0; i < 3; ++i)
            reader.Read(false, false);
        return reader.Read(false, true);
    };

    // Cross-reference streams stay hidden; the last one can stand in for a
    // missing trailer.
    std::int64_t lastXRefPos = -1;
    ObjectPtr lastXRef;
    std::set<ObjNo> seen;
    for (std::int64_t at : FindAll(*stream, "/XRef")) {
        const ObjNo n = ownerOf(at);
        const std::size_t index = n ? entryAt(n, at) : npos;
        if (index == npos || !seen.insert(n).second)
            continue;
        try {
            ObjectPtr object = readRaw(crt[index]);
            if (!HasType(*object, "XRef"))
                continue;
            internalObjNums.insert(n);
            if (crt[index].pos > lastXRefPos) {
                lastXRefPos = crt[index].pos;
                lastXRef = object;
            }
        } catch (const Bastra::Errors&) {
        }
    }

    // The members of the object streams: added where the file holds no
    // direct definition of the number, or only one older than the stream.
    // The streams come in file order, so a later one holds a later
    // definition than an earlier one.
    auto addMembers = [&](const CRTEntry& container, Object& object) {
        std::vector<std::pair<ObjNo, std::uint32_t>> members;
        try {
            DecodeIndirectObject(object);
            ConstObjectPtr first = object.dictItems.Get("First");
            std::int64_t firstOffset = 0;
            if (!first || !IntegerOf(*first, firstOffset) || firstOffset <= 0)
                return false;
            const std::string& data = object.valueText;
            if (data.empty())
                return false;
            // The pairs run up to /First, whatever /N says: an understated
            // count must not hide members. A pair must end by /First, so a
            // first object that is an integer is no pair.
            Reader header(boost::make_shared<IO::ConstStringBuffer>(data), this, format.version, false);
            // Past the last pair the first object is read, which may be
            // damaged: the pairs read before it stand.
            try {
                for (std::uint32_t i = 0; header.GetStreamPos() < firstOffset; ++i) {
                    // Strings are skipped: past the last pair this reads the
                    // first object, which may be a damaged string as long as the
                    // data.
                    ObjectPtr a = header.TryRead(true, false);
                    ObjectPtr b = a ? header.TryRead(true, false) : ObjectPtr();
                    std::int64_t number = 0, offset = 0;
                    if (!b || !IntegerOf(*a, number) || !IntegerOf(*b, offset) || header.GetStreamPos() > firstOffset)
                        break;
                    if (number >= 1 && static_cast<std::uint64_t>(number) <= ObjID::MaxObjNo)
                        members.emplace_back(static_cast<ObjNo>(number), i);
                }
            } catch (const Bastra::Errors&) {
            }
        } catch (const Bastra::Errors&) {
            return false;
        }
        for (const auto& member : members) {
            if (member.first == container.id.number)
                continue;
            const std::size_t existing = FindEntry(member.first);
            CRTEntry entry(ObjID(member.first, 0), container.id.number, member.second, true, true);
            if (existing == npos)
                CRTAddEntry(entry, false);
            else if (crt[existing].container != 0 || crt[existing].pos < container.pos)
                crt[existing] = entry;
        }
        return true;
    };
    // Object streams that did not decode as they stand: in an encrypted
    // file they are read again once its encryption is set up.
    std::vector<std::pair<CRTEntry, ObjectPtr>> undecoded;
    seen.clear();
    for (std::int64_t at : FindAll(*stream, "/ObjStm")) {
        const ObjNo n = ownerOf(at);
        const std::size_t index = n ? entryAt(n, at) : npos;
        if (index == npos || !seen.insert(n).second)
            continue;
        const CRTEntry container = crt[index];
        try {
            ObjectPtr object = readRaw(container);
            if (!HasType(*object, "ObjStm"))
                continue;
            crtContainersSeen.insert(container.id.number);
            ObjectPtr raw = boost::make_shared<Object>(*object);
            if (!addMembers(container, *object))
                undecoded.emplace_back(container, raw);
        } catch (const Bastra::Errors&) {
        }
    }

    // The trailer: the last "trailer" keyword with white space on both
    // sides, or the last cross-reference stream when that comes later.
    std::int64_t at = -1;
    {
        const std::vector<std::int64_t> keywords = FindAll(*stream, "trailer");
        for (auto it = keywords.rbegin(); it != keywords.rend(); ++it) {
            if (*it > 0 && *it + 7 < length && IsWhiteSpace(stream->GetChar(*it - 1))
                && IsWhiteSpace(stream->GetChar(*it + 7))) {
                at = *it;
                break;
            }
        }
    }
    ObjectPtr trailer;
    if (lastXRef && lastXRefPos > at) {
        trailer = lastXRef;
    } else {
        if (at < 0)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        reader.SetStreamPos(at + 7);
        trailer = reader.Read(false, false);
    }
    ReportTolerated(reader);
    // A trailer that names no catalog, or one the file does not hold: the
    // catalog is looked for among the objects.
    const bool isDictionary = trailer->kind == Object::Type::Dictionary || trailer->kind == Object::Type::Stream;
    if (!trailerRead && catalogID.number == 0 && isDictionary) {
        ConstObjectPtr root = trailer->dictItems.Get("Root");
        // In an encrypted file the catalog may lie in an object stream not
        // yet read: the trailer's reference is trusted then.
        const bool pending = !undecoded.empty() && trailer->dictItems.Get("Encrypt");
        const bool named = root && root->kind == Object::Type::Reference
                           && (pending || FindEntry(root->objID.number) != npos);
        if (!named && !(root && root->kind == Object::Type::Dictionary)) {
            const ObjID found = FindCatalogObject(headers, !trailer->dictItems.Get("Encrypt"));
            if (found.IsValid()) {
                catalogID = found;
                ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, "Root", found.number)));
            }
        }
    }
    std::int64_t ignored = -1;
    CRTReadTrailerDic(*trailer, ignored);

    // The object streams of an encrypted file are deciphered before they
    // decode, so their members are listed once the encryption is open.
    if (!undecoded.empty() && encryptEntry) {
        OpenEncryption();
        encryptionOpened = true;
        for (auto& stream : undecoded) {
            try {
                DecryptObjectData(*stream.second, stream.first.id);
            } catch (const Bastra::Errors&) {
                continue;
            }
            addMembers(stream.first, *stream.second);
        }
    }
}

ObjID Document::FindCatalogObject(const std::vector<std::pair<std::int64_t, ObjNo>>& headers, bool openObjectStreams)
{
    auto isCatalog = [](const Object& object) {
        ConstObjectPtr type = object.dictItems.Get("Type");
        return object.kind == Object::Type::Dictionary && type && type->kind == Object::Type::Name
               && type->valueText == "Catalog";
    };
    auto readable = [&](const ObjID& id) {
        try {
            return isCatalog(*ReadIndirectObjectInternal(id, false, true, false));
        } catch (const Bastra::Errors& errors) {
            if (!IsDamage(errors))
                throw;
            return false;
        }
    };
    // Objects lying in the file: the last one in file order that is a
    // catalog. Only objects whose text names a catalog are read.
    std::vector<std::int64_t> mentions = FindAll(*stream, "/Catalog");
    for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
        auto mention = std::lower_bound(mentions.begin(), mentions.end(), it->first);
        const bool mentioned = mention != mentions.end() && (it == headers.rbegin() || *mention < (it - 1)->first);
        const std::size_t at = FindEntry(it->second);
        if (!mentioned || at == npos || crt[at].container != 0 || crt[at].pos != it->first)
            continue;
        if (readable(crt[at].id))
            return crt[at].id;
    }
    if (!openObjectStreams)
        return ObjID();
    // Objects inside object streams, whose text is compressed: the last one
    // listed that is a catalog. Their object streams are decoded once each
    // (through the cache, whatever the options say) and not kept. They are
    // read before the file's encryption is known, so only in unencrypted
    // files.
    struct CacheScope
    {
        Document& document;
        bool caching;
        ~CacheScope()
        {
            document.options.cacheObjectStreams = caching;
            document.objStmCache.clear();
        }
    } scope{*this, options.cacheObjectStreams};
    options.cacheObjectStreams = true;
    for (auto it = crt.rbegin(); it != crt.rend(); ++it)
        if (it->IsInUse() && it->container != 0 && readable(it->id))
            return it->id;
    return ObjID();
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
