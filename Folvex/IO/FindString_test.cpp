#include "FindString.h"

#include <random>

#include <gtest/gtest.h>

#include "StreamTesting.h"

using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::IO;
using namespace Vantrelle::Folvex::IO::Testing;

namespace {

// The search spelt out: every start position in order, bytes compared one
// by one.
std::int64_t Reference(const std::string& bytes, const std::string& pattern, std::int64_t from, std::int64_t to,
                       InputStream::Direction direction)
{
    const std::int64_t length = static_cast<std::int64_t>(bytes.size());
    const std::int64_t n = static_cast<std::int64_t>(pattern.size());
    if (length < n)
        return -1;
    if (from < 0)
        from = 0;
    if (from > length - n)
        return -1;
    const std::int64_t last = (to < 0 || to > length - n) ? length - n : std::max(from, to);
    const auto matches = [&](std::int64_t pos) { return bytes.compare(pos, n, pattern) == 0; };
    if (direction == InputStream::Forward) {
        for (std::int64_t pos = from; pos <= last; ++pos)
            if (matches(pos))
                return pos;
    } else {
        for (std::int64_t pos = last; pos >= from; --pos)
            if (matches(pos))
                return pos;
    }
    return -1;
}

class FindStringKinds : public ::testing::TestWithParam<Kind>
{
};

TEST_P(FindStringKinds, BoundsAndDirections)
{
    // 100 bytes with "endstream" at 5 and at 91 (its last possible start).
    std::string bytes(100, '.');
    bytes.replace(5, 9, "endstream");
    bytes.replace(91, 9, "endstream");
    auto holder = MakeStream(GetParam(), bytes);
    const Stream& stream = *holder->stream;
    const auto F = InputStream::Forward;
    const auto B = InputStream::Backward;
    struct Case
    {
        std::string pattern;
        std::int64_t from, to;
        InputStream::Direction direction;
        std::int64_t expected;
    } cases[] = {
        {"endstream", 10, -1, F, 91}, // tries 10 to 91
        {"endstream", 0, -1, F, 5},
        {"endstream", -7, -1, B, 91}, // the later of two
        {"endstream", 0, 90, B, 5},   // 91 lies beyond to
        {"endstream", 0, 5, F, 5},    // a match may run past to
        {"endstream", 92, -1, F, -1}, // from above the last start
        {"endstream", 5, 3, F, 5},    // to below from: only from
        {"endstream", 6, 3, B, -1},
        {"endstream", 0, 1000, B, 91},
        {"stream.", 0, -1, F, 8},
        {"m", 0, -1, B, 99},
        {std::string(101, '.'), 0, -1, F, -1}, // longer than the stream
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stream.FindString(c.pattern, c.from, c.to, c.direction), c.expected)
            << c.pattern << " " << c.from << " " << c.to << " " << c.direction;
    }
    EXPECT_EQ(FirstCode([&] { stream.FindString("", 0, -1, F); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { stream.FindString("e", 0, -1, static_cast<InputStream::Direction>(2)); }),
              Code(ERR_WRONG_PARAM));
}

// Random bytes over a small alphabet, long enough that the file streams
// search in several blocks, against the spelt-out search.
TEST_P(FindStringKinds, MatchesTheReferenceAcrossBlocks)
{
    std::mt19937 random(GetParam() == Kind::File ? 7 : 11);
    std::string bytes(700000, 'a');
    for (char& c : bytes)
        c = "ab"[random() % 2];
    // A match that straddles the first block boundary of 262,144 starts.
    bytes.replace(262140, 12, "XYZXYZXYZXYZ");
    auto holder = MakeStream(GetParam(), bytes);
    const Stream& stream = *holder->stream;
    const std::string patterns[] = {"XYZXYZXYZXYZ", "abbaabba", "bbbbbbbbbbbbbbbbbb", "b", "XYZ"};
    const std::int64_t froms[] = {-1, 0, 262139, 262141, 524290};
    const std::int64_t tos[] = {-1, 262140, 262143, 600000};
    for (const std::string& pattern : patterns)
        for (std::int64_t from : froms)
            for (std::int64_t to : tos)
                for (auto direction : {InputStream::Forward, InputStream::Backward})
                    ASSERT_EQ(stream.FindString(pattern, from, to, direction),
                              Reference(bytes, pattern, from, to, direction))
                        << pattern << " " << from << " " << to << " " << direction;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, FindStringKinds, ::testing::ValuesIn(c_AllKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return KindName(info.param); });

} // namespace
