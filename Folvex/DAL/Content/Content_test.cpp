// The content model over pages and forms made in memory: parsing one stream
// or an array of them, saving into one stream, resource names, the
// transformation cache and the load-time optimisation.
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorFactory.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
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
using Testing::NewStream;
using Testing::ParseOp;
using Testing::Types;
using Testing::WriteOps;

ADP::Dictionary_FontPtr NewFont()
{
    return ADP::Dictionary_FontPtr(new ADP::Dictionary_Font());
}

class ContentModelTest : public Testing::CoreTest
{
protected:
    void SetUp() override
    {
        Testing::CoreTest::SetUp();
        core = boost::make_shared<Core>(Testing::StandardOptions());
    }
    std::unique_ptr<Content> Make(const ADP::Dictionary_PagePtr& page, std::size_t limit = 5)
    {
        return std::unique_ptr<Content>(new Content(core->m_Document, page, limit));
    }

    Core::Ptr core;
};

TEST_F(ContentModelTest, ArraysOfStreamsAreJoinedAndSavedAsOne)
{
    ADP::Dictionary_PagePtr page(new ADP::Dictionary_Page());
    page->contentsArray = ADP::Memory::SwapablePtr<ADP::Array<ADP::StreamPtr>>(new ADP::Array<ADP::StreamPtr>());
    // "q" and "Q" only parse as two operators with the space between them;
    // an empty slot adds nothing.
    page->contentsArray->push_back(NewStream("q"));
    page->contentsArray->push_back(ADP::StreamPtr());
    page->contentsArray->push_back(NewStream("Q"));
    std::unique_ptr<Content> content = Make(page);
    EXPECT_EQ(Types(content->GetOperators()), (std::vector<int>{10, 11}));

    content->TakeSnapshot();
    content->InsertOperator(std::next(content->GetOperators().begin()), ParseOp("2 w"));
    content->Save();
    EXPECT_EQ(content->GetUndoSteps(), 0u);
    EXPECT_FALSE(content->IsModified());
    EXPECT_TRUE(page->contentsArray.IsEmpty());
    ASSERT_FALSE(page->contentsStream.IsEmpty());
    EXPECT_EQ(page->contentsStream->data, "q 2 w Q ");
    EXPECT_FALSE(page->lastModified.IsEmpty());
}

TEST_F(ContentModelTest, SavingWritesOnlyWhatChanged)
{
    // No contents: an empty list; nothing written while unchanged.
    ADP::Dictionary_PagePtr empty(new ADP::Dictionary_Page());
    std::unique_ptr<Content> content = Make(empty);
    EXPECT_TRUE(content->GetOperators().empty());
    content->TakeSnapshot();
    content->Save();
    EXPECT_EQ(content->GetUndoSteps(), 0u);
    EXPECT_TRUE(empty->contentsStream.IsEmpty());
    EXPECT_TRUE(empty->lastModified.IsEmpty());
    // After an insertion a new stream, registered with the document.
    content->InsertOperator(content->GetOperators().end(), ParseOp("0 0 5 5 re"));
    content->Save();
    ASSERT_FALSE(empty->contentsStream.IsEmpty());
    EXPECT_TRUE(empty->contentsStream.IsIndirect());
    EXPECT_EQ(empty->contentsStream->data, "0 0 5 5 re ");
    EXPECT_FALSE(empty->lastModified.IsEmpty());

    // One stream is rewritten in place, its old filter dropped.
    ADP::Dictionary_PagePtr page = NewPage("1 w");
    const ADP::StreamPtr stream = page->contentsStream;
    std::unique_ptr<Content> single = Make(page);
    COS::ObjectPtr filter = boost::make_shared<COS::Object>();
    filter->MakeName("FlateDecode");
    stream->keptEntries.Set("Filter", filter);
    single->ReplaceOperator(single->GetOperators().begin(), ParseOp("4 w"));
    single->Save();
    EXPECT_TRUE(page->contentsStream.IsSameObject(stream));
    EXPECT_EQ(stream->data, "4 w ");
    EXPECT_EQ(stream->keptEntries.Get("Filter"), nullptr);

    // An abandoned content (a deleted page) writes nothing.
    ADP::Dictionary_PagePtr deleted = NewPage("1 w");
    std::unique_ptr<Content> abandoned = Make(deleted);
    abandoned->ReplaceOperator(abandoned->GetOperators().begin(), ParseOp("3 w"));
    abandoned->Abandon();
    abandoned->Save();
    EXPECT_EQ(deleted->contentsStream->data, "1 w");
    EXPECT_TRUE(deleted->lastModified.IsEmpty());
}

