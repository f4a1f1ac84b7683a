// New documents, the indirect-object interface and the compression
// settings.
#include "Folvex/COS/Store/DocumentWriteTesting.h"

#include "Folvex/COS/Store/DocumentHeader.h"
#include "Folvex/COS/Security/StandardSecurityKeys.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class DocumentCreate : public DocumentWriteTest
{
};

// A handler that fills the encryption dictionary with what the test asks.
class FakeHandler : public SecurityHandler
{
public:
    explicit FakeHandler(Object dictionary, std::int32_t kind = StandardKind)
        : SecurityHandler(kind), dictionary(std::move(dictionary))
    {
    }
    void OnDocumentCreate(Object& encryptDict, PDFVersion, const std::string& id0, const std::string& id1) override
    {
        encryptDict = dictionary;
        ids = id0 + id1;
    }
    void OnDocumentOpen(const Object&, PDFVersion, const std::string&, const std::string&, std::uint8_t) override {}
    void GetEncryptionKey(EncryptionData& key) override { key = ToEncryptionData("document key"); }
    void GetEncryptionKey(const Object&, EncryptionData& key) override { key.clear(); }
    void Decrypt(const Object&, Object&, const ObjID&) override {}

    Object dictionary;
    std::string ids;
};

Document::Ptr NewEncrypted(std::string& bytes, PDFVersion version, const Object& dictionary,
                           boost::shared_ptr<FakeHandler>* handlerOut = nullptr)
{
    auto handler = boost::make_shared<FakeHandler>(dictionary);
    if (handlerOut)
        *handlerOut = handler;
    return boost::make_shared<Document>(boost::make_shared<IO::StringBuffer>(bytes), false, Format(version),
                                        handler, ObjID(), ObjID(), std::string(), std::string(), Options());
}

TEST(Compression, DefaultsAndFilterKinds)
{
    const Compression compression;
    EXPECT_EQ(compression.imageCompr, Compression::IMAGE_COMPR_LOSSLESS);
    EXPECT_EQ(compression.imageComprQuality, 100);
    EXPECT_EQ(compression.bilevelImageCompr, 0);
    EXPECT_EQ(compression.streamCompr, 0);
    EXPECT_FALSE(compression.asciiEncode);
    EXPECT_EQ(Document::FILTER_ASCII_HEX, 0);
    EXPECT_EQ(Document::FILTER_FLATE, 3);
    EXPECT_EQ(Document::FILTER_DCT, 7);
    EXPECT_EQ(Document::FILTER_CRYPT, 9);
}

TEST_F(DocumentCreate, HeaderOnlyAndReservedIds)
{
    std::string bytes;
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_4));
    EXPECT_EQ(bytes, std::string("%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n"));
    EXPECT_EQ(DocumentHeaderText(PDF_1_7).size(), 17u);
    EXPECT_EQ(document->GetCatalogObjID(), ObjID(1, 0));
    EXPECT_EQ(document->GetDocInfoObjID(), ObjID(2, 0));
    EXPECT_TRUE(document->IsModified());
    EXPECT_FALSE(document->IsEncrypted());
    EXPECT_EQ(document->crt.front(), CRTEntry(ObjID(0, 65535), 0, 0, false, true));
    EXPECT_TRUE(document->crt.front().IsModified());

    // A chosen catalog id; the information dictionary takes the lowest gap.
    std::string other;
    Document::Ptr chosen = NewDocument(other, Format(PDF_1_7), Options(), ObjID(5, 0));
    EXPECT_EQ(chosen->GetCatalogObjID(), ObjID(5, 0));
    EXPECT_EQ(chosen->GetDocInfoObjID(), ObjID(1, 0));
}

