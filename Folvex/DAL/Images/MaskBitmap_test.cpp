// The masks of image XObjects as bitmaps: the three kinds of mask, the
// conversion, inversion and rescaling steps, and sizes from a hostile file.
#include "Folvex/DAL/Images/MaskBitmap.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

typedef std::vector<std::uint8_t> Bytes;

// Holds the outputs of one call. The sizes start at 7 and not 0, so an output that was not set
// shows up in the checks.
struct Result
{
    std::uint32_t width = 7, height = 7;
    std::uint8_t depth = 7;
    std::int32_t stride = 7;
    MemoryObject buffer;
    const std::uint8_t* data = nullptr;

    // Copies height x stride bytes, padding included. It may be called only after a successful
    // call, since data is null before that while the sizes are not 0.
    Bytes Samples() const { return Bytes(data, data + std::size_t(height) * std::size_t(stride)); }
};

// Builds images as PDF objects in the test document and runs the generator on them. A mask is
// stored first and then named in its image's dictionary through Ref; Generate opens the finished
// image by its reference.
class MaskBitmapTest : public ADP::Testing::StructureTest
{
protected:
    // An image stream; extra holds its size, colour space, depth and masks.
    COS::ObjectPtr Image(const std::string& extra, const Bytes& data = Bytes(4))
    {
        // The string is built from a range and not from a C string, so samples of 0 do not cut it
        // short.
        return Put(ADP::Testing::StreamOf("<< /Type /XObject /Subtype /Image " + extra + " >>",
                                          std::string(data.begin(), data.end())));
    }
    ADP::Stream_XObject_ImagePtr Handle(const COS::ObjectPtr& reference)
    {
        return ADP::Stream_XObject_Image::Create(*document, reference, false);
    }
    void Generate(const COS::ObjectPtr& image, std::uint8_t depth, bool rescale, Result& result)
    {
        GenerateMaskBitmap(Handle(image), depth, rescale, result.width, result.depth, result.stride, result.height,
                           result.buffer, result.data);
    }
    std::string FailureCode(const COS::ObjectPtr& image, std::uint8_t depth, bool rescale)
    {
        // The outputs are dropped here; only the code of the first error counts. An empty string
        // means that nothing failed, so it can't match an expected code by accident.
        Result result;
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { Generate(image, depth, rescale, result); });
        return errors.empty() ? std::string() : errors.front().code;
    }
    // A stencil mask 10 wide and 2 high: samples 1010000001 and 0101111110.
    COS::ObjectPtr Stencil(const std::string& extra = std::string())
    {
        // Each row takes two bytes with six padding bits. They are all set in the first row (0x7F
        // ends in 111111) and all clear in the second (0x80), so the tests can see what happens to
        // padding.
        return Image("/Width 10 /Height 2 /ImageMask true /BitsPerComponent 1 " + extra, {0xA0, 0x7F, 0x5F, 0x80});
    }
    COS::ObjectPtr SoftMask(int width, int height, const Bytes& data, const std::string& extra = std::string())
    {
        // At 8 bits and one component a row is width bytes, so complete data are width x height
        // bytes; some tests pass fewer on purpose.
        return Image("/Width " + std::to_string(width) + " /Height " + std::to_string(height) +
                         " /ColorSpace /DeviceGray /BitsPerComponent 8 " + extra,
                     data);
    }
    static std::string Size(int width, int height)
    {
        return "/Width " + std::to_string(width) + " /Height " + std::to_string(height) + " ";
    }
};

