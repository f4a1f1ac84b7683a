// Our encoders' output, wrapped in a PDF stream, must decode in qpdf to the
// bytes we encoded.
#include "Filter.h"
#include "FilterTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;

namespace {

class EncodersThroughQpdf : public FilterTest
{
};

TEST_F(EncodersThroughQpdf, DecodeToTheInput)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf not installed";
    // The encoders work in place and share one signature, so a plain function pointer is enough.
    // These filters are lossless, which allows exact comparison.
    struct Case
    {
        const char* filter;
        void (*encode)(std::string&);
    } cases[] = {
        {"ASCIIHexDecode", Filter::ASCIIHexEncode},
        {"ASCII85Decode", Filter::ASCII85Encode},
        {"RunLengthDecode", Filter::RunLengthEncode},
        {"FlateDecode", Filter::FlateEncode},
    };
    // Runs, zero groups, every byte value, odd tail lengths.
    std::string base;
    for (int k = 0; k < 256; ++k)
        base += static_cast<char>(k);
    // The 300 and 129 byte runs exceed the 128 bytes one RunLength code can repeat, so they have
    // to be split. The eight zeros start at offset 556, a multiple of 4, and so fill two whole
    // ASCII85 groups.
    base += std::string(300, 'r') + std::string(8, '\0') + "ab" + std::string(129, '\n');
    // The base has 695 bytes, which leaves 3 over a multiple of 4. With one, two and three more
    // bytes the remainders 0, 1 and 2 follow, so each ASCII85 tail length occurs.
    const std::string inputs[] = {std::string(1, 'x'), base, base + "1", base + "12", base + "123",
                                  std::string(3 * c_TestBufferSize, 'q') + base};
    TempDir dir;
    for (const Case& c : cases) {
        for (const std::string& input : inputs) {
            SCOPED_TRACE(std::string(c.filter) + " " + std::to_string(input.size()));
            std::string encoded = input;
            c.encode(encoded);
            std::string decoded;
            if (QpdfDecodedStream(dir, PdfWithStream(std::string("/Filter /") + c.filter, encoded),
                                  decoded))
                EXPECT_EQ(decoded, input);
        }
    }
    // A chain of all four, outermost last.
    std::string encoded = base;
    // A reader applies the /Filter names from left to right, so the array below lists these calls
    // in reverse: ASCII85 runs last here and is undone first.
    Filter::RunLengthEncode(encoded);
    Filter::FlateEncode(encoded);
    Filter::ASCIIHexEncode(encoded);
    Filter::ASCII85Encode(encoded);
    std::string decoded;
    if (QpdfDecodedStream(
            dir,
            PdfWithStream("/Filter [/ASCII85Decode /ASCIIHexDecode /FlateDecode /RunLengthDecode]",
                          encoded),
            decoded))
        EXPECT_EQ(decoded, base);
}

} // namespace
