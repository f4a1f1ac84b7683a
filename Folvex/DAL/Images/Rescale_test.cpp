// Rescaling mask bitmaps and the byte buffer, with sizes that do not fit
// what they describe.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/DAL/Images/FreeImageExport.h"
#include "Folvex/DAL/Images/MemoryObject.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

// Checks the argument checks and row order of FreeImage::Rescale, and the ownership rules of the
// MemoryObject in which it returns its pixels. Refusals are compared by error code alone. The
// buffer test follows one block through copy, growth, move and release.
typedef std::vector<std::uint8_t> Bytes;

using Testing::CodeOf;

TEST(RescaleTest, RefusesSizesThatDoNotFit)
{
    Bytes src(8, 0);
    struct Row
    {
        const char* name;
        std::function<void()> call;
        ErrorCode code;
    };
    // The arguments are width, stride, height, depth and components of the source, its bytes, then
    // width, stride and height of the result. The last row claims 8 one-byte pixels in a stride of
    // 4.
    const std::vector<Row> rows = {
        {"rescaling 16 bits",
         [&] { FreeImage::Rescale(2, 4, 1, 16, 1, src.data(), 4, 8, 1, false); }, ERR_WRONG_PARAM},
        {"rescaling two components",
         [&] { FreeImage::Rescale(2, 4, 1, 8, 2, src.data(), 4, 8, 1, false); }, ERR_WRONG_PARAM},
        {"rescaling to no width",
         [&] { FreeImage::Rescale(2, 2, 1, 8, 1, src.data(), 0, 0, 1, false); }, ERR_WRONG_PARAM},
        {"rescaling from a stride below the row",
         [&] { FreeImage::Rescale(8, 4, 1, 8, 1, src.data(), 4, 4, 1, false); }, ERR_WRONG_PARAM},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Testing::Failure(row.call).first, CodeOf(row.code));
    }
}

TEST(RescaleTest, KeepsUniformRowsAndTheirOrder)
{
    // Top row 200, bottom row 10: the order of rows survives FreeImage's
    // bottom-up storage.
    const Bytes src = {200, 200, 10, 10};
    // Four pixels per row in a stride of 6, over 4 rows, make 24 bytes.
    const MemoryObject scaled = FreeImage::Rescale(2, 2, 2, 8, 1, src.data(), 4, 6, 4, false);
    ASSERT_EQ(scaled.Size(), 24u);
    EXPECT_EQ(scaled.Data()[0], 200);
    EXPECT_EQ(scaled.Data()[3], 200);
    // The last row starts at 3 x 6 = 18 and its fourth pixel is at 21; the two bytes after it are
    // padding.
    EXPECT_EQ(scaled.Data()[18], 10);
    EXPECT_EQ(scaled.Data()[21], 10);
}

TEST(MemoryObjectTest, OwnsExactCopies)
{
    MemoryObject buffer;
    const Bytes bytes = {1, 2, 3};
    buffer.Assign(bytes.data(), bytes.size());
    ASSERT_EQ(buffer.Size(), 3u);
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + 3), bytes);
    buffer.Realloc(5, 9);
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + 5), (Bytes{1, 2, 3, 9, 9}));
    // The move constructor swaps with a freshly emptied object, so the source is left null with
    // size 0 and may still be read and destroyed.
    MemoryObject taken(std::move(buffer));
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(taken.Size(), 5u);
    taken.Realloc(0, 0);
    EXPECT_EQ(taken.Data(), nullptr);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
