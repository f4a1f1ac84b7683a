// Usage dictionaries: name maps under their own keys, written in key order,
// entries of the wrong kind kept as found.
#include "Folvex/ADP/Structure/Dictionary_OC_Usage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class Dictionary_OC_UsageTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_OC_UsageTest, SubDictionariesAreReadAndWrittenInKeyOrder)
{
    // No /Type is added, unlike a group or a membership, so an empty usage is an empty dictionary.
    ExpectWritten(Dictionary_OC_Usage(), "<< >>");
    struct Row
    {
        std::string text;
        std::string written;
    };
    // Two orders are at work. The entries of a usage follow its field table, while the keys inside
    // a name map come out sorted: /min 0 /max 10.5 is written as /max 10.5 /min 0.
    const std::vector<Row> rows = {
        {"<< /Zoom << /min 0 /max 10.5 >> >>", "<< /Zoom << /max 10.5 /min 0 >> >>"},
        {"<< /Language << /Preferred /ON /Lang (en-US) >> >>", "<< /Language << /Lang (en-US) /Preferred /ON >> >>"},
        {"<< /User << /Type /Ind >> >>", "<< /User << /Type /Ind >> >>"},
        {"<< /PageElement << /Subtype /HF >> /View << /ViewState /OFF >> /Print << /PrintState /ON >>"
         " /Export << /ExportState /ON >> /CreatorInfo << /Creator (c) /Subtype /Artwork >> >>",
         "<< /CreatorInfo << /Creator (c) /Subtype /Artwork >> /Export << /ExportState /ON >>"
         " /Print << /PrintState /ON >> /View << /ViewState /OFF >> /PageElement << /Subtype /HF >> >>"},
        // Wrong kinds: the member stays empty and the entry is kept.
        {"<< /Print 3 /Vorix /X >>", "<< /Print 3 /Vorix /X >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ExpectWritten(Dictionary_OC_Usage(*document, Parse(row.text)), row.written);
    }
    // One entry of the wrong kind, /Note (x) among numbers, does not empty the whole map, whereas
    // /Print 3 is no dictionary at all and leaves its member empty.
    const Dictionary_OC_Usage zoom(*document, Parse("<< /Zoom << /min 0 /max 10 /Note (x) >> /Print 3 >>"));
    ASSERT_FALSE(zoom.Zoom.IsEmpty());
    EXPECT_TRUE(zoom.Print.IsEmpty());
    // An array of strings under /Name is neither a name nor a text string, yet the map itself is
    // still there.
    const Dictionary_OC_Usage user(*document, Parse("<< /User << /Type /Ind /Name [(a) (b)] >> >>"));
    ASSERT_FALSE(user.User.IsEmpty());
}

TEST_F(Dictionary_OC_UsageTest, MalformedTextInADirectSubDictionaryFailsTheParse)
{
    // After the byte order mark FEFF a single byte 00 is left, half a UTF-16 unit, so the text
    // cannot be decoded. The test asks for some error and does not fix its code.
    EXPECT_FALSE(
        ExpectErrors([&] { Dictionary_OC_Usage(*document, Parse("<< /Language << /Lang <FEFF00> >> >>")); }).empty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