// A content read past damage shows what could be read, with a warning. One
// that lost a whole stream to it (a stream whose filter could not be undone,
// alone, in an array or as a form's data) takes no edit: the change is
// refused before anything changes, so no edit succeeds that the save could
// not write without dropping that stream. Damage within the content (an
// operand cut short, a reading ended early) loses only what no reader can
// read: an edit writes back what was read.
TEST_F(ContentModelTest, ContentReadPastDamageTakesOnlyEditsItCanSave)
{
    const auto encoded = [](const std::string& data) {
        const ADP::StreamPtr stream = NewStream(data);
        COS::ObjectPtr filter = boost::make_shared<COS::Object>();
        filter->MakeName("FlateDecode");
        stream->keptEntries.Set("Filter", filter);
        return stream;
    };
    struct Case
    {
        const char* name;
        ADP::Dictionary_PagePtr page;
        std::size_t operators;
        // What the saved stream holds; empty: the edit is refused.
        const char* saved;
    };
    ADP::Dictionary_PagePtr undecoded(new ADP::Dictionary_Page());
    undecoded->contentsStream = encoded("xxxx");
    ADP::Dictionary_PagePtr partly(new ADP::Dictionary_Page());
    partly->contentsArray = ADP::Memory::SwapablePtr<ADP::Array<ADP::StreamPtr>>(new ADP::Array<ADP::StreamPtr>());
    partly->contentsArray->push_back(NewStream("1 w"));
    partly->contentsArray->push_back(encoded("xxxx"));
    const Case cases[] = {
        {"a stream whose filter was not undone", undecoded, 0, ""},
        {"an array with such a stream", partly, 1, ""},
        {"an operand cut short", NewPage("[1 2 d 1 w"), 2, "[ 1 2 ] d 1 w 0 g "},
        // Operands before BI end the reading there.
        {"a reading ended early", NewPage("1 w 2 BI /W 1 ID x EI 3 w"), 1, "1 w 0 g "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COS::Testing::WarningCollector warnings;
        std::unique_ptr<Content> content = Make(c.page);
        EXPECT_EQ(content->GetOperators().size(), c.operators);
        EXPECT_FALSE(warnings.received.empty());
        if (*c.saved != 0) {
            EXPECT_TRUE(content->IsEditable());
            content->InsertOperator(content->GetOperators().end(), ParseOp("0 g"));
            content->Save();
            EXPECT_FALSE(content->IsModified());
            EXPECT_EQ(c.page->contentsStream->data, c.saved);
            continue;
        }
        EXPECT_FALSE(content->IsEditable());
        const std::string damaged = COS::Testing::CodeOf(ERR_PDF_OBJECT_DAMAGED);
        std::unique_ptr<ADP::Content::Operator> op = ParseOp("0 g");
        EXPECT_EQ(CodeThrown([&] { content->InsertOperator(content->GetOperators().end(), std::move(op)); }), damaged);
        EXPECT_NE(op, nullptr);
        if (!content->GetOperators().empty()) {
            EXPECT_EQ(CodeThrown([&] { content->EraseOperator(content->GetOperators().begin()); }), damaged);
            EXPECT_EQ(CodeThrown([&] { content->BackupOperator(content->GetOperators().begin(), Content::Modify); }),
                      damaged);
        }
        EXPECT_EQ(CodeThrown([&] { content->AddResourceIfNotExists(NewFont()); }), damaged);
        EXPECT_FALSE(content->IsModified());
        EXPECT_TRUE(c.page->resources.IsEmpty());
        content->Save();
        EXPECT_TRUE(c.page->lastModified.IsEmpty());
    }
    EXPECT_EQ(undecoded->contentsStream->data, "xxxx");
    EXPECT_EQ(partly->contentsArray->size(), 2u);

    // A form's data still encoded is no content: nothing is read from it and
    // nothing is written over it.
    ADP::Stream_XObject_FormPtr form(new ADP::Stream_XObject_Form());
    form->data = "1 w";
    COS::ObjectPtr filter = boost::make_shared<COS::Object>();
    filter->MakeName("FlateDecode");
    form->keptEntries.Set("Filter", filter);
    COS::Testing::WarningCollector warnings;
    Content content(core->m_Document, form, 0);
    EXPECT_TRUE(content.GetOperators().empty());
    EXPECT_FALSE(warnings.received.empty());
    EXPECT_EQ(CodeThrown([&] { content.InsertOperator(content.GetOperators().end(), ParseOp("0 g")); }),
              COS::Testing::CodeOf(ERR_PDF_OBJECT_DAMAGED));
    content.Save();
    EXPECT_EQ(form->data, "1 w");
}

TEST_F(ContentModelTest, FormsAreParsedAndSavedWithoutDate)
{
    ADP::Stream_XObject_FormPtr form(new ADP::Stream_XObject_Form());
    form->data = "0 0 1 rg 0 0 10 10 re f";
    Content content(core->m_Document, form, 0);
    EXPECT_EQ(Types(content.GetOperators()), (std::vector<int>{119, 36, 42}));
    EXPECT_TRUE(content.GetPage().IsEmpty());
    content.ReplaceOperator(content.GetOperators().begin(), ParseOp("1 0 0 rg"));
    content.Save();
    EXPECT_EQ(form->data, "1 0 0 rg 0 0 10 10 re f ");
    EXPECT_TRUE(form->LastModified.IsEmpty());

    EXPECT_EQ(CodeThrown([&] { Content(core->m_Document, ADP::Stream_XObject_FormPtr(), 0); }),
              COS::Testing::CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { Content(core->m_Document, ADP::Dictionary_PagePtr(), 0); }),
              COS::Testing::CodeOf(ERR_WRONG_PARAM));
}

