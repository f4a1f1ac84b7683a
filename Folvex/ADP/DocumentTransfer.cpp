// Copying objects from another typed document, with everything they refer
// to.
//
// The copies never become typed objects on the way: each goes in COS form
// into this document's swap store under a new id, with its modified flag
// set, so the next save writes it. References inside the copies are
// rewritten to the new ids; a reference to an excluded object, or to one
// the source does not have, becomes null.
//
// Every object is copied in its current state, stream data decoded, so a
// copy reads, draws and edits in the target at once and is encoded when the
// target is saved. Only an unchanged image under a lossy codec (JPEG, JPEG
// 2000) keeps its encoded data and /Filter: saving writes it as it is, where
// decoding and encoding it again would lose quality at every copy (the
// renderer and the image readers decode such data as they use them). Data
// whose filters cannot be undone are copied as stored, as the document
// itself loads them. An object that cannot be read becomes null, and the
// library's warning handler is told which one.
//
// Every source object is read and walked once: the id map, the set of
// objects done and the set of objects pending make shared objects and
// cycles cost one copy, and the walk through direct nesting is bounded by
// the object layer's nesting limit.
#include <unordered_map>
#include <unordered_set>

#include <boost/make_shared.hpp>

#include "Bastra/Progress.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/LossyCodecs.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

using Memory::SwapableRef;

namespace {

typedef Document::ObjIDMap IdMap;
typedef Document::ObjIDSet IdSet;

template <class Container>
void Prepare(Container& container)
{
    container.max_load_factor(1.0f);
}

// Whether a stream is an image whose filters name a lossy codec.
bool IsLossyImage(const COS::Object& stream)
{
    const COS::ConstObjectPtr subtype = stream.dictItems.Get("Subtype");
    return subtype && subtype->kind == COS::Object::Type::Name && subtype->valueText == "Image" &&
           COS::NamesLossyCodec(stream.dictItems.Get("Filter"));
}

// One copy's walk state: the id map and the sets the document's id mapping
// and walk work on.
class TransferWalk
{
public:
    TransferWalk(Document& target, const Document& source) : target(target), source(source)
    {
        Prepare(map);
        Prepare(excluded);
        Prepare(done);
        Prepare(pending);
    }

    void MapObjID(COS::ObjID& id) { target.MapObjID(map, id); }
    void EnumAndMapObjIDs(COS::Object& object)
    {
        target.EnumAndMapObjIDs(source, excluded, pending, done, map, object);
    }

    // The source object as it is now, stream data decoded (but for lossy
    // images), or null when it cannot be read.
    COS::ObjectPtr Fetch(const COS::ObjID& id)
    {
        try
        {
            COS::ObjectPtr object = source.GetCOSObject(id, false);
            if (!object || object->kind == COS::Object::Type::None)
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED, id.number, id.generation);
            if (object->kind == COS::Object::Type::Stream && object->dictItems.Get("Filter") &&
                !IsLossyImage(*object))
                Decode(id, object);
            return object;
        }
        catch (Bastra::Errors& errors)
        {
            // Only damage is worked around; a lack of memory, an abort or a
            // failed decryption fails the copy.
            if (!IsDataDamage(errors))
                throw;
            errors.push_back(FOLVEX_ERROR(ERR_PDF_OBJECT_DAMAGED, id.number, id.generation));
            COS::ReportWarning(errors);
            return boost::make_shared<COS::Object>(nullptr);
        }
    }

    IdMap map;
    IdSet excluded, done, pending;

private:
    // Undoes the stream's filters; data that do not decode stay as stored,
    // with a warning.
    void Decode(const COS::ObjID& id, COS::ObjectPtr& object)
    {
        try
        {
            source.GetCOSDocument()->DecodeIndirectObject(*object);
        }
        catch (Bastra::Errors& errors)
        {
            if (!IsDataDamage(errors))
                throw;
            errors.push_back(FOLVEX_ERROR(ERR_PDF_STREAM_CORRUPTED, id.number, id.generation));
            COS::ReportWarning(errors);
            // Read again: the failed decoding may have left part of its work.
            object = source.GetCOSObject(id, false);
        }
    }

    Document& target;
    const Document& source;
};

// The walk of EnumAndMapObjIDs, depth first.
struct IdWalk
{
    Document& target;
    const Document& source;
    const IdSet& excluded;
    IdSet& pending;
    IdSet& done;
    IdMap& map;

    void Walk(COS::Object& object, std::size_t depth)
    {
        if (object.kind == COS::Object::Type::Reference)
            FOLVEX_THROW(ERR_WRONG_PARAM, object.objID.number, object.objID.generation);
        if (depth > COS::MaxNestingDepth)
            FOLVEX_THROW(ERR_INCONSISTENCY, depth);
        switch (object.kind)
        {
        case COS::Object::Type::Stream:
        case COS::Object::Type::Dictionary:
            for (std::size_t i = 0; i < object.dictItems.Size(); ++i)
                Visit(object.dictItems[i].value, depth);
            break;
        case COS::Object::Type::Array:
            for (std::size_t i = 0; i < object.arrayItems.Size(); ++i)
                Visit(object.arrayItems[i], depth);
            break;
        default:
            break;
        }
    }

