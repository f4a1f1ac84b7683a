#include "Filter.h"
#include "FilterTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;

namespace {

class Predictor : public FilterTest
{
};

ObjectPtr Params(int predictor, int columns, int colors = 1, int bits = 8)
{
    return Dict({{"Predictor", Num(predictor)},
                 {"Colors", Num(colors)},
                 {"BitsPerComponent", Num(bits)},
                 {"Columns", Num(columns)}});
}

std::string Decoded(std::string data, const ConstObjectPtr& params)
{
    Filter::PredictorDecode(data, params, nullptr);
    return data;
}

TEST_F(Predictor, NoneLeavesTheData)
{
    const std::string data = Bytes({2, 1, 1, 1, 1});
    EXPECT_EQ(Decoded(data, ConstObjectPtr()), data);
    EXPECT_EQ(Decoded(data, Dict({{"Columns", Num(4)}})), data);
    EXPECT_EQ(Decoded(data, Params(1, 4)), data);
    std::string same = data;
    ObjectPtr params;
    Filter::PredictorEncode(same, params, 4, 1, 8);
    EXPECT_EQ(same, data);
    EXPECT_FALSE(params);
}

TEST_F(Predictor, ParametersAreCheckedFirst)
{
    const struct
    {
        ObjectPtr params;
        ErrorCode code;
    } cases[] = {
        {Params(3, 4), ERR_PDF_STREAM_CORRUPTED},
        {Params(16, 4), ERR_PDF_STREAM_CORRUPTED},
        {Params(12, 0), ERR_PDF_STREAM_CORRUPTED},
        {Params(12, -4), ERR_PDF_STREAM_CORRUPTED}, // a negative row size
        {Params(2, 4, 0), ERR_PDF_STREAM_CORRUPTED},
        {Params(12, 4, 1, 12), ERR_PDF_STREAM_CORRUPTED},
        {Params(2, 4, 1, 0), ERR_PDF_STREAM_CORRUPTED},
        // A depth that is no byte is a wrong number, not one taken modulo 256.
        {Params(12, 4, 1, 264), ERR_WRONG_FORMAT},
        {Params(12, 4, 1, -248), ERR_WRONG_FORMAT},
    };
    for (const auto& c : cases) {
        const std::string input = Bytes({2, 1, 1, 1, 1});
        std::string data = input;
        auto failure = Failure([&] { Filter::PredictorDecode(data, c.params, nullptr); });
        EXPECT_EQ(failure.first, Code(c.code));
        EXPECT_EQ(data, input);
    }
    // A row beyond the decoded-size limit is refused before it is allocated.
    std::string data = Bytes({0, 1});
    EXPECT_EQ(Failure([&] {
                  Filter::PredictorDecode(data, Params(10, 0x7fffffff, 32, 16), nullptr);
              }).first,
              Code(ERR_PDF_STREAM_CORRUPTED));
    // An indirect value needs a document.
    ObjectPtr indirect = Dict({{"Predictor", Ref(5)}});
    EXPECT_EQ(Failure([&] { Filter::PredictorDecode(data, indirect, nullptr); }).first,
              Code(ERR_PDF_SYNTAX));
    TestDocument document;
    document.objects[5] = Num(12);
    indirect->dictItems.Set("Columns", Num(1));
    Filter::PredictorDecode(data, indirect, &document);
    EXPECT_EQ(data, Bytes({1}));
}

TEST_F(Predictor, TIFFAtEightBits)
{
    EXPECT_EQ(Decoded(Bytes({0x10, 0x20, 0x30, 0x01, 0x02, 0x03, 0x05, 0x06}), Params(2, 2, 3)),
              Bytes({0x10, 0x20, 0x30, 0x11, 0x22, 0x33, 0x05, 0x06}));
    // Shorter than one row, one column or a negative number of them:
    // nothing to undo.
    EXPECT_EQ(Decoded(Bytes({1, 2, 3}), Params(2, 2, 3)), Bytes({1, 2, 3}));
    EXPECT_EQ(Decoded(Bytes({1, 2, 3}), Params(2, 1, 3)), Bytes({1, 2, 3}));
    EXPECT_EQ(Decoded(Bytes({1, 2, 3}), Params(2, -1, 3)), Bytes({1, 2, 3}));
    // Rows as wide as the largest numbers make: nothing reaches them.
    EXPECT_EQ(Decoded(Bytes({1, 2, 3}), Params(2, 0x7fffffff, 0x7fffffff, 16)), Bytes({1, 2, 3}));

    // Any number of colours: with 33, each byte from the 34th on gets the
    // one 33 places before it added.
    std::string row(66, '\0'), expected(66, '\0');
    for (int k = 0; k < 66; ++k) {
        row[k] = static_cast<char>(k < 33 ? k : 1);
        expected[k] = static_cast<char>(k < 33 ? k : k - 32);
    }
    EXPECT_EQ(Decoded(row, Params(2, 2, 33)), expected);
    // And under a PNG predictor, whose Sub rows add the pixel before.
    EXPECT_EQ(Decoded(Bytes({1}) + row, Params(11, 2, 33)), expected);
}

TEST_F(Predictor, TIFFAtEveryDepthAsSamplesArePacked)
{
    struct Case
    {
        int colors, bits, columns;
        std::string input, output;
    } cases[] = {
        // 1 bit: each bit adds its left neighbour modulo 2; rows of a byte.
        {1, 1, 8, Bytes({0x80, 0xc0}), Bytes({0xff, 0x80})},
        // 2 bits, two colours: 1 2 | 1 1 -> 1 2 | 2 3
        {2, 2, 2, Bytes({0x65}), Bytes({0x6b})},
        // 4 bits: F 1 1 -> F 0 1 (wraps modulo 16), padding kept
        {1, 4, 3, Bytes({0xf1, 0x1a}), Bytes({0xf0, 0x1a})},
        // 16 bits big-endian: 0x00ff + 0x0001 carries into the high byte
        {1, 16, 2, Bytes({0x00, 0xff, 0x00, 0x01}), Bytes({0x00, 0xff, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(Decoded(c.input, Params(2, c.columns, c.colors, c.bits)), c.output);
    }
}

TEST_F(Predictor, PNGRows)
{
    // Two rows tagged Up.
    EXPECT_EQ(Decoded(Bytes({2, 1, 1, 1, 1, 2, 1, 1, 1, 1}), Params(12, 4)),
              Bytes({1, 1, 1, 1, 2, 2, 2, 2}));
    // A tag of 5 or more: the declared type with 10 to 14, None with 15.
    EXPECT_EQ(Decoded(Bytes({7, 1, 2, 3}), Params(11, 3)), Bytes({1, 3, 6}));
    EXPECT_EQ(Decoded(Bytes({7, 1, 2, 3, 200, 1, 1, 1}), Params(15, 3)), Bytes({1, 2, 3, 1, 1, 1}));
    // A short last row covers its own bytes; a lone tag adds nothing.
    EXPECT_EQ(Decoded(Bytes({0, 1, 2, 3, 2, 1, 1}), Params(12, 3)), Bytes({1, 2, 3, 2, 3}));
    EXPECT_EQ(Decoded(Bytes({0, 1, 2, 3, 2}), Params(12, 3)), Bytes({1, 2, 3}));
    EXPECT_EQ(Decoded("", Params(12, 3)), "");
    // Average and Paeth over two-byte pixels.
    EXPECT_EQ(Decoded(Bytes({0, 10, 20, 30, 40, 3, 1, 1, 1, 1}), Params(13, 2, 2)),
              Bytes({10, 20, 30, 40, 6, 11, 19, 26}));
    EXPECT_EQ(Decoded(Bytes({0, 10, 20, 30, 40, 4, 1, 1, 1, 1}), Params(14, 2, 2)),
              Bytes({10, 20, 30, 40, 11, 21, 31, 41}));
}

TEST_F(Predictor, RowEncodersAreUndoneByTheirTypes)
{
    std::uint8_t row[] = {1, 3, 6};
    Filter::PNGSubEncode(row, 3, 1);
    EXPECT_EQ(std::string(row, row + 3), Bytes({1, 2, 3}));
    EXPECT_EQ(Decoded(Bytes({1, 1, 2, 3}), Params(10, 3)), Bytes({1, 3, 6}));
    Filter::PNGSubEncode(row, 3, 3);
    Filter::PNGSubEncode(row, 3, 0);
    Filter::PNGSubEncode(row, 0, 1);
    EXPECT_EQ(std::string(row, row + 3), Bytes({1, 2, 3}));

    const std::uint8_t above[] = {1, 2, 3};
    std::uint8_t under[] = {5, 5, 5};
    Filter::PNGUpEncode(under, above, 3);
    EXPECT_EQ(std::string(under, under + 3), Bytes({4, 3, 2}));
    Filter::PNGUpEncode(under, above, 0);
    EXPECT_EQ(Decoded(Bytes({0, 1, 2, 3, 2, 4, 3, 2}), Params(10, 3)), Bytes({1, 2, 3, 5, 5, 5}));
}

// Predicted rows of every kind, decoded by qpdf and by us.
TEST_F(Predictor, AgreesWithQpdf)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf not installed";
    struct Case
    {
        int predictor, colors, bits, columns;
    } cases[] = {
        {15, 3, 8, 17}, {15, 1, 8, 64}, {12, 2, 16, 9}, {15, 1, 1, 37},
        {15, 4, 4, 5},  {2, 3, 8, 11},  {2, 1, 1, 37},  {2, 3, 2, 7},
        {2, 2, 4, 5},   {2, 2, 16, 6},
    };
    TempDir dir;
    std::uint32_t state = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.predictor) + " " + std::to_string(c.colors) + " " +
                     std::to_string(c.bits) + " " + std::to_string(c.columns));
        const std::size_t rowBytes = (std::size_t(c.colors) * c.bits * c.columns + 7) / 8;
        std::string rows;
        for (int r = 0; r < 20; ++r) {
            if (c.predictor >= 10)
                rows += static_cast<char>(r % 5);
            for (std::size_t k = 0; k < rowBytes; ++k) {
                state = state * 1664525u + 1013904223u;
                rows += static_cast<char>(state >> 24);
            }
            // A row's padding bits are zero, as writers set them (qpdf clears
            // them where it undoes the TIFF predictor).
            const int padding = int(rowBytes * 8 - std::size_t(c.colors) * c.bits * c.columns);
            rows.back() = static_cast<char>(rows.back() & (0xff << padding));
        }
        std::string packed = rows;
        Filter::FlateEncode(packed);
        const std::string entries =
            "/Filter /FlateDecode /DecodeParms << /Predictor " + std::to_string(c.predictor) +
            " /Colors " + std::to_string(c.colors) + " /BitsPerComponent " +
            std::to_string(c.bits) + " /Columns " + std::to_string(c.columns) + " >>";
        std::string theirs;
        if (!QpdfDecodedStream(dir, PdfWithStream(entries, packed), theirs))
            continue;
        ObjectPtr params = Params(c.predictor, c.columns, c.colors, c.bits);
        std::string ours = packed;
        Filter::FlateDecode(ours);
        Filter::PredictorDecode(ours, params, nullptr);
        EXPECT_EQ(ours, theirs);
    }
}

