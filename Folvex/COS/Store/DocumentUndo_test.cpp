// Undo and redo of the cross-reference table.
#include "Folvex/COS/Store/DocumentWriteTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class DocumentUndo : public DocumentWriteTest
{
protected:
    // A new document with objects 1 to 8 (1 catalog, 2 information).
    Document::Ptr Make(std::uint64_t steps)
    {
        Options options;
        options.maxUndoSteps = steps;
        Document::Ptr document = NewDocument(bytes, Format(PDF_1_7), options);
        for (int i = 3; i <= 8; ++i)
            document->CreateIndirectObject();
        return document;
    }
    std::string bytes;
};

TEST_F(DocumentUndo, OffRecordsNothing)
{
    Document::Ptr document = Make(0);
    EXPECT_EQ(document->TakeSnapshot(), 0u);
    document->CreateIndirectObject();
    EXPECT_EQ(document->GetUndoSteps(), 0u);
    EXPECT_EQ(FirstCode([&] { document->Undo(true); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FirstCode([&] { document->Redo(); }), Code(ERR_OBJECT_NOT_FOUND));
}

TEST_F(DocumentUndo, OldestStepDropped)
{
    Document::Ptr document = Make(2);
    EXPECT_EQ(document->TakeSnapshot(), 1u);
    const ObjID first = document->CreateIndirectObject();
    EXPECT_EQ(document->TakeSnapshot(), 2u);
    EXPECT_EQ(document->TakeSnapshot(), 2u);
    EXPECT_EQ(document->Undo(false), 1u);
    EXPECT_EQ(document->Undo(false), 0u);
    // The step that recorded the first creation was dropped.
    EXPECT_TRUE(document->CRTGetEntry(first.number).IsInUse());
}

TEST_F(DocumentUndo, UndoAndRedoOfACreation)
{
    Document::Ptr document = Make(10);
    document->modified = false;
    document->TakeSnapshot();
    const ObjID created = document->CreateIndirectObject();
    EXPECT_EQ(created, ObjID(9, 0));
    EXPECT_TRUE(document->IsModified());

    EXPECT_EQ(document->Undo(true), 0u);
    const CRTEntry& undone = document->CRTGetEntry(9);
    EXPECT_TRUE(undone.NotInUse());
    EXPECT_TRUE(undone.NotModified());
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetRedoSteps(), 1u);

    EXPECT_EQ(document->Redo(), 0u);
    EXPECT_TRUE(document->CRTGetEntry(9).IsInUse());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetUndoSteps(), 1u);
    // And back again.
    document->Undo(true);
    EXPECT_TRUE(document->CRTGetEntry(9).NotInUse());
}

TEST_F(DocumentUndo, FirstStateOfEachNumberCounts)
{
    Document::Ptr document = Make(10);
    document->TakeSnapshot();
    document->DeleteIndirectObject(ObjID(7, 0));
    document->CreateIndirectObject(ObjID(7, 1));
    document->DeleteIndirectObject(ObjID(7, 1));
    document->CreateIndirectObject(ObjID(11, 0));
    EXPECT_EQ(document->undoSteps.back().entries.size(), 2u);

    document->Undo(false);
    const CRTEntry& seven = document->CRTGetEntry(7);
    EXPECT_TRUE(seven.IsInUse());
    EXPECT_EQ(seven.id.generation, 0);
    EXPECT_TRUE(document->CRTGetEntry(11).NotInUse());
    EXPECT_EQ(document->GetRedoSteps(), 0u);
}

TEST_F(DocumentUndo, NewChangesDiscardRedo)
{
    Document::Ptr document = Make(10);
    document->TakeSnapshot();
    document->CreateIndirectObject();
    document->Undo(true);
    EXPECT_EQ(document->GetRedoSteps(), 1u);
    document->TakeSnapshot();
    EXPECT_EQ(document->GetRedoSteps(), 0u);

    document->CreateIndirectObject();
    document->Undo(true);
    document->TakeSnapshot();
    document->Undo(true); // the empty step: its redo step is empty too
    EXPECT_EQ(document->GetRedoSteps(), 1u);
    document->TakeSnapshot();
    document->DeleteIndirectObject(ObjID(8, 0));
    EXPECT_EQ(document->GetRedoSteps(), 0u);
    document->ClearRedoStack();
    EXPECT_EQ(document->GetRedoSteps(), 0u);
}

} // namespace
