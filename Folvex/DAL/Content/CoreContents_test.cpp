// The core's content cache: one content per page or form, trimming, saving
// before dropping, and contents taking part in the core's undo and redo.
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorFactory.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"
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

class ContentCacheTest : public Testing::CoreTest
{
protected:
    Core::Ptr NewCore(std::uint64_t undo = 0) { return boost::make_shared<Core>(Testing::StandardOptions(undo)); }
};

TEST_F(ContentCacheTest, OneContentPerPageOrForm)
{
    const Core::Ptr core = NewCore();
    const ADP::Dictionary_PagePtr page = NewPage("1 w");
    EXPECT_FALSE(core->ContentExists(page));
    const Content::Ptr content = core->GetContent(page);
    // Another handle on the same object finds it; an equal page does not.
    EXPECT_EQ(core->GetContent(ADP::Dictionary_PagePtr(page)), content);
    EXPECT_TRUE(core->ContentExists(page));
    EXPECT_FALSE(core->ContentExists(NewPage("1 w")));
    EXPECT_EQ(core->m_Contents.size(), 1u);

    ADP::Stream_XObject_FormPtr form(new ADP::Stream_XObject_Form());
    form->data = "0 g";
    EXPECT_FALSE(core->ContentExists(form));
    const Content::Ptr formContent = core->GetContent(form);
    EXPECT_EQ(core->GetContent(form), formContent);
    EXPECT_TRUE(formContent->GetPage().IsEmpty());
    EXPECT_EQ(core->m_Contents.size(), 2u);

    const std::string wrongParam = COS::Testing::CodeOf(ERR_WRONG_PARAM);
    EXPECT_EQ(CodeThrown([&] { core->GetContent(ADP::Dictionary_PagePtr()); }), wrongParam);
    EXPECT_EQ(CodeThrown([&] { core->GetContent(ADP::Stream_XObject_FormPtr()); }), wrongParam);
    EXPECT_EQ(CodeThrown([&] { core->ContentExists(ADP::Dictionary_PagePtr()); }), wrongParam);
    EXPECT_EQ(CodeThrown([&] { core->ContentExists(ADP::Stream_XObject_FormPtr()); }), wrongParam);
    EXPECT_EQ(CodeThrown([&] { const Core::AutoContentRelease guard{Core::Ptr()}; }), wrongParam);
    // A damaged content reads what it can (an operand cut short by the end
    // is dropped, a malformed operator is read as an unknown one), with a
    // warning, and is cached like any other.
    COS::Testing::WarningCollector warnings;
    EXPECT_EQ(core->GetContent(NewPage("0 g [1 2"))->GetOperators().size(), 1u);
    EXPECT_FALSE(warnings.received.empty());
    EXPECT_EQ(core->m_Contents.size(), 3u);
}

TEST_F(ContentCacheTest, TrimmingDropsTheOldestUnusedContentsAfterSavingThem)
{
    const Core::Ptr core = NewCore();
    std::vector<ADP::Dictionary_PagePtr> pages;
    for (int i = 0; i < 12; ++i)
        pages.push_back(NewPage(std::to_string(i) + " w"));
    std::vector<Content::Ptr> held;
    for (const ADP::Dictionary_PagePtr& page : pages)
        held.push_back(core->GetContent(page));
    // Everything held: nothing goes.
    core->ReleaseUnrefContent();
    EXPECT_EQ(core->m_Contents.size(), 12u);
    // The oldest edited, then let go: it is saved as it goes.
    held[0]->ReplaceOperator(held[0]->GetOperators().begin(), ParseOp("7 w"));
    held[0].reset();
    held[1].reset();
    held[5].reset();
    {
        const Core::AutoContentRelease guard(core);
    }
    EXPECT_EQ(core->m_Contents.size(), 10u);
    EXPECT_FALSE(core->ContentExists(pages[0]));
    EXPECT_FALSE(core->ContentExists(pages[1]));
    EXPECT_TRUE(core->ContentExists(pages[5]));
    EXPECT_EQ(pages[0]->contentsStream->data, "7 w ");
    // Ten are kept whatever is held; a new request makes a new content.
    held.clear();
    core->ReleaseUnrefContent();
    EXPECT_EQ(core->m_Contents.size(), 10u);
    EXPECT_EQ(core->GetContent(pages[0])->GetOperators().size(), 1u);
    EXPECT_EQ(core->m_Contents.size(), 11u);
}

TEST_F(ContentCacheTest, ContentsMoveWithTheCoresUndoAndRedo)
{
    const Core::Ptr core = NewCore(3);
    const ADP::Dictionary_PagePtr page = NewPage("1 w");
    // Made while no step is open: no step of its own.
    const ADP::Dictionary_PagePtr early = NewPage("2 w");
    const Content::Ptr first = core->GetContent(early);
    EXPECT_EQ(first->GetUndoSteps(), 0u);
    EXPECT_EQ(core->TakeSnapshot(), 1u);
    EXPECT_EQ(first->GetUndoSteps(), 1u);
    // Made inside a step: joins it.
    const Content::Ptr content = core->GetContent(page);
    EXPECT_EQ(content->GetUndoSteps(), 1u);
    const std::string start = WriteOps(content->GetOperators());
    content->InsertOperator(content->GetOperators().end(), ParseOp("0 0 1 1 re"));
    const std::string edited = WriteOps(content->GetOperators());

    EXPECT_EQ(core->Undo(true), 0u);
    EXPECT_EQ(WriteOps(content->GetOperators()), start);
    EXPECT_FALSE(content->IsModified());
    EXPECT_EQ(core->GetRedoSteps(), 1u);
    EXPECT_EQ(core->Redo(), 0u);
    EXPECT_EQ(WriteOps(content->GetOperators()), edited);
    EXPECT_TRUE(content->IsModified());

    // A change recorded after an undo drops every redo step.
    EXPECT_EQ(core->TakeSnapshot(), 2u);
    content->InsertOperator(content->GetOperators().end(), ParseOp("1 1 1 1 re"));
    EXPECT_EQ(core->Undo(true), 1u);
    EXPECT_EQ(content->GetRedoSteps(), 1u);
    EXPECT_EQ(WriteOps(content->GetOperators()), edited);
    first->EraseOperator(first->GetOperators().begin());
    EXPECT_EQ(core->GetRedoSteps(), 0u);
    EXPECT_EQ(content->GetRedoSteps(), 0u);
    EXPECT_EQ(first->GetRedoSteps(), 0u);
    EXPECT_TRUE(core->IsModified());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
