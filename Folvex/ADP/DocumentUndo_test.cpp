/*
 * Drives undo and redo through a real document: each test writes a small PDF, opens it, takes
 * snapshots, changes objects through handles and then reads the /N numbers back after Undo and
 * Redo. A fixture supplies the file and the read and change helpers, while two small classes stand
 * in for an object that cannot be serialised and for an outside listener. Where a state lies
 * matters as much as its value, so several tests force an object out of memory by reading another
 * stream, which makes a step take its state from the swap store instead of a loaded object.
 */
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/Document.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/MemoryTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::CaughtErrors;
using Bastra::ExpectErrors;
using COS::Testing::CodeOf;
using COS::Testing::LastCode;
using Memory::AutoLockPtr;
using Testing::Probe;
using Testing::ProbePtr;

// A typed object whose serialisation fails on request, for steps that fail
// part-way.
class Fragile : public Memory::Swapable
{
public:
    explicit Fragile(int n) : Swapable(PriorityContainer), n(n) {}
    // Builds the object again from its stored dictionary; this is how n returns after a redo, when
    // the block has been unloaded and its state placed in the swap store.
    Fragile(Document&, const COS::ConstObjectPtr& object) : Swapable(PriorityContainer)
    {
        n = static_cast<int>(object->dictItems.Get("N")->ToInt());
    }
    // Undo calls this through UndoState::Keep for a loaded object while it builds the redo step,
    // so a throw here ends Undo before the placement and before the COS document's step.
    COS::ObjectPtr SaveSerialize() const override
    {
        if (fail)
            FOLVEX_THROW(ERR_NOT_ENOUGH_RESOURCES);
        COS::ObjectPtr dictionary = boost::make_shared<COS::Object>();
        dictionary->MakeDictionary();
        dictionary->dictItems.Set("N", boost::make_shared<COS::Object>(n));
        return dictionary;
    }
    int n;
    // Static, so it applies to objects already handed to a document, and it outlives a test; SetUp
    // clears it.
    static inline bool fail = false;
};

// While one is set, RecordSnapshotChange calls it in place of clearing the redo stacks. This one
// only counts, so redo steps survive a change until the next TakeSnapshot.
class Synchronizer : public SnapshotSynchronizer
{
public:
    void OnStateChange() override { ++calls; }
    int calls = 0;
};

// Objects of the test file: two dictionaries and two streams, each with a
// number /N of 0, besides a catalog and a page tree.
const COS::ObjID DictA(4, 0), DictB(5, 0), StreamA(6, 0), StreamB(7, 0);

class TypedUndoTest : public Testing::TypedSuite
{
protected:
    void SetUp() override
    {
        COS::Testing::DocumentTest::SetUp();
        // Both flags are static: a test that stopped early with one set would otherwise make the
        // next test fail.
        Probe::failParse = false;
        Fragile::fail = false;
    }

    // A maxSteps of 0 turns snapshots off. A maxStreams of 0 keeps no stream loaded once another
    // is read, which the tests use to push a changed stream into the swap store. Each call numbers
    // its path, so a second document in one test does not overwrite the first one's file.
    std::unique_ptr<Document> Open(std::uint64_t maxSteps, std::size_t maxStreams = 500)
    {
        COS::Testing::PdfBuilder pdf;
        COS::Testing::AddMinimalPages(pdf);
        pdf.Add(4, "<< /N 0 >>");
        pdf.Add(5, "<< /N 0 >>");
        pdf.Add(6, "<< /N 0 /Length 5 >>\nstream\nsixty\nendstream");
        pdf.Add(7, "<< /N 0 /Length 5 >>\nstream\nseven\nendstream");
        pdf.Add(8, "<< /Title (undo) >>");
        // /Size is one more than the highest object number, here 8.
        pdf.StartXRef(pdf.Table("/Size 9 /Root 1 0 R /Info 8 0 R"));
        const std::string path = Path("undo-" + std::to_string(++files) + ".pdf");
        WriteBytes(path, pdf.bytes);
        DocumentOptions options;
        options.maxUndoSteps = maxSteps;
        options.maxLoadedStreams = maxStreams;
        return std::unique_ptr<Document>(new Document(OpenStream(path), COS::SecurityHandler::Ptr(), options, nullptr));
    }

