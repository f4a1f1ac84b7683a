// The editable content of one page or one form XObject: its content stream
// (or streams) parsed once into a list of typed operators, changed only
// through four recorded primitives that keep snapshots for undo and redo,
// and written back as one content stream by Save.
//
// Positions in the operator list are the currency of all editing: tokens,
// undo records and insertion points hold them. No primitive removes a list
// node (an erased operator leaves the null operator in its node), so a
// position stays valid for the life of the content. Only OptimizeOnLoad
// removes nodes, and only while no snapshot holds a record.
//
// The document core makes one content per page or form, shares it as a
// Content::Ptr, sets itself as the snapshot synchroniser and drives the
// snapshots in step with the typed store. A content takes no lock; it is
// used under the document's lock by one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ParamSetterIndex;

class Content : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<Content> Ptr;
    typedef ADP::Content::Operators Operators;
    typedef Operators::iterator OpIt;
    typedef Operators::const_iterator OpConstIt;

    // The kind of a recorded change.
    enum ContentOperation
    {
        Insert = 0, // an operator was inserted at the position
        Modify = 1, // the operator at the position is about to change
        Erase = 2   // the operator at the position was erased
    };

    // One undo or redo step.
    class Snapshot
    {
    public:
        struct Record
        {
            ContentOperation m_Operation;
            // In an undo step: for Modify and Erase the operator as it stood
            // before the step's first change; none for Insert. In a redo
            // step: the operator that redo puts back.
            std::unique_ptr<ADP::Content::Operator> m_Operator;
            OpIt m_Position;
        };

        // The content's flags: as they were when an undo step was opened, or
        // when the undo that made a redo step ran.
        Snapshot(bool modified, bool abandoned) : m_Modified(modified), m_Abandoned(abandoned) {}
        Snapshot(Snapshot&&) = default;
        Snapshot& operator=(Snapshot&&) = default;

        const std::list<Record>& GetRecords() const { return m_Records; }
        std::list<Record>& GetRecords() { return m_Records; }
        // The record of the position; null when the step has none.
        Record* Find(OpIt position);
        // Appends a record; the step holds at most one per position.
        void Append(ContentOperation operation, std::unique_ptr<ADP::Content::Operator> op, OpIt position);
        void Remove(Record* record);

    private:
        // In the order they were made.
        std::list<Record> m_Records;

    public:
        bool m_Modified;
        bool m_Abandoned;

    private:
        // Each record by the list node of its position, so that recording a
        // change costs the same however many the step holds already.
        std::unordered_map<const ADP::Content::Operator* const*, std::list<Record>::iterator> m_ByNode;
    };

    // Parses the page's content: its one /Contents stream, or the streams of
    // its /Contents array joined with a space before each; nothing at all
    // gives an empty list. An empty handle is ERR_WRONG_PARAM. Damage is
    // read past as other readers read it, each place reported as a warning,
    // so that the page shows what can be read: a stream that cannot be read
    // or decoded adds nothing (and makes the content one that cannot be
    // edited, see CheckEditable), an operand cut short ends at the next
    // operator, and damage the reading cannot go past ends the content,
    // keeping the operators before it (which an edit then writes back, as a
    // repair writes what it could read). Other failures (memory) pass on.
    // undoLimit is the largest number of undo steps kept, 0 switching
    // snapshots off.
    Content(ADP::Document& document, ADP::Dictionary_PagePtr page, std::size_t undoLimit);
    // The same for the data of a form XObject; data whose filters could not
    // be undone (kept as stored) is no content and adds nothing.
    Content(ADP::Document& document, ADP::Stream_XObject_FormPtr form, std::size_t undoLimit);
    // Saves; a failure is swallowed (the core saves explicitly before it
    // drops a content, so a failure reaches its caller there).
    virtual ~Content();

    // ---- What the content belongs to ----
    // Exactly one of the two is set.
    const ADP::Dictionary_PagePtr& GetPage() const { return m_Page; }
    const ADP::Stream_XObject_FormPtr& GetForm() const { return m_Form; }
    // The operators in stream order. Editing code walks the list and keeps
    // positions; it changes the list only through the primitives below.
    Operators& GetOperators() { return m_Operators; }
    const Operators& GetOperators() const { return m_Operators; }
    // Which operator set each graphics-state parameter last, by position
    // (the tokens' searches); kept up to date by the primitives below.
    ParamSetterIndex& GetParamSetterIndex();

    // ---- Resources ----
    // A form's own /Resources; for a page its own, else the nearest one up
    // the page tree. Empty when there is none. Up a damaged /Parent chain (a
    // node that cannot be read, a cycle, deeper than the page tree allows)
    // the page's own, with a warning. Resources the document holds as
    // another class (a page naming itself as its /Resources) come as a
    // read-only view (ResourceView); changes go through the Add calls.
    ADP::Dictionary_ResourcePtr GetResources() const;
    // Appends every name the resources use: the names of every category, of
    // every nested form's resources (each form once), and always the five
    // procedure-set names. Nothing for an empty handle.
    static void GetNamesList(const ADP::Dictionary_ResourcePtr& resources, std::vector<std::string>& names);
    // Replaces name (the prefix; "RES" when empty) by the prefix followed by
    // the smallest decimal counter that makes a name the resources do not
    // use. Empty resources: ERR_WRONG_PARAM; no free counter below 2^31 - 1:
    // ERR_NOT_ENOUGH_RESOURCES with name emptied.
    static void GenerateUniqueName(const ADP::Dictionary_ResourcePtr& resources, std::string& name);
    // The name under which the resources hold the very object (identity,
    // not equal contents), first in name order; when they do not, the owner
    // gets a private copy of its resources (never changing inherited or
    // shared ones), the object is added under a new name ("F", "Im", "CS" or
    // "GS" and a counter) and that name is returned. An empty handle is
    // ERR_WRONG_PARAM.
    std::string AddResourceIfNotExists(const ADP::Dictionary_FontPtr& font);
    std::string AddResourceIfNotExists(const ADP::Stream_XObject_ImagePtr& image);
    std::string AddResourceIfNotExists(const ADP::ColorSpacePtr& colorSpace);
    std::string AddResourceIfNotExists(const ADP::Dictionary_GraphicsStateParameterPtr& graphicsState);

    // ---- Transformations ----
    // Sets the transformation cache of the painting operator at position to
    // the matrix in force there (q, Q and cm from the start of the list; an
    // unmatched Q is ignored), decomposed. Another operator is left alone;
    // the text-space cache of TJ is not touched. The end: ERR_WRONG_PARAM.
    void CalcCTMCache(OpConstIt position) const;

    // ---- Load-time optimisation ----
    // One backward pass removing text-state and text-positioning operators
    // that no later text-showing operator, nor a form a later Do may draw,
    // can use (the state a q ... Q
    // block sets ends at its Q); the first operator stays. True when it
    // removed anything. Records nothing and leaves the modified flag alone.
    // It removes list nodes, so it runs only before positions are handed
    // out: with a snapshot holding records, or a rollback active, it is
    // ERR_INCONSISTENCY.
    bool OptimizeOnLoadOnePass();
    // Repeats the pass until it removes nothing; returns false.
    bool OptimizeOnLoad();

    // ---- Saving ----
    // Whether the list changed since it was loaded or last saved.
    bool IsModified() const { return m_Modified; }
    // Drops every snapshot. Then, when the content is modified and not
    // abandoned, writes the list as the one content stream of the page and
    // sets the page's /LastModified, or as the form's data, and clears the
    // modified flag. A page's single stream is rewritten in place only when
    // the page alone uses it (a direct stream, or one the shared-stream test
    // finds unshared); otherwise, and for a /Contents array or none, the
    // page gets a new stream of its own, so that another page, or a form,
    // showing the old stream keeps showing what it did. The stream is
    // written in full before any object changes, so a failed write (or
    // test) changes nothing and leaves the flag set.
    void Save();
    // A content that lost a whole stream to damage (one that could not be
    // read, or whose filters could not be undone) cannot be written back
    // without dropping that stream's data, which other readers may still
    // show: every change of it (the recorded primitives, new resources) is
    // refused with ERR_PDF_OBJECT_DAMAGED before anything changes, so an
    // edit never succeeds that the save could then not write.
    void CheckEditable() const;
    bool IsEditable() const { return !m_Unreadable; }
    // Tells whether anything besides the page being saved uses an indirect
    // stream; without one (an empty function) every indirect stream counts
    // as shared. The core sets it on the contents it makes.
    typedef std::function<bool(const ADP::StreamPtr&)> SharedStreamTest;
    void SetSharedStreamTest(SharedStreamTest test) { m_SharedStreamTest = std::move(test); }

    // ---- Recorded primitives ----
    // Each records in the newest undo step enough to restore the list as it
    // was when the step was opened, and sets the modified flag. A content
    // that cannot be edited refuses each (CheckEditable). A null or
    // undocumented operator is refused with ERR_WRONG_PARAM, the end
    // position too; a contradictory record (inserting at a position already
    // recorded, changing one recorded as erased) is ERR_INCONSISTENCY. A
    // refusal changes nothing.
    //
    // Call with Modify before changing the operator at position in place.
    // With a snapshot open, the synchroniser is told of every change (else
    // the content drops its own redo steps).
    void BackupOperator(OpIt position, ContentOperation operation);
    // Links op in before position (the end appends), computes its
    // transformation cache when it paints, and returns its position. Takes
    // op only on success; on a refusal the caller still holds it.
    OpIt InsertOperator(OpIt before, std::unique_ptr<ADP::Content::Operator>&& op);
    // Puts op in the place of the operator at position, which stays valid. A
    // painting operator keeps the cache of the painting operator it
    // replaces (and TJ the text-space cache of a replaced TJ), else the cache
    // is computed. Takes op only on success.
    void ReplaceOperator(OpIt position, std::unique_ptr<ADP::Content::Operator>&& op);
    // The same for an operator handed over as a plain pointer: the content
    // owns it once the call succeeds; after a refusal the caller still does.
    OpIt InsertOperator(OpIt before, ADP::Content::Operator* op);
    void ReplaceOperator(OpIt position, ADP::Content::Operator* op);
    // Replaces the operator at position by the null operator; the node stays.
    void EraseOperator(OpIt position);

    // ---- Snapshots ----
    // Opens an undo step (dropping the redo steps and, at the limit, the
    // oldest undo step); returns the number of undo steps, 0 with the limit
    // 0 (then nothing happens).
    std::size_t TakeSnapshot();
    // Undoes the newest step (a content without one records an empty one
    // first), keeping it as a redo step when keepForRedo is set; the flags
    // return to the step's. Returns the undo steps left.
    std::size_t Undo(bool keepForRedo);
    // Redoes the newest redo step (likewise with an empty one when there is
    // none); returns the redo steps left.
    std::size_t Redo();
    std::size_t GetUndoSteps() const { return m_UndoSnapshots.size(); }
    std::size_t GetRedoSteps() const { return m_RedoSnapshots.size(); }
    void ClearRedoStack() { m_RedoSnapshots.clear(); }
    // Whether any undo or redo step holds a record.
    bool HasNonEmptySnapshots() const;
    // From now on Save writes nothing (a deleted page); undoing across this
    // point clears the flag again.
    void Abandon() { m_Abandoned = true; }
    bool IsAbandoned() const { return m_Abandoned; }
    // Not owned; null removes it.
    void SetSnapshotSynchronizer(SnapshotSynchronizer* synchronizer) { m_Synchronizer = synchronizer; }

    // ---- Taking back a failed edit ----
    // While a rollback lives, the recorded primitives note the state each
    // position had before the rollback began: nothing for an inserted
    // operator, a copy for one changed or erased. Unless it is committed,
    // its end puts every noted position back (an inserted operator becomes
    // the null operator) and the modified flag with it, so an edit that
    // fails half-way leaves the list drawing and writing what it did before,
    // operators rewritten in place included. Undo steps keep their records;
    // they restore states no later than these. A rollback made while
    // another is active leaves the work to that one. Noting can fail (no
    // memory) only before its primitive changes anything.
    class Rollback : private boost::noncopyable
    {
    public:
        explicit Rollback(Content& content);
        ~Rollback();
        void Commit() { m_Committed = true; }

    private:
        friend class Content;
        struct Noted
        {
            OpIt position;
            // Put back at the end: the copy of the first state, or the
            // null operator for an inserted one.
            std::unique_ptr<ADP::Content::Operator> first;
        };
        // A copy of the operator at position, unless noted already.
        void NoteFirstState(OpIt position);

        Content& m_Content;
        const bool m_Active;
        const bool m_Modified;
        bool m_Committed = false;
        // In the order noted; put back in the reverse order, so that the
        // earliest state of a position is the one that stays.
        std::vector<Noted> m_Noted;
        std::unordered_set<const ADP::Content::Operator* const*> m_Copied;
    };

