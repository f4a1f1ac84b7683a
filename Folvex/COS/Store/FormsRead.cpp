// Reading objects out of an FDF file: each read parses the object anew at
// the offset its table entry gives, after checking the "N G obj" header
// there, and cleans it of references to objects the file does not hold.
#include "Folvex/COS/Store/Forms.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/BrokenReferences.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Reader.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

bool IsNumber(const Object& token, std::int64_t expected)
{
    std::int64_t value = 0;
    return IntegerOf(token, value) && value == expected;
}

// Reads the header at the reader's position: true when it is the id's
// number, its generation and "obj".
bool ReadObjectHeader(Reader& reader, const ObjID& id)
{
    if (!IsNumber(*reader.Read(false, false), static_cast<std::int64_t>(id.number)))
        return false;
    if (!IsNumber(*reader.Read(false, false), id.generation))
        return false;
    const ObjectPtr keyword = reader.Read(false, false);
    return keyword->kind == Object::Type::None && keyword->valueText == "obj";
}

bool LessNumber(const CRTEntry& entry, ObjNo number)
{
    return entry.id.number < number;
}

} // namespace

std::size_t Forms::FindEntry(ObjNo number) const
{
    const auto at = std::lower_bound(crt.begin(), crt.end(), number, LessNumber);
    return at != crt.end() && at->id.number == number ? static_cast<std::size_t>(at - crt.begin()) : npos;
}

const CRTEntry& Forms::CRTGetObjEntry(const ObjID& id) const
{
    const CRTEntry& entry = CRTGetEntry(id.number);
    if (entry.NotInUse() || entry.id.generation != id.generation)
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return entry;
}

const CRTEntry& Forms::CRTGetEntry(ObjNo number) const
{
    const std::size_t at = FindEntry(number);
    if (at == npos)
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return crt[at];
}

bool Forms::CRTCheckPositions() const
{
    // In file order, so that the reader's window moves forward only.
    std::vector<const CRTEntry*> entries;
    for (const CRTEntry& entry : crt)
        if (entry.IsInUse())
            entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const CRTEntry* a, const CRTEntry* b) { return a->pos < b->pos; });
    const std::int64_t length = stream->GetLength();
    Reader reader(stream, nullptr, PDF_1_2, false);
    try {
        for (const CRTEntry* entry : entries) {
            if (entry->pos >= length)
                return false;
            reader.SetStreamPos(entry->pos);
            if (!ReadObjectHeader(reader, entry->id))
                return false;
        }
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        return false;
    }
    return true;
}

ObjectPtr Forms::ReadIndirectObject(const ObjID& id) const
{
    if (id.generation != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, id.number, id.generation);
    try {
        return ReadIndirectObjectInternal(id);
    } catch (const Bastra::Errors& errors) {
        // Only damage is covered up: a lack of memory or an abort must not
        // turn the catalog into an empty one.
        if (id == catalogID && IsDataDamage(errors))
            return CreateDefaultCatalogDict();
        throw;
    }
}

ObjectPtr Forms::GetObject(const ObjID& id) const
{
    if (id.generation != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, id.number, id.generation);
    return ReadIndirectObject(id);
}

ObjectPtr Forms::ReadIndirectObjectInternal(const ObjID& id) const
{
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const CRTEntry& entry = CRTGetObjEntry(id);
    // Offset 0 holds the header: an id created for writing but not written
    // yet has no object.
    if (entry.pos <= 0 || entry.pos >= stream->GetLength())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    Reader reader(stream, nullptr, PDF_1_2, strict);
    reader.SetStreamPos(entry.pos);
    if (!ReadObjectHeader(reader, id))
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const ObjectPtr value = reader.Read(false, true);
    RemoveBrokenReferences(*value);
    if (strict) {
        const ObjectPtr end = reader.TryRead(false, false);
        if (!end || end->kind != Object::Type::None || end->valueText != "endobj")
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    return value;
}

void Forms::RemoveBrokenReferences(Object& object) const
{
    // Every object of an FDF has generation 0: a reference with another one
    // fails the read (ERR_WRONG_PARAM), as the existence check fails on it.
    COS::RemoveBrokenReferences(object, [this](const ObjID& id) { return CheckIfIndirectObjectExists(id); });
}

bool Forms::IsObjectInUse(ObjNo number) const
{
    const std::size_t at = FindEntry(number);
    return at != npos && crt[at].IsInUse() && crt[at].id.generation == 0;
}

bool Forms::CheckIfIndirectObjectExists(const ObjID& id) const
{
    if (id.number < 1 || id.number > ObjID::MaxObjNo || id.generation == 65535)
        return false;
    if (id.generation != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, id.number, id.generation);
    return IsObjectInUse(id.number);
}

void Forms::GetExistingIndirectObjects(std::vector<ObjID>& ids, unsigned long first, unsigned long count) const
{
    ids.clear();
    if (first >= crt.size())
        return;
    // The reservation never exceeds what the table can give.
    const std::size_t rest = crt.size() - first;
    const std::size_t limit = count == 0 ? rest : std::min<std::size_t>(count, rest);
    ids.reserve(limit);
    for (auto it = crt.begin() + static_cast<std::ptrdiff_t>(first); it != crt.end() && ids.size() < limit; ++it)
        if (it->IsInUse())
            ids.push_back(it->id);
}

ObjectPtr Forms::CreateDefaultCatalogDict()
{
    ObjectPtr dict = boost::make_shared<Object>();
    dict->MakeDictionary();
    return dict;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
