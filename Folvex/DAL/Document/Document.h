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
// DocumentInfo.cpp and DocumentMetadata.cpp (document information and the
// XML metadata packet), DocumentViewer.cpp (viewer preferences, page layout
// and mode), DocumentOpenAction.cpp (open action and named destinations),
// DocumentOutlines.cpp (the top level of the outline),
// DocumentEncryption.cpp (encryption and permissions).
//
// No member takes the document lock by itself: callers that share a
// document between threads bracket their calls with Lock and Unlock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/Dictionary_ViewerPreferences.h"
#include "Folvex/COS/Security/SignatureTypes.h"
#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Actions/Destination.h"
#include "Folvex/DAL/Actions/Outline.h"
#include "Folvex/DAL/Document/Attachment.h"
#include "Folvex/DAL/Document/EmbeddedFile.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Fonts/Font.h"
#include "Folvex/DAL/Images/Image.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Bastra {
class ProgressMonitor;
} // namespace Bastra
namespace Folvex {
namespace DAL {

class Signature;

class Document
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
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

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
    // Whether saving would change anything: the core's answer. A new
    // document counts as modified until it is saved, and so does a file
    // opened without an information dictionary, for the dictionary the store
    // reserves for it (its save writes that dictionary with a ModDate).
    bool IsModified() const;
    // Into the stream the document works on (the one it was opened from,
    // or the one of the last SaveTo). A modified document first gets a new
    // ModDate in its information dictionary.
    void Save(Bastra::ProgressMonitor* monitor);
    // The whole document into another stream, which must be set, writable
    // and empty (else ERR_WRONG_PARAM, after the new ModDate is set). From
    // then on the document works on that stream, so a later Save writes
    // there. A stream over the very file the document is read from is
    // ERR_WRONG_PARAM too, read-only or not: that file is saved by Save or
    // SaveTo(path).
    void SaveTo(IO::Stream::Ptr stream, Bastra::ProgressMonitor* monitor);
    // The whole document into the file at path, which may exist (also as
    // the file the document is read from): the new file is completed beside
    // it and renamed over it, so a failure leaves the old file whole. A new
    // (or empty) file has nothing to lose and is written directly; a failure
    // removes a file made here. An empty path is ERR_WRONG_PARAM.
    void SaveTo(const std::wstring& path, Bastra::ProgressMonitor* monitor);

    // ---- The page list (DocumentPages.cpp) ----
    std::uint32_t GetPagesNum() const;
    // Whether page index (counted from 1) exists: the tree is read up to it
    // only, where the count reads all of it.
    bool HasPage(const std::uint32_t index) const;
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

    // ---- Document information and XML metadata (DocumentInfo.cpp,
    // DocumentMetadata.cpp) ----
    // The five texts of the information dictionary as UTF-16 without a
    // byte-order mark; empty when the entry is absent. A core that lost its
    // information handle takes the store's again; without one the members
    // throw ERR_INCONSISTENCY.
    std::u16string GetTitle() const;
    std::u16string GetAuthor() const;
    std::u16string GetSubject() const;
    std::u16string GetKeywords() const;
    std::u16string GetCreator() const;
    // Replace the entry's text as given (the empty text drops the entry at
    // save) and flag the dictionary as modified even when the text is the
    // same. A metadata packet the document already has is kept in step: its
    // matching property (dc:title, dc:creator, dc:description, pdf:Keywords,
    // xmp:CreatorTool) takes the same text, or goes with the empty text. A
    // packet that is no readable XMP is left as it is, with a warning. A
    // text holding U+001B (ESC), which no saved text string can carry, is
    // ERR_WRONG_PARAM with the text, and nothing changes.
    void SetTitle(const std::u16string& title);
    void SetAuthor(const std::u16string& author);
    void SetSubject(const std::u16string& subject);
    void SetKeywords(const std::u16string& keywords);
    void SetCreator(const std::u16string& creator);
    // ERR_OBJECT_NOT_FOUND when the entry is absent. ModDate is set only by
    // saving a modified document (which sets xmp:ModifyDate with it).
    Date GetCreationDate() const;
    Date GetModDate() const;
    // Unknown when the entry is absent or is no name True or False.
    ADP::Dictionary_DocumentInformation::Trapped GetTrapped() const;
    // The bytes of the catalog's metadata stream; empty without one. The
    // output is emptied first, also when the member throws (ERR_INCONSISTENCY
    // without a catalog).
    void GetMetadata(std::string& packet) const;
    // Creates, replaces or (with the empty packet) removes the metadata
    // stream; the same packet as stored changes nothing. The packet passes as
    // it is, unchecked and without touching the information dictionary.
    void SetMetadata(const std::string& packet) const;

