// Movie activation dictionaries: the play mode, the flags and numbers, and
// the entries the class does not model kept as they were found.
#include "Folvex/ADP/Media/Dictionary_MovieActivation.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

typedef Dictionary_MovieActivation Activation;
typedef Activation::Mode Mode;

class Dictionary_MovieActivationTest : public Testing::MediaTest
{
};

TEST_F(Dictionary_MovieActivationTest, TheModeIsWrittenWhenNotOnceAndOtherEntriesAreKept)
{
    ExpectWritten(Activation(), "<< >>");
    const Mode modes[] = {Mode::Once, Mode::Palindrome, Mode::Repeat, Mode::Once};
    ExpectMediaRows<Activation>(
        {
            // A default the file spells out is written back as read.
            {"<< /Rate 1 /Mode /Once >>", "<< /Rate 1 /Mode /Once >>"},
            {"<< /Rate -1.5 /Volume 0.5 /ShowControls true /Mode /Palindrome /Synchronous false >>", ""},
            {"<< /Mode /Repeat /Start 10 /Duration [600 30] /FWScale [1 2] /FWPosition [0.5 0.5] >>", ""},
            {"<< /Synchronous 1 /Rate /Fast >>", "<< /Rate /Fast /Synchronous 1 >>"},
        },
        [&](const Activation& activation, std::size_t row) {
            EXPECT_EQ(activation.mode, modes[row]);
            EXPECT_EQ(activation.Rate.IsEmpty(), row >= 2);
            EXPECT_EQ(activation.Synchronous.IsEmpty(), row != 1);
        });

    Activation made;
    made.Rate = NumberPtr(new Number(2));
    ExpectWritten(made, "<< /Rate 2 >>");

    ExpectMediaRefusals<Activation>({{"<< /Mode /Loop >>", ERR_PDF_SYNTAX}, {"<< /Mode (Once) >>", ERR_PDF_SYNTAX}});
    EXPECT_TRUE(Activation::Create(*document, Put("[1]"), true).IsEmpty());
    EXPECT_FALSE(Activation::Create(*document, Put("<< >>"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
