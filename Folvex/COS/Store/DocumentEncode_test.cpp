// Stream encoding on write: the choice of filters and their merge into
// /Filter and /DecodeParms.
#include "Folvex/COS/Store/DocumentWriteTesting.h"

#include "Folvex/COS/Filter/Filter.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

// Checks which filters a stream gets when it is encoded, and how a new filter joins those already
// present. Make supplies a document of a given PDF version, Image a picture with known samples,
// and Filters turns the resulting /Filter into text to compare. EncodeIndirectObject is tested for
// its choice from settings, version and image attributes, EncodeIndirectObjectInternal for adding
// one given filter and for its refusals. Encoded data is decoded again where the content matters,
// and saved files are also checked with qpdf and rendered.
class DocumentEncode : public DocumentWriteTest
{
protected:
    // Builds a document with default compression settings and no security handler, so no Crypt
    // filter is added to its streams. The buffer is emptied first, and strict mode is off unless
    // asked for.
    Document::Ptr Make(PDFVersion version, bool strict = false)
    {
        bytes.clear();
        return boost::make_shared<Document>(boost::make_shared<IO::StringBuffer>(bytes), strict, Format(version),
                                            SecurityHandler::Ptr(), ObjID(), ObjID(), std::string(),
                                            std::string(), Options());
    }
    // A member and not a local of Make, because the document that Make returns is built on it.
    std::string bytes;
};

// An object source whose every read fails.
class FailingSource : public ObjectSource
{
public:
    // Stands in for a file whose references cannot be resolved; passed as the source, it replaces
    // the document in lookups.
    ObjectPtr GetObject(const ObjID& id) const override { FOLVEX_THROW(ERR_OBJECT_NOT_FOUND, id.number); }
};

// Makes an image XObject of size bytes, each 0x55, which gives alternating bits. The size has to
// fit the entries: 8 x 8 RGB at 8 bits needs 192 bytes, 16 x 4 at one bit needs 8.
Object Image(std::initializer_list<std::pair<const char*, ObjectPtr>> entries, std::size_t size)
{
    Object image;
    image.MakeStream(std::string(size, '\x55'));
    image.dictItems.Set("Type", Name("XObject"));
    image.dictItems.Set("Subtype", Name("Image"));
    for (const auto& entry : entries)
        image.dictItems.Set(entry.first, entry.second);
    return image;
}

// The /Filter value as text: "Name" or "[A B]"; "" when absent.
std::string Filters(const Object& stream)
{
    const ConstObjectPtr filter = stream.dictItems.Get("Filter");
    if (!filter)
        return std::string();
    // A single filter is stored as a plain name; anything else is taken to be an array of names
    // and listed in order, outermost encoding first.
    if (filter->kind == Object::Type::Name)
        return filter->valueText;
    std::string text = "[";
    for (std::size_t i = 0; i < filter->arrayItems.Size(); ++i)
        text += (i ? " " : "") + filter->arrayItems[i]->valueText;
    return text + "]";
}