    // Also called for its side effect: with no loaded streams allowed, reading StreamB unloads
    // StreamA.
    static long long N(Document& document, const COS::ObjID& id)
    {
        ProbePtr handle(document.GetObjectPtr(id));
        return handle->value->dictItems.Get("N")->ToInt();
    }
    // The announcement must come before the assignment. For an object already changed, the step
    // serialises what it finds at that moment: going from 1 to 2 keeps 1, but announcing after the
    // assignment would keep 2 and undo would restore the wrong number.
    static void SetN(Document& document, const COS::ObjID& id, long long n)
    {
        ProbePtr handle(document.GetObjectPtr(id));
        handle.PrepareChange();
        handle->value->dictItems.Set("N", boost::make_shared<COS::Object>(n));
    }
    static Memory::SwapableRef* Block(Document& document, const COS::ObjID& id)
    {
        return document.GetObjectPtr(id).GetRef();
    }
    // The counts of both stacks, which throw when they differ from the COS
    // document's.
    static std::pair<std::size_t, std::size_t> Steps(const Document& document)
    {
        return {document.GetUndoSteps(), document.GetRedoSteps()};
    }

    int files = 0;
};

// With a limit of 0, TakeSnapshot returns before it touches the COS document, so both layers stay
// at no steps and their counts still agree. Undo and Redo then throw on the empty stack, while
// changes themselves work as usual.
TEST_F(TypedUndoTest, WithoutStepsNothingIsRecorded)
{
    std::unique_ptr<Document> document = Open(0);
    EXPECT_EQ(document->TakeSnapshot(), 0u);
    SetN(*document, DictA, 5);
    EXPECT_EQ(Steps(*document), std::make_pair(std::size_t(0), std::size_t(0)));
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->Undo(true); })), CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->Redo(); })), CodeOf(ERR_OBJECT_NOT_FOUND));
    // The checks of an announcement hold all the same.
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->BackupObject(nullptr, Document::ObjectModified); })),
              CodeOf(ERR_WRONG_PARAM));
    // A block that belongs to no document is refused just as a null one is.
    Memory::SwapableRef direct;
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->BackupObject(&direct, Document::ObjectModified); })),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(N(*document, DictA), 5);
}

// Neither object was changed before the step, so its records hold no states: undo drops the loaded
// object, deletes the swap store's record and clears the flags, and reads fall back to the file's
// 0. The redo step does hold states, 10 serialised from the loaded dictionary and 60 taken from
// the swap store, so both ways of keeping one are covered.
TEST_F(TypedUndoTest, UndoAndRedoOfFileObjects)
{
    // One loaded object, and one swapped out changed: streams are unloaded
    // as soon as another one is read.
    std::unique_ptr<Document> document = Open(5, 0);
    EXPECT_EQ(document->TakeSnapshot(), 1u);
    SetN(*document, DictA, 10);
    SetN(*document, StreamA, 60);
    N(*document, StreamB);
    ASSERT_TRUE(document->IsInSwapStore(StreamA));
    // Held across undo and redo to watch the flags of the same block. A plain handle does not pin
    // the object, so Undo may drop it.
    ProbePtr a(document->GetObjectPtr(DictA));

    EXPECT_EQ(document->Undo(true), 0u);
    EXPECT_EQ(Steps(*document), std::make_pair(std::size_t(0), std::size_t(1)));
    EXPECT_FALSE(a.IsLoaded());
    EXPECT_FALSE(a.IsModified());
    EXPECT_FALSE(document->IsInSwapStore(StreamA));
    EXPECT_EQ(N(*document, DictA), 0);
    EXPECT_EQ(N(*document, StreamA), 0);
    EXPECT_FALSE(document->IsModified());

    // Redone objects are unloaded, changed, and read from the swap store.
    EXPECT_EQ(document->Redo(), 0u);
    EXPECT_EQ(Steps(*document), std::make_pair(std::size_t(1), std::size_t(0)));
    EXPECT_FALSE(a.IsLoaded());
    EXPECT_TRUE(a.IsModified());
    EXPECT_TRUE(document->IsInSwapStore(DictA));
    EXPECT_EQ(N(*document, DictA), 10);
    EXPECT_EQ(N(*document, StreamA), 60);
    EXPECT_TRUE(document->IsModified());

    // And once more back.
    EXPECT_EQ(document->Undo(true), 0u);
    EXPECT_EQ(N(*document, DictA), 0);
    EXPECT_EQ(N(*document, StreamA), 0);
}

