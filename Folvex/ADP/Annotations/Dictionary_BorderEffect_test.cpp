// Border effects: read leniently, so a damaged effect never makes the
// annotation that holds it unreadable.
#include "Folvex/ADP/Annotations/Dictionary_BorderEffect.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

// The tests check that reading a border effect and saving it again loses nothing, and that a
// non-dictionary is turned away. The first runs a table of texts through the constructor and
// SaveSerialize, then sets the members from code; the second compares Create, which returns an
// empty handle, with the constructor, which throws.
class Dictionary_BorderEffectTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_BorderEffectTest, EffectAndIntensityAreReadAndDefaultsLeftOut)
{
    // The enum keyword is needed because the member S hides the type of the same name.
    typedef enum Dictionary_BorderEffect::S Effect;
    struct Row
    {
        std::string text;
        Effect S;
        double I;
        std::string written;
    };
    // Defaults the file spells out are written again, as in the second row, but none are added to
    // the empty dictionary. Known keys come out as S, then I, whatever their order in the input.
    const std::vector<Row> rows = {
        {"<< >>", Effect::None, 0, "<< >>"},
        {"<< /S /S /I 0 >>", Effect::None, 0, "<< /S /S /I 0 >>"},
        // No range check on the intensity.
        {"<< /S /C /I 5 >>", Effect::Cloudy, 5, "<< /S /C /I 5 >>"},
        {"<< /I 1.5 /S /C >>", Effect::Cloudy, 1.5, "<< /S /C /I 1.5 >>"},
        // Damaged entries read as the defaults and are kept as they were.
        {"<< /S /X /I 2 >>", Effect::None, 2, "<< /S /X /I 2 >>"},
        {"<< /S 1 /I /Big >>", Effect::None, 0, "<< /S 1 /I /Big >>"},
        {"<< /S /C /Vorix true >>", Effect::Cloudy, 0, "<< /S /C /Vorix true >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_BorderEffect read(*document, Parse(row.text));
        EXPECT_EQ(read.S, row.S);
        EXPECT_EQ(read.I, row.I);
        ExpectWritten(read, row.written);
    }
    ExpectWritten(Dictionary_BorderEffect(), "<< >>");
    Dictionary_BorderEffect made;
    made.S = Dictionary_BorderEffect::S::Cloudy;
    made.I = 1;
    ExpectWritten(made, "<< /S /C /I 1 >>");
    // The enumeration ends at Cloudy, 1, so 2 has no name in SMap and the save throws.
    made.S = static_cast<Effect>(2);
    EXPECT_EQ(Code(ExpectErrors([&] { made.SaveSerialize(); })), CodeText(ERR_OBJECT_NOT_FOUND));
}

TEST_F(Dictionary_BorderEffectTest, CreateTakesDictionariesOnly)
{
    // An unknown effect name does not make Create fail; only the kind of the object counts.
    EXPECT_FALSE(Dictionary_BorderEffect::Create(*document, Parse("<< /S /X >>"), false).IsEmpty());
    EXPECT_FALSE(Dictionary_BorderEffect::Create(*document, Put("<< /S /C >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_BorderEffect::Create(*document, Put("/C"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_BorderEffect::Create(*document, Parse("5"), false).IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_BorderEffect(*document, Parse("/C")); })),
              CodeText(ERR_PDF_SYNTAX));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
