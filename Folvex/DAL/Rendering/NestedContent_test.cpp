// The guard of nested content: one depth limit, and no object entered
// while its own content runs.
#include "Folvex/DAL/Rendering/NestedContent.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {
namespace {

class NestedContentTest : public ::testing::Test
{
protected:
    NestedContentTest() : buffer(4 * 4), renderer(buffer.data(), 4, 4, ColorSpace::Gray18, {}, false, 0, Page()) {}
    static RectAltUS Page() { return RectAltUS(0, 0, 4, 4); }
    static ADP::Stream_XObject_FormPtr NewForm() { return ADP::Stream_XObject_FormPtr(new ADP::Stream_XObject_Form()); }

    // Declared before renderer because members are initialised in declaration order and renderer's
    // initialiser takes buffer.data().
    std::vector<std::uint8_t> buffer;
    Renderer renderer;
};

TEST_F(NestedContentTest, AnObjectRunningAlreadyIsNotEnteredAgain)
{
    const ADP::Stream_XObject_FormPtr form = NewForm();
    const ADP::Stream_XObject_FormPtr other = NewForm();
    COS::Testing::WarningCollector warnings;
    {
        NestedContent outer(renderer, form);
        ASSERT_TRUE(outer.Entered());
        NestedContent inner(renderer, other);
        EXPECT_TRUE(inner.Entered());
        // The same object through another handle of its block.
        const ADP::Memory::RefPtr sameBlock(form);
        // The guard compares the raw pointer from GetRef, so a second handle of the same block
        // meets outer's entry. A refused guard removes nothing when destroyed, which leaves
        // outer's entry in place.
        NestedContent again(renderer, sameBlock);
        EXPECT_FALSE(again.Entered());
    }
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>({"Folvex::ERR_PDF_STRUCTURE"}));
    // The guards that entered have each erased their own entry by the end of the block, so form
    // can be entered again below.
    EXPECT_TRUE(renderer.m_ContentInProgress.empty());
    NestedContent later(renderer, form);
    EXPECT_TRUE(later.Entered());
}

TEST_F(NestedContentTest, DepthIsLimitedOverAllKindsOfNesting)
{
    // Distinct objects, and anonymous content, all count towards one limit.
    std::vector<ADP::Stream_XObject_FormPtr> forms;
    std::vector<std::unique_ptr<NestedContent>> levels;
    for (std::size_t i = 0; i < NestedContent::MaxDepth; ++i)
    {
        // The guard keeps no handle, only an address; holding the forms here stops a freed address
        // from returning as a later form's and being refused as already running.
        forms.push_back(NewForm());
        // Odd levels use the empty handle, so the 32 entries are 16 forms and 16 equal null keys.
        levels.emplace_back(new NestedContent(renderer, i % 2 ? ADP::Memory::RefPtr() : forms.back()));
        ASSERT_TRUE(levels.back()->Entered()) << i;
    }
    COS::Testing::WarningCollector warnings;
    NestedContent tooDeep(renderer, NewForm());
    EXPECT_FALSE(tooDeep.Entered());
    EXPECT_EQ(warnings.Codes().size(), 1u);
    // Drops level 31, an anonymous one: a single null key goes, 31 entries remain and one more
    // fits.
    levels.pop_back();
    NestedContent fits(renderer, ADP::Memory::RefPtr());
    EXPECT_TRUE(fits.Entered());
}

} // namespace
} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