TEST_F(MaskBitmapTest, AStencilMaskIsConvertedThenInverted)
{
    // The image carries both kinds of mask. If the soft mask were taken, its samples of 9 would
    // show in the results.
    const COS::ObjectPtr image =
        Image(Size(10, 2) + "/ColorSpace /DeviceGray /BitsPerComponent 8 /Mask " + Ref(Stencil()) + " /SMask " +
                  Ref(SoftMask(10, 2, Bytes(20, 9))),
              Bytes(20, 0));
    Result eight;
    Generate(image, 8, false, eight);
    EXPECT_EQ(eight.width, 10u);
    EXPECT_EQ(eight.height, 2u);
    EXPECT_EQ(eight.depth, 8);
    EXPECT_EQ(eight.stride, 10);
    // A sample of 1 widens to 255 and is then complemented to 0, so the first row 1010000001 gives
    // 0, 255, 0, then six times 255, and 0.
    EXPECT_EQ(eight.Samples(), (Bytes{0, 255, 0, 255, 255, 255, 255, 255, 255, 0,
                                      255, 0, 255, 0, 0, 0, 0, 0, 0, 255}));
    EXPECT_EQ(eight.data, eight.buffer.Data());
    EXPECT_EQ(eight.buffer.Size(), 20u);

    // At one bit nothing is converted: each byte is complemented, padding
    // bits too.
    Result one;
    Generate(image, 1, false, one);
    EXPECT_EQ(one.depth, 1);
    EXPECT_EQ(one.stride, 2);
    // 0xA0 becomes 0x5F and 0x7F becomes 0x80, so the set padding of the first row comes out
    // clear; in the second row it is the other way round.
    EXPECT_EQ(one.Samples(), (Bytes{0x5F, 0x80, 0xA0, 0x7F}));

    // A decode array [1 0] turns the stencil round before the inversion.
    const COS::ObjectPtr decoded = Image(Size(10, 2) + "/ColorSpace /DeviceGray /BitsPerComponent 8 /Mask " +
                                             Ref(Stencil("/Decode [1 0]")),
                                         Bytes(20, 0));
    Result flipped;
    Generate(decoded, 8, false, flipped);
    // The first samples 1, 0, 1 decode to 0, 255, 0, and the complement gives 255, 0, 255.
    EXPECT_EQ(Bytes(flipped.data, flipped.data + 3), (Bytes{255, 0, 255}));
}

