// The recorded primitives of a content and its own undo and redo steps, over
// a page made in memory (the core's part in the history is tested with the
// cache).
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorFactory.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/ContentTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;
using Testing::NewPage;
using Testing::ParseOp;
using Testing::WriteOps;

const char* const kStart = "q 1 0 0 1 5 5 cm 0 0 10 10 re f Q BT /F1 12 Tf (a) Tj ET";

// The position of the first operator of the type.
Content::OpIt Find(Content& content, ADP::Content::OperatorType type)
{
    Content::Operators& ops = content.GetOperators();
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it)
        if ((*it)->m_Type == type)
            return it;
    return ops.end();
}

class ContentUndoTest : public Testing::CoreTest
{
protected:
    void SetUp() override
    {
        Testing::CoreTest::SetUp();
        core = boost::make_shared<Core>(Testing::StandardOptions());
    }
    std::unique_ptr<Content> Make(std::size_t limit, const std::string& text = kStart)
    {
        return std::unique_ptr<Content>(new Content(core->m_Document, NewPage(text), limit));
    }
    std::string Text(Content& content) { return WriteOps(content.GetOperators()); }

    Core::Ptr core;
};

// Counts the calls, as the core would drop every redo step.
class CountingSynchronizer : public SnapshotSynchronizer
{
public:
    void OnStateChange() override { ++calls; }
    int calls = 0;
};

TEST_F(ContentUndoTest, WithoutSnapshotsEditsOnlySetTheFlag)
{
    std::unique_ptr<Content> content = Make(0);
    const std::string before = Text(*content);
    EXPECT_EQ(content->TakeSnapshot(), 0u);
    content->InsertOperator(content->GetOperators().begin(), ParseOp("0.5 g"));
    EXPECT_TRUE(content->IsModified());
    EXPECT_EQ(content->Undo(true), 0u);
    EXPECT_EQ(Text(*content), "0.5 g " + before);
    EXPECT_TRUE(content->IsModified());
    EXPECT_FALSE(content->HasNonEmptySnapshots());
}

TEST_F(ContentUndoTest, TheOldestStepGoesAtTheLimit)
{
    std::unique_ptr<Content> content = Make(2);
    const std::string start = Text(*content);
    EXPECT_EQ(content->TakeSnapshot(), 1u);
    content->EraseOperator(Find(*content, ADP::Content::OperatorType_f));
    const std::string afterFirst = Text(*content);
    EXPECT_EQ(content->TakeSnapshot(), 2u);
    content->EraseOperator(Find(*content, ADP::Content::OperatorType_TJ));
    EXPECT_EQ(content->TakeSnapshot(), 2u);
    // The first erase was recorded in the dropped step.
    EXPECT_EQ(content->Undo(false), 1u);
    EXPECT_EQ(content->Undo(false), 0u);
    EXPECT_EQ(Text(*content), afterFirst);
    EXPECT_NE(Text(*content), start);
}