// Here the objects already differ from the file when the step opens, so the COS document cannot
// supply their earlier state. The step's own store must hold 1 for each, and undo places those in
// the swap store.
TEST_F(TypedUndoTest, ChangedObjectsComeBackAsTheyWereBeforeTheStep)
{
    std::unique_ptr<Document> document = Open(5, 0);
    // Changed before the step: the step keeps their state.
    SetN(*document, DictA, 1);
    SetN(*document, StreamA, 1);
    SetN(*document, DictB, 1);
    N(*document, StreamB);
    ASSERT_TRUE(document->IsInSwapStore(StreamA));

    document->TakeSnapshot();
    SetN(*document, DictA, 2);
    SetN(*document, DictA, 3); // kept once, with the state before the first change
    SetN(*document, StreamA, 2);
    N(*document, StreamB);
    // Changed, then deleted: the record turns into a deletion.
    SetN(*document, DictB, 2);
    document->DeleteObject(ProbePtr(document->GetObjectPtr(DictB)));
    EXPECT_EQ(LastCode(ExpectErrors([&] { N(*document, DictB); })), CodeOf(ERR_PDF_STRUCTURE));

    document->Undo(true);
    // Still modified after the undo, because the restored 1 differs from the 0 in the file; a
    // cleared flag would send the next read to the COS document.
    EXPECT_TRUE(ProbePtr(document->GetObjectPtr(DictA)).IsModified());
    EXPECT_EQ(N(*document, DictA), 1);
    EXPECT_EQ(N(*document, StreamA), 1);
    EXPECT_EQ(N(*document, DictB), 1);

    // DictB's record is a deletion by now, so the redo step carries no state for it and the COS
    // document's redo alone takes the object away.
    document->Redo();
    EXPECT_EQ(N(*document, DictA), 3);
    EXPECT_EQ(N(*document, StreamA), 2);
    EXPECT_EQ(LastCode(ExpectErrors([&] { N(*document, DictB); })), CodeOf(ERR_PDF_STRUCTURE));
}

TEST_F(TypedUndoTest, ARefusedDeleteRecordsNothing)
{
    std::unique_ptr<Document> document = Open(2);
    document->TakeSnapshot();
    // The catalog and the document information cannot be deleted; nothing
    // is recorded for them, so both can still be changed in the same step.
    for (const COS::ObjID& id : {COS::ObjID(1, 0), COS::ObjID(8, 0)}) {
        SCOPED_TRACE(id.number);
        const ProbePtr handle(document->GetObjectPtr(id));
        EXPECT_EQ(LastCode(ExpectErrors([&] { document->DeleteObject(handle); })), CodeOf(ERR_WRONG_PARAM));
        // Would throw ERR_MM_INCONSISTENCY if the refused delete had left a deletion record, since
        // no change may follow one within a step.
        handle.PrepareChange();
        EXPECT_TRUE(handle.IsModified());
    }
    // An object deleted already: the store's own refusal, and the step that
    // was undone can still be redone.
    const ProbePtr deleted(document->GetObjectPtr(DictA));
    document->DeleteObject(deleted);
    document->TakeSnapshot();
    ProbePtr(document->GetObjectPtr(DictB)).PrepareChange();
    document->Undo(true);
    ASSERT_EQ(document->GetRedoSteps(), 1u);
    // The refusal has to come before the change is recorded, because recording discards the redo
    // steps.
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->DeleteObject(deleted); })), CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(document->GetRedoSteps(), 1u);
    EXPECT_EQ(document->Redo(), 0u);
}