    // ---- Viewer preferences, page layout and page mode (DocumentViewer.cpp) ----
    // The viewer preferences live in the catalog's /ViewerPreferences; a
    // document without one reads every value as its default. A setter that
    // stores the value already there (the default, when there is no
    // dictionary) changes and flags nothing; any other value creates the
    // dictionary inside the catalog when missing, and it stays there. Enum
    // values are not range-checked: one outside the list is kept and left
    // out of the file. Every member first needs the core's catalog (else
    // ERR_INCONSISTENCY).
    bool GetHideToolbar() const;
    void SetHideToolbar(bool value);
    bool GetHideMenubar() const;
    void SetHideMenubar(bool value);
    bool GetHideWindowUI() const;
    void SetHideWindowUI(bool value);
    bool GetFitWindow() const;
    void SetFitWindow(bool value);
    bool GetCenterWindow() const;
    void SetCenterWindow(bool value);
    bool GetDisplayDocTitle() const;
    void SetDisplayDocTitle(bool value);
    // Only meaningful in full-screen mode: UseNone while the page mode is
    // another one. Setting it in another page mode is
    // ERR_OBJ_NOT_SUPPORTED_OPERATION, so callers set the page mode first.
    enum ADP::Dictionary_ViewerPreferences::NonFullScreenPageMode GetNonFullScreenPageMode() const;
    void SetNonFullScreenPageMode(enum ADP::Dictionary_ViewerPreferences::NonFullScreenPageMode value);
    enum ADP::Dictionary_ViewerPreferences::Direction GetDirection() const;
    void SetDirection(enum ADP::Dictionary_ViewerPreferences::Direction value);
    ADP::Dictionary_ViewerPreferences::Boundary GetViewArea() const;
    void SetViewArea(ADP::Dictionary_ViewerPreferences::Boundary value);
    ADP::Dictionary_ViewerPreferences::Boundary GetViewClip() const;
    void SetViewClip(ADP::Dictionary_ViewerPreferences::Boundary value);
    ADP::Dictionary_ViewerPreferences::Boundary GetPrintArea() const;
    void SetPrintArea(ADP::Dictionary_ViewerPreferences::Boundary value);
    ADP::Dictionary_ViewerPreferences::Boundary GetPrintClip() const;
    void SetPrintClip(ADP::Dictionary_ViewerPreferences::Boundary value);
    enum ADP::Dictionary_ViewerPreferences::PrintScaling GetPrintScaling() const;
    void SetPrintScaling(enum ADP::Dictionary_ViewerPreferences::PrintScaling value);
    enum ADP::Dictionary_ViewerPreferences::Duplex GetDuplex() const;
    void SetDuplex(enum ADP::Dictionary_ViewerPreferences::Duplex value);
    enum ADP::Dictionary_ViewerPreferences::PickTrayByPDFSize GetPickTrayByPDFSize() const;
    void SetPickTrayByPDFSize(enum ADP::Dictionary_ViewerPreferences::PickTrayByPDFSize value);
    // Pairs of first and last page. The getter empties range first; the
    // setter refuses an odd count with ERR_WRONG_PARAM, and the empty range
    // clears a stored one.
    void GetPrintPageRange(struct ADP::Dictionary_ViewerPreferences::PrintPageRange& range) const;
    void SetPrintPageRange(const struct ADP::Dictionary_ViewerPreferences::PrintPageRange& range);
    // 1 to 5; any other count is ERR_OUT_OF_RANGE with the count. 1 is the
    // default and is not written.
    std::uint32_t GetNumCopies() const;
    void SetNumCopies(std::uint32_t count);
    // The catalog's /PageLayout and /PageMode. Changing the page mode leaves
    // a stored NonFullScreenPageMode as it is.
    ADP::Dictionary_Catalog::PageLayout GetPageLayout() const;
    void SetPageLayout(ADP::Dictionary_Catalog::PageLayout value);
    ADP::Dictionary_Catalog::PageMode GetPageMode() const;
    void SetPageMode(ADP::Dictionary_Catalog::PageMode value);

