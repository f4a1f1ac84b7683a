// The public face of one PDF document: creating a new one-page document or
// opening one from a stream, the modification test, saving in place and
// into another stream or file, the file identifiers, the document lock,
// undo and redo, and the page list.
//
// The facade keeps no document state of its own: everything lives in the
// document core it shares with every page handle and other object of the
// document, so the document lives as long as the longest-lived of them.
// Destroying the facade neither saves nor closes the document.
//
// The members are grouped by concept, one source file per group:
// Document.cpp (construction, identifiers, lock, undo), DocumentSave.cpp
// (modification test and saving), DocumentPages.cpp (the page list),
// DocumentEncryption.cpp (encryption and permissions).
//
// No member takes the document lock by itself: callers that share a
// document between threads bracket their calls with Lock and Unlock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Bastra {
class ProgressMonitor;
} // namespace Bastra
namespace Folvex {
namespace DAL {

class Document : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<Document> Ptr;

    // ---- Life cycle (Document.cpp) ----
    // A new document of one empty page of the default size (612 x 792),
    // without CropBox and Rotate.
    explicit Document(const DocumentOptions& options);
    // The document in stream; the handler and the monitor may be null. The
    // core's failures pass on unchanged.
    Document(IO::Stream::Ptr stream, COS::SecurityHandler::Ptr handler, const DocumentOptions& options,
             Bastra::ProgressMonitor* monitor);
    // Releases the facade's share of the core; nothing is saved.
    virtual ~Document();

    Core::Ptr GetCore() const;

    // The two file identifiers as the document keeps them. A PDF 1.0
    // document has none: ERR_PDF_INCOMPATIBLE_VERSION.
    void GetID(std::string& first, std::string& second) const;

    // The core's recursive lock.
    void Lock();
    bool TryLock();
    void Unlock();

    // Undo and redo, handed to the core unchanged.
    std::size_t TakeSnapshot();
    std::size_t Undo(bool keepForRedo);
    std::size_t GetUndoSteps() const;
    std::size_t Redo();
    std::size_t GetRedoSteps() const;

    // ---- Saving (DocumentSave.cpp) ----
    // Whether saving would change anything. A new document counts as
    // modified until it is saved; a file opened without an information
    // dictionary does not count as modified for the dictionary the store
    // reserves for it.
    bool IsModified() const;
    // Into the stream the document works on (the one it was opened from,
    // or the one of the last SaveTo). A modified document first gets a new
    // ModDate in its information dictionary.
    void Save(Bastra::ProgressMonitor* monitor);
    // The whole document into another stream, which must be set, writable
    // and empty (else ERR_WRONG_PARAM, after the new ModDate is set). From
    // then on the document works on that stream, so a later Save writes
    // there. A stream over the very file the document is read from is
    // accepted as it stands: the new file is built beside it and renamed
    // over it, so the file being read is never cut short.
    void SaveTo(IO::Stream::Ptr stream, Bastra::ProgressMonitor* monitor);
    // The whole document into the file at path, which may exist (also as
    // the file the document is read from): the new file is completed beside
    // it and renamed over it, so a failure leaves the old file whole. An
    // empty path is ERR_WRONG_PARAM.
    void SaveTo(const std::wstring& path, Bastra::ProgressMonitor* monitor);

    // ---- The page list (DocumentPages.cpp) ----
    std::uint32_t GetPagesNum() const;
    // Page index, counted from 1; 0 or above the count is ERR_WRONG_PARAM
    // with the index and the count.
    Page::Ptr GetPage(const std::uint32_t index) const;
    // Every page in order; pages is emptied first.
    void GetPages(std::vector<Page::Ptr>& pages) const;
    std::vector<Page::Ptr> GetPages() const;
    // A new empty page of the default size (with CropBox and Rotate 0) that
    // becomes page index, counted from 1; 0 or above the count + 1 is
    // ERR_OUT_OF_RANGE with the index, changing nothing. A document without
    // pages gets it under the root of its page tree.
    Page::Ptr AddPage(const std::uint32_t index);

    // ---- Encryption and permissions (DocumentEncryption.cpp) ----
    // The document keeps the handler; it takes effect at the next save,
    // which then rewrites the whole file. Until then these report the
    // handler that is set, not the state of the file on disk.
    // Sets the handler the next save applies; an empty one removes
    // encryption. The handler already set changes nothing.
    void Encrypt(COS::SecurityHandler::Ptr handler);
    // Removes the handler: true when there was one.
    bool Decrypt();
    // Whether a handler is set, from opening an encrypted file or Encrypt.
    bool IsEncrypted() const;
    // The standard handler's permission bits (StandardPermission); no
    // handler, or one of another kind, is ERR_OBJ_NOT_SUPPORTED_OPERATION.
    std::uint32_t GetPermissions() const;

private:
    void InitDefPageDimensions();
    // Catalog, page-tree root and first page of a new document.
    void BuildFirstPage();
    // The typed handle of a new empty page of the default size.
    ADP::Dictionary_PagePtr MakeNewPage(bool withCropBoxAndRotate);
    // Before any save: a modified document gets a new ModDate.
    void StampModification();

    Core::Ptr m_Core;
    double m_DefPageWidth = 612;
    double m_DefPageHeight = 792;
};

// Adds delta to the Count of node and of each node above it, up to stop
// (not included) or the root. A Count smaller than the pages being removed
// is counted anew from the tree instead of going below zero. An empty core
// or, for a delta other than 0, an empty node is ERR_WRONG_PARAM; a Parent
// chain that meets a node twice or runs deeper than ADP::MaxPageTreeDepth
// is ERR_PDF_STRUCTURE.
void UpdatePageTreeCounts(const Core::Ptr core, const std::int32_t delta, const ADP::Dictionary_PageTreeNodePtr node,
                          const ADP::Dictionary_PageTreeNodePtr stop);

// The number of pages below node, counted through its Kids; stored Counts
// are neither read nor changed. An empty node is ERR_WRONG_PARAM; a Kids
// entry that is neither node nor page, a node met twice or nodes nested
// deeper than ADP::MaxPageTreeDepth is ERR_PDF_STRUCTURE with the object
// number and generation of the node concerned.
std::uint32_t GetPagesCount(const ADP::Dictionary_PageTreeNodePtr node);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
