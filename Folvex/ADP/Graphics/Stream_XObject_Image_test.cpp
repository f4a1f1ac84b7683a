/*
 * Runs image XObjects through reading, field access and writing, and pins down which input is
 * accepted, refused or kept as it stands. Most cases are rows for Run: a dictionary to read, the
 * dictionary expected back, an error code and a check on the loaded fields. The remaining tests
 * drive the constructor, Create and SaveSerialize directly, where the outcome depends on what a
 * reference leads to or on data that cannot be decoded. Objects passed through Put are reached by
 * reference, while those straight from StreamOf are direct, and several tests rely on that
 * difference.
 */
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/XObjectTesting.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;
typedef Stream_XObject_Image X;

class Stream_XObject_ImageTest : public Testing::XObjectTest
{
protected:
    // Gives the text of a reference for pasting into a dictionary: object number 12 becomes "12 0
    // R". The generation is fixed at 0, so it suits only objects of that generation.
    std::string Ref(const COS::ObjectPtr& reference) const
    {
        return std::to_string(reference->objID.number) + " 0 R";
    }
};

TEST_F(Stream_XObject_ImageTest, ReadsItsKeysAndWritesThemInItsOrder)
{
    auto ref = [](const COS::ObjectPtr& reference) { return std::to_string(reference->objID.number) + " 0 R"; };
    const std::string metadata = ref(Put(StreamOf("<< /Type /Metadata /Subtype /XML >>", "<x/>")));
    // Two pixels at one bit pad to one byte a row, so this 2 by 2 stencil mask holds two bytes;
    // the 8-bit soft mask below needs four.
    const std::string mask = Ref(Put(StreamOf("<< /Subtype /Image /Width 2 /Height 2 /ImageMask true >>", "ab")));
    const std::string smask =
        Ref(Put(StreamOf("<< /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 >>",
                         "abcd")));
    // A row with ERR_UNKNOWN is expected to load and be written; a row with another code expects
    // that error and has no output text. The first row lists the known keys in exactly the reverse
    // of the order expected back, so an order merely copied from the input would fail. /Vendor is
    // unknown to the class and must come last.
    Run<X>({
        {"<< /Matte [0 0 0] /OC << /Type /OCG /Name (L) >> /Metadata " + metadata + " /OPI << /1.3 << /F (hi) >> >> "
         "/ID (id) /StructParent 2 /Name /Im1 /SMaskInData 0 /SMask " + smask +
             " /Alternates [<< /Image " + smask + " /DefaultForPrinting true >>] /Interpolate true "
             "/Decode [1 0 1 0 1 0] /Mask " + mask + " /Intent /Perceptual /BitsPerComponent 8 "
             "/ColorSpace /DeviceRGB /Height 2 /Width 3 /Subtype /Image /Type /XObject /Vendor 1 >>",
         "<< /Type /XObject /Subtype /Image /Width 3 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
         "/Intent /Perceptual /Mask " + mask + " /Decode [1 0 1 0 1 0] /Interpolate true "
             "/Alternates [<< /Image " + smask + " /DefaultForPrinting true >>] /SMask " + smask +
             " /SMaskInData 0 /Name /Im1 /StructParent 2 /ID (id) /OPI << /1.3 << /F (hi) >> >> "
             "/Metadata " + metadata + " /OC << /Type /OCG /Name (L) >> /Matte [0 0 0] /Vendor 1 >>",
         ERR_UNKNOWN,
         [](const X& image) {
             EXPECT_EQ(image.Width, 3u);
             EXPECT_EQ(image.Height, 2u);
             EXPECT_EQ(image.BitsPerComponent, 8);
             // /Mask has two forms: a reference to a stream fills Mask_Image, an array of colour
             // ranges fills Mask_Array. Only one of them is set for a given entry.
             EXPECT_FALSE(image.Mask_Image.IsEmpty());
             EXPECT_TRUE(image.Mask_Array.empty());
             EXPECT_EQ(image.Decode, (std::vector<double>{1, 0, 1, 0, 1, 0}));
             EXPECT_TRUE(image.Interpolate);
             EXPECT_EQ(image.Alternates->size(), 1u);
             EXPECT_FALSE(image.OC_Group.IsEmpty());
             EXPECT_EQ(image.Matte.size(), 3u);
         }},
        // Defaults: BitsPerComponent written as 1; a colour-key mask.
        {"<< /Subtype /Image /Width 1 /Height 1 /Mask [0 0 255 255] >>",
         "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 1 /Mask [0 0 255 255] >>",
         ERR_UNKNOWN,
         [](const X& image) { EXPECT_EQ(image.Mask_Array, (std::vector<unsigned short>{0, 0, 255, 255})); }},
        // Defaults and values that say nothing stay as the file has them.
        {"<< /Type /Xobject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 300 /ImageMask false "
         "/Interpolate false /Decode /None /Mask [] /Matte [] /Alternates [<< >> 4] >>",
         "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 300 /ImageMask false "
         "/Mask [] /Decode /None /Interpolate false /Alternates [<< >> 4] /Matte [] >>",
         ERR_UNKNOWN,
         [](const X& image) {
             // The 300 does not reach the field, which stays at its default of 1, yet the expected
             // output still has 300. Field and file differ until a caller assigns the field.
             EXPECT_EQ(image.BitsPerComponent, 1);
             EXPECT_FALSE(image.ImageMask);
             // A name is no array of numbers, so Decode stays empty and /None is written back. In
             // the next row the numbers before the bad element are kept, giving {0, 1}, and the
             // array is still written whole.
             EXPECT_TRUE(image.Decode.empty());
             EXPECT_TRUE(image.Mask_Array.empty());
         }},
        {"<< /Subtype /Image /Width 1 /Height 1 /Decode [0 1 /x] >>",
         "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 1 /Decode [0 1 /x] >>",
         ERR_UNKNOWN, [](const X& image) { EXPECT_EQ(image.Decode, (std::vector<double>{0, 1})); }},
        {"<< /Width 1 /Height 1 >>", "", ERR_PDF_OBJECT_DAMAGED},
        {"<< /Subtype /Form /Width 1 /Height 1 >>", "", ERR_PDF_SYNTAX},
        {"<< /Type /Pattern /Subtype /Image /Width 1 /Height 1 >>", "", ERR_PDF_SYNTAX},
        {"<< /Subtype /Image /Width 1 >>", "", ERR_PDF_RESOURCE_DAMAGED},
        {"<< /Subtype /Image /Height 1 >>", "", ERR_PDF_RESOURCE_DAMAGED},
        {"<< /Subtype /Image /Width -1 /Height 1 >>", "", ERR_OUT_OF_RANGE},
        {"<< /Subtype /Image /Width 4294967296 /Height 1 >>", "", ERR_OUT_OF_RANGE},
        {"<< /Subtype /Image /Width /W /Height 1 >>", "", ERR_PDF_SYNTAX},
        // An image of no size could not be written: refused where it is read.
        {"<< /Subtype /Image /Width 0 /Height 1 >>", "", ERR_PDF_SYNTAX},
        {"<< /Subtype /Image /Width 1 /Height 0 >>", "", ERR_PDF_SYNTAX},
        {"<< /Subtype /Image /Width 1 /Height 1 /ImageMask 1 >>", "", ERR_PDF_SYNTAX},
        {"<< /Subtype /Image /Width 1 /Height 1 /Interpolate /Yes >>", "", ERR_PDF_SYNTAX},
        {"<< /Subtype /Image /Width 1 /Height 1 /Matte /Black >>", "", ERR_PDF_SYNTAX},
        {"<< /Subtype /Image /Width 1 /Height 1 /Mask 5 >>", "", ERR_PDF_SYNTAX},
        {"<< /Subtype /Image /Width 1 /Height 1 /Mask [0 70000] >>", "", ERR_OUT_OF_RANGE},
        {"<< /Subtype /Image /Width 1 /Height 1 /Alternates 5 0 R /Alternates2 1 >>",
         "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 1 /Alternates 5 0 R "
         "/Alternates2 1 >>"},
    });
}