    // ---- Open action and named destinations (DocumentOpenAction.cpp) ----
    // A destination (first) or an action (second); at most one is set.
    typedef std::pair<Destination::Ptr, Action::Ptr> DestinationOrAction;
    typedef std::map<std::string, DestinationOrAction> NamedDestinations;
    // The catalog's /OpenAction: an explicit destination, a named one (by
    // name or by string), the destination of a destination dictionary, or
    // an action of any kind; both empty when there is none, or when a
    // destination dictionary has no usable /D.
    DestinationOrAction GetOpenAction() const;
    // The open action becomes the destination, or is removed when the
    // pointer is empty. A remote destination is ERR_WRONG_PARAM, refused
    // before anything changes.
    void SetOpenAction(const Destination::Ptr destination);
    // The open action becomes the action (any kind), or is removed when the
    // pointer is empty.
    void SetOpenAction(Action::Ptr action);
    // The names of both stores of named destinations.
    std::set<std::string> GetNamedDestsNames() const;
    // The named destination, found in the /Dests dictionary or, failing
    // that, in the name tree. An empty name is ERR_WRONG_PARAM, a name in
    // neither ERR_OBJECT_NOT_FOUND; an entry that is an action other than
    // a go-to is ERR_PDF_STRUCTURE.
    DestinationOrAction GetNamedDest(const std::string& name) const;
    // Sets a name to an explicit local destination, or removes the name
    // when the pointer is empty. An empty name is ERR_WRONG_PARAM; a named
    // or remote destination is ERR_WRONG_PARAM with the name.
    void SetNamedDest(const std::string& name, const Destination::Ptr destination);
    // Sets a name to a go-to action to a local destination, or removes the
    // name when the pointer is empty. An empty name is ERR_WRONG_PARAM;
    // another kind, or a go-to to a remote destination, is ERR_WRONG_PARAM
    // with the name, because no reader could use it.
    void SetNamedDest(const std::string& name, const Action::Ptr action);
    // Every named destination. Failures as GetNamedDest, with the name.
    NamedDestinations GetNamedDests() const;
    // Replaces every named destination. Each entry needs a name and an
    // explicit local destination (an action beside it is ignored) or else
    // a go-to action as SetNamedDest takes it; any other entry is
    // ERR_WRONG_PARAM (with the name when there is one), found before
    // anything changes. An empty map removes them all.
    void SetNamedDests(const NamedDestinations& all);

