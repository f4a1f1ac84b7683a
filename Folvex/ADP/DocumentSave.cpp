// Saving the typed document: every changed typed object is serialised and
// handed to the COS document, which appends an update to the file, or, after
// a change of encryption or a rebuild request, the whole file is written
// anew as PDF 1.7 with object streams and a cross-reference stream.
//
// No save puts the file it reads from, or a file it replaces, at risk:
// - a file that is replaced (an update of the user's file itself, a save
//   into another file, or a rewrite) is completed beside it under a hidden
//   sibling name, made durable and then renamed over it, so a failure, or a
//   process killed midway, leaves it as it was;
// - an update of a source that is no user's file (memory, the library's
//   own temporary files) is appended in place and cut back to the old
//   length when it fails;
// - a file that holds nothing yet (one made for the save) has nothing to
//   lose: it is written directly, once, and emptied again on failure;
// - a rewrite never writes into the old COS document: it reads the old file
//   and the typed objects' current states, and only a finished new file
//   replaces anything.
// Changed objects keep their modified flags and swap records until the new
// file is complete, so a failed save loses no change and can be repeated.
#include "Folvex/ADP/Document.h"

#include <cerrno>
#include <cstdio>
#include <unordered_set>

#include <boost/make_shared.hpp>

#include "Bastra/Files.h"
#include "Bastra/Progress.h"
#include "Bastra/StringKinds.h"
#include "Folvex/ADP/DocumentChanges.h"
#include "Folvex/COS/EnvironmentFailure.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/References.h"
#include "Folvex/COS/Store/SiblingFile.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/IO/File.h"
#include "Folvex/IO/TempFile.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

using Memory::ObjRepPtr;
using Memory::SwapableRef;

namespace {

const std::uint16_t c_FreeGeneration = 65535;

// The path of a stream over a file the user owns; empty for any other
// stream (memory, the library's own temporary files).
std::wstring UserFilePath(const IO::Stream::Ptr& stream)
{
    const IO::File* file = dynamic_cast<const IO::File*>(stream.get());
    return file != nullptr ? file->GetFilePath() : std::wstring();
}

// The sibling of a file being replaced, removed again unless Commit renamed
// it over the file.
class SiblingFile
{
public:
    explicit SiblingFile(const std::wstring& target)
        : target(target), path(COS::CreateSiblingFile(target)), file(boost::make_shared<IO::File>(path, false, false))
    {
    }
    ~SiblingFile()
    {
        if (committed)
            return;
        try
        {
            file.reset();
            Bastra::FileRemove(path);
        }
        catch (...)
        {
        }
    }
    SiblingFile(const SiblingFile&) = delete;
    SiblingFile& operator=(const SiblingFile&) = delete;

    IO::File::Ptr GetFile() const { return file; }

    // Makes the written bytes durable, renames the sibling over the target
    // and returns a new stream over the replaced file.
    IO::Stream::Ptr Commit()
    {
        file->Close();
        COS::SyncFileToDisk(path);
        Bastra::FileMove(path, target);
        committed = true;
        file.reset();
        return boost::make_shared<IO::File>(target, false, false);
    }

private:
    std::wstring target;
    std::wstring path;
    IO::File::Ptr file;
    bool committed = false;
};

// Hands buffered writes of a file to the system, so that a failure is an
// error of the save and not lost in a destructor.
void FlushUserFile(const IO::Stream::Ptr& stream)
{
    if (IO::File* file = dynamic_cast<IO::File*>(stream.get()))
        file->Flush();
}

// Whether the target is a file that holds nothing yet and is not the file
// being read: a save writes straight into it, as there is nothing in it to
// put at risk, and no sibling, copy or forced write to disk is needed.
bool IsEmptyUserFile(const IO::Stream::Ptr& target, const IO::Stream::Ptr& source)
{
    return target != source && !UserFilePath(target).empty() && target->GetLength() == 0;
}

// A save straight into an empty file: unless Keep is called once the file
// is complete, the file is emptied again, so a failure leaves it as it was.
class DirectWrite
{
public:
    explicit DirectWrite(IO::Stream::Ptr target) : target(std::move(target)) {}
    ~DirectWrite()
    {
        if (kept)
            return;
        try
        {
            target->Resize(0, 0);
            FlushUserFile(target);
        }
        catch (...)
        {
        }
    }
    DirectWrite(const DirectWrite&) = delete;
    DirectWrite& operator=(const DirectWrite&) = delete;

