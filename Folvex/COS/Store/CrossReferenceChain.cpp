// Which definition of an object number counts across the sections of a
// file. Sections are read newest first, and the newest entry of a number is
// the one kept; a number is ordinary once a newer section defines it, even
// when an older section used it for a cross-reference stream or an object
// stream. Only what the file still uses stays hidden.
#include <algorithm>
#include <map>

#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

void Document::CRTBeginSection()
{
    crtSectionStarts.push_back(crt.size());
}

std::size_t Document::CRTSectionStart() const
{
    return crtSectionStarts.empty() ? crt.size() : crtSectionStarts.back();
}

bool Document::CRTHidesStreamNumber(ObjNo number, std::int64_t offset) const
{
    // Entries already in the table come from newer sections, or from the
    // table of this stream's own hybrid section.
    const std::size_t defined = FindEntry(number);
    if (defined == npos || defined >= CRTSectionStart())
        return true;
    // A newer section may list the stream itself again.
    const CRTEntry& entry = crt[defined];
    return entry.IsInUse() && entry.container == 0 && entry.pos == offset - loadBase;
}

void Document::CRTAddStreamEntry(const CRTEntry& entry, std::size_t tableStart, std::size_t tableEnd)
{
    // A hybrid file's table may list as free the objects that only its
    // stream can describe, so that older readers pass over them; the
    // stream's entry describes them.
    if (entry.IsInUse()) {
        const std::size_t at = FindEntry(entry.id.number);
        if (at != npos && at >= tableStart && at < tableEnd && crt[at].NotInUse()) {
            crt[at] = entry;
            return;
        }
    }
    CRTAddEntry(entry, false);
}

void Document::CRTCollectObjectStreams()
{
    // The section of a table position, 0 the newest; a table rebuilt by the
    // repair scan is one section.
    const bool chained = startXRef >= 0;
    auto sectionOf = [&](std::size_t position) {
        return std::upper_bound(crtSectionStarts.begin(), crtSectionStarts.end(), position)
               - crtSectionStarts.begin();
    };
    // Each container, and whether an entry of its own section or of a newer
    // one lies in it (else a newer section defined its number again).
    std::map<ObjNo, bool> containers;
    for (std::size_t i = 0; i < crt.size(); ++i) {
        const ObjNo container = crt[i].container;
        if (container == 0)
            continue;
        const std::size_t defined = chained ? FindEntry(container) : npos;
        containers[container] |= defined == npos || sectionOf(defined) >= sectionOf(i);
    }
    crtSectionStarts.clear();
    // An object stream whose members newer sections all gave new values
    // holds nothing the file uses, but is an object stream still: it stays
    // hidden as long as its number's newest definition is one.
    for (ObjNo number : crtContainersSeen)
        containers.emplace(number, false);
    crtContainersSeen.clear();

    for (const auto& container : containers) {
        if (container.second || CRTStillObjectStream(container.first))
            internalObjNums.insert(container.first);
    }
}

bool Document::CRTStillObjectStream(ObjNo number) const
{
    // Only entries of older sections lie in it: it stays hidden only where
    // the number's newest definition is an object stream again, rewritten
    // in place.
    const std::size_t at = FindEntry(number);
    if (at == npos)
        return true; // nothing to read under it
    const CRTEntry& entry = crt[at];
    if (entry.NotInUse())
        return true;
    if (entry.id.generation != 0)
        return false;
    try {
        ObjectPtr object = ReadIndirectObjectInternal(entry.id, true, true, false);
        if (object->kind != Object::Type::Stream)
            return false;
        // A stream typed as something else is not one; an untyped one is
        // read as one all the same.
        ConstObjectPtr type = object->dictItems.Get("Type");
        return !(type && type->kind == Object::Type::Name && type->valueText != "ObjStm");
    } catch (const Bastra::Errors& errors) {
        // What cannot be read stays hidden, as before it was redefined.
        if (!IsDamage(errors))
            throw;
        return true;
    }
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
