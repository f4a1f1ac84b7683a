// Type 1 programs split the way PDF embeds them, from the three forms a
// font file has: PFA with a binary encrypted part, PFA with a hexadecimal
// one, and PFB segments; malformed programs are refused.
#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "Folvex/DAL/Fonts/FontProgram.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

const char* const kType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

std::string Segment(int type, const std::string& data)
{
    std::string segment{'\x80', static_cast<char>(type)};
    for (int i = 0; i < 4; ++i)
        segment.push_back(static_cast<char>((data.size() >> (8 * i)) & 0xFF));
    return segment + data;
}

TEST(Type1ProgramSplit, AllFormsGiveTheSameProgramAndLengths)
{
    std::ifstream in(kType1, std::ios::binary);
    if (!in)
        GTEST_SKIP() << "needs fonts-urw-base35";
    const std::string pfa((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::string program;
    std::int64_t lengths[3] = {0, 0, 0};
    ASSERT_TRUE(SplitType1Program(pfa, program, lengths));
    ASSERT_EQ(lengths[0] + lengths[1] + lengths[2], static_cast<std::int64_t>(program.size()));
    const std::string clear = program.substr(0, static_cast<std::size_t>(lengths[0]));
    const std::string encrypted = program.substr(clear.size(), static_cast<std::size_t>(lengths[1]));
    const std::string trailer = program.substr(clear.size() + encrypted.size());
    EXPECT_NE(clear.find("currentfile eexec"), std::string::npos);
    EXPECT_EQ(trailer.find_first_not_of("0\r\n"), trailer.find("cleartomark"));
    EXPECT_EQ(std::count(trailer.begin(), trailer.end(), '0'), 512);
    EXPECT_EQ(program, pfa); // the binary form is embedded as it is

    // The same with the encrypted part in hexadecimal, 64 digits a line.
    std::string hex;
    static const char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < encrypted.size(); ++i) {
        hex.push_back(digits[static_cast<unsigned char>(encrypted[i]) >> 4]);
        hex.push_back(digits[static_cast<unsigned char>(encrypted[i]) & 15]);
        if (i % 32 == 31)
            hex.push_back('\n');
    }
    std::string fromHex;
    std::int64_t hexLengths[3] = {0, 0, 0};
    ASSERT_TRUE(SplitType1Program(clear + hex + "\n" + trailer, fromHex, hexLengths));
    EXPECT_EQ(hexLengths[0], lengths[0]);
    EXPECT_EQ(hexLengths[1], lengths[1]);
    EXPECT_EQ(fromHex.substr(clear.size(), encrypted.size()), encrypted);

    // PFB segments, the encrypted part in two of them.
    const std::string pfb = Segment(1, clear) + Segment(2, encrypted.substr(0, 1000)) +
                            Segment(2, encrypted.substr(1000)) + Segment(1, trailer) + std::string("\x80\x03", 2);
    std::string fromPfb;
    std::int64_t pfbLengths[3] = {0, 0, 0};
    ASSERT_TRUE(SplitType1Program(pfb, fromPfb, pfbLengths));
    EXPECT_EQ(fromPfb, program);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pfbLengths[i], lengths[i]);

    // Malformed programs.
    const std::string bad[] = {
        std::string(),
        "%!PS-AdobeFont-1.0 no encrypted part at all",
        clear + encrypted, // no trailer
        clear + hex.substr(0, 8) + "zz" + hex.substr(8) + "\n" + trailer, // not hexadecimal after all
        pfb.substr(0, 100), // a segment longer than the bytes left
        Segment(2, encrypted) + Segment(1, trailer),
        std::string("\x80\x07\0\0\0\0", 6),
    };
    for (const std::string& bytes : bad) {
        std::string out;
        std::int64_t outLengths[3] = {0, 0, 0};
        EXPECT_FALSE(SplitType1Program(bytes, out, outLengths)) << &bytes - bad;
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
