// The shared state of one open document of the access layer: the typed
// object store, the catalog and information handles, the colour manager,
// the page list (collected from the page tree as far as it is asked for,
// PageList.h), the document lock and the page-list history that undo and
// redo keep in step with the store's.
//
// The document facade makes one core per document and hands it out as a
// Core::Ptr; every object of the layer that belongs to the document holds
// that pointer and uses the public members directly. The core is the typed
// store's snapshot synchroniser for as long as it lives.
//
// Nothing here takes the document lock by itself: callers that share a
// document between threads bracket their work with Lock and Unlock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/logic/tribool.hpp>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include "Folvex/ADP/Actions/Destination.h"
#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/COS/Security/SecurityHandler.h"
#include "Folvex/DAL/Core/CoreServices.h"
#include "Folvex/DAL/Core/DocumentOptions.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Core/PageList.h"
#include "Folvex/DAL/Core/StandardFonts.h"
#include "Folvex/DAL/Functions/Functions.h"
#include "Folvex/IO/Stream.h"

namespace Vantrelle {
namespace Bastra {
class ProgressMonitor;
class ProgressReporter;
} // namespace Bastra
namespace Folvex {
namespace DAL {

// The editable content of a page or form XObject, cached by the core.
class Content;

class Core : public SnapshotSynchronizer, private boost::noncopyable
{
public:
    typedef boost::shared_ptr<Core> Ptr;
    // The page handles in document order; index 0 is the first page.
    typedef PageList::Pages PagesADP;

    // A new empty document (catalog and information dictionary, no pages:
    // the facade builds the page tree).
    explicit Core(const DocumentOptions& options);
    // The document in stream; the handler and the monitor may be null.
    // Opening fails with the store's errors, and for a document without a
    // page tree: a catalog that cannot be read (one without /Pages is
    // ERR_PDF_STRUCTURE) or whose /Pages is no node (ERR_MM_GENERAL_FAILURE).
    // The tree itself is not walked: the page list walks it as far as it is
    // asked for, and that access fails as CollectPages fails.
    Core(IO::Stream::Ptr stream, COS::SecurityHandler::Ptr securityHandler, const DocumentOptions& options,
         Bastra::ProgressMonitor* monitor);
    // Stops being the store's synchroniser, then destroys the members in
    // reverse order.
    ~Core() override;

    // ---- Saving ----
    // Whether anything changed since the document was opened or last saved.
    bool IsModified() const;
    // Into the stream the document was read from; clears the page-list
    // history first (the store drops its own steps as it saves).
    void Save(Bastra::ProgressMonitor* monitor);
    // Into another stream, which must be set, writable and empty (else
    // ERR_WRONG_PARAM, checked before anything changes).
    void SaveTo(IO::Stream::Ptr target, Bastra::ProgressMonitor* monitor);
    // Into the file at path, made when missing. An existing file, also the
    // one the document is read from, is never emptied or written into: the
    // store completes the new file beside it and renames it over, so a
    // failure leaves it whole. An empty path is ERR_WRONG_PARAM.
    void SaveToFile(const std::wstring& path, Bastra::ProgressMonitor* monitor);

    // ---- The editable contents (CoreContents.cpp) ----
    // The one content of the page (or form XObject), made on first use with
    // the document's undo limit, the core as its synchroniser and, while an
    // undo step is open, a first step of its own. Contents are found by the
    // identity of the object, not by object number. An empty handle is
    // ERR_WRONG_PARAM; a content that cannot be parsed leaves the cache as
    // it was.
    boost::shared_ptr<Content> GetContent(ADP::Dictionary_PagePtr page);
    boost::shared_ptr<Content> GetContent(ADP::Stream_XObject_FormPtr form);
    // Whether the cache holds the content; never makes one.
    bool ContentExists(ADP::Dictionary_PagePtr page) const;
    bool ContentExists(ADP::Stream_XObject_FormPtr form) const;
    // Trims the cache towards 10 contents, oldest first, dropping those that
    // only the cache holds and whose snapshots record nothing. Each is saved
    // before it goes: one whose save fails stays cached, and the failure
    // passes on once the walk is over.
    void ReleaseUnrefContent();
    // Whether a cached content holds edits not yet written to its stream.
    bool AnyContentModified() const;
    // Whether anything besides one page uses the indirect stream: more than
    // one reference to it (another page's /Contents, a form XObject entry,
    // the same page twice), as the core's DocumentReferences count them,
    // kept up to date with every edit, undo and redo. A page deleted still
    // counts, which only costs an unneeded copy. An empty or direct stream:
    // false.
    bool IsSharedStream(const ADP::StreamPtr& stream);
    // The options the document was opened or made with.
    const DocumentOptions& GetOptions() const { return m_Options; }