// An added object has no earlier state, so undo only frees its id and drops it, while the redo
// step keeps the 42 for bringing it back. The transient object's record is erased on deletion, so
// neither direction meets it.
TEST_F(TypedUndoTest, AddedObjects)
{
    std::unique_ptr<Document> document = Open(5);
    document->TakeSnapshot();
    ProbePtr added(new Probe(Memory::Swapable::PriorityContainer));
    added->value = boost::make_shared<COS::Object>(42);
    document->AddNewObject(added);
    const COS::ObjID id = added.GetObjID();
    // Added and deleted within one step: nothing to undo.
    ProbePtr transient(new Probe(Memory::Swapable::PriorityContainer));
    document->AddNewObject(transient);
    const COS::ObjID transientID = transient.GetObjID();
    document->DeleteObject(transient);

    document->Undo(true);
    EXPECT_FALSE(added.IsLoaded());
    EXPECT_FALSE(document->GetCOSDocument()->CheckIfIndirectObjectExists(id));
    EXPECT_FALSE(document->GetCOSDocument()->CheckIfIndirectObjectExists(transientID));
    // The handle outlives the undo, but its id no longer exists in the COS document, so access
    // fails instead of yielding an old object.
    EXPECT_EQ(LastCode(ExpectErrors([&] { added.operator->(); })), CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_FALSE(document->IsModified());

    document->Redo();
    EXPECT_TRUE(document->GetCOSDocument()->CheckIfIndirectObjectExists(id));
    EXPECT_FALSE(document->GetCOSDocument()->CheckIfIndirectObjectExists(transientID));
    EXPECT_TRUE(added.IsModified());
    EXPECT_EQ(added->value->ToInt(), 42);
}

// Announces directly through BackupObject, so the records are tested without altering the object.
// A second announcement is refused when the record is already a deletion or when it claims an
// addition, which makes five of the nine pairs.
TEST_F(TypedUndoTest, RecordsRefuseImpossibleSequences)
{
    // The first and the second announcement of one object within a step.
    struct Case
    {
        Document::ObjectOperation first, second;
        bool refused;
    };
    const Case cases[] = {
        {Document::ObjectAdded, Document::ObjectAdded, true},
        {Document::ObjectAdded, Document::ObjectModified, false},
        {Document::ObjectAdded, Document::ObjectDeleted, false},
        {Document::ObjectModified, Document::ObjectAdded, true},
        {Document::ObjectModified, Document::ObjectModified, false},
        {Document::ObjectModified, Document::ObjectDeleted, false},
        {Document::ObjectDeleted, Document::ObjectAdded, true},
        {Document::ObjectDeleted, Document::ObjectModified, true},
        {Document::ObjectDeleted, Document::ObjectDeleted, true},
    };
    std::unique_ptr<Document> document = Open(5);
    for (const Case& c : cases)
    {
        // A new step per pair gives the object no record yet, so c.first is the first
        // announcement. Beyond five pairs the oldest steps fall away.
        document->TakeSnapshot();
        Memory::SwapableRef* block = Block(*document, DictA);
        document->BackupObject(block, c.first);
        // The accepted pairs raise nothing, and an empty code is expected for them.
        const Bastra::Errors errors = CaughtErrors([&] { document->BackupObject(block, c.second); });
        EXPECT_EQ(LastCode(errors), c.refused ? CodeOf(ERR_MM_INCONSISTENCY) : std::string())
            << c.first << " then " << c.second;
    }
}

TEST_F(TypedUndoTest, ChangesDiscardRedoSteps)
{
    std::unique_ptr<Document> document = Open(5);
    document->TakeSnapshot();
    SetN(*document, DictA, 1);
    document->TakeSnapshot();
    SetN(*document, DictB, 1);
    document->TakeSnapshot();
    SetN(*document, DictA, 2);
    document->Undo(true);
    document->Undo(true);
    EXPECT_EQ(Steps(*document), std::make_pair(std::size_t(1), std::size_t(2)));

    // Undo without keeping leaves the earlier redo steps.
    document->Undo(false);
    EXPECT_EQ(Steps(*document), std::make_pair(std::size_t(0), std::size_t(2)));
    EXPECT_EQ(N(*document, DictA), 0);
    // The redo stack's top is the step undone second, which set DictB. DictA stays 0 because the
    // step that set it to 1 was undone without being kept.
    document->Redo();
    EXPECT_EQ(N(*document, DictB), 1);
    EXPECT_EQ(N(*document, DictA), 0);

    // An announcement of an object the step already holds still discards them.
    SetN(*document, DictB, 5);
    EXPECT_EQ(Steps(*document), std::make_pair(std::size_t(1), std::size_t(0)));
    document->Undo(true);
    EXPECT_EQ(N(*document, DictB), 0);

    // With a synchronizer, it is told instead and empties the stacks itself.
    Synchronizer synchronizer;
    document->SetSnapshotSynchronizer(&synchronizer);
    document->Redo();
    document->Undo(true);
    SetN(*document, DictA, 7);
    EXPECT_EQ(synchronizer.calls, 0) << "no step is open";
    document->TakeSnapshot();
    SetN(*document, DictA, 8);
    SetN(*document, DictA, 9);
    EXPECT_EQ(synchronizer.calls, 2);
    // The document calls the synchronizer through a pointer, so it is detached while the local
    // object still exists.
    document->SetSnapshotSynchronizer(nullptr);
    // DictA became 7 before the snapshot, so the step kept 7, not the file's 0.
    document->Undo(true);
    EXPECT_EQ(N(*document, DictA), 7);
}

// With a limit of 2 the calls return 1, 2 and 2: the third drops the step that led back to 0. The
// remaining two lead from 3 to 2 and from 2 to 1, where undo ends.
TEST_F(TypedUndoTest, TheOldestStepGoesAtTheLimit)
{
    std::unique_ptr<Document> document = Open(2);
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(document->TakeSnapshot(), std::size_t(std::min(i, 2)));
        SetN(*document, DictA, i);
    }
    document->Undo(true);
    document->Undo(true);
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->Undo(true); })), CodeOf(ERR_OBJECT_NOT_FOUND));
    // The first step is gone: its change stays.
    EXPECT_EQ(N(*document, DictA), 1);
    EXPECT_EQ(Steps(*document), std::make_pair(std::size_t(0), std::size_t(2)));
}

