#include "Mintor/PageResize.h"

#include <string>

#include <gtest/gtest.h>

#include "Mintor/PostProcessingTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using namespace Testing;

void ExpectBox(const Folvex::RectAltUS& box, double x0, double y0, double x1, double y1)
{
    EXPECT_NEAR(box.GetX0(), x0, 0.01);
    EXPECT_NEAR(box.GetY0(), y0, 0.01);
    EXPECT_NEAR(box.GetX1(), x1, 0.01);
    EXPECT_NEAR(box.GetY1(), y1, 0.01);
}

TEST(MintorPageResize, TargetIsThePaperInPointsOverTheScale)
{
    Options options;
    double width = 0, height = 0;
    GetPageDimensions(options, width, height);
    EXPECT_EQ(width, 216);
    EXPECT_EQ(height, 279);
    GetResizeTarget(options, width, height);
    EXPECT_NEAR(width, 612.28, 0.01);
    EXPECT_NEAR(height, 790.87, 0.01);

    options.GetPage().SetOrientationPortrait(false);
    GetPageDimensions(options, width, height);
    EXPECT_EQ(width, 279);
    EXPECT_EQ(height, 216);
    GetResizeTarget(options, width, height);
    EXPECT_NEAR(width, 790.87, 0.01);
    EXPECT_NEAR(height, 612.28, 0.01);

    options.GetPage().SetOrientationPortrait(true);
    options.GetPage().SetScale(50);
    GetResizeTarget(options, width, height);
    EXPECT_NEAR(width, 2 * 612.28, 0.02);
    EXPECT_NEAR(height, 2 * 790.87, 0.02);
}

TEST(MintorPageResize, BoxesGrowOrShrinkEquallyOnBothSides)
{
    const double width = 216 * 72 / 25.4, height = 279 * 72 / 25.4;
    ExpectBox(CenteredBox(Folvex::RectAltUS(0, 0, 612, 792), width, height), -0.14, 0.57, 612.14, 791.43);
    ExpectBox(CenteredBox(Folvex::RectAltUS(0, 0, 595, 842), width, height), -8.64, 25.57, 603.64, 816.43);
    ExpectBox(CenteredBox(Folvex::RectAltUS(100, 200, 300, 400), 200, 200), 100, 200, 300, 400);
}

class MintorResizePages : public PostProcessingTest
{
};

TEST_F(MintorResizePages, OffLeavesPagesAndOnFailsNamingTheOption)
{
    Options options;
    const Folvex::DAL::Document::Ptr document = OpenPages(2);
    ResizePages(options, document, nullptr);
    EXPECT_FALSE(document->IsModified());

    // Until pages can be scaled, a resize job must fail instead of handing
    // back pages of the old size; nothing is changed before it does.
    options.GetPage().SetResizePages(true);
    options.GetPage().SetPaperSize(Options::Page::PaperCustom, 100, 100);
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { ResizePages(options, document, nullptr); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().code, Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    ASSERT_FALSE(errors.front().data.empty());
    EXPECT_EQ(errors.front().data.front(), L"ResizePages");
    EXPECT_FALSE(document->IsModified());
    ExpectBox(document->GetPage(1)->GetMediaBox(), 0, 0, 612, 792);
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
