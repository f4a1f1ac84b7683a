// Reading indirect objects out of an open document: direct objects, the
// recovery of a damaged catalog or document information, the cleaning of
// references to missing objects, and the existence tests.
#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/Store/BrokenReferences.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/LibraryName.h"
#include "Folvex/COS/Reader.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Reads nested deeper than this (an indirect /Length inside an object
// stream inside ...) are refused.
const int MaxReadDepth = 32;

// Counts nested reads in a counter owned by the caller. When the constructor throws, the
// destructor does not run, so the constructor takes its own increment back. At depth 32 the
// counter goes to 33, is set back to 32 and the read is refused.
class DepthGuard
{
public:
    DepthGuard(int& depth, int& refusals) : depth(depth)
    {
        if (++depth > MaxReadDepth) {
            --depth;
            // Counted separately because such a failure comes from how deep the read was nested,
            // not from the object itself.
            ++refusals;
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        }
    }
    ~DepthGuard() { --depth; }

private:
    int& depth;
};

// A number that ToInt cannot convert counts as a mismatch, so the caller reports one structure
// error for every bad header token.
bool IsInteger(const Object& token, std::int64_t expected)
{
    if (token.kind != Object::Type::Numeric)
        return false;
    try {
        return token.ToInt() == expected;
    } catch (const Bastra::Errors&) {
        return false;
    }
}

// The result refers into the argument and is valid only as long as that object lives.
const ObjID& ReferenceID(const Object& reference)
{
    if (reference.kind != Object::Type::Reference)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::int32_t>(reference.kind));
    return reference.objID;
}

} // namespace

bool Document::IsDamage(const Bastra::Errors& errors)
{
    return IsDataDamage(errors);
}

// The shared path of all reads, without the fallback to defaults. Only a direct object gets as far
// as the decrypt flag: the pending catalog and members of object streams return earlier.
ObjectPtr Document::ReadIndirectObjectInternal(const ObjID& id, bool allowInternal, bool skeleton,
                                               bool decrypt) const
{
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!allowInternal && IsInternal(id.number))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const CRTEntry entry = CRTGetObjEntry(id);
    if (id == catalogID && DirectCatalogPending()) {
        // Held in memory; it was never in the file, so never encrypted.
        ObjectPtr catalog = boost::make_shared<Object>(*directCatalog);
        RemoveBrokenReferences(*catalog);
        return catalog;
    }
    // Held until the function returns, so reads started while parsing, such as one for an indirect
    // /Length, count as nested in this one.
    DepthGuard depth(readDepth, contextRefusals);
    if (entry.container != 0)
        return ReadFromObjectStream(entry, skeleton);

    if (entry.pos >= stream->GetLength())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    Reader reader(stream, this, format.version, strict);
    reader.SetSingleObject(true);
    reader.SetStreamPos(entry.pos);
    ObjectPtr number = reader.Read(false, false);
    ObjectPtr generation = reader.Read(false, false);
    ObjectPtr keyword = reader.Read(false, false);
    // The header must name the requested object. If the table sends 5 0 to the offset of "3 0
    // obj", the read fails instead of returning object 3 under the wrong id.
    if (!IsInteger(*number, static_cast<std::int64_t>(id.number)) || !IsInteger(*generation, id.generation)
        || keyword->kind != Object::Type::None || keyword->valueText != "obj")
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    ObjectPtr value = reader.Read(skeleton, true);
    // Must follow parsing, since it may drop entries such as a /Length that refers to a missing
    // object.
    RemoveBrokenReferences(*value);
    // A skeleton read of a stream stops before its data, where no "endobj"
    // can be looked for.
    if (strict && !(skeleton && value->kind == Object::Type::Stream)) {
        ObjectPtr end = reader.TryRead(false, false);
        if (!end || end->kind != Object::Type::None || end->valueText != "endobj")
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    // The id goes along because PDF encryption can derive the key from the object and generation
    // numbers.
    if (decrypt)
        DecryptObjectData(*value, id);
    return value;
}

ObjectPtr Document::ReadRecovering(const ObjID& id, bool skeleton) const
{
    try {
        return ReadIndirectObjectInternal(id, false, skeleton, true);
    } catch (const Bastra::Errors& errors) {
        // Only damage is covered up; a lack of memory, an abort or a
        // decryption failure must not turn the catalog into an empty one.
        if (IsDamage(errors)) {
            // TryReadIndirectObject repeats this choice for remembered failures, so the two must
            // change together.
            if (id == catalogID)
                return CreateDefaultCatalogDict();
            if (id == docInfoID)
                return CreateDefaultDocInfoDict();
        }
        throw;
    }
}

ObjectPtr Document::ReadIndirectObject(const ObjID& id) const
{
    return ReadRecovering(id, false);
}

