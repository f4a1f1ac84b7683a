#include "Filter.h"
#include "FilterTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;

namespace {

class ASCII85 : public FilterTest
{
};

TEST_F(ASCII85, Encodes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {std::string(4, '\0'), "z~>"},
        {std::string(1, '\0'), "!!~>"},
        {std::string(4, '\xff'), "s8W-!~>"},
        {std::string(5, '\0'), "z!!~>"}, // a final partial group is never "z"
        {"Man ", "9jqo^~>"},
        {"sure.", "F*2M7/c~>"},
    };
    for (const auto& c : cases) {
        std::string data = c.first;
        Filter::ASCII85Encode(data);
        EXPECT_EQ(data, c.second);
    }
}

TEST_F(ASCII85, Decodes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"!!~>", std::string(1, '\0')},
        {"z~>", std::string(4, '\0')},
        {"9jqo^F*2M7/c~>", "Man sure."},
        {"9j qo\n^F*2\tM7/c", "Man sure."}, // white space inside groups, no end mark
        {"F*2M7/c~", "sure."},
        {"F*2M7/c~x!!", "sure."}, // everything from "~" on is ignored
        {"s8W-!~>", std::string(4, '\xff')},
    };
    for (const auto& c : cases) {
        std::string data = c.first;
        Filter::ASCII85Decode(data);
        EXPECT_EQ(data, c.second) << c.first;
    }
}

TEST_F(ASCII85, MalformedTextIsCorruptData)
{
    const std::string cases[] = {
        "~>",         // too short to hold anything
        "!",
        "!!z!!!~>",   // "z" inside a group
        "uuuuu~>",    // above 2^32 - 1
        "s8W-\"~>",   // 2^32 exactly
        "!!!!!u~>",   // a final group of one digit
        "!!{!!~>",    // a byte outside the digits
        "uuu~>",      // a partial group above 2^32 - 1 once padded
    };
    for (const std::string& text : cases) {
        std::string data = text;
        auto failure = Failure([&] { Filter::ASCII85Decode(data); });
        EXPECT_EQ(failure.first, Code(ERR_PDF_STREAM_CORRUPTED)) << text;
        EXPECT_TRUE(failure.second.empty());
        EXPECT_EQ(data, text);
    }
}

TEST_F(ASCII85, RoundTripsEveryTailLength)
{
    for (std::size_t n = 0; n < 12; ++n) {
        std::string input;
        for (std::size_t k = 0; k < n; ++k)
            input += static_cast<char>(k % 3 == 0 ? 0 : 0x9d * k);
        std::string data = input;
        Filter::ASCII85Encode(data);
        EXPECT_EQ(data.find_first_of(" \t\r\n\f"), std::string::npos);
        Filter::ASCII85Decode(data);
        EXPECT_EQ(data, input) << n;
    }
}

TEST_F(ASCII85, ZerosGrowTheBufferWhileDecoding)
{
    // Each "z" gives four bytes: the output outgrows the buffer.
    const std::string input(5 * c_TestBufferSize, '\0');
    std::string data = input;
    Filter::ASCII85Encode(data);
    EXPECT_EQ(data.size(), input.size() / 4 + 2);
    Filter::ASCII85Decode(data);
    EXPECT_EQ(data, input);
}

} // namespace