    // The written bytes reach the system; a failure is the save's.
    void Keep()
    {
        FlushUserFile(target);
        kept = true;
    }

private:
    IO::Stream::Ptr target;
    bool kept = false;
};

} // namespace

class Document::Saving
{
public:
    // A rewrite carries an object it cannot read or encode through as the
    // file stores it, with a warning, instead of failing the whole save:
    // whatever the reader or the encoder say of the object, it is the
    // object that cannot be taken. Only a failure outside the data (a lack
    // of memory, an abort, the system) still fails, as it says nothing of
    // the object.
    static void WarnCarried(Bastra::Errors errors, const COS::ObjID& id, ErrorCode code)
    {
        errors.push_back(BASTRA_ERROR(Bastra::ErrorInfo(GetErrorCodeString(code)), id.number, id.generation));
        COS::ReportWarning(errors);
    }

    // The stream encoded for the new file as the settings say; a stream the
    // encoder cannot take (an image whose attributes are damaged, a depth
    // the old file's version does not allow, data an encoder refuses) stays
    // as it is stored.
    static void EncodeOrKeep(const COS::Document& old, COS::Object& stream, const COS::ObjectSource* source,
                             const COS::ObjID& id)
    {
        if (stream.valueText.empty() || stream.dictItems.Get("Filter"))
            return; // the encoder leaves it as it is
        const COS::Object stored(stream);
        try
        {
            old.EncodeIndirectObject(stream, source, false);
        }
        catch (const Bastra::Errors& errors)
        {
            if (IsEnvironmentFailure(errors))
                throw;
            stream = stored;
            WarnCarried(errors, id, IsDataDamage(errors) ? ERR_PDF_OBJECT_DAMAGED : ERR_PDF_UNSUPPORTED_FEATURE);
        }
    }

    // An unchanged object of the old file for the rewrite. One that cannot
    // be read at all is written as the null object it reads as elsewhere.
    static COS::ObjectPtr StoredState(const COS::Document& old, const COS::ObjID& id)
    {
        // Without an exception per object: the members of a damaged object
        // stream all fail alike, and there may be thousands.
        COS::ObjectPtr object;
        const Bastra::Errors errors = old.TryReadIndirectObject(id, object);
        if (!errors.empty())
        {
            if (IsEnvironmentFailure(errors))
                throw errors;
            WarnCarried(errors, id, ERR_PDF_OBJECT_DAMAGED);
            return boost::make_shared<COS::Object>(nullptr);
        }
        if (!object)
            FOLVEX_THROW(ERR_INCONSISTENCY, id.number, id.generation);
        // Unchanged streams keep their filters: the encoder leaves a stream
        // with a filter as it is.
        if (object->kind == COS::Object::Type::Stream)
            EncodeOrKeep(old, *object, nullptr, id);
        return object;
    }

    // The entry's block after the test every entry a save visits must pass.
    static SwapableRef& CheckedBlock(const ObjRepPtr& entry)
    {
        SwapableRef* block = entry.GetRef();
        if (block == nullptr)
            FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
        const COS::ObjID id = block->objID;
        if (id.number < 1 || id.number > COS::ObjID::MaxObjNo || id.generation == c_FreeGeneration)
            FOLVEX_THROW(ERR_MM_GENERAL_FAILURE, id.number, id.generation);
        return *block;
    }

    // The COS form of a changed object: from the loaded typed object, else
    // from the swap store, whose record stays until the save is complete.
    static COS::ObjectPtr ChangedState(const Document& document, const SwapableRef& block)
    {
        COS::ObjectPtr state;
        if (block.object != nullptr)
            state = block.object->SaveSerialize();
        else
        {
            if (!document.swapStore)
                FOLVEX_THROW(ERR_INCONSISTENCY, block.objID.number, block.objID.generation);
            state = document.swapStore->ReadIndirectObject(block.objID, false);
        }
        if (!state)
            FOLVEX_THROW(ERR_INCONSISTENCY, block.objID.number, block.objID.generation);
        return state;
    }

    // Clears the modified flags of the written blocks and drops their swap
    // records, once the file holding them is complete.
    static void Commit(Document& document, const std::vector<SwapableRef*>& written)
    {
        for (SwapableRef* block : written)
        {
            block->modified = false;
            if (document.swapStore && document.swapStore->CheckIfIndirectObjectExists(block->objID))
                document.swapStore->DeleteIndirectObject(block->objID);
        }
    }

