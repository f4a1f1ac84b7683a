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
// rewritten: the new header never overwrites the file's own header line,
// an object or anything after them; the rest of the prefix stays as it was,
// and a file opened without a header keeps its first bytes. True when the
// header was written.
static bool HeaderFits(const Document& document, const std::string& header)
{
    // Where the opener found the header in the file as it was opened: text
    // this session appended (a title naming "%PDF-") is no header of the
    // file, and neither is such text after the file's first object.
    const std::int64_t room = document.headerOffset;
    if (room < static_cast<std::int64_t>(header.size()))
        return false;
    for (const CRTEntry& entry : document.crt)
        if (entry.IsInUse() && entry.container == 0 && entry.pos > 0 && entry.pos < room)
            return false;
    return true;
}

static bool RewriteHeader(Document& document)
{
    const std::string header = DocumentHeaderText(document.format.version);
    if (!HeaderFits(document, header))
        return false;
    document.stream->PutChars(0, header);
    return true;
}

void Document::PadBeforeFirstAppend()
{
    // Other readers take a "%PDF-" in a file's first 1,024 bytes for its
    // header; where no header goes at offset 0, an update there holding
    // such text (a title) would hide the file from them.
    const std::int64_t searched = 1024;
    const std::int64_t length = stream->GetLength();
    if (headerOffset == 0 || length >= searched || HeaderFits(*this, DocumentHeaderText(format.version)))
        return;
    // The padding ends the file's last line, so the update's first object
    // starts a line of its own (one byte of room: a line feed).
    std::string padding(static_cast<std::size_t>(searched - length), ' ');
    if (padding.size() >= 2)
        padding.replace(padding.size() - 2, 2, "\r\n");
    else
        padding = "\n";
    stream->PutChars(length, padding);
    lineEndAt = searched;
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
    ++progress;
    if (signing)
        WriteSignatureDictionary(*this, signature);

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
