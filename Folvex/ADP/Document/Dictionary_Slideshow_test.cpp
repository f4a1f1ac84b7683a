// Slideshows: type, subtype and start resource; the rest kept as read.
#include "Folvex/ADP/Document/Dictionary_Slideshow.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Written;

class Dictionary_SlideshowTest : public Testing::StructureTest
{
};

TEST_F(Dictionary_SlideshowTest, TheModelledEntriesAndTheResourcesAreWrittenBack)
{
    const std::string text = "<< /Type /SlideShow /Subtype /Embedded /Resources << /Names [(a) 5 0 R] >> "
                             "/StartResource (a) >>";
    const Dictionary_Slideshow read(*document, Parse(text));
    EXPECT_EQ(read.Type->value, "SlideShow");
    EXPECT_EQ(read.Subtype->value, "Embedded");
    EXPECT_EQ(read.StartResource->value, "a");
    EXPECT_TRUE(Written(read.SaveSerialize(), text));
    EXPECT_TRUE(Written(Dictionary_Slideshow().SaveSerialize(), "<< >>"));
    // A start resource that is no string stays as it was.
    const std::string odd = "<< /StartResource /a /Type 4 >>";
    const Dictionary_Slideshow oddRead(*document, Parse(odd));
    EXPECT_TRUE(oddRead.StartResource.IsEmpty() && oddRead.Type.IsEmpty());
    EXPECT_TRUE(Written(oddRead.SaveSerialize(), odd));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