TEST_F(DocumentEncode, OrdinaryStreams)
{
    Document::Ptr document = Make(PDF_1_7);
    const std::string content = "BT /F1 12 Tf (Hello) Tj ET\n";

    Object stream;
    stream.MakeStream(content);
    EXPECT_TRUE(document->EncodeIndirectObject(stream, nullptr, false));
    EXPECT_EQ(Filters(stream), "FlateDecode");
    EXPECT_FALSE(stream.dictItems.Get("DecodeParms"));
    std::string data = stream.valueText;
    // Decoding the result proves that the data really is what /Filter says, not merely labelled
    // so.
    Filter::FlateDecode(data);
    EXPECT_EQ(data, content);
    // Encoded once only.
    const Object encoded = stream;
    // The /Filter set by the first call makes the second return false before it touches anything,
    // so saving an object twice cannot wrap it twice.
    EXPECT_FALSE(document->EncodeIndirectObject(stream, nullptr, false));
    EXPECT_EQ(stream, encoded);

    // Empty data, or any /Filter, even a malformed one, is left alone.
    Object empty;
    empty.MakeStream(std::string());
    EXPECT_FALSE(document->EncodeIndirectObject(empty, nullptr, false));
    Object odd;
    odd.MakeStream("x");
    // A number is no filter at all, but the mere presence of the entry is enough to stop the
    // encoding; its type is not looked at.
    odd.dictItems.Set("Filter", Int(3));
    EXPECT_FALSE(document->EncodeIndirectObject(odd, nullptr, false));
    EXPECT_EQ(odd.valueText, "x");

    // /Subtype /Image without /Type, and an unreadable /Type, are ordinary.
    Object noType;
    noType.MakeStream(content);
    noType.dictItems.Set("Subtype", Name("Image"));
    // With only /Subtype the stream is not taken for an image, so its missing /Width and /Height
    // cause no error.
    EXPECT_TRUE(document->EncodeIndirectObject(noType, nullptr, false));
    EXPECT_EQ(Filters(noType), "FlateDecode");
    Object badType;
    badType.MakeStream(content);
    badType.dictItems.Set("Type", Ref(ObjID(99, 0)));
    badType.dictItems.Set("Subtype", Name("Image"));
    FailingSource failing;
    // The source throws when /Type is looked up. The failure must not reach the caller: the stream
    // just counts as no image and is deflated.
    EXPECT_TRUE(document->EncodeIndirectObject(badType, &failing, false));
    EXPECT_EQ(Filters(badType), "FlateDecode");

    // Uncompressed but armoured: ASCII85 only, and no compression step.
    Compression settings;
    // A value other than STREAM_COMPR_COMPRESS, which turns the compression step off for ordinary
    // streams.
    settings.streamCompr = static_cast<Compression::CMStreamCompr>(1);
    settings.asciiEncode = true;
    document->SetCompression(settings);
    Object armoured;
    armoured.MakeStream(content);
    // False does not mean unchanged here. The result reports whether compression took place, and
    // it stays false although ASCII85 was put on, as the next check shows.
    EXPECT_FALSE(document->EncodeIndirectObject(armoured, nullptr, false));
    EXPECT_EQ(Filters(armoured), "ASCII85Decode");

    // Before PDF 1.2: LZW.
    Document::Ptr old = Make(PDF_1_1);
    Object lzw;
    lzw.MakeStream(content);
    // FlateDecode arrived with PDF 1.2, so a 1.1 document falls back to LZW as its lossless
    // filter.
    old->EncodeIndirectObject(lzw, nullptr, false);
    EXPECT_EQ(Filters(lzw), "LZWDecode");
}

