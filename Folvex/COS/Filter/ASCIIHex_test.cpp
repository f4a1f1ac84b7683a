#include "Filter.h"
#include "FilterTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;

namespace {

class ASCIIHex : public FilterTest
{
};

TEST_F(ASCIIHex, Encodes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {Bytes({0x00, 0xab, 0xff}), "00abff"},
        {"Az\n", "417a0a"},
    };
    for (const auto& c : cases) {
        std::string data = c.first;
        Filter::ASCIIHexEncode(data);
        EXPECT_EQ(data, c.second);
    }
}

TEST_F(ASCIIHex, Decodes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"6162>", "ab"},
        {"7>", Bytes({0x70})},
        {"7", ""},              // a lone digit at an end without ">" is dropped
        {"6\t1 6\n2", "ab"},    // white space anywhere, between digits too
        {"4F4b>garbage", "OK"}, // nothing after ">" is looked at
        {std::string("4\0" "1", 3), "A"},
    };
    for (const auto& c : cases) {
        std::string data = c.first;
        Filter::ASCIIHexDecode(data);
        EXPECT_EQ(data, c.second) << c.first;
    }
}

TEST_F(ASCIIHex, ForeignByteIsCorruptDataNamingTheByte)
{
    const std::pair<std::string, std::wstring> cases[] = {
        {"61g2", L"103"},
        {Bytes({'6', 0xff}), L"-1"},
    };
    for (const auto& c : cases) {
        std::string data = c.first;
        auto failure = Failure([&] { Filter::ASCIIHexDecode(data); });
        EXPECT_EQ(failure.first, Code(ERR_PDF_STREAM_CORRUPTED));
        EXPECT_EQ(failure.second, std::list<std::wstring>{c.second});
        EXPECT_EQ(data, c.first);
    }
}

TEST_F(ASCIIHex, RoundTripBeyondTheBuffer)
{
    std::string input;
    for (std::size_t k = 0; k < 3 * c_TestBufferSize; ++k)
        input += static_cast<char>(k * 7 + (k >> 8));
    std::string data = input;
    Filter::ASCIIHexEncode(data);
    EXPECT_EQ(data.size(), 2 * input.size());
    Filter::ASCIIHexDecode(data);
    EXPECT_EQ(data, input);
}

} // namespace