TEST_F(ContentModelTest, ResourcesGetFreshNamesInAPrivateCopy)
{
    // Inherited resources: fonts F0 and F2, and a form whose own resources
    // name a graphics state F1.
    ADP::Dictionary_ResourcePtr inherited(new ADP::Dictionary_Resource());
    const ADP::Dictionary_FontPtr f0 = NewFont(), f2 = NewFont();
    inherited->font.values["F0"] = f0;
    inherited->font.values["F2"] = f2;
    ADP::Dictionary_PageTreeNodePtr parent(new ADP::Dictionary_PageTreeNode());
    parent->resources = inherited;
    ADP::Dictionary_PagePtr page = NewPage("");
    page->parent = parent;
    std::unique_ptr<Content> content = Make(page);
    EXPECT_TRUE(content->GetResources().IsSameObject(inherited));

    // An object held already keeps its name, and nothing is copied.
    EXPECT_EQ(content->AddResourceIfNotExists(f2), "F2");
    EXPECT_TRUE(page->resources.IsEmpty());
    // A new one takes the smallest free counter, in a copy of its own.
    const ADP::Dictionary_FontPtr added = NewFont();
    EXPECT_EQ(content->AddResourceIfNotExists(added), "F1");
    ASSERT_FALSE(page->resources.IsEmpty());
    EXPECT_FALSE(page->resources.IsSameObject(inherited));
    EXPECT_EQ(inherited->font.values.size(), 2u);
    EXPECT_TRUE(page->resources->font.values["F2"].IsSameObject(f2));
    EXPECT_EQ(content->AddResourceIfNotExists(added), "F1");
    // Equal contents are another object.
    EXPECT_EQ(content->AddResourceIfNotExists(NewFont()), "F3");

    // Names of nested forms count, forms that refer to each other end.
    ADP::Stream_XObject_FormPtr form(new ADP::Stream_XObject_Form());
    form->Resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
    form->Resources->extGState.values["F4"] =
        ADP::Dictionary_GraphicsStateParameterPtr(new ADP::Dictionary_GraphicsStateParameter());
    form->Resources->xObject.third["Self"] = form;
    page->resources->xObject.third["Fm0"] = form;
    EXPECT_EQ(content->AddResourceIfNotExists(NewFont()), "F5");
    EXPECT_EQ(content->AddResourceIfNotExists(
                  ADP::Dictionary_GraphicsStateParameterPtr(new ADP::Dictionary_GraphicsStateParameter())),
              "GS0");
    form->Resources->xObject.third.clear(); // the cycle would outlive the test

    std::string name;
    Content::GenerateUniqueName(ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource()), name);
    EXPECT_EQ(name, "RES0");
    name = "PDF";
    Content::GenerateUniqueName(ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource()), name);
    EXPECT_EQ(name, "PDF0");

    const std::string wrongParam = COS::Testing::CodeOf(ERR_WRONG_PARAM);
    EXPECT_EQ(CodeThrown([&] { Content::GenerateUniqueName(ADP::Dictionary_ResourcePtr(), name); }), wrongParam);
    EXPECT_EQ(CodeThrown([&] { content->AddResourceIfNotExists(ADP::Dictionary_FontPtr()); }), wrongParam);
    EXPECT_EQ(CodeThrown([&] { content->AddResourceIfNotExists(ADP::ColorSpacePtr()); }), wrongParam);
}