private:
    ADP::Document& m_Document;
    bool m_Modified = false;
    bool m_Abandoned = false;
    // A stream of the content could not be read or decoded: no change is
    // taken (CheckEditable).
    bool m_Unreadable = false;
    const std::size_t m_UndoLimit;
    // Oldest first; the newest is the back of each.
    std::list<Snapshot> m_UndoSnapshots;
    std::list<Snapshot> m_RedoSnapshots;
    ADP::Dictionary_PagePtr m_Page;
    ADP::Stream_XObject_FormPtr m_Form;
    Operators m_Operators;
    std::unique_ptr<ParamSetterIndex> m_SetterIndex;
    SnapshotSynchronizer* m_Synchronizer = nullptr;
    Rollback* m_Rollback = nullptr;
    SharedStreamTest m_SharedStreamTest;

    // The resources a change starts from: as GetResources, but a damaged
    // /Parent chain is ERR_PDF_STRUCTURE (or the errors of the node that
    // cannot be read), so that new resources never hide ones the page
    // inherits from above the damage.
    ADP::Dictionary_ResourcePtr GetResourcesToChange() const;
    void Parse(const std::string& text);
    // The owner (the form, else the page) gets a private copy of the
    // resources it uses now; returns it.
    ADP::Dictionary_ResourcePtr MakeOwnResources();
    // select gives the name map of one category of a resource dictionary.
    template <class Handle, class Select>
    std::string AddResource(const Handle& object, Select select, const char* prefix);
    // The list written as content-stream bytes.
    std::string Write();
    void CheckPosition(OpConstIt position) const;
    // As CalcCTMCache, the matrix taken from the setter index.
    void CacheCTM(OpIt position);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