// One column, given or left to its default (1): each row is a single pixel.
// Where the rows were in fact wider, tags of 5 or more turn up; under the
// optimum predictor they are read as None. Decoded as qpdf decodes the same
// data with /Columns 1 (qpdf itself refuses a PNG predictor without
// /Columns).
TEST_F(Predictor, OneColumnGivenOrAbsentAgreesWithQpdf)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf not installed";
    struct Case
    {
        int predictor, colors, bits;
        bool columnsGiven;
        int tags; // the row tags cycle through 0 to tags - 1
    } cases[] = {
        {15, 1, 8, false, 5},   {15, 1, 8, true, 5},   {12, 3, 8, false, 5}, {14, 3, 8, true, 5},
        {13, 1, 16, false, 5},  {11, 4, 8, true, 5},   {15, 1, 1, false, 5}, {15, 1, 8, false, 256},
        {15, 1, 8, true, 256},  {15, 3, 8, false, 256},
    };
    TempDir dir;
    std::uint32_t state = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.predictor) + " " + std::to_string(c.colors) + " " +
                     std::to_string(c.bits) + (c.columnsGiven ? " /Columns 1" : " no /Columns") + " tags " +
                     std::to_string(c.tags));
        const std::size_t rowBytes = (std::size_t(c.colors) * c.bits + 7) / 8;
        std::string rows;
        for (int r = 0; r < 40; ++r) {
            state = state * 1664525u + 1013904223u;
            rows += static_cast<char>(c.tags == 5 ? r % 5 : (state >> 24) % c.tags);
            for (std::size_t k = 0; k < rowBytes; ++k) {
                state = state * 1664525u + 1013904223u;
                rows += static_cast<char>(state >> 24);
            }
            const int padding = int(rowBytes * 8 - std::size_t(c.colors) * c.bits);
            rows.back() = static_cast<char>(rows.back() & (0xff << padding));
        }
        std::string packed = rows;
        Filter::FlateEncode(packed);
        const std::string entries = "/Filter /FlateDecode /DecodeParms << /Predictor " +
                                    std::to_string(c.predictor) + " /Colors " + std::to_string(c.colors) +
                                    " /BitsPerComponent " + std::to_string(c.bits) + " /Columns 1 >>";
        std::string theirs;
        ASSERT_TRUE(QpdfDecodedStream(dir, PdfWithStream(entries, packed), theirs));
        ObjectPtr params = Dict({{"Predictor", Num(c.predictor)},
                                 {"Colors", Num(c.colors)},
                                 {"BitsPerComponent", Num(c.bits)}});
        if (c.columnsGiven)
            params->dictItems.Set("Columns", Num(1));
        std::string ours = packed;
        Filter::FlateDecode(ours);
        Filter::PredictorDecode(ours, params, nullptr);
        EXPECT_EQ(ours, theirs);
    }
}

} // namespace
