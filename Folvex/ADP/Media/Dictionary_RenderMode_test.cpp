// Render mode dictionaries of a 3D view: /Type held as read, the face
// colour only as a name, the auxiliary colour and colour arrays kept.
#include "Folvex/ADP/Media/Dictionary_RenderMode.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

typedef Dictionary_RenderMode RenderMode;

class Dictionary_RenderModeTest : public Testing::MediaTest
{
};

TEST_F(Dictionary_RenderModeTest, TheTypeIsHeldAsReadAndColourArraysAreKept)
{
    ExpectWritten(RenderMode(), "<< >>");
    const std::string colourName = Ref(Put("/BackgroundColor"));
    const std::string colourArray = Ref(Put("[1 0 0]"));
    struct Expected
    {
        bool type, fc;
    };
    const Expected expected[] = {{true, true}, {false, false}, {false, true}, {false, false}, {false, false}};
    ExpectMediaRows<RenderMode>(
        {
            {"<< /Type /3DRenderMode /Subtype /Solid /FC /BackgroundColor /O 0.5 /CV 45 /AC [/DeviceRGB 1 0 0] >>",
             ""},
            {"<< /Subtype /Wireframe /FC [/DeviceRGB 1 0 0] >>", ""},
            {"<< /FC " + colourName + " >>", ""},
            {"<< /FC " + colourArray + " /O (x) >>", ""},
            {"<< /Type 3 >>", ""},
        },
        [&](const RenderMode& mode, std::size_t row) {
            EXPECT_EQ(!mode.Type.IsEmpty(), expected[row].type);
            EXPECT_EQ(!mode.FC.IsEmpty(), expected[row].fc);
        });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