// Each row: edits made within one step; undoing it must give back the
// start, and undo then redo the edited list, flags included.
TEST_F(ContentUndoTest, UndoRestoresTheStartAndRedoTheEdits)
{
    struct Row
    {
        const char* name;
        std::function<void(Content&)> edit;
        bool recordsLeft;
    };
    const std::vector<Row> rows = {
        {"insert", [](Content& c) { c.InsertOperator(c.GetOperators().begin(), ParseOp("1 0 0 rg")); }, true},
        {"insert then erase",
         [](Content& c) { c.EraseOperator(c.InsertOperator(c.GetOperators().end(), ParseOp("1 w"))); }, false},
        {"modify twice",
         [](Content& c) {
             const Content::OpIt cm = Find(c, ADP::Content::OperatorType_cm);
             c.ReplaceOperator(cm, ParseOp("2 0 0 2 0 0 cm"));
             c.ReplaceOperator(cm, ParseOp("3 0 0 3 0 0 cm"));
         },
         true},
        {"modify then erase",
         [](Content& c) {
             const Content::OpIt cm = Find(c, ADP::Content::OperatorType_cm);
             c.ReplaceOperator(cm, ParseOp("2 0 0 2 0 0 cm"));
             c.EraseOperator(cm);
         },
         true},
        {"change in place",
         [](Content& c) {
             const Content::OpIt cm = Find(c, ADP::Content::OperatorType_cm);
             c.BackupOperator(cm, Content::Modify);
             static_cast<ADP::Content::Operator_cm*>(*cm)->m_E = 50;
         },
         true},
        {"abandon", [](Content& c) { c.Abandon(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Content> content = Make(5);
        const std::string start = Text(*content);
        const std::size_t nodes = content->GetOperators().size();
        content->TakeSnapshot();
        row.edit(*content);
        const std::string edited = Text(*content);
        const bool modified = content->IsModified(), abandoned = content->IsAbandoned();
        EXPECT_EQ(content->HasNonEmptySnapshots(), row.recordsLeft);

        EXPECT_EQ(content->Undo(true), 0u);
        EXPECT_EQ(Text(*content), start);
        EXPECT_FALSE(content->IsModified());
        EXPECT_FALSE(content->IsAbandoned());
        // Inserted nodes stay, holding the null operator.
        EXPECT_GE(content->GetOperators().size(), nodes);

        EXPECT_EQ(content->Redo(), 0u);
        EXPECT_EQ(Text(*content), edited);
        EXPECT_EQ(content->IsModified(), modified);
        EXPECT_EQ(content->IsAbandoned(), abandoned);
        EXPECT_EQ(content->GetUndoSteps(), 1u);
        EXPECT_EQ(content->Undo(false), 0u);
        EXPECT_EQ(Text(*content), start);
        EXPECT_EQ(content->GetRedoSteps(), 0u);
    }
}

TEST_F(ContentUndoTest, ReplacingKeepsOrComputesTheTransformationCache)
{
    std::unique_ptr<Content> content = Make(0);
    // The f runs under the cm: translation (5, 5).
    const Content::OpIt f = Find(*content, ADP::Content::OperatorType_f);
    auto* drawing = dynamic_cast<ADP::Content::DrawingOperator*>(*f);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->m_CTMCache.m_TranslateX, 5);
    drawing->m_CTMCache.m_Rotation = 90; // an edit of the cache survives
    content->ReplaceOperator(f, ParseOp("S"));
    EXPECT_EQ((*f)->m_Type, ADP::Content::OperatorType_S);
    EXPECT_EQ(dynamic_cast<ADP::Content::DrawingOperator*>(*f)->m_CTMCache.m_Rotation, 90);
    // A painting operator in place of one that does not paint gets the
    // matrix in force there.
    const Content::OpIt re = Find(*content, ADP::Content::OperatorType_re);
    content->ReplaceOperator(re, ParseOp("n"));
    const auto* n = dynamic_cast<ADP::Content::DrawingOperator*>(*re);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->m_CTMCache.m_TranslateX, 5);
    EXPECT_EQ(n->m_CTMCache.m_Rotation, 0);
    // TJ in place of TJ keeps the text-space cache.
    const Content::OpIt tj = Find(*content, ADP::Content::OperatorType_TJ);
    auto* text = dynamic_cast<ADP::Content::TextDrawingOperator*>(*tj);
    text->m_TMCTMCacheValid = true;
    text->m_TMCTMCache.m_ScaleX = 7;
    content->ReplaceOperator(tj, ParseOp("(b) Tj"));
    text = dynamic_cast<ADP::Content::TextDrawingOperator*>(*tj);
    EXPECT_TRUE(text->m_TMCTMCacheValid);
    EXPECT_EQ(text->m_TMCTMCache.m_ScaleX, 7);
}

// A replacement is refused only by the record of the operator it replaces:
// an undocumented or a null operator takes the place, and the undo brings
// back what stood there.
TEST_F(ContentUndoTest, ReplacingTakesAnyOperator)
{
    for (const char* text : {"1 2 frob", ""}) {
        SCOPED_TRACE(text);
        std::unique_ptr<Content> content = Make(5);
        content->TakeSnapshot();
        const std::string start = Text(*content);
        const Content::OpIt cm = Find(*content, ADP::Content::OperatorType_cm);
        std::unique_ptr<ADP::Content::Operator> op =
            *text != 0 ? ParseOp(text) : std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_Null());
        ASSERT_NE(op, nullptr);
        const ADP::Content::OperatorType type = op->m_Type;
        content->ReplaceOperator(cm, std::move(op));
        EXPECT_EQ((*cm)->m_Type, type);
        EXPECT_TRUE(content->IsModified());
        content->Undo(false);
        EXPECT_EQ(Text(*content), start);
    }
}