    // ---- The top level of the outline (DocumentOutlines.cpp) ----
    // The root is the catalog's /Outlines; its items are its /First chain,
    // whatever its /Count holds. Every member first needs the core's
    // catalog (else ERR_INCONSISTENCY); the item operations fail as
    // Outline's do.
    // The number of top-level items; 0 without /Outlines.
    size_t GetOutlineNum() const;
    // Without /Outlines: ERR_OBJ_NOT_SUPPORTED_OPERATION.
    Outline::Ptr GetOutline(const size_t index) const;
    // Empties outlines, then the top-level items in order (none without
    // /Outlines).
    void GetOutlines(std::vector<Outline::Ptr>& outlines) const;
    // A new top-level item at index; without /Outlines an empty root is
    // made first (and stays when the insertion is refused).
    Outline::Ptr InsertOutline(const size_t index, const std::wstring& title, Destination::Ptr destination);
    // Removes the top-level item at index; when none is left /Outlines is
    // removed from the catalog. Without /Outlines:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    void RemoveOutline(const size_t index);
    // The root's open state; without /Outlines
    // ERR_OBJ_NOT_SUPPORTED_OPERATION. The root cannot be closed (its
    // /Count is never negative): SetOutlinesOpen(false) on an open root is
    // ERR_OBJ_NOT_SUPPORTED_OPERATION.
    bool IsOutlinesOpen() const;
    void SetOutlinesOpen(bool open);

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

    // ---- Deleting and moving pages (DocumentDeletePages.cpp, DocumentMovePages.cpp) ----
    // Deletes page index (counted from 1) with its root annotations and the
    // outline items that lead only to it; the tree's Kids and Counts, and the
    // page list, are kept in step, and nodes left without kids go. Every
    // check, and which outline items go, is settled before anything changes:
    // no catalog is ERR_INCONSISTENCY, 0 or above the count ERR_OUT_OF_RANGE
    // with the index, the last remaining page
    // ERR_OBJ_NOT_SUPPORTED_OPERATION, a page without /Parent or one its
    // parent does not list ERR_PDF_STRUCTURE. An outline item that cannot be
    // read stays and never fails the deletion; one without kids that runs an
    // action stays unless it is a go-to to this page. Edits of the page's
    // content not yet saved are dropped with it. With releaseContent
    // the page's content streams and XObjects go too, those another page,
    // form or annotation still uses excepted, and the next save rewrites
    // the whole file. Deleting the last page costs no walk of the document
    // beyond its outline.
    void DeletePage(const std::uint32_t index, const bool releaseContent);
    // Moves page from so that it becomes page to (both counted from 1); the
    // pages between shift by one. 0 or above the count is ERR_OUT_OF_RANGE
    // with the number; from equal to to changes nothing. A page that leaves
    // its node takes the resources, boxes and rotation it inherited there
    // as its own. A damaged tree (no /Parent, a page or neighbour its node
    // does not list, no common ancestor) is refused before anything changes,
    // so no page ever drops out of the tree.
    void MovePage(const std::uint32_t from, const std::uint32_t to);

    // ---- Attachments and embedded files (DocumentAttachments.cpp, DocumentEmbeddedFiles.cpp) ----
    // Attachments are the entries of the catalog's /EmbeddedFiles name
    // tree. Without a catalog: ERR_INCONSISTENCY. Failures other than
    // Bastra::Errors become ERR_NOT_ENOUGH_MEMORY or ERR_UNKNOWN.
    // Replaces the list with one attachment per entry, in tree order; a
    // document without the tree leaves the list as it was.
    void GetAttachments(std::vector<Attachment::Ptr>& attachments) const;
    // Embeds the file at path (opened read-only) under the UTF-8 form of
    // its last path component; "F" (UTF-8) and "UF" hold the text after the
    // last ":", "/" or "". A key already there is
    // ERR_OBJECT_ALREADY_EXISTS; an unreadable file the C library's error
    // with the path. A failure leaves no new object in the document.
    void AddAttachment(const std::wstring& path);
    // Embeds data under name ("F" name, no "UF"); an empty name is
    // ERR_WRONG_PARAM, one already there ERR_OBJECT_ALREADY_EXISTS.
    void AddAttachment(const std::string& name, const std::string& data);
    // Removes every entry whose "UF" equals name, or whose "F", "Mac" or
    // "Unix" equals its UTF-8 form; the file specifications and streams
    // that nothing else refers to are deleted with them. No match removes
    // nothing.
    void RemoveAttachment(const std::wstring& name);
    // Embeds the file at path (opened read-only) without a tree entry.
    EmbeddedFile::Ptr AddEmbeddedFile(const std::wstring& path);
    // Deletes the file specification, and its embedded file streams that
    // nothing else refers to. An empty pointer is ERR_WRONG_PARAM, an empty
    // handle ERR_OBJECT_NOT_FOUND, a direct specification ERR_WRONG_PARAM.
    void RemoveEmbeddedFile(EmbeddedFile::Ptr file);