// The step has no object records at all; the rebuild flag stored in the snapshot is what undo and
// redo exchange.
TEST_F(TypedUndoTest, StepsRestoreTheRebuildRequest)
{
    std::unique_ptr<Document> document = Open(5);
    ASSERT_FALSE(document->IsModified());
    document->TakeSnapshot();
    document->Rebuild();
    EXPECT_TRUE(document->IsModified());
    document->Undo(true);
    EXPECT_FALSE(document->IsModified());
    document->Redo();
    EXPECT_TRUE(document->IsModified());
}

TEST_F(TypedUndoTest, PinnedObjectsAreNeverDestroyedByUndo)
{
    std::unique_ptr<Document> document = Open(5);
    document->TakeSnapshot();
    SetN(*document, DictA, 1);
    SetN(*document, DictB, 1);
    ProbePtr a(document->GetObjectPtr(DictA));
    {
        AutoLockPtr pin(a);
        Probe* plain = a.operator->();
        // StepBlocks checks the lock counts before anything is built or dropped, so one pinned
        // object holds back the whole step, DictB included.
        const Bastra::Errors errors = ExpectErrors([&] { document->Undo(true); });
        EXPECT_EQ(LastCode(errors), CodeOf(ERR_OBJECT_BUSY));
        // Nothing changed: the pointer is good, and both layers agree.
        EXPECT_EQ(plain->value->dictItems.Get("N")->ToInt(), 1);
        EXPECT_EQ(N(*document, DictB), 1);
        EXPECT_EQ(Steps(*document), std::make_pair(std::size_t(1), std::size_t(0)));
    }
    // Succeeds with the handle still alive, since only the lock stood in the way.
    document->Undo(true);
    EXPECT_EQ(N(*document, DictA), 0);
    {
        AutoLockPtr pin(a);
        EXPECT_EQ(LastCode(ExpectErrors([&] { document->Redo(); })), CodeOf(ERR_OBJECT_BUSY));
        EXPECT_EQ(Steps(*document), std::make_pair(std::size_t(0), std::size_t(1)));
    }
    document->Redo();
    EXPECT_EQ(N(*document, DictA), 1);
}

// StreamA's record comes first, so its state is already in the new redo step when Fragile throws.
// That step is a local list and vanishes with the exception, leaving both stacks as they were.
TEST_F(TypedUndoTest, AFailedUndoLeavesBothLayersOnTheStep)
{
    std::unique_ptr<Document> document = Open(5, 0);
    SetN(*document, StreamA, 1);
    N(*document, StreamB);
    document->TakeSnapshot();
    SetN(*document, StreamA, 2); // its state before the step is placed on undo
    N(*document, StreamB);
    Memory::SwapablePtr<Fragile> fragile(new Fragile(5));
    document->AddNewObject(fragile);
    Fragile::fail = true;

    // Keeping the state after the step fails, after nothing was changed.
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->Undo(true); })), CodeOf(ERR_NOT_ENOUGH_RESOURCES));
    EXPECT_EQ(Steps(*document), std::make_pair(std::size_t(1), std::size_t(0)));
    // Still readable because the failure came before SettleStep, which drops the loaded objects.
    EXPECT_EQ(fragile->n, 5);
    EXPECT_EQ(N(*document, StreamA), 2);

    Fragile::fail = false;
    document->Undo(true);
    EXPECT_EQ(N(*document, StreamA), 1);
    document->Redo();
    // Read back from the state serialised by the repeated undo, through the constructor that takes
    // /N.
    EXPECT_EQ(fragile->n, 5);
    EXPECT_EQ(N(*document, StreamA), 2);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
