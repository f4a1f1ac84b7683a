// Writing indirect objects: each new or changed object is appended to the
// file, either as an object block of its own or packed into an object
// stream that is appended when it is full or the file is finalized.
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/Store/ObjectText.h"

#include <boost/make_shared.hpp>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Lexical.h"
#include "Folvex/COS/LibraryName.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// The count an object stream is completed at when the options give none.
const std::uint16_t c_DefaultObjectsPerStream = 200;

std::string Decimal(std::uint64_t value)
{
    return std::to_string(value);
}

void CheckAppend(const ObjID& id, const Object& object, const IO::Stream::Ptr& stream)
{
    if (!id.IsValid() || object.kind == Object::Type::Reference)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!stream || stream->IsReadOnly())
        FOLVEX_THROW(ERR_FILE_READ_ONLY);
}

// Whether the value is a name (or a string, as `asString` says) with exactly
// this text.
bool HasText(const ConstObjectPtr& value, const std::string& text, bool asString)
{
    return value && value->kind == (asString ? Object::Type::String : Object::Type::Name) &&
           value->valueText == text;
}

} // namespace

// Appends "n g obj", the object's text and "endobj" at the end of the
// stream, after a line end when the stream does not end in white space,
// and records the object line's position. The whole block goes out in one
// write, so a failure while serialising leaves the stream as it was but for
// the white space a small headerless file may get first.
static void AppendObjectBlock(Document& document, const ObjID& id, const Object& object)
{
    document.PadBeforeFirstAppend();
    const std::int64_t length = document.stream->GetLength();
    std::string block;
    if (length > 0 && length != document.lineEndAt && !IsWhiteSpace(document.stream->GetChar(length - 1)))
        block = "\r\n";
    const std::int64_t position = length + static_cast<std::int64_t>(block.size());
    block += IndirectObjectText(id, object, document.format.version);
    document.stream->PutChars(length, block);
    document.lineEndAt = length + static_cast<std::int64_t>(block.size());
    document.CRTSetObjPos(id, position);
    document.modified = true;
}

void Document::WriteIndirectObject(const ObjID& id, const Object& object)
{
    if (!CheckIfIndirectObjectExists(id))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, id.number);

    // The catalog and the information dictionary are completed on a copy;
    // the caller's object never changes.
    Object copy;
    const Object* toWrite = &object;
    auto writable = [&]() -> Object& {
        if (toWrite != &copy) {
            copy = object;
            toWrite = &copy;
        }
        return copy;
    };
    // Only a dictionary is completed: a stream written under either number
    // is no catalog or information dictionary, and its entries are its own.
    if (object.kind == Object::Type::Dictionary) {
        if (id == catalogID) {
            if (!HasText(object.dictItems.Get("Type"), "Catalog", false))
                writable().dictItems.Set("Type", boost::make_shared<Object>("Catalog", true));
            const std::string version = GetVersionStr(format.version);
            if (!HasText(object.dictItems.Get("Version"), version, false))
                writable().dictItems.Set("Version", boost::make_shared<Object>(version, true));
        }
        if (id == docInfoID) {
            const std::string producer = GetLibraryNameVersionString();
            if (!HasText(object.dictItems.Get("Producer"), producer, true))
                writable().dictItems.Set("Producer", boost::make_shared<Object>(producer, false));
        }
    }

    if (sigObjID.number != 0 && id == sigObjID) {
        // Held back: finalizing completes and signs it.
        sigDict = object;
        return;
    }

    WriteIndirectObjectInternal(id, *toWrite);
    if (id == catalogID)
        catalogExists = true;
    if (id == docInfoID)
        docInfoExists = true;
}

void Document::WriteIndirectObjectInternal(const ObjID& id, const Object& object)
{
    CheckAppend(id, object, stream);

    const bool packed = format.version >= PDF_1_5 && format.compressedStructures &&
                        object.kind != Object::Type::Stream && id.generation == 0 && id != catalogID;
    if (packed) {
        if (!openObjStm)
            CreateObjectStream();
        // Serialised and listed before the header pair goes in (the bytes are
        // the same), so that a failure leaves no pair without its object.
        std::string text = SerialiseObject(object, format.version);
        CRTSetObjContainer(id, openObjStmID.number, openObjStmCount);
        openObjStmHeader += Decimal(id.number) + ' ' + Decimal(openObjStm->valueText.size()) + ' ';
        openObjStm->valueText += text;
        ++openObjStmCount;
        modified = true;
        const std::uint16_t limit =
            options.maxObjectsPerStream != 0 ? options.maxObjectsPerStream : c_DefaultObjectsPerStream;
        if (openObjStmCount >= limit)
            FlushCompressedObjects();
        return;
    }

    if (securityHandler && encryptEntry) {
        Object encrypted(object);
        EncryptObjectData(encrypted, id);
        AppendObjectBlock(*this, id, encrypted);
    } else {
        AppendObjectBlock(*this, id, object);
    }
}

void Document::WriteCRTOrObjectStream(const ObjID& id, Object& object, bool encrypt)
{
    CheckAppend(id, object, stream);
    if (encrypt && securityHandler && encryptEntry)
        EncryptObjectData(object, id);
    AppendObjectBlock(*this, id, object);
}

void Document::CreateObjectStream()
{
    const ObjID id = CRTGetFreeEntry(false);
    try {
        ObjectPtr objectStream = boost::make_shared<Object>();
        objectStream->MakeStream(std::string());
        objectStream->dictItems.Set("Type", boost::make_shared<Object>("ObjStm", true));
        internalObjNums.insert(id.number);
        openObjStmID = id;
        openObjStm = objectStream;
        openObjStmCount = 0;
        openObjStmHeader.clear();
    } catch (...) {
        openObjStm.reset();
        openObjStmID = ObjID();
        internalObjNums.erase(id.number);
        CRTFreeEntry(id);
        throw;
    }
}

void Document::FlushCompressedObjects()
{
    if (!openObjStm || openObjStmHeader.empty())
        return;
    // The open stream keeps serving its objects until the complete one is
    // in the file, so it is completed on a copy.
    Object objectStream(*openObjStm);
    objectStream.dictItems.Set("N", boost::make_shared<Object>(static_cast<long long>(openObjStmCount)));
    objectStream.dictItems.Set("First",
                               boost::make_shared<Object>(static_cast<long long>(openObjStmHeader.size())));
    objectStream.valueText.insert(0, openObjStmHeader);
    if (format.flateStructures)
        EncodeIndirectObjectInternal(objectStream, FILTER_FLATE, false, 0, 0, 0, std::string());
    WriteCRTOrObjectStream(openObjStmID, objectStream, true);
    openObjStmHeader.clear();
    openObjStmID = ObjID();
    openObjStm.reset();
    openObjStmCount = 0;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