    // ---- Copying pages from another document (DocumentCopyPages.cpp) ----
    // Deep copies of the source's pages (1-based; order and repeats do not
    // matter, copies keep the source order) so that the first becomes page
    // index (1 to the page count + 1) of this document. Each copy carries
    // the Resources, MediaBox, CropBox and Rotate it inherited as its own;
    // references to pages not copied and to the source's document-level
    // objects become null. The source is only read and may be this
    // document. An empty list, an index out of range, page 0 or a page
    // above the source's count is ERR_WRONG_PARAM; every failure comes
    // before this document's page tree and page list change. The monitor
    // may abort until the copying starts.
    void CopyPagesFrom(const Document& source, std::vector<std::uint32_t> pages, const std::uint32_t index,
                       Bastra::ProgressMonitor* monitor);

    // ---- Fonts (DocumentFonts.cpp) ----
    // The indirect fonts of the pages' resources (inherited ones included)
    // and of their form XObjects, each form walked once, then those of the
    // catalog's standard-font and system-font records; each font once, in
    // that order. fonts is emptied first. An empty page handle in the page
    // list is ERR_INCONSISTENCY.
    void GetDocumentFonts(std::vector<Font::Ptr>& fonts);
    // The installed fonts: the name the system-font catalogue gives each
    // (the words of its PostScript name) and its file.
    void GetSystemFonts(std::vector<std::pair<std::string, std::wstring>>& fonts) const;
    // The document's one font of the standard value, made on first use.
    Font::Ptr AddStandardFont(StandardFont font);
    // A font made from an installed font, named as in GetSystemFonts or by
    // the PostScript name recorded with a font made before; a font already
    // made from the same name or file with the same embed flag is reused.
    // None: ERR_OBJECT_NOT_FOUND with the name.
    Font::Ptr AddSystemFont(const std::string& name, const bool embed);
    // A font made from the font file, or the one made before from the same
    // path with the same embed flag.
    Font::Ptr AddFont(const std::wstring& path, const bool embed);
    // A new font from a font program in memory each time.
    Font::Ptr AddFont(const std::uint8_t* data, size_t size, const bool embed);
    // Deletes the font's dictionary and its records; references from pages
    // stay. An empty pointer, a standard font by value or a direct
    // dictionary is ERR_WRONG_PARAM.
    void DeleteFont(const Font::Ptr font);

    // ---- Fonts and images from other documents (DocumentCopyResources.cpp) ----
    // A font of this document like font of source: a standard font by value
    // stays one, bound here; otherwise the dictionary and all it reaches are
    // copied (never the source's catalog or information dictionary) and
    // recorded under the source's identity, BaseFont and embed flag, so the
    // same font of the same source is copied once. A source without file
    // identifiers has no identity: its fonts are copied every time.
    Font::Ptr CopyFontFrom(const Document& source, const Font& font);
    // An image of this document like image of source: an XObject copied
    // without its Alternates, StructParent, OPI and Metadata objects; an
    // inline image by value, or with its colour space copied when that is an
    // object or refers to objects of the source.
    Image::Ptr CopyImageFrom(const Document& source, const Image& image);
    // Whether some page's /Annots holds a form-field widget; the catalog's
    // form is not read. An empty page handle is ERR_INCONSISTENCY.
    bool HasForm() const;
    // The record's origin of fonts copied from a document with these file
    // identifiers: "{" first "}{" second "}", each byte as 8 lower-case hex
    // digits.
    static std::wstring SourceDocumentKey(const std::string& first, const std::string& second);

