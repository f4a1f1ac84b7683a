#include "Folvex/ADP/Fonts/Dictionary_Encoding.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/FontTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::ExpectWrittenAs;
using Testing::Parse;

class Dictionary_EncodingTest : public Testing::FontTest
{
};

TEST_F(Dictionary_EncodingTest, EntriesAreWrittenAsReadWithTheTypeOnlyWhenPresent)
{
    const Testing::Rewrite cases[] = {
        {"<< /Differences [33 /a 32 /b] /BaseEncoding /WinAnsiEncoding /Type /Encoding >>",
         "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [32 /b /a] >>"},
        {"<< /Differences [32 /space] >>", "<< /Differences [32 /space] >>"},
        {"<< /Type /Encodings /BaseEncoding /PrivateEncoding >>",
         "<< /Type /Encodings /BaseEncoding /PrivateEncoding >>"},
        {"<< >>", "<< >>"},
        // Values no member holds are kept as they were read: a Differences
        // dictionary, a base encoding given as a string, and a Differences
        // array holding a string, which must not cost the font its encoding.
        {"<< /Differences << /A 1 >> /BaseEncoding (Std) >>", "<< /BaseEncoding (Std) /Differences << /A 1 >> >>"},
        {"<< /BaseEncoding /MacRomanEncoding /Differences [32 /space (x)] >>",
         "<< /BaseEncoding /MacRomanEncoding /Differences [32 /space (x)] >>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ExpectWrittenAs<Dictionary_Encoding>(*document, Parse(c.input), c.written);
    }
    const Dictionary_Encoding damaged(*document,
                                      Parse("<< /BaseEncoding /MacRomanEncoding /Differences [32 /space (x)] >>"));
    EXPECT_TRUE(damaged.Differences.IsEmpty());
    EXPECT_EQ(damaged.BaseEncoding->value, "MacRomanEncoding");
    EXPECT_TRUE(damaged.Type.IsEmpty());

    // A Differences array given by reference is bound, and read on first use.
    const COS::ObjectPtr differences = Put("[65 /A (x)]");
    const Dictionary_Encoding indirect(*document, Parse("<< /Differences " + RefText(differences->objID) + " >>"));
    ASSERT_FALSE(indirect.Differences.IsEmpty());
    EXPECT_FALSE(Bastra::ExpectErrors([&] { (void)indirect.Differences->GlyphNames; }).empty());

    EXPECT_TRUE(Testing::SameObject(*Dictionary_Encoding().SaveSerialize(), *Parse("<< >>")));
    EXPECT_FALSE(Dictionary_Encoding::Create(*document, Put("<< /Type /Anything >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_Encoding::Create(*document, Put("/WinAnsiEncoding"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
