// The embedded file streams of a file specification: one stream per
// platform name, in key order, anything else kept.
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileStreams.h"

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

class Dictionary_EmbeddedFileStreamsTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_EmbeddedFileStreamsTest, HoldsOneStreamPerPlatformName)
{
    const std::string a = Ref(Put(StreamOf("<< /Type /EmbeddedFile >>", "a")));
    const std::string b = Ref(Put(StreamOf("<< >>", "b")));
    ExpectWrittenBack<Dictionary_EmbeddedFileStreams>({
        {"<< /F " + a + " >>", ""},
        {"<< /Unix " + a + " /Mac " + b + " /DOS " + a + " /UF " + b + " /F " + a + " >>",
         "<< /F " + a + " /UF " + b + " /DOS " + a + " /Mac " + b + " /Unix " + a + " >>"},
        // Not modelled: kept after the streams; of another kind: in its place.
        {"<< /Type /EF /F " + a + " >>", "<< /F " + a + " /Type /EF >>"},
        {"<< /F (name) /UF " + a + " >>", "<< /F (name) /UF " + a + " >>"},
        {"<< >>", ""},
    });
    const Dictionary_EmbeddedFileStreams streams(*document, Parse("<< /F " + a + " /DOS " + b + " >>"));
    EXPECT_FALSE(streams.fileName.IsLoaded()) << "bound unread";
    EXPECT_EQ(streams.fileName->data, "a");
    EXPECT_EQ(streams.dosFileName->data, "b");
    EXPECT_TRUE(streams.unicodeFileName.IsEmpty() && streams.macFileName.IsEmpty() && streams.unixFileName.IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