    // ---- Signatures (DocumentSignatures.cpp) ----
    // The signature fields that hold a value, page by page in the order of
    // each page's widgets; the monitor (may be null; unused for one page)
    // can stop the walk, which then throws "Bastra::aborted".
    std::vector<boost::shared_ptr<Signature>> SigGetSignatures(Bastra::ProgressMonitor* monitor) const;
    // No certificate list exists here: always ERR_NOT_IMPLEMENTED.
    std::vector<COS::SigCertID> SigListCertificates() const;
    // Whether the selection's PKCS#12 file opens with its password; a file
    // that does not open, is no PKCS#12 or refuses the password throws.
    bool SigCheckCertificate(const COS::SigCertSel& selection) const;
    // A new signature field "Signature<n>" (the first n whose name is free
    // in the form) at rect on page index (from 1), signed at the next save
    // with the image (may be null) and the selection. A bad index is
    // ERR_WRONG_PARAM with the index and the count, and a signing already
    // pending ERR_OBJECT_ALREADY_EXISTS, both before anything changes; a
    // field that cannot be signed is taken away again.
    boost::shared_ptr<Signature> Sign(const boost::shared_ptr<const Image> image, const std::uint32_t index,
                                      const RectAltUS& rect, const COS::SigCertSel& selection);

    // ---- Images (DocumentImages.cpp) ----
    // A new image XObject of the document, placed on no page. From a file:
    // an empty path is ERR_WRONG_PARAM, a path where nothing exists
    // ERR_WRONG_PARAM with the path; the import's failures pass on
    // (ERR_WRONG_FORMAT for what it cannot decode).
    Image::Ptr AddImage(const std::wstring& path);
    // From encoded bytes: a null pointer or a zero size is ERR_WRONG_PARAM
    // with the two flags (pointer null, size zero).
    Image::Ptr AddImage(const std::uint8_t* const data, const size_t size);
    // From raw samples (rows top-down, stride bytes apart) and, when
    // maskSamples is set, a DeviceGray soft mask of its own size; without it
    // the mask arguments are ignored. Rows are kept cut to their minimal
    // length. Refused with ERR_WRONG_PARAM before anything is made: a zero
    // size or stride or no samples (width, stride, height), a depth other
    // than 1, 2, 4, 8 or 16 (the depth), a stride shorter than a row (width,
    // stride, height), the same for the mask.
    Image::Ptr AddImage(const std::uint32_t width, const std::uint32_t stride, const std::uint32_t height,
                        const ColorSpace colorSpace, const std::uint8_t bitsPerComponent,
                        const std::uint8_t* const samples, const std::uint32_t maskWidth,
                        const std::uint32_t maskStride, const std::uint32_t maskHeight,
                        const std::uint8_t maskBitsPerComponent, const std::uint8_t* const maskSamples);
    // Deletes the image's XObject; references to it stay. An empty pointer
    // is ERR_WRONG_PARAM, an inline image ERR_OBJ_NOT_SUPPORTED_OPERATION,
    // a handle without XObject ERR_OBJECT_NOT_FOUND.
    void DeleteImage(const Image::Ptr image);

private:
    void InitDefPageDimensions();
    // Catalog, page-tree root and first page of a new document.
    void BuildFirstPage();
    // The typed handle of a new empty page of the default size.
    ADP::Dictionary_PagePtr MakeNewPage(bool withCropBoxAndRotate);
    // Before any save: a modified document gets a new ModDate.
    void StampModification();
    // Deleting and moving pages (DocumentDeletePages.cpp): removes node when
    // it has no kids, and each ancestor left without kids; see NodesToPrune
    // (PageTreeEdits.h) for the failures, which come before any change. An
    // empty handle is ERR_WRONG_PARAM.
    void DeleteEmptyNodes(ADP::Dictionary_PageTreeNodePtr node);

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