    void Visit(const COS::ObjectPtr& value, std::size_t depth)
    {
        if (!value)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (value->kind != COS::Object::Type::Reference)
        {
            Walk(*value, depth + 1);
            return;
        }
        COS::ObjID id = value->objID;
        if (excluded.count(id) != 0 || !id.IsValid() ||
            !source.GetCOSDocument()->CheckIfIndirectObjectExists(id))
        {
            value->MakeNullObject();
            return;
        }
        if (done.count(id) == 0)
            pending.insert(id);
        target.MapObjID(map, id);
        value->objID = id;
    }
};

} // namespace

void Document::MapObjID(ObjIDMap& map, COS::ObjID& id)
{
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM, id.number, id.generation);
    auto found = map.find(id);
    if (found != map.end())
    {
        id = found->second;
        return;
    }
    const COS::ObjID reserved = AddNewObject();
    map.emplace(id, reserved);
    id = reserved;
}

void Document::EnumAndMapObjIDs(const Document& source, const ObjIDSet& excluded, ObjIDSet& pending, ObjIDSet& done,
                                ObjIDMap& map, COS::Object& object)
{
    IdWalk{*this, source, excluded, pending, done, map}.Walk(object, 0);
}

void Document::TransferObjs(const Document& source, const std::vector<Memory::SwapablePtr<Memory::Swapable>>& exclude,
                            const std::vector<Memory::SwapablePtr<Memory::Swapable>>& copy,
                            std::vector<Memory::ObjRepPtr>& result, Bastra::ProgressMonitor* monitor)
{
    if (copy.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Every handle is checked before anything changes: an indirect handle
    // must belong to the source, a direct one must hold its object.
    for (const auto* list : {&exclude, &copy})
        for (const Memory::SwapablePtr<Memory::Swapable>& handle : *list)
        {
            if (handle.IsEmpty())
                FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
            const SwapableRef& block = *handle.GetRef();
            if (block.IsIndirect() ? block.document != &source : block.object == nullptr)
                FOLVEX_THROW(ERR_WRONG_PARAM, block.objID.number, block.objID.generation);
        }

    result.clear();
    result.reserve(copy.size());
    Bastra::ProgressReporter overall(monitor, 0, 3);
    overall.SetAbortionEnabled(false);

    TransferWalk walk(*this, source);
    for (const Memory::SwapablePtr<Memory::Swapable>& handle : exclude)
        if (handle.IsIndirect())
            walk.excluded.insert(handle.GetObjID());
    overall.IncProgress();

    auto store = [this](const COS::ObjID& id, const COS::Object& object) {
        Memory::ObjRepPtr entry = GetObjectPtr(id);
        // Written before the flag is set, so a failure leaves no changed
        // entry without its state.
        SwapStore().WriteIndirectObject(id, object);
        entry.GetRef()->modified = true;
        return entry;
    };

    {
        Bastra::ProgressReporter handles(monitor, 0, static_cast<long long>(copy.size()));
        handles.SetAbortionEnabled(false);
        for (const Memory::SwapablePtr<Memory::Swapable>& handle : copy)
            if (handle.IsIndirect())
                walk.done.insert(handle.GetObjID());
        // Source ids of indirect handles already written, for a handle
        // given twice.
        IdSet written;
        for (std::size_t i = 0; i < copy.size(); ++i)
        {
            const Memory::SwapablePtr<Memory::Swapable>& handle = copy[i];
            if (handle.IsIndirect())
            {
                COS::ObjID id = handle.GetObjID();
                if (written.count(id) != 0)
                {
                    walk.MapObjID(id);
                    result.push_back(GetObjectPtr(id));
                }
                else
                {
                    COS::ObjectPtr object = walk.Fetch(id);
                    walk.EnumAndMapObjIDs(*object);
                    COS::ObjID targetID = id;
                    walk.MapObjID(targetID);
                    result.push_back(store(targetID, *object));
                    written.insert(id);
                }
            }
            else
            {
                COS::ObjectPtr object = handle.GetRef()->object->SaveSerialize();
                if (!object)
                    FOLVEX_THROW(ERR_INCONSISTENCY);
                walk.EnumAndMapObjIDs(*object);
                result.push_back(store(AddNewObject(), *object));
            }
            handles.SetProgress(static_cast<std::int64_t>(i + 1));
        }
    }
    if (result.size() != copy.size())
        FOLVEX_THROW(ERR_INCONSISTENCY, result.size(), copy.size());
    overall.IncProgress();

    // Everything the copies refer to, each object once.
    while (!walk.pending.empty())
    {
        const COS::ObjID id = *walk.pending.begin();
        COS::ObjectPtr object = walk.Fetch(id);
        walk.EnumAndMapObjIDs(*object);
        COS::ObjID targetID = id;
        walk.MapObjID(targetID);
        store(targetID, *object);
        walk.pending.erase(id);
        walk.done.insert(id);
    }
    overall.IncProgress();
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