    // Trims the core's content cache when it ends, as every holder of a
    // content (editor, token) lets go of it. Failures are not thrown from
    // the destructor: a content whose save fails stays cached, and the
    // document's save reports it.
    class AutoContentRelease
    {
    public:
        // An empty core is ERR_WRONG_PARAM.
        explicit AutoContentRelease(Ptr core);
        ~AutoContentRelease();

    private:
        Ptr m_Core;
    };

    // ---- The document lock (recursive) ----
    void Lock();
    // True when taken; false when another thread holds it.
    bool TryLock();
    void Unlock();

    // ---- Undo and redo, the page list in step with the typed store ----
    // Opens an undo step; returns the store's number of undo steps, 0 with
    // undo off. A store that opens no step: ERR_INCONSISTENCY.
    std::size_t TakeSnapshot();
    // Goes back one step, keeping it for redo when keepRedo is set; returns
    // the store's remaining undo steps. None: ERR_INCONSISTENCY.
    std::size_t Undo(bool keepRedo);
    // Goes forward one step; returns the store's remaining redo steps. None:
    // ERR_INCONSISTENCY.
    std::size_t Redo();
    // The number of steps; the page-list history and the store disagreeing
    // is ERR_INCONSISTENCY carrying both counts.
    std::size_t GetUndoSteps() const;
    std::size_t GetRedoSteps() const;
    // A change is about to be recorded: every redo step goes.
    void OnStateChange() override;

    // ---- Fonts (CoreFonts.cpp) ----
    // A new Type1 dictionary of the standard font, without descriptor or
    // widths; a temporary one stays out of the document. A value outside the
    // table is ERR_WRONG_PARAM.
    ADP::Dictionary_FontPtr CreateStdFontADP(StandardFont value, bool temporary);
    // The same by short name ("Helv"); another name is ERR_PDF_STRUCTURE.
    ADP::Dictionary_FontPtr CreateStdFontADP(const std::string& shortName, bool temporary);
    // The document's one dictionary of the standard font, kept in the
    // catalog's standard-font map and made on first use.
    ADP::Dictionary_FontPtr AddStdFontResADP(StandardFont value);
    // The core's one temporary dictionary of the standard font, made on
    // first use and never part of the document: what measures and draws a
    // standard font that no resource holds, so that its font helper is
    // built once and found again in the font cache. A value outside the
    // table is ERR_WRONG_PARAM.
    ADP::Dictionary_FontPtr TemporaryStdFontADP(StandardFont value);
    // A new font from a font file (see FontProgram.h), recorded in the
    // catalog's system-font array with a count of 0.
    ADP::Dictionary_FontPtr AddFontResADP(const std::wstring& path, bool embed);
    // A new font from font bytes, not recorded; null data or size 0 is
    // ERR_WRONG_PARAM.
    ADP::Dictionary_FontPtr AddFontResADP(const std::uint8_t* data, size_t size, bool embed);
    // Drops the font's system-font items and standard-font slot, then
    // deletes the font object. Empty or direct: ERR_WRONG_PARAM.
    void DelFontResADP(ADP::Dictionary_FontPtr font);

    // ---- Named destinations, of the catalog's /Dests dictionary and of the
    // /Dests name tree (Folvex/DAL/Names/NamedDestinations.h) ----
    // Every name of both stores, sorted byte-wise, each once.
    std::set<std::string> NamesDestsGetNames() const;
    // One name of one store: the name tree when which is true, the /Dests
    // dictionary when false; indeterminate finds nothing.
    std::pair<ADP::DestinationPtr, ADP::Dictionary_ActionPtr> NamesDestsGet(const std::string& name,
                                                                             const boost::tribool which) const;
    // Every named destination of both stores.
    std::map<std::string, std::pair<ADP::DestinationPtr, ADP::Dictionary_ActionPtr>> NamesDestsGet() const;
    // Sets name to a destination or an action; both empty removes it.
    void NamesDestsSet(const std::string& name, const std::pair<ADP::DestinationPtr, ADP::Dictionary_ActionPtr>& value);
    // Replaces every named destination by all.
    void NamesDestsSet(const std::map<std::string, std::pair<ADP::DestinationPtr, ADP::Dictionary_ActionPtr>>& all);

    // ---- Form fields and their widgets (Folvex/DAL/Forms/FormFields.h) ----
    typedef DAL::FieldWidgetPair FieldWidgetPair;
    // Clears fields, then lists every terminal field of the form, depth
    // first: (field, 1) for one that is its own widget, else (field, 0).
    void EnumTerminalFormFields(std::vector<std::pair<ADP::Dictionary_InteractiveForm_FieldPtr, FormFieldDicType>>&
                                    fields) const;
    // The form-field entries of the page's /Annots, in page order. An empty
    // page is ERR_WRONG_PARAM.
    std::vector<ADP::Dictionary_InteractiveForm_FieldPtr> EnumWidgets(const ADP::Dictionary_PagePtr page) const;
    // Each widget of the page with its terminal field, in page order;
    // nothing without a form. Pairing the fields of many pages: build one
    // FormWidgetIndex and ask it per page.
    std::vector<FieldWidgetPair> EnumTerminalFormFields(const ADP::Dictionary_PagePtr page) const;
    // Appends field to the form's /Fields, making the form (an indirect
    // object) when the catalog has none. The object that holds /Fields is
    // flagged modified first: the form, or the catalog for a form written
    // inside it. An empty handle is ERR_WRONG_PARAM.
    void AddFieldToAcroForm(ADP::Dictionary_InteractiveForm_FieldPtr field);