    // After signing, the signature dictionary is read again from the file
    // on its next use, with the values the signing wrote. A pinned object
    // stays, so no plain pointer to it is left dangling.
    static void ForgetSignature(Document& document, const COS::ObjID& signature)
    {
        if (signature.number == 0)
            return;
        ObjectCollection::iterator entry = document.FindEntry(signature);
        if (entry == document.objects.end() || entry->GetRef() == nullptr)
            return;
        document.DropUnchanged(*entry->GetRef());
    }

    // What an update wrote, to be committed once its output is in place.
    struct WrittenUpdate
    {
        std::vector<SwapableRef*> blocks;
        COS::ObjID signature;
    };

    // Writes the changed objects into the COS document (streams encoded
    // against the typed document's current state) and finalises it: an
    // update appended to its stream. Nothing is committed here: the output
    // may still fail to reach its place.
    static WrittenUpdate WriteUpdate(Document& document, Bastra::ProgressMonitor* monitor)
    {
        COS::Document& cos = *document.cosDocument;
        WrittenUpdate update;
        {
            Bastra::ProgressReporter progress(monitor, 0, static_cast<long long>(document.objects.size()));
            progress.SetAbortionEnabled(false);
            for (const ObjRepPtr& entry : document.objects)
            {
                SwapableRef& block = CheckedBlock(entry);
                if (block.modified)
                {
                    COS::ObjectPtr state = ChangedState(document, block);
                    // As in a rewrite: a changed stream the encoder cannot
                    // take (an image whose attributes are damaged) is written
                    // as it is held, so that one odd image never stops the
                    // other changes from being saved.
                    if (state->kind == COS::Object::Type::Stream)
                        EncodeOrKeep(cos, *state, &document, block.objID);
                    cos.WriteIndirectObject(block.objID, *state);
                    update.blocks.push_back(&block);
                }
                progress.IncProgress();
            }
        }
        COS::SigCertSel certificates;
        cos.GetSignParams(update.signature, certificates);
        cos.Finalize(monitor);
        return update;
    }

    // Once the update's output is safely in place: the written objects
    // count as saved.
    static void CommitUpdate(Document& document, const WrittenUpdate& update)
    {
        Commit(document, update.blocks);
        ForgetSignature(document, update.signature);
    }

    // An update of the stream the document reads from. A user's file is
    // replaced through a sibling like any other target, so that a save
    // killed midway leaves it as it was; any other stream gets the update
    // appended in place. The stream the document goes on with is returned.
    static IO::Stream::Ptr UpdateSource(Document& document, const IO::Stream::Ptr& stream,
                                        Bastra::ProgressMonitor* monitor)
    {
        if (!UserFilePath(stream).empty())
            return UpdateInto(document, stream, monitor);
        AppendInPlace(document, stream, monitor);
        return stream;
    }

    // An update appended to the stream the COS document works on; a failure
    // cuts the stream back to its old length and leaves the store and the
    // changes as they were before.
    static void AppendInPlace(Document& document, const IO::Stream::Ptr& stream, Bastra::ProgressMonitor* monitor)
    {
        COS::Document& cos = *document.cosDocument;
        const std::int64_t oldLength = stream->GetLength();
        const COS::Document::SaveState before = cos.GetSaveState();
        WrittenUpdate update;
        try
        {
            update = WriteUpdate(document, monitor);
            FlushUserFile(stream);
        }
        catch (...)
        {
            cos.RestoreSaveState(before);
            try
            {
                stream->Resize(oldLength, 0);
                FlushUserFile(stream);
            }
            catch (...)
            {
            }
            throw;
        }
        CommitUpdate(document, update);
    }