TEST_F(Stream_XObject_ImageTest, MaskReferencesAreToldFromTheirDictionaries)
{
    // The four bytes are no Flate data, so the stream can be recognised as a mask by its
    // dictionary alone.
    const COS::ObjectPtr undecodable = Put(StreamOf(
        "<< /Subtype /Image /Width 8 /Height 8 /ImageMask true /Filter /FlateDecode /Length 4 >>", "oops"));
    const COS::ObjectPtr noSubtype = Put(StreamOf("<< /Width 8 /Height 8 >>", "x"));
    const COS::ObjectPtr ranges = Put("[1 2 3 4]");
    // One direct image serves the whole test: each step replaces its /Mask and constructs a new X
    // from it, so the steps depend on their order.
    COS::ObjectPtr image = StreamOf("<< /Subtype /Image /Width 1 /Height 1 >>", "x");

    // An image mask whose data cannot be decoded is still an image mask.
    image->dictItems.Set("Mask", undecodable);
    X masked(*document, image);
    // Comparing object numbers shows that the handle is bound to the stream in the document and
    // not to a copy.
    EXPECT_EQ(masked.Mask_Image.GetObjID(), undecodable->objID);
    EXPECT_TRUE(masked.SaveSerialize()->dictItems.Get("Mask")->IsEqual(*undecodable));

    image->dictItems.Set("Mask", ranges);
    // Here the reference leads to an array, so it has to be followed before the form of the mask
    // can be chosen.
    EXPECT_EQ(X(*document, image).Mask_Array, (std::vector<unsigned short>{1, 2, 3, 4}));

    image->dictItems.Set("Mask", noSubtype);
    // The target can be read and is a stream, but without /Subtype /Image it is no image mask.
    // That is an error, unlike the reference below that leads nowhere.
    EXPECT_EQ(Code(ExpectErrors([&] { X(*document, image); })), CodeText(ERR_PDF_SYNTAX));

    // A reference that cannot be followed says nothing either way: kept.
    image->dictItems.Set("Mask", Missing());
    X dangling(*document, image);
    // Neither form is filled, so the reference survives the save only because the entry is kept as
    // read.
    EXPECT_TRUE(dangling.Mask_Image.IsEmpty());
    EXPECT_TRUE(dangling.Mask_Array.empty());
    EXPECT_TRUE(dangling.SaveSerialize()->dictItems.Get("Mask")->IsEqual(*Missing()));

    // A soft mask is bound unread.
    image->dictItems.Set("SMask", noSubtype);
    // The stream refused as a /Mask above is accepted here, since its dictionary is not tested
    // when the image loads. /Mask still holds the dangling reference at this point.
    EXPECT_EQ(X(*document, image).SMask.GetObjID(), noSubtype->objID);
}

