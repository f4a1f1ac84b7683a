// New documents and the indirect-object interface of the document store.
#include "Folvex/COS/Store/Document.h"

#include <boost/make_shared.hpp>

#include "Bastra/Progress.h"
#include "Folvex/COS/Store/DocumentHeader.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/SecureRandom.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const std::size_t c_InitialTableRoom = 5000;
const std::size_t c_CopyBlockSize = 512;

// The name value of a key of the encryption dictionary; absent: false.
bool GetCryptName(const Object& dictionary, const char* key, std::string& name)
{
    const ConstObjectPtr value = dictionary.dictItems.Get(key);
    if (!value)
        return false;
    if (value->kind != Object::Type::Name)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    name = value->valueText;
    return true;
}

} // namespace

std::string DocumentHeaderText(PDFVersion version)
{
    return "%PDF-" + Document::GetVersionStr(version) + "\r\n%\xE2\xE3\xCF\xD3\r\n";
}

Document::Document(IO::Stream::Ptr stream, bool strict, const PDFFormat& format, SecurityHandler::Ptr handler,
                   ObjID catalogID, ObjID docInfoID, const std::string& fileID0, const std::string& fileID1,
                   const Options& options)
    : strict(strict), fileID0(fileID0), fileID1(fileID1), stream(stream), modified(true), format(format),
      options(options), securityHandler(handler)
{
    if (!stream || stream->IsReadOnly() || stream->GetLength() != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Identifiers given by the caller come from a file we opened, whose
    // identifiers may have any length (other readers open such files, an
    // encrypted one with its key made from them); only a first without a
    // second is refused. An empty first with a second is an encrypted
    // file's whose own identifier could not be used: its key was made with
    // the empty one, which a save under the handler that opened it keeps,
    // as other writers keep it. Both checks come before the header goes
    // out, so that a refused document leaves its stream empty for another
    // try.
    if (!fileID0.empty() && fileID1.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::string header = DocumentHeaderText(format.version);

    crt.reserve(c_InitialTableRoom);
    stream->PutChars(0, header);
    lineEndAt = static_cast<std::int64_t>(header.size());
    crt.push_back(CRTEntry(ObjID(0, 65535), 0, 0, false, true));

    if (this->fileID1.empty()) {
        // The identifiers enter the encryption key: never predictable.
        this->fileID0 = SecureRandomBytes(FileIDLength);
        this->fileID1 = SecureRandomBytes(FileIDLength);
    }

    if (securityHandler) {
        ObjectPtr dictionary = boost::make_shared<Object>();
        dictionary->MakeDictionary();
        securityHandler->OnDocumentCreate(*dictionary, format.version, this->fileID0, this->fileID1);
        const ConstObjectPtr v = dictionary->dictItems.Get("V");
        if (!v || v->kind != Object::Type::Numeric)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const std::int64_t version = v->ToInt();
        if (version < 1 || version > 4)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if ((version >= 3 && format.version < PDF_1_4) || (version == 4 && format.version < PDF_1_5))
            FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE);
        cryptV = static_cast<std::uint8_t>(version);
        if (cryptV == 4) {
            if (const ConstObjectPtr filters = dictionary->dictItems.Get("CF")) {
                if (filters->kind != Object::Type::Dictionary)
                    FOLVEX_THROW(ERR_PDF_SYNTAX);
                cryptFilters = filters;
            }
            GetCryptName(*dictionary, "StmF", stmF);
            GetCryptName(*dictionary, "StrF", strF);
            if (!GetCryptName(*dictionary, "EFF", effF))
                effF = stmF;
        } else {
            securityHandler->GetEncryptionKey(encryptionKey);
        }
        if (const ConstObjectPtr metadata = dictionary->dictItems.Get("EncryptMetadata"))
            encryptMetadata = !(metadata->kind == Object::Type::Boolean && !metadata->ToBoolean());
        encryptEntry = dictionary;
    }

    if (catalogID.IsValid())
        CRTGetFreeEntry(catalogID);
    else
        catalogID = CRTGetFreeEntry(options.reuseFreeEntries);
    this->catalogID = catalogID;
    if (docInfoID.IsValid())
        CRTGetFreeEntry(docInfoID);
    else
        docInfoID = CRTGetFreeEntry(options.reuseFreeEntries);
    this->docInfoID = docInfoID;
    modified = true;
}

ObjID Document::CreateIndirectObject()
{
    const ObjID id = CRTGetFreeEntry(true);
    modified = true;
    return id;
}

void Document::CreateIndirectObject(const ObjID& id)
{
    CRTGetFreeEntry(id);
    modified = true;
}

void Document::DeleteIndirectObject(const ObjID& id)
{
    if (!id.IsValid() || id == catalogID || id == docInfoID)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (IsInternal(id.number))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    CRTFreeEntry(id);
    modified = true;
}

void Document::DeleteIndirectObject(const Object& reference)
{
    if (reference.kind != Object::Type::Reference)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    DeleteIndirectObject(reference.objID);
}

void Document::SwitchStream(IO::Stream::Ptr newStream, Bastra::ProgressMonitor* monitor)
{
    if (newStream == stream)
        return;
    if (!newStream || newStream->GetLength() != 0 || newStream->IsReadOnly())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::int64_t length = stream->GetLength();
    Bastra::ProgressReporter progress(monitor, 0, length);
    progress.SetAbortionEnabled(false);
    char block[c_CopyBlockSize];
    for (std::int64_t at = 0; at < length;) {
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(c_CopyBlockSize), length - at));
        stream->GetChars(at, count, block);
        newStream->PutChars(at, block, count);
        at += static_cast<std::int64_t>(count);
        progress.SetProgress(at);
    }
    stream = newStream;
}

std::uint32_t Document::GetPermissions() const
{
    if (!securityHandler || securityHandler->GetKind() != SecurityHandler::StandardKind)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const auto* standard = dynamic_cast<const StandardSecurityHandler*>(securityHandler.get());
    if (!standard)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return standard->GetPermissions();
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