    // An update into another stream: the current file is copied into it
    // and the update appended there. A user's file that holds something is
    // replaced through a sibling, an empty one written directly; the new
    // source stream is returned. Until the target holds the update the
    // changes stay unsaved, and a failure leaves the store as it was.
    static IO::Stream::Ptr UpdateInto(Document& document, const IO::Stream::Ptr& target,
                                      Bastra::ProgressMonitor* monitor)
    {
        COS::Document& cos = *document.cosDocument;
        const std::wstring path = UserFilePath(target);
        const COS::Document::SaveState before = cos.GetSaveState();
        if (path.empty())
        {
            // Built in a temporary file first: the target may share its
            // bytes with the source, which must stay whole until the update
            // is complete.
            WrittenUpdate update;
            try
            {
                cos.SwitchStream(boost::make_shared<IO::TempFile>(L"adp", L"pdf"), monitor);
                update = WriteUpdate(document, monitor);
            }
            catch (...)
            {
                cos.RestoreSaveState(before);
                throw;
            }
            // From here the document works on the complete temporary file
            // until the target holds a copy.
            target->Resize(0, 0);
            cos.SwitchStream(target, nullptr);
            CommitUpdate(document, update);
            return target;
        }
        if (IsEmptyUserFile(target, before.stream))
        {
            DirectWrite direct(target);
            try
            {
                cos.SwitchStream(target, monitor);
                const WrittenUpdate update = WriteUpdate(document, monitor);
                direct.Keep();
                CommitUpdate(document, update);
                return target;
            }
            catch (...)
            {
                cos.RestoreSaveState(before);
                throw;
            }
        }
        SiblingFile sibling(path);
        try
        {
            cos.SwitchStream(sibling.GetFile(), monitor);
            const WrittenUpdate update = WriteUpdate(document, monitor);
            // The replaced file holds the same bytes; the document goes on
            // in it under its own name.
            IO::Stream::Ptr replaced = sibling.Commit();
            cos.stream = replaced;
            CommitUpdate(document, update);
            return replaced;
        }
        catch (...)
        {
            cos.RestoreSaveState(before);
            throw;
        }
    }

    // A complete new file with every object the document reaches under its
    // old id, the old file identifiers, the target security handler, as PDF
    // 1.7 with object streams and a compressed cross-reference stream. The
    // new COS document replaces the old one only once its file is complete
    // and has replaced the target; the new source stream is returned.
    static IO::Stream::Ptr Rewrite(Document& document, const IO::Stream::Ptr& target,
                                   Bastra::ProgressMonitor* monitor)
    {
        const COS::Document::Ptr old = document.cosDocument;
        const COS::ObjID catalogID = old->GetCatalogObjID();
        const COS::ObjID infoID = old->GetDocInfoObjID();
        std::string id0, id1;
        old->GetID(id0, id1);

        const std::wstring path = UserFilePath(target);
        std::unique_ptr<SiblingFile> sibling;
        std::unique_ptr<DirectWrite> direct;
        IO::Stream::Ptr output;
        if (IsEmptyUserFile(target, old->stream))
        {
            direct.reset(new DirectWrite(target));
            output = target;
        }
        else if (!path.empty())
        {
            sibling.reset(new SiblingFile(path));
            output = sibling->GetFile();
        }
        else
            output = boost::make_shared<IO::TempFile>(L"adp", L"pdf");

        COS::PDFFormat format;
        format.version = PDF_1_7;
        format.compressedStructures = true;
        format.flateStructures = true;
        const COS::Document::Ptr fresh =
            boost::make_shared<COS::Document>(output, false, format, document.targetSecurityHandler, catalogID,
                                              infoID, id0, id1, static_cast<const COS::Options&>(document.options));

        std::vector<COS::ObjID> ids;
        old->GetExistingIndirectObjects(ids, 0, 0);
        // The ids that carry an object: a number reserved but never written
        // and never given a typed object is left free, as an update would.
        std::vector<COS::ObjID> kept;
        kept.reserve(ids.size());
        {
            Bastra::ProgressReporter progress(monitor, 0, static_cast<long long>(ids.size()));
            progress.SetAbortionEnabled(false);
            for (const COS::ObjID& id : ids)
            {
                progress.IncProgress();
                ObjectCollection::iterator entry = document.FindEntry(id);
                const bool changed = entry != document.objects.end() && CheckedBlock(*entry).modified;
                if (!changed && old->IsReservedOnly(id))
                    continue;
                kept.push_back(id);
                if (id != catalogID && id != infoID)
                    fresh->CreateIndirectObject(id);
            }
        }

        // The pending signature moves to the new document: only the new
        // file is signed, and only once.
        COS::ObjID signature;
        COS::SigCertSel certificates;
        old->GetSignParams(signature, certificates);
        if (signature.number != 0)
            fresh->SetSignParams(signature, certificates);

        // Only what the document still reaches goes into the new file: the
        // objects the catalog, the information dictionary and a pending
        // signature lead to. What nothing refers to any more (content an
        // edit replaced, the objects of earlier revisions) is left behind,
        // so that a rewrite keeps nothing an edit took out. Each object is
        // read once, followed and written; the numbers never written are
        // freed when the new file is finalised, and a changed object among
        // them is given up with them.
        std::vector<SwapableRef*> written;
        {
            Bastra::ProgressReporter progress(monitor, 0, static_cast<long long>(kept.size()));
            progress.SetAbortionEnabled(false);
            std::unordered_set<COS::ObjID, COS::ObjID::Hasher> carried(kept.begin(), kept.end());
            std::vector<COS::ObjID> pending;
            if (signature.number != 0)
                pending.push_back(signature);
            pending.push_back(infoID);
            pending.push_back(catalogID);
            std::vector<COS::ObjID> followed;
            while (!pending.empty())
            {
                const COS::ObjID id = pending.back();
                pending.pop_back();
                // Each id once, and only those that carry an object.
                if (carried.erase(id) == 0)
                    continue;
                ObjectCollection::iterator entry = document.FindEntry(id);
                SwapableRef* block = entry != document.objects.end() ? &CheckedBlock(*entry) : nullptr;
                COS::ObjectPtr object;
                if (block != nullptr && block->modified)
                {
                    object = ChangedState(document, *block);
                    if (object->kind == COS::Object::Type::Stream)
                        EncodeOrKeep(*old, *object, &document, id);
                    written.push_back(block);
                }
                else
                {
                    object = StoredState(*old, id);
                }
                // Followed in the order they stand.
                followed.clear();
                COS::ForEachReference(*object, [&](const COS::ObjID& to) { followed.push_back(to); });
                pending.insert(pending.end(), followed.rbegin(), followed.rend());
                fresh->WriteIndirectObject(id, *object);
                progress.IncProgress();
            }
            for (const COS::ObjID& id : carried)
            {
                ObjectCollection::iterator entry = document.FindEntry(id);
                if (entry != document.objects.end() && CheckedBlock(*entry).modified)
                    written.push_back(&CheckedBlock(*entry));
            }
        }
        fresh->Finalize(monitor);

        IO::Stream::Ptr source;
        if (sibling)
        {
            source = sibling->Commit();
            fresh->stream = source;
        }
        else if (direct)
        {
            direct->Keep();
            source = target;
        }
        else
        {
            // Only memory and temporary streams are filled by copying.
            target->Resize(0, 0);
            fresh->SwitchStream(target, nullptr);
            source = target;
        }
        document.cosDocument = fresh;
        Commit(document, written);
        ForgetSignature(document, signature);
        return source;
    }