TEST_F(DocumentEncode, ImageChoices)
{
    struct Case
    {
        const char* what;
        PDFVersion version;
        Object image;
        std::string filters; // or the error code
        bool strict;
    };
    const ObjectPtr gray = Name("DeviceGray");
    // A colour space given as an array. It is outside the device families that the lossy codecs
    // are chosen for, so such images stay lossless.
    ObjectPtr icc = boost::make_shared<Object>();
    icc->MakeArray();
    icc->arrayItems.PushBack(Name("ICCBased"));
    icc->arrayItems.PushBack(Ref(ObjID(7, 0)));
    ObjectPtr emptyArray = boost::make_shared<Object>();
    emptyArray->MakeArray();
    const ObjectPtr yes = boost::make_shared<Object>(true);
    const ObjectPtr huge = Int(0);
    // Twenty nines exceed even an unsigned 64-bit integer, so the width fails while it is read as
    // a number. The value is set as text because no integer argument could hold it.
    huge->valueText = "99999999999999999999";
    // Later checks pick cases 0, 5, 6, 7 and 10 by position, so new cases belong at the end. In
    // the 2-bit case neither JPEG 2000 (4, 8 or 16 bits) nor DCT (8 bits) applies, which leaves
    // Flate. CalCMYK does pass the choice of DCT and is refused only by the encoder.
    const Case cases[] = {
        {"8-bit RGB, lossy", PDF_1_7,
         Image({{"Width", Int(8)}, {"Height", Int(8)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", Name("DeviceRGB")}},
               192),
         "JPXDecode", false},
        {"8-bit RGB, lossy, before 1.5", PDF_1_4,
         Image({{"Width", Int(8)}, {"Height", Int(8)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", Name("DeviceRGB")}},
               192),
         "DCTDecode", false},
        {"4-bit CalGray", PDF_1_5,
         Image({{"Width", Int(8)}, {"Height", Int(8)}, {"BitsPerComponent", Int(4)}, {"ColorSpace", Name("CalGray")}},
               32),
         "JPXDecode", false},
        {"2-bit gray", PDF_1_7,
         Image({{"Width", Int(8)}, {"Height", Int(8)}, {"BitsPerComponent", Int(2)}, {"ColorSpace", Name("DeviceGray")}},
               16),
         "FlateDecode", false},
        {"8-bit ICC, lossy", PDF_1_7,
         Image({{"Width", Int(8)}, {"Height", Int(8)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", icc}}, 192),
         "FlateDecode", false},
        {"16-bit RGB", PDF_1_7,
         Image({{"Width", Int(2)}, {"Height", Int(2)}, {"BitsPerComponent", Int(16)}, {"ColorSpace", Name("DeviceRGB")}},
               24),
         "JPXDecode", false},
        {"bilevel gray", PDF_1_7,
         Image({{"Width", Int(16)}, {"Height", Int(4)}, {"BitsPerComponent", Int(1)}, {"ColorSpace", gray}}, 8),
         "JBIG2Decode", false},
        {"bilevel gray before 1.4", PDF_1_3,
         Image({{"Width", Int(16)}, {"Height", Int(4)}, {"BitsPerComponent", Int(1)}, {"ColorSpace", gray}}, 8),
         "CCITTFaxDecode", false},
        {"abbreviated keys", PDF_1_7,
         Image({{"W", Int(16)}, {"H", Int(4)}, {"BPC", Int(1)}, {"CS", Name("G")}}, 8), "JBIG2Decode", false},
        {"mask without depth or space", PDF_1_7,
         Image({{"Width", Int(16)}, {"Height", Int(4)}, {"ImageMask", yes}}, 8), "FlateDecode", false},
        {"gray mask, lenient", PDF_1_7,
         Image({{"Width", Int(16)}, {"Height", Int(4)}, {"ImageMask", yes}, {"ColorSpace", gray}}, 8),
         "JBIG2Decode", false},
        {"gray mask, strict", PDF_1_7,
         Image({{"Width", Int(16)}, {"Height", Int(4)}, {"ImageMask", yes}, {"ColorSpace", gray}}, 8),
         Code(ERR_PDF_OBJECT_DAMAGED), true},
        {"RGB mask", PDF_1_7,
         Image({{"Width", Int(16)}, {"Height", Int(4)}, {"ImageMask", yes}, {"ColorSpace", Name("DeviceRGB")}}, 8),
         Code(ERR_PDF_OBJECT_DAMAGED), false},
        {"pattern space", PDF_1_7,
         Image({{"Width", Int(2)}, {"Height", Int(2)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", Name("Pattern")}},
               4),
         Code(ERR_PDF_OBJECT_DAMAGED), false},
        {"empty space array", PDF_1_7,
         Image({{"Width", Int(2)}, {"Height", Int(2)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", emptyArray}}, 4),
         Code(ERR_PDF_OBJECT_DAMAGED), false},
        {"16 bits before 1.5", PDF_1_4,
         Image({{"Width", Int(2)}, {"Height", Int(2)}, {"BitsPerComponent", Int(16)}, {"ColorSpace", gray}}, 8),
         Code(ERR_PDF_UNSUPPORTED_FEATURE), false},
        {"3 bits", PDF_1_7,
         Image({{"Width", Int(2)}, {"Height", Int(2)}, {"BitsPerComponent", Int(3)}, {"ColorSpace", gray}}, 8),
         Code(ERR_PDF_OBJECT_DAMAGED), false},
        {"negative width", PDF_1_7,
         Image({{"Width", Int(-2)}, {"Height", Int(2)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", gray}}, 8),
         Code(ERR_PDF_OBJECT_DAMAGED), false},
        {"no height", PDF_1_7, Image({{"Width", Int(2)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", gray}}, 8),
         Code(ERR_PDF_OBJECT_DAMAGED), false},
        // A size beyond 32 bits overflows the width it is passed on as.
        {"width of 2^32", PDF_1_7,
         Image({{"Width", Int(4294967296LL)}, {"Height", Int(1)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", gray}},
               8),
         Code(ERR_WRONG_FORMAT), false},
        {"height of 10^11, abbreviated", PDF_1_7,
         Image({{"W", Int(1)}, {"H", Int(100000000000LL)}, {"BPC", Int(8)}, {"CS", gray}}, 8),
         Code(ERR_WRONG_FORMAT), false},
        {"width beyond 64 bits", PDF_1_7,
         Image({{"Width", huge}, {"Height", Int(1)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", gray}}, 8),
         Code(ERR_WRONG_FORMAT), false},
        {"width of 2^32 - 1", PDF_1_7,
         Image({{"Width", Int(4294967295LL)}, {"Height", Int(1)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", icc}},
               8),
         "FlateDecode", false},
        // The full name counts wherever the abbreviation stands: 2 x 2 here.
        {"both spellings", PDF_1_4,
         Image({{"W", Int(3)}, {"Width", Int(2)}, {"Height", Int(2)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", gray}},
               4),
         "DCTDecode", false},
        // JPEG knows no CalCMYK.
        {"8-bit CalCMYK, lossy", PDF_1_4,
         Image({{"Width", Int(2)}, {"Height", Int(2)}, {"BitsPerComponent", Int(8)}, {"ColorSpace", Name("CalCMYK")}},
               16),
         Code(ERR_INCONSISTENCY), false},
    };
    Compression lossy;
    // Only the setting for images with more than one bit changes. Bilevel images are sorted out
    // before it is looked at, so they still get JBIG2 or fax here.
    lossy.imageCompr = Compression::IMAGE_COMPR_LOSSY;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document::Ptr document = Make(c.version, c.strict);
        document->SetCompression(lossy);
        Object image = c.image;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { document->EncodeIndirectObject(image, nullptr, false); });
        // Error codes begin with "Folvex::", which is eight characters, and filter names do not.
        // The prefix therefore tells whether the case expects a failure or a filter.
        if (c.filters.compare(0, 8, "Folvex::") == 0) {
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.front().code, c.filters);
            // A refused image keeps its samples: the encoder works on a copy of the data, which is
            // stored only after everything has succeeded.
            EXPECT_EQ(image.valueText, c.image.valueText);
            continue;
        }
        ASSERT_TRUE(errors.empty()) << errors.front().code;
        EXPECT_EQ(Filters(image), c.filters);
    }

    // Without being asked for lossy compression the store keeps every
    // sample: Flate.
    Object rgb = cases[0].image;
    // This document keeps its default settings, so the image that became JPXDecode in the table is
    // now stored without loss.
    Make(PDF_1_7)->EncodeIndirectObject(rgb, nullptr, false);
    EXPECT_EQ(Filters(rgb), "FlateDecode");

    // A lenient mask loses its colour space.
    Document::Ptr document = Make(PDF_1_7);
    document->SetCompression(lossy);
    Object mask = cases[10].image;
    // Case 10 is the gray mask. Besides the colour space, no /DecodeParms may appear, since this
    // JBIG2 data needs no parameters.
    document->EncodeIndirectObject(mask, nullptr, false);
    EXPECT_FALSE(mask.dictItems.Get("ColorSpace"));
    EXPECT_FALSE(mask.dictItems.Get("DecodeParms"));

    // The JBIG2 and fax data decode to the samples.
    Object jbig2 = cases[6].image;
    // The document is still the lossy PDF 1.7 one, and a one-bit gray image gets JBIG2 from it.
    document->EncodeIndirectObject(jbig2, nullptr, false);
    std::string samples = jbig2.valueText;
    Filter::JBIG2Decode(samples, jbig2.dictItems.Get("DecodeParms"), nullptr);
    EXPECT_EQ(samples, std::string(8, '\x55'));
    Object fax = cases[7].image;
    // A 1.3 document is needed to get fax. Default settings are enough, because bilevel
    // compression is on by default.
    Make(PDF_1_3)->EncodeIndirectObject(fax, nullptr, false);
    samples = fax.valueText;
    Filter::CCITTFaxDecode(samples, fax, fax.dictItems.Get("DecodeParms"), nullptr);
    EXPECT_EQ(samples, std::string(8, '\x55'));

    // At the default quality of 100 the JPEG 2000 data decodes to the
    // samples; 16 bits stay 16.
    for (int k : {0, 5}) {
        // Cases 0 and 5 are the RGB images of 8 and 16 bits. Each is copied, since the table's own
        // samples serve as the expected result.
        Object jpx = cases[k].image;
        document->EncodeIndirectObject(jpx, nullptr, false);
        std::string decoded = jpx.valueText;
        Filter::JPXDecode(decoded, jpx, nullptr);
        EXPECT_EQ(decoded, cases[k].image.valueText);
        EXPECT_EQ(jpx.dictItems.Get("BitsPerComponent")->ToInt(),
                  cases[k].image.dictItems.Get("BitsPerComponent")->ToInt());
    }

    // Data to be ASCII text takes DCT instead.
    Compression armoured = lossy;
    // The flag has two effects: JPEG 2000 is ruled out, so this 8-bit image takes DCT, and ASCII85
    // is then put in front. A reader must undo ASCII85 first, hence its place at the head of the
    // array.
    armoured.asciiEncode = true;
    document->SetCompression(armoured);
    Object text = cases[0].image;
    document->EncodeIndirectObject(text, nullptr, false);
    EXPECT_EQ(Filters(text), "[ASCII85Decode DCTDecode]");
}

// A page showing a bilevel image, saved with the document's settings: with
// JBIG2 from PDF 1.4, fax before, or the raw samples.
TEST_F(DocumentEncode, SavedBilevelImagesPassQpdfAndRenderAsTheirSamples)
{
    if (!HaveTool("qpdf") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf and pdftoppm";
    // A width of 77 is no multiple of 8: each row takes (77 + 7) / 8 = 10 bytes, the last with
    // three padding bits, so the row stride is tested as well. All 45 rows make 450 bytes.
    const std::uint32_t width = 77, height = 45;
    std::string samples((width + 7) / 8 * height, '\0');
    // A fixed pattern that differs from byte to byte and from row to row, since i / 10 is the row.
    // Byte 10, the first of row 1, is 370 + 5 = 375, cut to 119. A shifted or swapped row would
    // show up in the rendering.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = char((i * 37 + i / 10 * 5) & 0xFF);
    // Writes a one-page file with the image and returns its bytes. The filter argument is an
    // output: it receives the image's /Filter as text, empty when the samples stay raw.
    auto save = [&](PDFVersion version, bool compress, std::string& filter) {
        std::string file;
        Document::Ptr document = NewDocument(file, Format(version));
        if (!compress) {
            Compression settings;
            // Any value other than BILEVEL_IMAGE_COMPR_COMPRESS leaves bilevel images as they are.
            settings.bilevelImageCompr = static_cast<Compression::CMBilevelImageCompr>(1);
            document->SetCompression(settings);
        }
        // All IDs are made before anything is written, because the objects refer to one another:
        // the page tree lists the page, and the page names its parent.
        const ObjID pages = document->CreateIndirectObject();
        const ObjID page = document->CreateIndirectObject();
        const ObjID contents = document->CreateIndirectObject();
        const ObjID image = document->CreateIndirectObject();
        document->WriteIndirectObject(document->GetCatalogObjID(), Dict({{"Pages", Ref(pages)}}));
        ObjectPtr kids = boost::make_shared<Object>();
        kids->MakeArray();
        kids->arrayItems.PushBack(Ref(page));
        document->WriteIndirectObject(pages, Dict({{"Type", Name("Pages")}, {"Kids", kids}, {"Count", Int(1)}}));
        ObjectPtr xobjects = boost::make_shared<Object>(Dict({{"Im0", Ref(image)}}));
        ObjectPtr resources = boost::make_shared<Object>(Dict({{"XObject", xobjects}}));
        document->WriteIndirectObject(page, Dict({{"Type", Name("Page")},
                                                  {"Parent", Ref(pages)},
                                                  {"MediaBox", IntArray({0, 0, width, height})},
                                                  {"Resources", resources},
                                                  {"Contents", Ref(contents)}}));
        Object content;
        // Scales the unit square of the image to 77 x 45, the size of the page, so the picture
        // fills it. The numbers repeat width and height as text and must change along with them.
        content.MakeStream("q 77 0 0 45 0 0 cm /Im0 Do Q\n");
        document->WriteIndirectObject(contents, content);
        Object picture = Image({{"Width", Int(width)}, {"Height", Int(height)}, {"BitsPerComponent", Int(1)},
                                {"ColorSpace", Name("DeviceGray")}},
                               0);
        // Replaces the empty filler data with the patterned samples. This has to come before the
        // encoding, which would skip an empty stream.
        picture.valueText = samples;
        document->EncodeIndirectObject(picture, nullptr, false);
        filter = Filters(picture);
        // The store reads its own encoding back.
        Object decoded = picture;
        // Works on a copy, since picture itself must go to the file still encoded. Only the size
        // is compared at this point; the pixels are compared through the renderings below.
        document->DecodeIndirectObject(decoded);
        EXPECT_EQ(decoded.valueText.size(), samples.size());
        document->WriteIndirectObject(image, picture);
        // The bytes in file are complete only after Finalize, so they are returned after it.
        EXPECT_TRUE(document->Finalize(nullptr));
        return file;
    };
    std::string filter;
    const std::string raw = PathOf("raw.pdf");
    // The uncompressed file gives the reference picture. Its empty filter text confirms that no
    // codec had a part in it.
    WriteBytes(raw, save(PDF_1_4, false, filter));
    EXPECT_EQ(filter, "");
    const std::string expected = Render(raw, PathOf("raw"));
    // If rendering failed for every file, empty results would all be equal and the comparison
    // below would mean nothing.
    ASSERT_FALSE(expected.empty());
    for (const PDFVersion version : {PDF_1_3, PDF_1_4, PDF_1_7}) {
        SCOPED_TRACE(int(version));
        const std::string path = PathOf("coded.pdf");
        WriteBytes(path, save(version, true, filter));
        EXPECT_EQ(filter, version < PDF_1_4 ? "CCITTFaxDecode" : "JBIG2Decode");
        std::string output;
        EXPECT_TRUE(QpdfCheckClean(path, &output)) << output;
        // Compared inside EXPECT_TRUE, so a mismatch is reported without printing both pictures.
        EXPECT_TRUE(Render(path, PathOf("coded" + std::to_string(int(version)))) == expected);
    }
}

TEST_F(DocumentEncode, FilterChainMerge)
{
    Document::Ptr document = Make(PDF_1_7);
    Object stream;
    // The data is not really deflated. Adding a filter neither reads nor checks what the existing
    // name claims; it only encodes the bytes as they are.
    stream.MakeStream("payload");
    stream.dictItems.Set("Filter", Name("FlateDecode"));
    // The inner method is called directly because EncodeIndirectObject turns away any stream that
    // already has a /Filter.
    EXPECT_TRUE(document->EncodeIndirectObjectInternal(stream, Document::FILTER_ASCII_85, false, 0, 0, 0, ""));
    EXPECT_EQ(Filters(stream), "[ASCII85Decode FlateDecode]");
    // With two filters the parameters become an array of the same length. Neither filter has any,
    // so both places hold null and the positions stay matched.
    const ConstObjectPtr parms = stream.dictItems.Get("DecodeParms");
    ASSERT_TRUE(parms);
    ASSERT_EQ(parms->arrayItems.Size(), 2u);
    EXPECT_EQ(parms->arrayItems[0]->kind, Object::Type::Null);
    EXPECT_EQ(parms->arrayItems[1]->kind, Object::Type::Null);

    EXPECT_TRUE(document->EncodeIndirectObjectInternal(stream, Document::FILTER_ASCII_HEX, false, 0, 0, 0, ""));
    EXPECT_EQ(Filters(stream), "[ASCIIHexDecode ASCII85Decode FlateDecode]");
    EXPECT_EQ(stream.dictItems.Get("DecodeParms")->arrayItems.Size(), 3u);
    std::string data = stream.valueText;
    // Decoding follows the array from its start: hex, the last encoding applied, comes off first,
    // then ASCII85, and "payload" is left.
    Filter::ASCIIHexDecode(data);
    Filter::ASCII85Decode(data);
    EXPECT_EQ(data, "payload");

    // A /Filter array without /DecodeParms gets one null per filter.
    Object pair;
    pair.MakeStream("x");
    ObjectPtr names = boost::make_shared<Object>();
    names->MakeArray();
    names->arrayItems.PushBack(Name("A"));
    names->arrayItems.PushBack(Name("B"));
    pair.dictItems.Set("Filter", names);
    // The names A and B are no known filters, yet they are carried along unchecked. The result has
    // three nulls: one for RunLengthDecode and one for each of them.
    document->EncodeIndirectObjectInternal(pair, Document::FILTER_RUN_LENGTH, false, 0, 0, 0, "");
    EXPECT_EQ(pair.dictItems.Get("DecodeParms")->arrayItems.Size(), 3u);

    // Malformed chains leave the stream as it was.
    Object mismatch;
    mismatch.MakeStream("x");
    mismatch.dictItems.Set("Filter", names);
    // One parameter for two filters. Decoding accepts such an array in lenient mode with a
    // warning, but this document is lenient too and still refuses to extend the chain.
    mismatch.dictItems.Set("DecodeParms", IntArray({0}));
    Object oddParms;
    oddParms.MakeStream("x");
    oddParms.dictItems.Set("Filter", Name("FlateDecode"));
    // A number can be neither the parameter dictionary of a single filter nor an array of them.
    oddParms.dictItems.Set("DecodeParms", Int(1));
    for (Object* broken : {&mismatch, &oddParms}) {
        // Taken before the attempt, so the check after it covers the dictionary as well as the
        // data.
        const Object before = *broken;
        EXPECT_EQ(FirstCode([&] {
                      document->EncodeIndirectObjectInternal(*broken, Document::FILTER_ASCII_HEX, false, 0, 0, 0, "");
                  }),
                  Code(ERR_PDF_OBJECT_DAMAGED));
        EXPECT_EQ(*broken, before);
    }
}

TEST_F(DocumentEncode, InternalRefusals)
{
    Document::Ptr document = Make(PDF_1_4);
    Object stream;
    // Sixty-four bytes are exactly 8 x 8 samples of 8 bits, the size passed in the cases below, so
    // a wrong amount of data cannot be the reason for a refusal.
    stream.MakeStream(std::string(64, '\0'));
    Object notStream = Dict({});
    EXPECT_EQ(FirstCode([&] {
                  document->EncodeIndirectObjectInternal(notStream, Document::FILTER_FLATE, false, 0, 0, 0, "");
              }),
              Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    Object empty;
    empty.MakeStream(std::string());
    // An empty stream is no error at this level either: the method returns false and adds no
    // filter.
    EXPECT_FALSE(document->EncodeIndirectObjectInternal(empty, Document::FILTER_FLATE, false, 0, 0, 0, ""));
    // The choice skips what has no data, a stream or not, and refuses the
    // rest of what is no stream through the filter it adds.
    EXPECT_FALSE(document->EncodeIndirectObject(notStream, nullptr, false));
    EXPECT_TRUE(notStream == Dict({}));
    Object text(std::string("text"), false);
    // The string has data and no /Filter, so it gets past the early return. It counts as no image,
    // and the lossless step then refuses it as no stream.
    EXPECT_EQ(FirstCode([&] { document->EncodeIndirectObject(text, nullptr, false); }),
              Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    struct Case
    {
        Document::FilterType filter;
        // False with an image codec is itself the fault being tested. JPX gets true, so that only
        // the version, 1.4, can be what refuses it.
        bool isImage;
        std::string code;
    };
    const Case cases[] = {
        {Document::FILTER_DCT, false, Code(ERR_INCONSISTENCY)},
        {Document::FILTER_CCITT_FAX, false, Code(ERR_INCONSISTENCY)},
        {Document::FILTER_JPX, true, Code(ERR_INCONSISTENCY)},    // before 1.5
        {Document::FILTER_CRYPT, false, Code(ERR_INCONSISTENCY)}, // before 1.5, no handler
        {Document::FILTER_JBIG2, false, Code(ERR_INCONSISTENCY)},
    };
    for (const Case& c : cases) {
        // The same stream serves every case in turn, so a refusal that changed it would also spoil
        // the cases after it.
        const Object before = stream;
        EXPECT_EQ(FirstCode([&] {
                      document->EncodeIndirectObjectInternal(stream, c.filter, c.isImage, 8, 8, 8, "DeviceGray");
                  }),
                  c.code)
            << c.filter;
        EXPECT_EQ(stream, before);
    }
    Document::Ptr old = Make(PDF_1_1);
    // Calling the inner method with Flate on a 1.1 document is an error. It does not switch to
    // LZW, since that fallback belongs to the choice made in EncodeIndirectObject.
    EXPECT_EQ(FirstCode([&] { old->EncodeIndirectObjectInternal(stream, Document::FILTER_FLATE, false, 0, 0, 0, ""); }),
              Code(ERR_INCONSISTENCY));

    // Image codecs never run over data that still carries a filter.
    Object filtered = stream;
    // The arguments describe an image that would fit the data, which leaves the existing /Filter
    // as the reason. ASCII85 and the other filters that are not image codecs may still be added to
    // such a stream.
    filtered.dictItems.Set("Filter", Name("FlateDecode"));
    EXPECT_EQ(FirstCode([&] {
                  document->EncodeIndirectObjectInternal(filtered, Document::FILTER_DCT, true, 8, 8, 8, "DeviceGray");
              }),
              Code(ERR_INCONSISTENCY));
}

} // namespace