TEST_F(ContentModelTest, AParentCycleIsADamagedTree)
{
    ADP::Dictionary_PageTreeNodePtr node(new ADP::Dictionary_PageTreeNode());
    node->parent = node;
    ADP::Dictionary_PagePtr page = NewPage("");
    page->parent = node;
    std::unique_ptr<Content> content = Make(page);
    EXPECT_EQ(CodeThrown([&] { content->AddResourceIfNotExists(NewFont()); }), COS::Testing::CodeOf(ERR_PDF_STRUCTURE));
    node->parent = ADP::Dictionary_PageTreeNodePtr();
}

TEST_F(ContentModelTest, TheTransformationCacheFollowsSavedStates)
{
    std::unique_ptr<Content> content = Make(NewPage("Q q 2 0 0 2 0 0 cm Q 0 1 -1 0 5 5 cm 0 0 1 1 re f"));
    Content::OpIt f = std::prev(content->GetOperators().end());
    auto* drawing = dynamic_cast<ADP::Content::DrawingOperator*>(*f);
    ASSERT_NE(drawing, nullptr);
    drawing->m_CTMCache = DecomposedMatrixC2US();
    content->CalcCTMCache(f);
    // A quarter turn moved into the parts, the scale of the closed block gone.
    EXPECT_EQ(drawing->m_CTMCache.m_TranslateX, 5);
    EXPECT_EQ(drawing->m_CTMCache.m_TranslateY, 5);
    EXPECT_EQ(drawing->m_CTMCache.m_Rotation, 270);
    EXPECT_EQ(drawing->m_CTMCache.m_ScaleX, 1);
    EXPECT_EQ(drawing->m_CTMCache.m_ScaleY, 1);
}

TEST_F(ContentModelTest, TheOptimisationKeepsTextStateThatIsUsed)
{
    struct Row
    {
        const char* in;
        const char* out;
    };
    const std::vector<Row> rows = {
        {"BT /F1 12 Tf (x) Tj 5 TL ET", "BT /F1 12 Tf [ (x) ] TJ ET "},
        // The first operator is never looked at.
        {"5 Tc 1 w", "5 Tc 1 w "},
        // A font set before a closed block still serves text after it.
        {"1 w BT /F1 12 Tf ET q Q BT (x) Tj ET", "1 w BT /F1 12 Tf ET q Q BT [ (x) ] TJ ET "},
        // A font set inside a closed block does not reach text after it.
        {"1 w q BT /F1 12 Tf ET Q BT 2 Tc 1 0 0 1 0 0 Tm (x) Tj ET", "1 w q BT ET Q BT 2 Tc 1 0 0 1 0 0 Tm [ (x) ] TJ ET "},
        // A form drawn later inherits the text state its caller sets.
        {"1 w /F1 12 Tf 2 Tc /Fm0 Do", "1 w /F1 12 Tf 2 Tc /Fm0 Do "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        std::unique_ptr<Content> content = Make(NewPage(row.in));
        EXPECT_FALSE(content->OptimizeOnLoad());
        EXPECT_EQ(WriteOps(content->GetOperators()), row.out);
        EXPECT_FALSE(content->IsModified());
    }
    // Positions handed to snapshot records must stay valid.
    std::unique_ptr<Content> content = Make(NewPage("1 w 2 Tc"));
    content->TakeSnapshot();
    content->EraseOperator(content->GetOperators().begin());
    EXPECT_EQ(CodeThrown([&] { content->OptimizeOnLoadOnePass(); }), COS::Testing::CodeOf(ERR_INCONSISTENCY));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