    // The rewrite, if one is due; false when the save is an update.
    static bool RewriteIfDue(Document& document, const IO::Stream::Ptr& target, Bastra::ProgressMonitor* monitor)
    {
        const bool handlerChange = document.currentSecurityHandler != document.targetSecurityHandler;
        if (!handlerChange && !document.rebuildRequested)
            return false;
        document.sourceStream = Rewrite(document, target, monitor);
        // A rewrite for a changed handler leaves a rebuild request standing.
        if (handlerChange)
            document.currentSecurityHandler = document.targetSecurityHandler;
        else
            document.rebuildRequested = false;
        return true;
    }
};

void Document::Save(Bastra::ProgressMonitor* monitor)
{
    if (!sourceStream)
        FOLVEX_THROW(ERR_NOT_INITIALIZED);
    if (sourceStream->IsReadOnly())
        FOLVEX_THROW(ERR_FILE_READ_ONLY);
    if (!cosDocument)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    undoStack.clear();
    redoStack.clear();
    // A rewrite may number the objects anew.
    DocumentChanges::Forget(*this);
    if (Saving::RewriteIfDue(*this, sourceStream, monitor))
        return;
    sourceStream = Saving::UpdateSource(*this, sourceStream, monitor);
}

void Document::SaveTo(IO::Stream::Ptr target, Bastra::ProgressMonitor* monitor)
{
    if (!target)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (target->IsReadOnly())
        FOLVEX_THROW(ERR_FILE_READ_ONLY);
    if (!cosDocument)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    undoStack.clear();
    redoStack.clear();
    // A rewrite may number the objects anew.
    DocumentChanges::Forget(*this);
    if (Saving::RewriteIfDue(*this, target, monitor))
        return;
    if (target == sourceStream)
        sourceStream = Saving::UpdateSource(*this, target, monitor);
    else
        sourceStream = Saving::UpdateInto(*this, target, monitor);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
