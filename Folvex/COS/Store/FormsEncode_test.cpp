// Stream encoding on write in FDF files: the filters the store chooses from
// its settings, and the one-filter step with the store's own numbering.
#include "Folvex/COS/Store/FormsTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class FormsEncode : public DocumentTest
{
};

Forms::Ptr NewStore(std::string& bytes, const Compression& compression)
{
    return boost::make_shared<Forms>(boost::make_shared<IO::StringBuffer>(bytes), false, Forms::Format(),
                                     compression, ObjID());
}

Object Image(const char* colorSpace, int bits, std::size_t width = 8, std::size_t height = 8)
{
    const std::size_t components = std::string(colorSpace) == "DeviceRGB" ? 3 : 1;
    Object image;
    image.MakeStream(std::string((width * components * static_cast<std::size_t>(bits) + 7) / 8 * height, '\x55'));
    image.dictItems.Set("Type", Name("XObject"));
    image.dictItems.Set("Subtype", Name("Image"));
    image.dictItems.Set("Width", Int(static_cast<long long>(width)));
    image.dictItems.Set("Height", Int(static_cast<long long>(height)));
    image.dictItems.Set("BitsPerComponent", Int(bits));
    image.dictItems.Set("ColorSpace", Name(colorSpace));
    return image;
}

std::string FilterText(const Object& stream)
{
    const ConstObjectPtr filter = stream.dictItems.Get("Filter");
    if (!filter)
        return std::string();
    if (filter->kind == Object::Type::Name)
        return filter->valueText;
    std::string text;
    for (std::size_t i = 0; i < filter->arrayItems.Size(); ++i)
        text += (i ? " " : "") + filter->arrayItems[i]->valueText;
    return text;
}

TEST_F(FormsEncode, TheStoreChoosesFromItsSettings)
{
    Compression lossy;
    lossy.imageCompr = Compression::IMAGE_COMPR_LOSSY;
    Compression armoured = lossy;
    armoured.asciiEncode = true;
    Compression none;
    none.streamCompr = static_cast<Compression::CMStreamCompr>(1);
    none.bilevelImageCompr = static_cast<Compression::CMBilevelImageCompr>(1);
    Object plain;
    plain.MakeStream("BT /F1 12 Tf (Hello) Tj ET");
    struct Case
    {
        const char* name;
        Compression compression;
        Object stream;
        const char* filters;
        bool result;
    } cases[] = {
        {"an ordinary stream", Compression(), plain, "FlateDecode", true},
        {"a bilevel image", Compression(), Image("DeviceGray", 1), "CCITTFaxDecode", true},
        {"an 8-bit RGB image, lossy", lossy, Image("DeviceRGB", 8), "DCTDecode", true},
        {"an 8-bit RGB image, by default lossless", Compression(), Image("DeviceRGB", 8), "FlateDecode", true},
        {"a 4-bit gray image, lossy", lossy, Image("DeviceGray", 4), "FlateDecode", true},
        {"ASCII armour", armoured, plain, "ASCII85Decode FlateDecode", true},
        {"ASCII armour on DCT", armoured, Image("DeviceRGB", 8), "ASCII85Decode DCTDecode", true},
        {"nothing asked", none, plain, "", false},
        {"a bilevel image, not compressed", none, Image("DeviceGray", 1), "", false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        Forms::Ptr forms = NewStore(bytes, c.compression);
        const std::string before = c.stream.valueText;
        EXPECT_EQ(forms->EncodeIndirectObject(c.stream, nullptr), c.result);
        EXPECT_EQ(FilterText(c.stream), c.filters);
        // Encoded once only: a stream with /Filter is left alone.
        const std::string encoded = c.stream.valueText;
        if (*c.filters) {
            EXPECT_NE(encoded, before);
            EXPECT_FALSE(forms->EncodeIndirectObject(c.stream, nullptr));
            EXPECT_EQ(c.stream.valueText, encoded);
        }
    }
}

TEST_F(FormsEncode, ImagesTheStoreRefuses)
{
    std::string bytes;
    Forms::Ptr forms = NewStore(bytes, Compression());
    Object wide = Image("DeviceGray", 8);
    wide.dictItems.Set("Width", Int(4294967296LL)); // beyond the 32-bit width
    const struct
    {
        Object image;
        std::string code;
    } refused[] = {
        {Image("DeviceRGB", 16), CodeOf(ERR_PDF_OBJECT_DAMAGED)},
        {Image("Pattern", 8), CodeOf(ERR_PDF_OBJECT_DAMAGED)},
        {wide, CodeOf(ERR_WRONG_FORMAT)},
    };
    for (const auto& c : refused) {
        Object image = c.image;
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { forms->EncodeIndirectObject(image, nullptr); })), c.code);
        EXPECT_EQ(image.valueText, c.image.valueText);
    }
    // What is no stream: skipped without data, refused by the filter with.
    Object dictionary = Dict({});
    EXPECT_FALSE(forms->EncodeIndirectObject(dictionary, nullptr));
    EXPECT_TRUE(dictionary == Dict({}));
    Object text(std::string("text"), false);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { forms->EncodeIndirectObject(text, nullptr); })),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

TEST_F(FormsEncode, OneFilterWithTheStoresNumbering)
{
    EXPECT_EQ(Forms::FILTER_DCT, 6);
    EXPECT_EQ(Document::FILTER_DCT, 7);
    std::string bytes;
    Forms::Ptr forms = NewStore(bytes, Compression());
    Object stream;
    stream.MakeStream("abc");
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] {
                  forms->EncodeIndirectObjectInternal(stream, Forms::FILTER_DCT, false, 0, 0, 0, std::string());
              })),
              CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] {
                  forms->EncodeIndirectObjectInternal(stream, Forms::FILTER_CCITT_FAX, false, 0, 0, 0,
                                                      std::string());
              })),
              CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] {
                  forms->EncodeIndirectObjectInternal(stream, static_cast<Forms::FilterType>(7), false, 0, 0, 0,
                                                      std::string());
              })),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(stream.valueText, "abc");
    EXPECT_TRUE(forms->EncodeIndirectObjectInternal(stream, Forms::FILTER_ASCII_HEX, false, 0, 0, 0, std::string()));
    EXPECT_TRUE(forms->EncodeIndirectObjectInternal(stream, Forms::FILTER_RUN_LENGTH, false, 0, 0, 0, std::string()));
    EXPECT_EQ(FilterText(stream), "RunLengthDecode ASCIIHexDecode");
    EXPECT_TRUE(stream.dictItems.Get("DecodeParms")->IsEqual(*ParseObject("[null null]")));
    // Decoded by the store back to the data.
    EXPECT_TRUE(forms->DecodeIndirectObject(stream));
    EXPECT_EQ(stream.valueText, "abc");
    Object empty;
    empty.MakeStream(std::string());
    EXPECT_FALSE(forms->EncodeIndirectObjectInternal(empty, Forms::FILTER_FLATE, false, 0, 0, 0, std::string()));
    EXPECT_FALSE(empty.dictItems.Get("Filter"));
}

} // namespace
