/*
 * Tests the run-length coder with records worked out by hand, then with damaged input, a round
 * trip and a lowered decoded-size limit. Both functions change their argument in place, so the
 * table-driven cases copy their input first.
 */
#include "Filter.h"
#include "FilterTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;

namespace {

class RunLength : public FilterTest
{
};

// Alternates a and b, so no two neighbours are equal and the encoder finds no run.
std::string Differing(std::size_t n)
{
    std::string bytes;
    for (std::size_t k = 0; k < n; ++k)
        bytes += static_cast<char>(k & 1 ? 'b' : 'a');
    return bytes;
}

TEST_F(RunLength, Encodes)
{
    // A record covers at most 128 bytes: 129 equal ones leave a literal of one, and 130 differing
    // ones split into 128 and 2.
    const std::pair<std::string, std::string> cases[] = {
        {"", Bytes({128})},
        {"ABCCCD", Bytes({2, 'A', 'B', 'C', 255, 'C', 0, 'D', 128})},
        {std::string(128, 'x'), Bytes({129, 'x', 128})},
        {std::string(129, 'x'), Bytes({129, 'x', 0, 'x', 128})},
        {Differing(130), Bytes({127}) + Differing(128) + Bytes({1, 'a', 'b', 128})},
    };
    for (const auto& c : cases) {
        std::string data = c.first;
        Filter::RunLengthEncode(data);
        EXPECT_EQ(data, c.second) << c.first;
    }
}

TEST_F(RunLength, Decodes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {Bytes({1, 'a', 'b', 128, 7, 7}), "ab"},
        {Bytes({2, 'A', 'B', 'C', 255, 'C', 0, 'D'}), "ABCCCD"}, // no end byte
        {Bytes({129, 'x'}), std::string(128, 'x')},
    };
    for (const auto& c : cases) {
        std::string data = c.first;
        Filter::RunLengthDecode(data);
        EXPECT_EQ(data, c.second);
    }
}

TEST_F(RunLength, RecordsCutShortAreCorruptData)
{
    // The first input promises four literal bytes and has two; the second ends on a repeat code
    // without its byte.
    const std::string cases[] = {
        Bytes({3, 'a', 'b'}),
        Bytes({0, 'a', 255}),
    };
    for (const std::string& input : cases) {
        std::string data = input;
        auto failure = Failure([&] { Filter::RunLengthDecode(data); });
        EXPECT_EQ(failure.first, Code(ERR_PDF_STREAM_CORRUPTED));
        EXPECT_TRUE(failure.second.empty());
        EXPECT_EQ(data, input);
    }
}

TEST_F(RunLength, RoundTripBeyondTheBuffer)
{
    std::string input;
    // Every fifth step adds a run of k % 300 bytes, at most 295 and none at first; the others add
    // a single byte.
    for (std::size_t k = 0; input.size() < 5 * c_TestBufferSize; ++k)
        input += k % 5 == 0 ? std::string(k % 300, char(k)) : std::string(1, char(k * 31));
    std::string data = input;
    Filter::RunLengthEncode(data);
    Filter::RunLengthDecode(data);
    EXPECT_EQ(data, input);
}

TEST_F(RunLength, OutputIsCappedByTheDecodedSizeLimit)
{
    Filter::SetDecodedSizeLimit(1000);
    // Eight runs of 128 make 1024 bytes, over the limit of 1000.
    std::string data = Bytes({129, 'x', 129, 'x', 129, 'x', 129, 'x', 129, 'x', 129, 'x', 129, 'x', 129, 'x'});
    EXPECT_EQ(Failure([&] { Filter::RunLengthDecode(data); }).first,
              Code(ERR_PDF_STREAM_CORRUPTED));
    data.resize(14); // seven runs of 128: 896 bytes
    Filter::RunLengthDecode(data);
    EXPECT_EQ(data, std::string(896, 'x'));
}

} // namespace