// Null does not promise success, only that the ordinary read has to decide.
const Bastra::Errors* Document::RememberedFailure(const ObjID& id) const
{
    // The steps of ReadIndirectObjectInternal up to the object stream, none
    // of them failing.
    if (failedObjStms.empty() || !id.IsValid() || IsInternal(id.number))
        return nullptr;
    const std::size_t at = FindEntry(id.number);
    if (at == npos || crt[at].id.generation != id.generation || crt[at].NotInUse() || crt[at].container == 0)
        return nullptr;
    // In these cases the full read would not end with the stream's remembered error. The depth
    // test mirrors DepthGuard: with readDepth at 32, the next read is refused for its depth.
    if ((id == catalogID && DirectCatalogPending()) || readDepth + 1 > MaxReadDepth
        || (strict && format.version <= PDF_1_4))
        return nullptr;
    return RememberedObjStmFailure(crt[at].container);
}

// Returns an empty list on success. On failure it returns the errors and leaves out null; a
// remembered object stream failure is answered without an exception being thrown.
Bastra::Errors Document::TryReadIndirectObject(const ObjID& id, ObjectPtr& out, bool skeleton) const
{
    out.reset();
    if (const Bastra::Errors* failed = RememberedFailure(id)) {
        // As ReadRecovering answers it.
        if (IsDamage(*failed)) {
            if (id == catalogID) {
                out = CreateDefaultCatalogDict();
                return Bastra::Errors();
            }
            if (id == docInfoID) {
                out = CreateDefaultDocInfoDict();
                return Bastra::Errors();
            }
        }
        return *failed;
    }
    try {
        out = skeleton ? ReadIndirectObjectSkeleton(id) : ReadIndirectObject(id);
    } catch (const Bastra::Errors& errors) {
        out.reset();
        return errors;
    }
    return Bastra::Errors();
}

// The reference is checked before ReadRecovering is entered, so a wrong kind of object is reported
// and never replaced by a default.
ObjectPtr Document::ReadIndirectObject(const Object& reference) const
{
    return ReadRecovering(ReferenceID(reference), false);
}

ObjectPtr Document::ReadIndirectObjectSkeleton(const ObjID& id) const
{
    return ReadRecovering(id, true);
}

ObjectPtr Document::ReadIndirectObjectSkeleton(const Object& reference) const
{
    return ReadRecovering(ReferenceID(reference), true);
}

// Builds a new dictionary on each call, so a caller may change its copy freely.
ObjectPtr Document::CreateDefaultCatalogDict()
{
    ObjectPtr dict = boost::make_shared<Object>();
    dict->MakeDictionary();
    dict->dictItems.Set("Type", boost::make_shared<Object>(std::string("Catalog"), true));
    dict->dictItems.Set("Pages", boost::make_shared<Object>(nullptr));
    return dict;
}

ObjectPtr Document::CreateDefaultDocInfoDict()
{
    ObjectPtr dict = boost::make_shared<Object>();
    dict->MakeDictionary();
    dict->dictItems.Set("Producer", boost::make_shared<Object>(GetLibraryNameVersionString(), false));
    return dict;
}

// In a dictionary the entry of a missing object is removed, while in an array it becomes null so
// that later elements keep their index: [12 0 R 1 0 R] without object 12 becomes [null 1 0 R].
void Document::RemoveBrokenReferences(Object& object) const
{
    COS::RemoveBrokenReferences(object, [this](const ObjID& id) { return CheckIfIndirectObjectExists(id); });
}

// Answers from the cross-reference table alone without parsing, so a damaged object still exists.
// Internal objects count as missing, which also cleans out references to them.
bool Document::CheckIfIndirectObjectExists(const ObjID& id) const
{
    if (!id.IsValid())
        return false;
    const std::size_t at = FindEntry(id.number);
    // The generation must match too: where the table holds 1 0, the reference 1 1 R is broken.
    if (at == npos || crt[at].id.generation != id.generation || crt[at].NotInUse())
        return false;
    return !IsInternal(id.number);
}

bool Document::CheckIfIndirectObjectExists(const Object& reference) const
{
    return CheckIfIndirectObjectExists(ReferenceID(reference));
}

// Here first is a position in the table, not an object number, and a count of 0 means no limit.
// Skipped entries do not use up the count.
void Document::GetExistingIndirectObjects(std::vector<ObjID>& ids, std::size_t first, std::size_t count) const
{
    ids.clear();
    if (first >= crt.size())
        return;
    if (count == 0)
        count = crt.size();
    // With 5 entries, first 3 and count 100 this reserves 2. The subtraction cannot wrap, as first
    // is below the size here.
    ids.reserve(std::min(count, crt.size() - first));
    for (std::size_t i = first; i < crt.size() && ids.size() < count; ++i)
        if (crt[i].IsInUse() && !IsInternal(crt[i].id.number))
            ids.push_back(crt[i].id);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
