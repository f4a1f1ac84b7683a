// URI dictionaries: an ASCII base URI, an empty one kept as found, and the
// refusals of other kinds and of bytes above 127.
#include "Folvex/ADP/Media/Dictionary_URI.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Code;
using Testing::Parse;

class Dictionary_URITest : public Testing::MediaTest
{
};

TEST_F(Dictionary_URITest, AnASCIIBaseRoundTripsAndOtherValuesAreRefused)
{
    ExpectWritten(Dictionary_URI(), "<< >>");
    ExpectMediaRows<Dictionary_URI>(
        {
            {"<< /Base (http://www.example.com/docs/) /Vorix 1 >>", ""},
            {"<< /Base () >>", ""},
        },
        [](const Dictionary_URI& uri, std::size_t row) { EXPECT_EQ(uri.Base.empty(), row == 1); });
    ExpectMediaRefusals<Dictionary_URI>({{"<< /Base /Name >>", ERR_PDF_SYNTAX}, {"<< /Base (caf\\351) >>", ERR_PDF_SYNTAX}});
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { Dictionary_URI(*document, Parse("<< /Base (\\200) >>")); });
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors.front().code, Testing::CodeText(ERR_WRONG_PARAM));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
