/*
 * Deletes the objects of an embedded file by a mark-and-delete pass limited to a list of
 * candidates. GatherEmbeddedFileObjects fills that list from a file specification, and
 * DeleteUnreachableObjects walks the references from the document's roots and deletes the
 * candidates the walk did not meet. Gathering has to come first, while the specification can still
 * be loaded. The holder has to drop its reference before the deletion, or the walk still finds the
 * specification and keeps it.
 */
#include "Folvex/DAL/Document/EmbeddedFileDeletion.h"

#include <unordered_set>

#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef std::unordered_set<COS::ObjID, COS::ObjID::Hasher> IdSet;

// Appends the references held anywhere inside object (not following them).
void CollectReferences(const COS::Object& object, std::vector<COS::ObjID>& found, std::size_t depth)
{
    // Bounds the recursion through directly nested arrays and dictionaries. Following a reference
    // adds no depth, since Reachable starts each object again at 0.
    if (depth > ADP::MaxTreeDepth)
        return;
    switch (object.kind) {
    case COS::Object::Type::Reference:
        found.push_back(object.objID);
        break;
    case COS::Object::Type::Array:
        for (std::size_t at = 0; at < object.arrayItems.Size(); ++at)
            if (object.arrayItems[at])
                CollectReferences(*object.arrayItems[at], found, depth + 1);
        break;
    case COS::Object::Type::Dictionary:
    case COS::Object::Type::Stream:
        for (std::size_t at = 0; at < object.dictItems.Size(); ++at)
            if (object.dictItems[at].value)
                CollectReferences(*object.dictItems[at].value, found, depth + 1);
        break;
    default:
        break;
    }
}

// Every object reachable from the roots, each read once.
IdSet Reachable(const ADP::Document& document, const std::vector<COS::ObjID>& roots)
{
    // An id enters seen when it is queued, not when it is read, so cycles end: a page's /Parent
    // pointing back to a node already seen queues nothing.
    IdSet seen(roots.begin(), roots.end());
    std::vector<COS::ObjID> pending(roots.begin(), roots.end());
    std::vector<COS::ObjID> found;
    while (!pending.empty()) {
        const COS::ObjID id = pending.back();
        pending.pop_back();
        COS::ObjectPtr object;
        try {
            // An object that fails to load stays in seen, so a candidate that is referred to but
            // unreadable still counts as reachable.
            if (!document.GetCOSObjectSkeleton(id, object).empty() || !object)
                continue;
        } catch (const Bastra::Errors&) {
            continue; // deleted, free or unreadable: refers to nothing
        }
        found.clear();
        CollectReferences(*object, found, 0);
        for (const COS::ObjID& next : found)
            if (seen.insert(next).second)
                pending.push_back(next);
    }
    return seen;
}

} // namespace

void GatherEmbeddedFileObjects(const ADP::Dictionary_FileSpecificationPtr& specification,
                               std::vector<ADP::Memory::SwapablePtrBase>& objects)
{
    // A direct object has no id of its own and goes with its holder. Ids are compared because
    // several keys may name one stream: with "UF" and "F" both 7 0 R, it is listed once.
    const auto consider = [&](const ADP::Memory::SwapablePtrBase& handle) {
        if (handle.IsEmpty() || !handle.IsIndirect())
            return;
        for (const ADP::Memory::SwapablePtrBase& held : objects)
            if (held.GetObjID() == handle.GetObjID())
                return;
        objects.push_back(handle);
    };
    if (specification.IsEmpty())
        return;
    consider(specification);
    const ADP::Dictionary_EmbeddedFileStreamsPtr streams = LoadTyped(specification).embeddedFiles;
    if (streams.IsEmpty())
        return;
    consider(streams);
    const ADP::Dictionary_EmbeddedFileStreams& files = LoadTyped(streams);
    for (const ADP::Stream_FilePtr* file :
         {&files.unicodeFileName, &files.fileName, &files.dosFileName, &files.macFileName, &files.unixFileName})
        consider(*file);
}

void DeleteUnreachableObjects(Core& core, const std::vector<ADP::Memory::SwapablePtrBase>& objects)
{
    if (objects.empty())
        return;
    std::vector<COS::ObjID> roots;
    if (!core.m_Catalog.IsEmpty() && core.m_Catalog.IsIndirect())
        roots.push_back(core.m_Catalog.GetObjID());
    if (!core.m_Info.IsEmpty() && core.m_Info.IsIndirect())
        roots.push_back(core.m_Info.GetObjID());
    // Computed once, before the first deletion. With specification 5, "EF" 6 and stream 7, an
    // annotation that refers only to 7 keeps 7, while 5 and 6 go.
    const IdSet reachable = Reachable(core.m_Document, roots);
    for (const ADP::Memory::SwapablePtrBase& object : objects)
        if (!object.IsEmpty() && object.IsIndirect() && reachable.count(object.GetObjID()) == 0)
            core.m_Document.DeleteObject(object);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
