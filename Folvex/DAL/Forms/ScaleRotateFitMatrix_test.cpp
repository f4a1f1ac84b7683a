#include "Folvex/DAL/Forms/ScaleRotateFitMatrix.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

std::string Text(const ContentMatrix& m)
{
    std::string text;
    for (const double v : {m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()})
        text += std::to_string(static_cast<int>(v)) + " ";
    return text;
}

TEST(ScaleRotateFitMatrix, TurnsAndFitsBackIntoTheBox)
{
    struct Case
    {
        int degrees;
        std::string matrix;
        std::string inverseBox;
    };
    const std::vector<Case> cases{{0, "1 0 0 1 0 0 ", "0 0 100 20"},
                                  {90, "0 -1 1 0 0 20 ", "0 0 20 100"},
                                  {180, "-1 0 0 -1 100 20 ", "0 0 100 20"},
                                  {270, "0 1 -1 0 100 0 ", "0 0 20 100"}};
    for (const Case& test : cases) {
        const Bastra::RightAnglesDegs angle(test.degrees, true);
        // Only the box's size counts, not where it lies.
        for (const ContentRect& box : {ContentRect(0, 0, 100, 20), ContentRect(50, 50, 150, 70)}) {
            const ContentMatrix m = CreateScaleRotateFitMtx(box, 1, 1, angle);
            EXPECT_EQ(Text(m), test.matrix) << test.degrees;
        }
        // The widget's box turned back: the stream's box, with the matrix
        // that turns it onto the widget.
        const FieldStreamBox back = TurnFieldBox(100, 20, angle);
        EXPECT_EQ(std::to_string(int(back.x0)) + " " + std::to_string(int(back.y0)) + " " +
                      std::to_string(int(back.x1)) + " " + std::to_string(int(back.y1)),
                  test.inverseBox)
            << test.degrees;
        const ContentMatrix m = CreateScaleRotateFitMtx(ContentRect(0, 0, 100, 20), 1, 1, angle);
        EXPECT_EQ(back.matrix, (std::array<double, 6>{{m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()}}))
            << test.degrees;
    }
    // The quarter turn and its inverse carry rectangles whole.
    const ContentMatrix turn =
        CreateScaleRotateFitMtx(ContentRect(0, 0, 100, 20), 1, 1, Bastra::RightAnglesDegs(90, true));
    EXPECT_EQ(Text(turn.GetInverted()), "0 1 -1 0 20 0 ");
    EXPECT_EQ(turn.GetInverted().Transform(ContentRect(0, 0, 100, 20)), ContentRect(0, 0, 20, 100));
    EXPECT_EQ(turn.Transform(ContentRect(0, 0, 100, 20)), ContentRect(0, -80, 20, 20));
    // Scaling leaves the translations alone.
    EXPECT_EQ(Text(CreateScaleRotateFitMtx(ContentRect(0, 0, 100, 20), 2, 3, Bastra::RightAnglesDegs(90, true))),
              "0 -2 3 0 0 20 ");
    // From one space into another: the same numbers, typed by the spaces.
    const Bastra::SimpleMatrix<UserSpace, ContentSpace> across = CreateScaleRotateFitMtx<UserSpace, ContentSpace>(
        RectAltUS(0, 0, 100, 20), 1, 1, Bastra::RightAnglesDegs(270, true));
    EXPECT_EQ(std::vector<double>({across.GetA(), across.GetB(), across.GetC(), across.GetD(), across.GetE(),
                                   across.GetF()}),
              std::vector<double>({0, 1, -1, 0, 100, 0}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