TEST_F(Stream_XObject_ImageTest, CreateTellsImagesWithoutDecodingThem)
{
    const COS::ObjectPtr undecodable =
        Put(StreamOf("<< /Subtype /Image /Width 8 /Height 8 /Filter /Unknown /Length 4 >>", "oops"));
    // The filter is unknown, so a Create that decoded the data would fail here; the /Subtype is
    // enough.
    EXPECT_FALSE(X::Create(*document, undecodable, true).IsEmpty());
    // Create answers a stream of the wrong kind with an empty handle, where the constructor
    // reports an error. The last two lines show that a direct object is tested for its /Subtype
    // even when check is false.
    EXPECT_TRUE(X::Create(*document, Put(StreamOf("<< /Width 8 /Height 8 >>", "")), true).IsEmpty());
    EXPECT_TRUE(X::Create(*document, Put(StreamOf("<< /Subtype /Form >>", "")), true).IsEmpty());
    EXPECT_TRUE(X::Create(*document, StreamOf("<< /Width 8 /Height 8 >>", ""), false).IsEmpty());
    EXPECT_FALSE(X::Create(*document, StreamOf("<< /Subtype /Image /Width 8 /Height 8 >>", ""), false).IsEmpty());
}

TEST_F(Stream_XObject_ImageTest, AnImageWhoseDataCannotBeDecodedLoadsAsStoredAndIsWrittenSo)
{
    // The three filters fail in different ways: the data are no Flate stream, the filter does not
    // exist, or the second step of a chain fails. In the chain the hex digits do decode, to
    // "oops", so a half-decoded result must not replace the stored bytes.
    for (const char* filter : {"/FlateDecode", "/NoSuchFilter", "[/ASCIIHexDecode /FlateDecode]"}) {
        SCOPED_TRACE(filter);
        const COS::ObjectPtr stored = StreamOf(std::string("<< /Subtype /Image /Width 8 /Height 8 /ImageMask true ") +
                                                   "/Filter " + filter + " /DecodeParms << /Columns 8 >> >>",
                                               "6f6f7073>");
        const Stream_XObject_ImagePtr image = X::Create(*document, Put(stored), true);
        ASSERT_FALSE(image.IsEmpty());
        // The collector is set up after Create and before the first field is read. The single
        // warning it must hold therefore shows that the stream is loaded on first access, not by
        // Create.
        COS::Testing::WarningCollector warnings;
        EXPECT_EQ(image->Width, 8u);
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeText(ERR_PDF_STREAM_CORRUPTED)});
        // The data stay encoded, so /Filter and /DecodeParms must be written with them; without
        // those two the bytes would be taken for plain samples.
        EXPECT_EQ(image->data, "6f6f7073>");
        const COS::ObjectPtr written = image->SaveSerialize();
        EXPECT_EQ(written->valueText, stored->valueText);
        // /BitsPerComponent was not in the stored dictionary; the class adds it even for an image
        // mask.
        EXPECT_EQ(Testing::Keys(*written), (std::vector<std::string>{"Type", "Subtype", "Width", "Height",
                                                                     "BitsPerComponent", "ImageMask", "Filter",
                                                                     "DecodeParms"}));
        // The key list above already reports a missing entry without stopping the test, so this
        // check avoids following a null pointer.
        for (const char* key : {"Filter", "DecodeParms"})
            if (written->dictItems.Get(key))
                EXPECT_TRUE(written->dictItems.Get(key)->IsEqual(*stored->dictItems.Get(key))) << key;
    }
}