TEST_F(ContentUndoTest, RefusalsChangeNothing)
{
    std::unique_ptr<Content> content = Make(5);
    content->TakeSnapshot();
    const std::string start = Text(*content);
    Content::Operators& ops = content->GetOperators();
    const std::string wrongParam = COS::Testing::CodeOf(ERR_WRONG_PARAM);

    // Null and undocumented operators; the caller keeps its operator.
    std::unique_ptr<ADP::Content::Operator> null(new ADP::Content::Operator_Null());
    EXPECT_EQ(CodeThrown([&] { content->InsertOperator(ops.begin(), std::move(null)); }), wrongParam);
    EXPECT_NE(null, nullptr);
    std::unique_ptr<ADP::Content::Operator> odd = ParseOp("1 2 frob");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(CodeThrown([&] { content->InsertOperator(ops.begin(), std::move(odd)); }), wrongParam);
    EXPECT_NE(odd, nullptr);
    EXPECT_EQ(CodeThrown([&] { content->InsertOperator(ops.begin(), nullptr); }), wrongParam);
    EXPECT_EQ(CodeThrown([&] { content->ReplaceOperator(ops.begin(), nullptr); }), wrongParam);
    // The end is no position.
    EXPECT_EQ(CodeThrown([&] { content->EraseOperator(ops.end()); }), wrongParam);
    EXPECT_EQ(CodeThrown([&] { content->BackupOperator(ops.end(), Content::Modify); }), wrongParam);
    EXPECT_EQ(CodeThrown([&] { content->CalcCTMCache(ops.end()); }), wrongParam);
    EXPECT_FALSE(content->IsModified());

    // An erased position cannot be erased again, changed, or inserted at.
    const Content::OpIt q = ops.begin();
    content->EraseOperator(q);
    EXPECT_EQ(CodeThrown([&] { content->EraseOperator(q); }), wrongParam);
    const Content::OpIt cm = Find(*content, ADP::Content::OperatorType_cm);
    content->BackupOperator(cm, Content::Modify);
    EXPECT_EQ(CodeThrown([&] { content->BackupOperator(cm, Content::Insert); }),
              COS::Testing::CodeOf(ERR_INCONSISTENCY));
    content->EraseOperator(cm);
    EXPECT_EQ(content->Undo(false), 0u);
    EXPECT_EQ(Text(*content), start);
}

TEST_F(ContentUndoTest, RedoStepsGoWithTheNextRecordedChange)
{
    // Without a synchroniser the content drops its own redo steps.
    std::unique_ptr<Content> content = Make(5);
    content->TakeSnapshot();
    content->EraseOperator(Find(*content, ADP::Content::OperatorType_f));
    content->TakeSnapshot();
    content->Undo(true);
    EXPECT_EQ(content->GetRedoSteps(), 1u);
    content->InsertOperator(content->GetOperators().end(), ParseOp("1 w"));
    EXPECT_EQ(content->GetRedoSteps(), 0u);
    // With no undo step, a change records nothing and keeps the redo steps.
    content->Undo(true);
    content->Undo(true);
    EXPECT_EQ(content->GetUndoSteps(), 0u);
    EXPECT_EQ(content->GetRedoSteps(), 2u);
    content->InsertOperator(content->GetOperators().end(), ParseOp("2 w"));
    EXPECT_EQ(content->GetRedoSteps(), 2u);

    // With one, the synchroniser hears of every recorded change.
    CountingSynchronizer synchronizer;
    content->SetSnapshotSynchronizer(&synchronizer);
    content->TakeSnapshot();
    content->InsertOperator(content->GetOperators().end(), ParseOp("3 w"));
    content->InsertOperator(content->GetOperators().end(), ParseOp("4 w"));
    EXPECT_EQ(synchronizer.calls, 2);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
