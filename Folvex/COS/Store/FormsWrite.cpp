// Writing FDF files: a new file over an empty stream, ids allocated and
// reserved in the table, and objects appended at the end of the stream.
#include "Folvex/COS/Store/Forms.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/ObjectText.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// "%FDF-1.2", CR LF, then a comment of four bytes above 127 that marks the
// file as binary, and CR LF: 17 bytes.
const char c_NewFileHeader[] = "%FDF-1.2\r\n%\xE2\xE3\xCF\xD3\r\n";
const std::size_t c_InitialTableRoom = 5000;

bool IsObjectNumber(ObjNo number)
{
    return number >= 1 && number <= ObjID::MaxObjNo;
}

} // namespace

Forms::Forms(IO::Stream::Ptr stream_, bool strict_, const Format& format_, const Compression& compression_,
             ObjID catalogID_)
    : strict(strict_), stream(stream_), format(format_), compression(compression_)
{
    if (!stream || stream->IsReadOnly() || stream->GetLength() != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Refused before anything is written, so that the stream stays empty.
    const bool givenNumber = IsObjectNumber(catalogID_.number);
    if (givenNumber && catalogID_.generation != 0 && catalogID_.generation != 65535)
        FOLVEX_THROW(ERR_WRONG_PARAM, catalogID_.number, catalogID_.generation);
    crt.reserve(c_InitialTableRoom);
    stream->PutChars(0, std::string(c_NewFileHeader));
    crt.emplace_back(ObjID(0, 65535), 0, 0, false, true);
    if (givenNumber && catalogID_.generation == 0) {
        CRTGetFreeEntry(catalogID_);
        catalogID = catalogID_;
    } else {
        catalogID = CRTGetFreeEntry();
    }
}

ObjID Forms::CreateIndirectObject()
{
    return CRTGetFreeEntry();
}

void Forms::CreateIndirectObject(const ObjID& id)
{
    if (id.generation != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, id.number, id.generation);
    CRTGetFreeEntry(id);
}

ObjID Forms::CRTGetFreeEntry()
{
    // The positions below the hint hold the numbers 0, 1, 2 ... when the
    // last of them still holds its own number (the table is sorted, each
    // number once).
    std::size_t j = firstGapHint;
    const bool hintHolds = j <= crt.size() && (j == 0 || crt[j - 1].id.number == j - 1);
    for (j = hintHolds ? j : 0; j < crt.size() && crt[j].id.number == j;)
        ++j;
    if (j < crt.size()) {
        // crt[j] has a number above j: j is the lowest missing number.
        const ObjID id(j, 0);
        crt.insert(crt.begin() + static_cast<std::ptrdiff_t>(j), CRTEntry(id, 0, 0, true, true));
        firstGapHint = j + 1;
        return id;
    }
    if (crt.empty() || crt.back().id.number >= ObjID::MaxObjNo)
        FOLVEX_THROW(ERR_PDF_CRT_TABLE_FULL);
    const ObjID id(crt.back().id.number + 1, 0);
    crt.emplace_back(id, 0, 0, true, true);
    firstGapHint = crt.size();
    return id;
}

void Forms::CRTGetFreeEntry(const ObjID& id)
{
    if (!IsObjectNumber(id.number) || id.generation == 65535)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const auto at = std::lower_bound(crt.begin(), crt.end(), id.number,
                                     [](const CRTEntry& entry, ObjNo number) { return entry.id.number < number; });
    const CRTEntry entry(id, 0, 0, true, true);
    if (at == crt.end() || at->id.number != id.number) {
        crt.insert(at, entry);
        return;
    }
    // A free number may be taken again, at its own generation or above.
    if (at->IsInUse() || id.generation < at->id.generation)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    *at = entry;
}

void Forms::WriteIndirectObject(const ObjID& id, const Object& object)
{
    if (id.generation != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, id.number, id.generation);
    if (!CheckIfIndirectObjectExists(id))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, id.number);
    if (id != catalogID) {
        WriteIndirectObjectInternal(id, object);
        return;
    }
    // The catalog names the version; the caller's object never changes.
    const std::string version = GetVersionStr(format.version);
    const ConstObjectPtr present = object.dictItems.Get("Version");
    if (present && present->kind == Object::Type::Name && present->valueText == version) {
        WriteIndirectObjectInternal(id, object);
    } else {
        Object copy(object);
        copy.dictItems.Set("Version", boost::make_shared<Object>(version, true));
        WriteIndirectObjectInternal(id, copy);
    }
    catalogExists = true;
}

void Forms::WriteIndirectObjectInternal(const ObjID& id, const Object& object)
{
    if (!id.IsValid() || object.kind == Object::Type::Reference)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (stream->IsReadOnly())
        FOLVEX_THROW(ERR_FILE_READ_ONLY);
    // Checked before anything is appended: bytes under an id the table does
    // not hold would be taken for that object by a repair of the file.
    CRTGetObjEntry(id);
    const std::int64_t length = stream->GetLength();
    std::string block;
    if (length > 0 && !IsWhiteSpace(stream->GetChar(length - 1)))
        block = "\r\n";
    const std::int64_t position = length + static_cast<std::int64_t>(block.size());
    block += IndirectObjectText(id, object, PDF_1_2);
    stream->PutChars(length, block);
    CRTSetObjPos(id, position);
}

void Forms::CRTSetObjPos(const ObjID& id, std::int64_t pos)
{
    CRTEntry& entry = const_cast<CRTEntry&>(CRTGetObjEntry(id));
    entry.container = 0;
    entry.pos = pos;
    entry.SetModified();
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