    // The document's function evaluator (stateless, shared by every caller).
    Functions& GetFunctions() { return m_Functions; }

    // ---- The document's state, read and edited by the layer ----
    // Declared in this order so that destruction runs in the reverse one.
private:
    boost::recursive_mutex m_Lock;

public:
    DocumentOptions m_Options;
    ADP::Document m_Document;
    ADP::Memory::SwapablePtr<ADP::Dictionary_Catalog> m_Catalog;
    // Empty when the document has no information dictionary.
    ADP::Memory::SwapablePtr<ADP::Dictionary_DocumentInformation> m_Info;
    // The editable contents made so far, oldest first; never an empty
    // pointer.
    std::vector<boost::shared_ptr<Content>> m_Contents;

private:
    CoreService<Helpers::Fonts> m_FontCache;

public:
    // The helpers of the document's fonts, built on first use
    // (Folvex/DAL/Fonts/Fonts.h).
    Helpers::Fonts& m_Fonts;
    // The document's function evaluator; built before the colour manager,
    // which keeps a reference to it.
    Functions m_Functions;

private:
    CoreService<Colors> m_ColorManager;

public:
    // Built over the typed document with the library's default working
    // spaces of the moment (Folvex/DAL/Colors/Colors.h).
    Colors& m_Colors;
    PageList m_Pages;

private:
    // One copy of the page list per undo step, oldest first, and per redo
    // step, newest last.
    std::list<PagesADP> m_UndoPages;
    std::list<PagesADP> m_RedoPages;

    // Each cached content by its page or form object, in step with
    // m_Contents (rebuilt from it should the two ever disagree).
    mutable std::unordered_map<const ADP::Memory::SwapableRef*, boost::weak_ptr<Content>> m_PageContents;
    mutable std::unordered_map<const ADP::Memory::SwapableRef*, boost::weak_ptr<Content>> m_FormContents;

    // The first steps of both saves: the page-list history ends, and every
    // cached content is written back, then the cache trimmed.
    void PrepareSave(Bastra::ProgressMonitor* monitor);
    // CoreContents.cpp: the cached content of the object, or null.
    boost::shared_ptr<Content> FindContent(const ADP::Memory::SwapableRef* object, bool form) const;
    template <class Handle>
    boost::shared_ptr<Content> GetContentOf(const Handle& owner, bool form);
    void SaveContents(Bastra::ProgressMonitor* monitor);
    // Contents that outlive the core never call back into it.
    void DetachContents();

    // TemporaryStdFontADP's dictionaries, by standard font.
    std::array<ADP::Dictionary_FontPtr, StandardFont_ZapfDingbats + 1> m_TemporaryStdFonts;
};

// Appends the pages below node to pages, depth first and kids in array
// order, reporting the page count on the reporter after each page: the walk
// of the page list (PageTreeWalk.h), which leaves out what a damaged tree
// holds beside its pages with warnings; strict, for a change that must not
// build on a damaged tree, each such place fails instead. An empty node is
// ERR_WRONG_PARAM. Pages are neither loaded nor checked for duplicates.
// /Count is never read.
void CollectPages(const ADP::Dictionary_PageTreeNodePtr node, Core::PagesADP& pages,
                  Bastra::ProgressReporter& reporter, bool strict = false);

// The attachments of the core's document: the /EmbeddedFiles name tree, as
// Folvex/DAL/Names/EmbeddedFiles.h works on it. An empty core pointer is
// ERR_WRONG_PARAM.
//
// The file specification of name; empty when the tree does not hold it.
ADP::Dictionary_FileSpecificationPtr NameTreeGetEmbeddedFileADP(const boost::shared_ptr<Core> core,
                                                                const std::string& name);
// Both vectors cleared, then filled in parallel in tree order.
void NameTreeGetEmbeddedFilesADP(const boost::shared_ptr<Core> core, std::vector<std::string>& names,
                                 std::vector<ADP::Dictionary_FileSpecificationPtr>& specifications);
// Adds name with the file specification (shared, not copied).
void NameTreeAddEmbeddedFileADP(const boost::shared_ptr<Core> core, const std::string& name,
                                const ADP::Dictionary_FileSpecificationPtr specification);
// Removes name.
void NameTreeRemoveEmbeddedFile(const boost::shared_ptr<Core> core, const std::string& name);
// Refreshes the ranges of the tree's nodes.
void NameTreeRefreshEmbeddedFiles(const boost::shared_ptr<Core> core);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