TEST_F(Stream_XObject_ImageTest, ANewImageNeedsItsSizeBeforeItIsWritten)
{
    X image;
    // Width and Height start without a usable value and saving is refused, which matches the
    // reader's refusal of a zero size.
    EXPECT_EQ(Code(ExpectErrors([&] { image.SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
    image.Width = 2;
    image.Height = 1;
    image.BitsPerComponent = 8;
    image.ColorSpace = Stub::Create(*document, Parse("/DeviceGray"), false);
    // Two pixels in one row, one gray component of 8 bits each: exactly two bytes.
    image.data = "\x10\x20";
    const COS::ObjectPtr written = image.SaveSerialize();
    EXPECT_TRUE(written->IsEqual(*StreamOf(
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>",
        "\x10\x20")));
    // Reading the written object again closes the circle and shows that the samples are stored so
    // that they load unchanged.
    EXPECT_EQ(X(*document, written).data, image.data);
}

TEST_F(Stream_XObject_ImageTest, SampleDataSizesAreCountedIn64Bits)
{
    struct Case
    {
        std::uint32_t width, height;
        std::uint8_t bits;
        std::uint32_t components;
        bool fits;
        std::uint64_t bytes;
    };
    const std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    // A row takes width * bits * components bits, rounded up to whole bytes, and the rows are then
    // multiplied by the height. For 3 by 2 at 8 bits and 3 components that is 72 bits, 9 bytes,
    // twice: 18. The widest one-bit image still fits in 64 bits; at 16 bits and 4 components the
    // product with the height no longer does, and in the last case the bits of a single row
    // already overflow.
    const Case cases[] = {
        {3, 2, 8, 3, true, 18},
        {3, 2, 1, 1, true, 2}, // rows padded to a byte
        {9, 1, 1, 1, true, 2},
        {65536, 65536, 16, 4, true, 65536ull * 65536 * 8},
        {most, most, 1, 1, true, 536870912ull * most},
        {most, most, 16, 4, false, 0},
        {most, most, 255, 32, false, 0},
        {most, most, 255, most, false, 0},
    };
    for (const Case& c : cases) {
        X image;
        image.Width = c.width;
        image.Height = c.height;
        image.BitsPerComponent = c.bits;
        std::uint64_t bytes = 0;
        EXPECT_EQ(image.GetSampleDataSize(c.components, bytes), c.fits) << c.width << "x" << c.height;
        // When the size does not fit, only the false result counts; the test sets no rule for what
        // bytes then holds.
        if (c.fits)
            EXPECT_EQ(bytes, c.bytes);
    }
}

TEST_F(Stream_XObject_ImageTest, OptionalContentLoadsAsItsClassAndAnythingElseIsKept)
{
    // The dictionary is passed without its closing >>, so entries can still be appended to it.
    ExpectOptionalContent<X>("<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
