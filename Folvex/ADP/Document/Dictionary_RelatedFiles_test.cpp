// Related files: per platform name an array of names and embedded file
// streams, told apart element by element.
#include "Folvex/ADP/Document/Dictionary_RelatedFiles.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::StreamOf;
using Testing::Text;

class Dictionary_RelatedFilesTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_RelatedFilesTest, NamesAndStreamsAreKeptInOrder)
{
    const std::string stream = Ref(Put(StreamOf("<< /Type /EmbeddedFile >>", "part two")));
    const std::string name = Ref(Put("(part3.txt)"));
    const std::string array = Ref(Put("[(a) (b)]"));
    // The /F array mixes a direct string, a reference to a stream, a reference to a string, and
    // two values that are neither a string nor a stream.
    const Dictionary_RelatedFiles related(
        *document, Parse("<< /Unix " + array + " /F [(part1.txt) " + stream + " " + name + " 7 /N] /Type /X >>"));
    ASSERT_FALSE(related.fileName.IsEmpty());
    const RelatedFilesArray& files = *related.fileName;
    // Elements of neither kind still take a slot, so the indexes match the positions in the file.
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0].first->value, "part1.txt");
    EXPECT_EQ(files[1].second->data, "part two");
    EXPECT_EQ(files[2].first->value, "part3.txt");
    // Slots 3 and 4 stand for 7 and /N; both members of the pair stay empty, so a reader must test
    // them before dereferencing.
    for (std::size_t i : {3, 4})
        EXPECT_TRUE(files[i].first.IsEmpty() && files[i].second.IsEmpty()) << i;
    // This check has to come before the dereference below, which loads the array.
    EXPECT_FALSE(related.unixFileName.IsLoaded()) << "an array by reference is bound unread";
    EXPECT_EQ(related.unixFileName->size(), 2u);

    // No /Type of its own; platform keys in order, other entries after.
    EXPECT_EQ(RoundTrip<Dictionary_RelatedFiles>("<< /Unix " + array + " /F [(part1.txt) " + stream + " " + name +
                                                 "] /Type /X >>"),
              Text("<< /F [(part1.txt) " + stream + " " + name + "] /Unix " + array + " /Type /X >>"));
    // Empty arrays count as values and are still written.
    EXPECT_EQ(RoundTrip<Dictionary_RelatedFiles>("<< /Mac [] /DOS [] /UF [] >>"),
              Text("<< /UF [] /DOS [] /Mac [] >>"));
    // A string where an array belongs is not lost; its entry is written back unchanged.
    EXPECT_EQ(RoundTrip<Dictionary_RelatedFiles>("<< /F (not an array) >>"), Text("<< /F (not an array) >>"));
    EXPECT_EQ(Text(*Dictionary_RelatedFiles().SaveSerialize()), Text("<< >>"));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
