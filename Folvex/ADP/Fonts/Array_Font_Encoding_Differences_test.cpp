/*
 * Checks the conversion between a Differences array and its map of codes in both directions, and
 * which inputs are refused. A table drives the first test: each text is parsed, compared with the
 * expected map, saved, compared with the expected text and read again. The second test reaches a
 * code and a name through references, then expects a particular error for each bad input.
 */
#include "Folvex/ADP/Fonts/Array_Font_Encoding_Differences.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/FontTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Refuses;

typedef std::map<unsigned char, std::string> Names;

class Array_Font_Encoding_DifferencesTest : public Testing::FontTest
{
};

TEST_F(Array_Font_Encoding_DifferencesTest, CodesAreAssignedAndWrittenCompactly)
{
    // In the first row /b lands on 1, then the number 1 sets the code back and /c replaces it. In
    // the third, /x takes 255 and the code wraps, so /y lands on 0 and is written first.
    const struct
    {
        const char* input;
        Names names;
        const char* written;
    } cases[] = {
        {"[0 /a /b 1 /c]", {{0, "a"}, {1, "c"}}, "[0 /a /c]"},
        {"[/space /exclam]", {{0, "space"}, {1, "exclam"}}, "[0 /space /exclam]"},
        {"[255 /x /y]", {{0, "y"}, {255, "x"}}, "[0 /y 255 /x]"},
        {"[32 /space 33 /exclam 34 /quotedbl]", {{32, "space"}, {33, "exclam"}, {34, "quotedbl"}},
         "[32 /space /exclam /quotedbl]"},
        {"[50 /two 40 /zero]", {{40, "zero"}, {50, "two"}}, "[40 /zero 50 /two]"},
        {"[65 /A /B /C 200 /Egrave]", {{65, "A"}, {66, "B"}, {67, "C"}, {200, "Egrave"}},
         "[65 /A /B /C 200 /Egrave]"},
        {"[300 /a -1 /b 65.9 /c]", {{44, "a"}, {255, "b"}, {65, "c"}}, "[44 /a 65 /c 255 /b]"},
        {"[1 2 /two]", {{2, "two"}}, "[2 /two]"},
        {"[]", {}, "[]"},
        {"[10 /#20sp#23ce]", {{10, " sp#ce"}}, "[10 /#20sp#23ce]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Array_Font_Encoding_Differences differences(*document, Parse(c.input));
        EXPECT_EQ(differences.GlyphNames, c.names);
        const COS::ObjectPtr written = differences.SaveSerialize();
        EXPECT_TRUE(written->IsEqual(*Parse(c.written)));
        // The written text may differ from the input, but reading it again must give the same map.
        EXPECT_EQ(Array_Font_Encoding_Differences(*document, written).GlyphNames, c.names);
    }
}

TEST_F(Array_Font_Encoding_DifferencesTest, ElementsByReferenceAreResolvedAndOtherKindsRefused)
{
    const COS::ObjectPtr code = Put("97");
    const COS::ObjectPtr name = Put("/alpha");
    const Array_Font_Encoding_Differences differences(
        *document, Parse("[" + RefText(code->objID) + " " + RefText(name->objID) + " /beta]"));
    // The name /beta has no number of its own: it gets 98 because the referenced name before it
    // advanced the code from 97.
    EXPECT_EQ(differences.GlyphNames, (Names{{97, "alpha"}, {98, "beta"}}));

    // Valid elements ahead of the bad one do not rescue the array, since the constructor throws
    // instead of keeping a partial map.
    for (const char* input : {"[32 /space (x)]", "[32 /space [1]]", "[null]", "[true]", "[<< >>]"})
        EXPECT_TRUE(Refuses<Array_Font_Encoding_Differences>(*document, Parse(input), ERR_PDF_SYNTAX)) << input;
    // The lookup's own error has to come through, not the ERR_PDF_SYNTAX used for elements of a
    // wrong kind.
    EXPECT_TRUE(Refuses<Array_Font_Encoding_Differences>(*document, Parse("[1 99 0 R]"), ERR_OBJECT_NOT_FOUND));
    EXPECT_TRUE(Refuses<Array_Font_Encoding_Differences>(*document, Parse("<< >>"), ERR_WRONG_PARAM));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