TEST_F(MaskBitmapTest, AColourKeyMaskMarksKeyedPixels)
{
    // A 4 x 1 gray image whose samples 10 to 20 are keyed out; its soft mask
    // is passed over.
    const COS::ObjectPtr image = Image(Size(4, 1) + "/ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [10 20] /SMask " +
                                           Ref(SoftMask(4, 1, Bytes(4, 9))),
                                       {0, 10, 20, 30});
    Result result;
    // Rescaling is asked for, but the mask already has the image's size, so the samples stay as
    // they are.
    Generate(image, 8, true, result);
    EXPECT_EQ(result.width, 4u);
    EXPECT_EQ(result.depth, 8);
    EXPECT_EQ(result.stride, 4);
    // Both ends of the range count as keyed: 10 and 20 give 0, while 0 and 30 lie outside and give
    // 255.
    EXPECT_EQ(result.Samples(), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(result.data, result.buffer.Data());
    // The converter takes no four-bit target.
    EXPECT_EQ(FailureCode(image, 4, false), ADP::Testing::CodeText(ERR_WRONG_PARAM));
    Result sixteen;
    Generate(image, 16, false, sixteen);
    // Four pixels of two bytes each. The 8-bit key mask is made first and then widened, so 255
    // becomes 65535, two bytes of 255.
    EXPECT_EQ(sixteen.stride, 8);
    EXPECT_EQ(sixteen.Samples(), (Bytes{255, 255, 0, 0, 0, 0, 255, 255}));

    // 100 x 50 to a 100 x 50 image: nothing to rescale.
    const COS::ObjectPtr large = Image(Size(100, 50) + "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 0 0 0 0 0]",
                                       Bytes(100 * 50 * 3, 1));
    Result same;
    Generate(large, 8, true, same);
    EXPECT_EQ(same.width, 100u);
    EXPECT_EQ(same.height, 50u);
    // Every component is 1 and each range holds only 0, so no pixel is keyed out and all 100 x 50
    // = 5000 bytes are 255.
    EXPECT_EQ(same.Samples(), Bytes(5000, 255));
}

TEST_F(MaskBitmapTest, ASoftMaskOfTheDepthIsHandedOutWithoutCopying)
{
    Bytes samples(12);
    // The samples run from 0 to 220 and all differ, so a row or column out of place would be
    // noticed.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::uint8_t(i * 20);
    const COS::ObjectPtr softMask = SoftMask(4, 3, samples);
    const COS::ObjectPtr image =
        Image(Size(4, 3) + "/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask " + Ref(softMask), Bytes(12, 0));
    Result result;
    const Bytes old = {1, 2, 3};
    // Gives the buffer known contents, so that the checks on its address and size below can tell
    // whether the call touched it.
    result.buffer.Assign(old.data(), old.size());
    const std::uint8_t* oldBytes = result.buffer.Data();
    Generate(image, 8, true, result);
    // Opening the soft mask again must reach the same loaded stream for this comparison of
    // addresses to hold.
    EXPECT_EQ(result.data, reinterpret_cast<const std::uint8_t*>(Handle(softMask)->data.data()));
    EXPECT_EQ(result.Samples(), samples);
    EXPECT_EQ(result.buffer.Data(), oldBytes);
    EXPECT_EQ(result.buffer.Size(), 3u);

    // A decode array [1 0] needs converting, so the result is in the buffer.
    const COS::ObjectPtr inverse =
        Image(Size(4, 3) + "/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask " +
                  Ref(SoftMask(4, 3, samples, "/Decode [1 0]")),
              Bytes(12, 0));
    Result decoded;
    Generate(inverse, 8, false, decoded);
    EXPECT_EQ(decoded.data, decoded.buffer.Data());
    // Sample 1 is 20, which the reversed decoding turns into 255 - 20 = 235.
    EXPECT_EQ(decoded.Samples()[1], 255 - 20);
}

TEST_F(MaskBitmapTest, ASmallerSoftMaskIsRescaledToTheImage)
{
    // The mask has half the image's width and height. All its samples are 200, so the rescaled
    // ones must be 200 too, however neighbours are blended.
    const COS::ObjectPtr image = Image(Size(100, 50) + "/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask " +
                                           Ref(SoftMask(50, 25, Bytes(50 * 25, 200))),
                                       Bytes(5000, 0));
    Result result;
    Generate(image, 8, true, result);
    EXPECT_EQ(result.width, 100u);
    EXPECT_EQ(result.stride, 100);
    EXPECT_EQ(result.height, 50u);
    EXPECT_EQ(result.buffer.Size(), 5000u);
    EXPECT_EQ(result.data, result.buffer.Data());
    EXPECT_EQ(result.Samples(), Bytes(5000, 200));
    // Without rescale the mask keeps its own size.
    Result own;
    Generate(image, 8, false, own);
    EXPECT_EQ(own.width, 50u);
    EXPECT_EQ(own.height, 25u);
}

TEST_F(MaskBitmapTest, ImagesWithoutAUsableMaskFail)
{
    // The image is given as a function, so its objects are built only when the loop reaches the
    // case, under that case's trace.
    struct Case
    {
        const char* name;
        std::function<COS::ObjectPtr()> image;
        std::uint8_t depth;
        ErrorCode code;
    };
    const std::string gray = "/ColorSpace /DeviceGray /BitsPerComponent 8 ";
    // Each case is meant to fail for one reason only. The depth of 3 comes with a sound soft mask,
    // and the stencil has a /Mask array, so it can't fail for want of a mask. A depth of 1 passes
    // the first depth check, unlike 3, and is refused only by the converter.
    const std::vector<Case> cases = {
        {"a depth of 3", [&] { return Image(Size(4, 1) + gray + "/SMask " + Ref(SoftMask(4, 1, Bytes(4)))); }, 3,
         ERR_WRONG_PARAM},
        {"a stencil itself", [&] { return Image(Size(4, 1) + "/ImageMask true /Mask [0 1]", Bytes(1)); }, 8,
         ERR_OBJ_NOT_SUPPORTED_OPERATION},
        {"no mask", [&] { return Image(Size(4, 1) + gray, Bytes(4)); }, 8, ERR_OBJ_NOT_SUPPORTED_OPERATION},
        {"a soft mask without colour space",
         [&] { return Image(Size(4, 1) + gray + "/SMask " + Ref(Image(Size(4, 1) + "/BitsPerComponent 8", Bytes(4)))); },
         8, ERR_PDF_RESOURCE_DAMAGED},
        {"an RGB soft mask",
         [&] {
             // Four RGB pixels need 12 bytes, and 12 are given, so the data are complete and only
             // the colour space is at fault.
             return Image(Size(4, 1) + gray + "/SMask " +
                          Ref(Image(Size(4, 1) + "/ColorSpace /DeviceRGB /BitsPerComponent 8", Bytes(12))));
         },
         8, ERR_PDF_RESOURCE_DAMAGED},
        {"a one-bit request that needs converting",
         [&] { return Image(Size(4, 1) + gray + "/SMask " + Ref(SoftMask(4, 1, Bytes(4)))); }, 1, ERR_WRONG_PARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureCode(c.image(), c.depth, false), ADP::Testing::CodeText(c.code));
    }
    Result result;
    // Called directly, because Generate opens an object by reference and so can't pass an empty
    // handle.
    const Bastra::Errors empty = Bastra::ExpectErrors([&] {
        GenerateMaskBitmap(ADP::Stream_XObject_ImagePtr(), 8, false, result.width, result.depth, result.stride,
                           result.height, result.buffer, result.data);
    });
    EXPECT_EQ(ADP::Testing::Code(empty), ADP::Testing::CodeText(ERR_WRONG_PARAM));
}

TEST_F(MaskBitmapTest, SizesFromAHostileFileNeverReadOrReserveBeyondTheData)
{
    struct Case
    {
        const char* name;
        std::function<COS::ObjectPtr()> image;
        std::uint8_t depth;
        bool rescale;
        ErrorCode code;
    };
    const std::string gray = "/ColorSpace /DeviceGray /BitsPerComponent 8 ";
    const std::vector<Case> cases = {
        {"a stencil of 4e9 x 4e9 over ten bytes",
         [&] {
             // A row of 4000000000 one-bit pixels takes 500000000 bytes, so ten bytes hold no
             // whole row and the call fails before any bitmap is reserved.
             return Image(Size(4, 1) + gray + "/Mask " +
                              Ref(Image("/Width 4000000000 /Height 4000000000 /ImageMask true", Bytes(10, 0xFF))),
                          Bytes(4));
         },
         8, false, ERR_PDF_STREAM_CORRUPTED},
        {"a stencil one byte short",
         [&] {
             // Two rows of 2 bytes need 4 bytes; 3 bytes hold one whole row.
             return Image(Size(4, 1) + gray + "/Mask " +
                              Ref(Image("/Width 10 /Height 2 /ImageMask true", Bytes(3, 0xFF))),
                          Bytes(4));
         },
         1, false, ERR_PDF_STREAM_CORRUPTED},
        {"a soft mask one byte short",
         [&] { return Image(Size(100, 100) + gray + "/SMask " + Ref(SoftMask(100, 100, Bytes(9999))), Bytes(1)); }, 8,
         false, ERR_PDF_STREAM_CORRUPTED},
        {"a 16-bit soft mask of 4e9 x 4e9 over one row",
         [&] {
             // A row takes 8000000000 bytes, which is also too long for a stride. The rows are
             // checked against the data first, so the error is the one for a corrupted stream and
             // not ERR_WRONG_FORMAT.
             return Image(Size(4, 1) + gray + "/SMask " +
                              Ref(Image("/Width 4000000000 /Height 4000000000 /ColorSpace /DeviceGray "
                                        "/BitsPerComponent 16",
                                        Bytes(16))),
                          Bytes(4));
         },
         8, false, ERR_PDF_STREAM_CORRUPTED},
        {"a colour-keyed image whose samples are short",
         [&] {
             // A row takes 3000 bytes and the data hold 999 rows, one fewer than the height asks
             // for.
             return Image(Size(1000, 1000) + "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 0 0 0 0 0]",
                          Bytes(1000 * 3 * 999));
         },
         8, false, ERR_PDF_STREAM_CORRUPTED},
        {"a colour-keyed image of 4e9 x 4e9",
         [&] {
             // The source rows take 500000000 bytes each and 64 bytes hold none. This check comes
             // before the 8-bit key stride of 4000000000, which would fail with ERR_WRONG_FORMAT.
             return Image("/Width 4000000000 /Height 4000000000 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                          "/Mask [0 0]",
                          Bytes(64));
         },
         8, false, ERR_PDF_STREAM_CORRUPTED},
        {"a small soft mask rescaled to an image of 4e9 x 4e9",
         [&] {
             // The soft mask is complete, 2 x 2 samples in four bytes. Only the image's size makes
             // the call fail, since the rescaled bitmap would pass MaxMaskBitmapBytes.
             return Image("/Width 4000000000 /Height 4000000000 " + gray + "/SMask " +
                              Ref(SoftMask(2, 2, Bytes(4, 7))),
                          Bytes(4));
         },
         8, true, ERR_PDF_STREAM_CORRUPTED},
        {"rescaling a 16-bit bitmap",
         [&] { return Image(Size(8, 8) + gray + "/SMask " + Ref(SoftMask(4, 4, Bytes(16, 7))), Bytes(64)); }, 16,
         true, ERR_WRONG_PARAM},
    };
    // In the last case the 8-bit mask is first widened to 16 bits, which the converter accepts;
    // the rescaler then refuses the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureCode(c.image(), c.depth, c.rescale), ADP::Testing::CodeText(c.code));
    }
    // The same small soft mask without rescaling is fine.
    const COS::ObjectPtr huge = Image("/Width 4000000000 /Height 4000000000 " + gray + "/SMask " +
                                          Ref(SoftMask(2, 2, Bytes(4, 7))),
                                      Bytes(4));
    Result result;
    Generate(huge, 8, false, result);
    // Without rescaling the image's own size plays no part, so the 2 x 2 mask comes back with its
    // four samples.
    EXPECT_EQ(result.Samples(), Bytes(4, 7));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