TEST_F(DocumentCreate, IdentifiersAreSecureRandomOrKept)
{
    std::string a, b;
    Document::Ptr first = NewDocument(a, Format(PDF_1_7));
    Document::Ptr second = NewDocument(b, Format(PDF_1_7));
    std::string a0, a1, b0, b1;
    first->GetID(a0, a1);
    second->GetID(b0, b1);
    EXPECT_EQ(a0.size(), 16u);
    EXPECT_EQ(a1.size(), 16u);
    // Documents made in the same second differ.
    EXPECT_NE(a0, b0);
    EXPECT_NE(a0, a1);

    // Identifiers of an opened file are kept whatever their length.
    std::string c;
    Document created(boost::make_shared<IO::StringBuffer>(c), false, Format(PDF_1_7), SecurityHandler::Ptr(),
                     ObjID(), ObjID(), "short", "pair of any length", Options());
    std::string c0, c1;
    created.GetID(c0, c1);
    EXPECT_EQ(c0, "short");
    EXPECT_EQ(c1, "pair of any length");
}

TEST_F(DocumentCreate, RefusedArguments)
{
    std::string bytes = "already here";
    EXPECT_EQ(FirstCode([&] { NewDocument(bytes, Format(PDF_1_7)); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(bytes, "already here");

    std::string empty;
    EXPECT_EQ(FirstCode([&] {
                  Document(boost::make_shared<IO::StringBuffer>(empty), false, Format(PDF_1_7),
                           SecurityHandler::Ptr(), ObjID(), ObjID(), std::string(16, 'x'), std::string(), Options());
              }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] {
                  Document(IO::Stream::Ptr(), false, Format(PDF_1_7), SecurityHandler::Ptr(), ObjID(), ObjID(),
                           std::string(), std::string(), Options());
              }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { NewDocument(empty, Format(static_cast<PDFVersion>(8))); }), Code(ERR_WRONG_PARAM));
    EXPECT_TRUE(empty.empty());
}

TEST_F(DocumentCreate, EncryptionDictionaryFromTheHandler)
{
    struct Case
    {
        PDFVersion version;
        Object dictionary;
        std::string code;
    };
    const Case cases[] = {
        {PDF_1_4, Dict({{"V", Int(4)}}), Code(ERR_PDF_UNSUPPORTED_FEATURE)},
        {PDF_1_3, Dict({{"V", Int(3)}}), Code(ERR_PDF_UNSUPPORTED_FEATURE)},
        {PDF_1_7, Dict({{"V", Int(5)}}), Code(ERR_INCONSISTENCY)},
        {PDF_1_7, Dict({{"R", Int(2)}}), Code(ERR_INCONSISTENCY)},
        {PDF_1_7, Dict({{"V", Name("2")}}), Code(ERR_INCONSISTENCY)},
        {PDF_1_7, Dict({{"V", Int(4)}, {"CF", Int(1)}}), Code(ERR_PDF_SYNTAX)},
        {PDF_1_7, Dict({{"V", Int(4)}, {"StmF", Int(1)}}), Code(ERR_PDF_SYNTAX)},
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_EQ(FirstCode([&] { NewEncrypted(bytes, c.version, c.dictionary); }), c.code);
    }

    std::string bytes;
    boost::shared_ptr<FakeHandler> handler;
    Document::Ptr v2 = NewEncrypted(bytes, PDF_1_4, Dict({{"V", Int(2)}, {"Filter", Name("Standard")}}), &handler);
    EXPECT_TRUE(v2->IsEncrypted());
    EXPECT_EQ(v2->cryptV, 2);
    EXPECT_EQ(v2->encryptionKey, ToEncryptionData("document key"));
    ASSERT_TRUE(v2->encryptEntry);
    EXPECT_EQ(v2->encryptEntry->kind, Object::Type::Dictionary);
    std::string id0, id1;
    v2->GetID(id0, id1);
    EXPECT_EQ(handler->ids, id0 + id1);

    std::string bytes4;
    Object cf = Dict({{"StdCF", boost::make_shared<Object>(Dict({{"CFM", Name("AESV2")}}))}});
    Document::Ptr v4 = NewEncrypted(
        bytes4, PDF_1_6,
        Dict({{"V", Int(4)}, {"CF", boost::make_shared<Object>(cf)}, {"StmF", Name("StdCF")}, {"StrF", Name("StdCF")}}));
    EXPECT_EQ(v4->cryptV, 4);
    EXPECT_EQ(v4->stmF, "StdCF");
    EXPECT_EQ(v4->strF, "StdCF");
    EXPECT_EQ(v4->effF, "StdCF");
    EXPECT_TRUE(v4->encryptionKey.empty());
    ASSERT_TRUE(v4->cryptFilters);
    EXPECT_EQ(v4->cryptFilters->kind, Object::Type::Dictionary);
}

TEST_F(DocumentCreate, CreateAndDeleteIds)
{
    std::string bytes;
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_7));
    const ObjID created = document->CreateIndirectObject();
    EXPECT_EQ(created, ObjID(3, 0));
    document->CreateIndirectObject(ObjID(7, 0));
    EXPECT_EQ(FirstCode([&] { document->CreateIndirectObject(ObjID(7, 0)); }), Code(ERR_WRONG_PARAM));

    EXPECT_EQ(FirstCode([&] { document->DeleteIndirectObject(document->GetCatalogObjID()); }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { document->DeleteIndirectObject(document->GetDocInfoObjID()); }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { document->DeleteIndirectObject(ObjID(0, 0)); }), Code(ERR_WRONG_PARAM));
    // Another generation of the catalog's number is no catalog: it is simply
    // not there.
    const ObjID catalog = document->GetCatalogObjID();
    EXPECT_EQ(FirstCode([&] { document->DeleteIndirectObject(ObjID(catalog.number, catalog.generation + 1)); }),
              Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FirstCode([&] { document->DeleteIndirectObject(*Int(7)); }), Code(ERR_WRONG_PARAM));

    document->DeleteIndirectObject(*Ref(ObjID(7, 0)));
    const CRTEntry& freed = document->CRTGetEntry(7);
    EXPECT_TRUE(freed.NotInUse());
    EXPECT_EQ(freed.id.generation, 1);
    // The first deletion raised the generation.
    EXPECT_EQ(FirstCode([&] { document->DeleteIndirectObject(ObjID(7, 0)); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FirstCode([&] { document->CreateIndirectObject(ObjID(7, 0)); }), Code(ERR_WRONG_PARAM));
    document->CreateIndirectObject(ObjID(7, 1));

    // Structure objects are hidden.
    document->internalObjNums.insert(created.number);
    EXPECT_EQ(FirstCode([&] { document->DeleteIndirectObject(created); }), Code(ERR_OBJECT_NOT_FOUND));
}

TEST_F(DocumentCreate, SwitchStreamCopiesTheFile)
{
    std::string bytes;
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_7));
    bytes.append(1500, 'x'); // more than one copy block
    const std::string before = bytes;

    std::string other = "not empty";
    auto otherStream = boost::make_shared<IO::StringBuffer>(other);
    EXPECT_EQ(FirstCode([&] { document->SwitchStream(otherStream, nullptr); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { document->SwitchStream(IO::Stream::Ptr(), nullptr); }), Code(ERR_WRONG_PARAM));

    // The stream in use is left alone, whatever it holds.
    document->SwitchStream(document->stream, nullptr);

    std::string copy;
    auto copyStream = boost::make_shared<IO::StringBuffer>(copy);
    document->SwitchStream(copyStream, nullptr);
    EXPECT_EQ(copy, before);
    EXPECT_EQ(document->stream, copyStream);
}

TEST_F(DocumentCreate, PermissionsNeedTheStandardHandler)
{
    std::string bytes;
    Document::Ptr plain = NewDocument(bytes, Format(PDF_1_7));
    EXPECT_EQ(FirstCode([&] { plain->GetPermissions(); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    std::string other;
    auto foreign = boost::make_shared<FakeHandler>(Dict({{"V", Int(1)}}), 7);
    Document document(boost::make_shared<IO::StringBuffer>(other), false, Format(PDF_1_7), foreign, ObjID(),
                      ObjID(), std::string(), std::string(), Options());
    EXPECT_EQ(FirstCode([&] { document.GetPermissions(); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

} // namespace
