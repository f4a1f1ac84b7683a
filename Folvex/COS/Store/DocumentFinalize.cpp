// Finalizing: the pending objects, the cross-reference section, the
// trailer and the end-of-file lines of one save.
#include "Folvex/COS/Store/Document.h"

#include "Bastra/Progress.h"
#include "Folvex/COS/Store/DocumentHeader.h"
#include "Folvex/COS/Security/DocumentSignatureSave.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// Writes the header at offset 0 over the leading bytes of a file whose own
// header comes later. Only a prefix that holds the whole header is
// rewritten: the new header never overwrites the file's own header line or
// anything after it; the rest of the prefix stays as it was. True when the
// header was written.
static bool RewriteHeader(Document& document)
{
    const std::string header = DocumentHeaderText(document.format.version);
    // Searched as the opener searched it: the whole file, wherever the
    // header stands.
    const std::int64_t own = document.stream->FindString("%PDF-", 0, -1, IO::InputStream::Forward);
    const std::int64_t room = own < 0 ? 0 : own;
    if (room < static_cast<std::int64_t>(header.size()))
        return false;
    document.stream->PutChars(0, header);
    return true;
}

bool Document::Finalize(Bastra::ProgressMonitor* monitor)
{
    if (!modified)
        return false;
    if (!stream || stream->IsReadOnly())
        FOLVEX_THROW(ERR_FILE_READ_ONLY);
    Bastra::ProgressReporter progress(monitor, 0, 6);
    progress.SetAbortionEnabled(false);
    if (!catalogExists)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // A pending signature is checked, and its signer asked for its name
    // and signature size, before anything is written.
    const bool signing = sigObjID.number != 0;
    SignatureSave signature;
    if (signing)
        signature = PrepareSignature(*this);

    // A catalog the trailer held directly becomes an object of the file.
    if (DirectCatalogPending())
        WriteIndirectObject(catalogID, *directCatalog);

    if (!docInfoExists) {
        const ObjectPtr info = CreateDefaultDocInfoDict();
        WriteIndirectObjectInternal(docInfoID, *info);
        docInfoExists = true;
    }
    ++progress;

    if (rewriteHeader) {
        if (RewriteHeader(*this))
            headerOffset = 0;
        rewriteHeader = false;
    }
    ++progress;

    FlushCompressedObjects();
    if (signing)
        WriteSignatureDictionary(*this, signature);
    // Counted once the signature dictionary is written too, which belongs
    // to the same step of writing the pending objects.
    ++progress;

    CRTSave(monitor);
    ++progress;

    const std::int64_t end = stream->GetLength();
    const std::string tail = "\r\nstartxref " + std::to_string(startXRef) + "\r\n%%EOF\r\n";
    stream->PutChars(end, tail);
    lineEndAt = end + static_cast<std::int64_t>(tail.size());
    if (signing) {
        SignSavedFile(*this, signature);
        sigObjID = ObjID();
        sigDict = Object();
        signParams = SigCertSel();
    }
    modified = false;
    ++progress;

    undoSteps.clear();
    redoSteps.clear();
    ++progress;
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
