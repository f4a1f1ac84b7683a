// Per-object ciphering of the document store: which strings and streams are
// ciphered, with which crypt filter, and what happens to a stream's Crypt
// filter entries.
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/COS/Security/ObjectCipher.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace {

using Testing::Code;
using Testing::Dict;
using Testing::Failure;
using Testing::Int;
using Testing::Name;
using Testing::Ref;

const ObjID c_ID(12, 3);

EncryptionData Key(char fill)
{
    return EncryptionData(16, static_cast<unsigned char>(fill));
}

// Gives one key for the document and another for every crypt filter; the
// handler's own method marks the data instead of ciphering it.
class KeyHandler : public SecurityHandler
{
public:
    KeyHandler() : SecurityHandler(StandardKind) {}
    void OnDocumentCreate(Object&, PDFVersion, const std::string&, const std::string&) override {}
    void OnDocumentOpen(const Object&, PDFVersion, const std::string&, const std::string&, std::uint8_t) override {}
    void GetEncryptionKey(EncryptionData& key) override { key = Key('d'); }
    void GetEncryptionKey(const Object&, EncryptionData& key) override { key = Key('f'); }
    void Decrypt(const Object&, Object& object, const ObjID&) override { object.valueText += "*"; }
};

// A document with a chosen encryption state and objects served from a map.
class CipherDocument : public Document
{
public:
    explicit CipherDocument(std::uint8_t v, SecurityHandler::Ptr handler = boost::make_shared<KeyHandler>())
    {
        encryptEntry = boost::make_shared<Object>(Dict({{"V", Int(v)}}));
        cryptV = v;
        securityHandler = handler;
        if (v != 4)
            handler->GetEncryptionKey(encryptionKey);
    }
    void SetFilters(const Object& cf, const std::string& stm, const std::string& str, const std::string& eff)
    {
        cryptFilters = boost::make_shared<Object>(cf);
        stmF = stm;
        strF = str;
        effF = eff;
    }
    ObjectPtr ReadIndirectObject(const ObjID& id) const override
    {
        auto found = objects.find(id.number);
        if (found == objects.end())
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
        return boost::make_shared<Object>(*found->second);
    }
    std::map<ObjNo, ObjectPtr> objects;
    using Document::encryptMetadata;
    using Document::strict;
};

ObjectPtr Str(const std::string& text)
{
    return boost::make_shared<Object>(text, false);
}

ObjectPtr Names(std::initializer_list<ObjectPtr> items)
{
    ObjectPtr array = boost::make_shared<Object>();
    array->MakeArray();
    for (const ObjectPtr& item : items)
        array->arrayItems.PushBack(item);
    return array;
}

ObjectPtr Null()
{
    ObjectPtr null = boost::make_shared<Object>();
    null->MakeNullObject();
    return null;
}

// The code of the first record an action throws; empty when it succeeds.
template <typename Action>
std::string CodeOf(Action action)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(action);
    return errors.empty() ? std::string() : errors.front().code;
}

Object Stream(const std::string& data, std::initializer_list<std::pair<const char*, ObjectPtr>> entries)
{
    Object stream;
    stream.MakeStream(data);
    for (const auto& entry : entries)
        stream.dictItems.Set(entry.first, entry.second);
    return stream;
}

// The text ciphered as the object cipher does it for c_ID.
std::string Ciphered(std::string text, const EncryptionData& key, CipherType cipher)
{
    Encrypt_Algorithm_3_1(text, c_ID, key, cipher, false);
    return text;
}
std::string Deciphered(std::string text, const EncryptionData& key, CipherType cipher)
{
    Encrypt_Algorithm_3_1(text, c_ID, key, cipher, true);
    return text;
}

// The crypt filters: V2 and AESV2 methods, one without a method and one of
// an unknown method.
Object CryptFilters()
{
    return Dict({{"V2F", boost::make_shared<Object>(Dict({{"CFM", Name("V2")}, {"Type", Name("CryptFilter")}}))},
                 {"AESF", boost::make_shared<Object>(Dict({{"CFM", Name("AESV2")}}))},
                 {"Own", boost::make_shared<Object>(Dict({}))},
                 {"Odd", boost::make_shared<Object>(Dict({{"CFM", Name("AESV3")}, {"Type", Name("Other")}}))}});
}

// Numbers compare through the Foundation library's number parsing.
class DocumentSecurity : public Testing::DocumentWriteTest
{
};

TEST_F(DocumentSecurity, NothingWithoutEncryptionButIdsAreChecked)
{
    CipherDocument document(2);
    document.encryptEntry.reset();
    Object object = Dict({{"S", Str("text")}});
    const Object before = object;
    document.EncryptObjectData(object, c_ID);
    document.DecryptObjectData(object, c_ID);
    EXPECT_TRUE(object == before);
    EXPECT_EQ(Failure([&] { document.DecryptObjectData(object, ObjID(1, 65535)); }).first,
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { document.EncryptObjectData(object, ObjID(0, 0)); }).first, Code(ERR_WRONG_PARAM));
}

TEST_F(DocumentSecurity, MethodTwoCiphersEveryStringAndTheDataUnderTheObjectKey)
{
    CipherDocument document(2);
    Object stream = Stream("stream data", {{"Info", Names({Str("in array"), Name("N"), Int(5)})},
                                           {"Nested", boost::make_shared<Object>(Dict({{"S", Str("deep")}}))},
                                           {"Ref", Ref(ObjID(4, 0))},
                                           {"Empty", Str("")},
                                           {"Filter", Name("Crypt")}});
    Object copy = stream;
    document.EncryptObjectData(copy, c_ID);
    const EncryptionData key = Key('d');
    EXPECT_EQ(copy.valueText, Ciphered("stream data", key, CipherType::RC4));
    EXPECT_EQ(copy.dictItems.Get("Info")->arrayItems[0]->valueText, Ciphered("in array", key, CipherType::RC4));
    EXPECT_EQ(copy.dictItems.Get("Nested")->dictItems.Get("S")->valueText, Ciphered("deep", key, CipherType::RC4));
    EXPECT_EQ(copy.dictItems.Get("Info")->arrayItems[1]->valueText, "N");
    EXPECT_EQ(copy.dictItems.Get("Empty")->valueText, "");
    // Methods 1 and 2 know no crypt filters: the Crypt entry is data.
    EXPECT_EQ(copy.dictItems.Get("Filter")->valueText, "Crypt");
    document.DecryptObjectData(copy, c_ID);
    EXPECT_TRUE(copy == stream);
}

TEST_F(DocumentSecurity, UnsupportedMethodsFailOnlyForNonEmptyText)
{
    const struct
    {
        std::uint8_t v;
        ErrorCode code;
    } cases[] = {{0, ERR_PDF_UNSUPPORTED_FEATURE}, {3, ERR_PDF_UNSUPPORTED_FEATURE}, {5, ERR_INCONSISTENCY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.v));
        CipherDocument document(c.v);
        Object empty = Dict({{"S", Str("")}, {"N", Int(1)}});
        document.EncryptObjectData(empty, c_ID);
        Object text = Dict({{"S", Str("x")}});
        EXPECT_EQ(Failure([&] { document.DecryptObjectData(text, c_ID); }).first, Code(c.code));
    }
}

TEST_F(DocumentSecurity, CryptFiltersAreChosenPerStringAndStream)
{
    CipherDocument document(4);
    document.SetFilters(CryptFilters(), "V2F", "Identity", "AESF");
    Object object = Dict({{"S", Str("string")}});
    Object stream = Stream("data", {{"S", Str("string")}});
    Object embedded = Stream("file", {{"Type", Name("EmbeddedFile")}});
    document.EncryptObjectData(object, c_ID);
    document.EncryptObjectData(stream, c_ID);
    document.EncryptObjectData(embedded, c_ID);
    EXPECT_EQ(object.dictItems.Get("S")->valueText, "string");
    EXPECT_EQ(stream.dictItems.Get("S")->valueText, "string");
    EXPECT_EQ(stream.valueText, Ciphered("data", Key('f'), CipherType::RC4));
    EXPECT_EQ(Deciphered(embedded.valueText, Key('f'), CipherType::AES), "file");
    document.DecryptObjectData(embedded, c_ID);
    EXPECT_EQ(embedded.valueText, "file");

    // With equal stream and embedded-file filters the type is not read.
    document.SetFilters(CryptFilters(), "V2F", "AESF", "V2F");
    Object same = Stream("file", {{"Type", Name("EmbeddedFile")}});
    document.EncryptObjectData(same, c_ID);
    EXPECT_EQ(same.valueText, Ciphered("file", Key('f'), CipherType::RC4));
    // The handler's own method runs for a filter without CFM.
    document.SetFilters(CryptFilters(), "Own", "Own", "Own");
    Object own = Dict({{"S", Str("x")}});
    document.EncryptObjectData(own, c_ID);
    EXPECT_EQ(own.dictItems.Get("S")->valueText, "x*");
}

TEST_F(DocumentSecurity, CryptFilterFailures)
{
    const struct
    {
        const char* name;
        bool strict;
        bool standardHandler;
        ErrorCode code; // 0: no failure
    } cases[] = {
        {"Missing", false, false, ERR_PDF_STRUCTURE},
        {"Identity", false, false, ErrorCode(0)},
        {"Odd", false, false, ERR_PDF_UNSUPPORTED_FEATURE},
        {"Odd", true, false, ERR_PDF_STRUCTURE},
        {"V2F", true, false, ErrorCode(0)},
        {"Own", true, true, ERR_PDF_STRUCTURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SecurityHandler::Ptr handler = boost::make_shared<KeyHandler>();
        if (c.standardHandler)
            handler = boost::make_shared<StandardSecurityHandler>("");
        CipherDocument document(4, handler);
        document.SetFilters(CryptFilters(), c.name, c.name, c.name);
        document.strict = c.strict;
        Object object = Dict({{"S", Str("x")}});
        EXPECT_EQ(CodeOf([&] { document.DecryptObjectData(object, c_ID); }), c.code ? Code(c.code) : std::string());
    }
    // No crypt filter dictionary at all.
    CipherDocument bare(4);
    bare.strF = "V2F";
    Object object = Dict({{"S", Str("x")}});
    EXPECT_EQ(Failure([&] { bare.DecryptObjectData(object, c_ID); }).first, Code(ERR_PDF_STRUCTURE));
}

TEST_F(DocumentSecurity, DecipheringTakesTheLeadingCryptFilterOff)
{
    CipherDocument document(4);
    document.SetFilters(CryptFilters(), "AESF", "Identity", "AESF");
    const std::string v2Data = Ciphered("plain", Key('f'), CipherType::RC4);
    const auto named = [](const char* name) {
        return boost::make_shared<Object>(Dict({{"Name", Name(name)}}));
    };
    struct Case
    {
        const char* what;
        Object stream;
        std::string data;           // expected data
        const char* filter;         // expected /Filter text ("" for none)
        std::size_t parameterCount; // of an array /DecodeParms left
    };
    Case cases[] = {
        {"lone Crypt without parameters", Stream("plain", {{"Filter", Name("Crypt")}}), "plain", "", 0},
        {"lone Crypt naming V2", Stream(v2Data, {{"Filter", Name("Crypt")}, {"DecodeParms", named("V2F")}}),
         "plain", "", 0},
        {"Crypt then Flate",
         Stream(v2Data, {{"Filter", Names({Name("Crypt"), Name("FlateDecode")})},
                         {"DecodeParms", Names({named("V2F"), Null()})}}),
         "plain", "FlateDecode", 1},
        {"Crypt alone in an array",
         Stream("plain", {{"Filter", Names({Name("Crypt")})}, {"DecodeParms", Names({Null()})},
                          {"DecodeParams", Null()}}),
         "plain", "", 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.DecryptObjectData(c.stream, c_ID);
        EXPECT_EQ(c.stream.valueText, c.data);
        const ConstObjectPtr filter = c.stream.dictItems.Get("Filter");
        if (*c.filter == '\0') {
            EXPECT_FALSE(filter);
            EXPECT_FALSE(c.stream.dictItems.Get("DecodeParms"));
            EXPECT_FALSE(c.stream.dictItems.Get("DecodeParams"));
        } else {
            ASSERT_TRUE(filter && filter->kind == Object::Type::Array);
            EXPECT_EQ(filter->arrayItems.Size(), 1u);
            EXPECT_EQ(filter->arrayItems[0]->valueText, c.filter);
            EXPECT_EQ(c.stream.dictItems.Get("DecodeParms")->arrayItems.Size(), c.parameterCount);
            EXPECT_EQ(c.stream.dictItems.Get("DecodeParms")->arrayItems[0]->kind, Object::Type::Null);
        }
    }
}

TEST_F(DocumentSecurity, MalformedCryptFilterEntries)
{
    CipherDocument document(4);
    document.SetFilters(CryptFilters(), "V2F", "Identity", "V2F");
    document.objects[7] = Name("Crypt");
    document.objects[9] = Int(4);
    struct Case
    {
        const char* what;
        Object stream;
        ErrorCode decrypt;
        ErrorCode encrypt; // 0: no failure
    };
    Case cases[] = {
        {"Crypt after the first filter", Stream("x", {{"Filter", Names({Name("FlateDecode"), Name("Crypt")})}}),
         ERR_NOT_IMPLEMENTED, ErrorCode(0)},
        {"Crypt after the first filter, by reference",
         Stream("x", {{"Filter", Names({Name("FlateDecode"), Ref(ObjID(7, 0))})}}), ERR_NOT_IMPLEMENTED,
         ErrorCode(0)},
        {"parameters not an array", Stream("x", {{"Filter", Names({Name("Crypt")})}, {"DecodeParms", Int(1)}}),
         ERR_PDF_SYNTAX, ERR_PDF_SYNTAX},
        {"filter given by reference to a number", Stream("x", {{"Filter", Ref(ObjID(9, 0))}}), ERR_PDF_SYNTAX,
         ERR_PDF_SYNTAX},
        {"number as filter", Stream("x", {{"Filter", Int(3)}}), ERR_PDF_SYNTAX, ERR_PDF_SYNTAX},
        {"number as crypt filter name",
         Stream("x", {{"Filter", Name("Crypt")},
                      {"DecodeParms", boost::make_shared<Object>(Dict({{"Name", Int(1)}}))}}),
         ERR_PDF_SYNTAX, ERR_PDF_SYNTAX},
        {"first filter not a name", Stream("x", {{"Filter", Names({Int(1)})}}), ERR_PDF_SYNTAX, ERR_PDF_SYNTAX},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object copy = c.stream;
        EXPECT_EQ(Failure([&] { document.DecryptObjectData(copy, c_ID); }).first, Code(c.decrypt));
        copy = c.stream;
        EXPECT_EQ(CodeOf([&] { document.EncryptObjectData(copy, c_ID); }), c.encrypt ? Code(c.encrypt) : std::string());
    }
}

// Filter entries given through references are read when deciphering, as
// PDF allows: the Crypt filter found so comes off, and an array read through
// a reference is copied into the stream dictionary without it. A null entry
// counts as absent. Both modes do this.
TEST_F(DocumentSecurity, DecipheringReadsFilterEntriesThroughReferences)
{
    const std::string v2Data = Ciphered("plain", Key('f'), CipherType::RC4);
    const std::string defaultData = Ciphered("plain", Key('f'), CipherType::AES);
    struct Case
    {
        const char* what;
        Object stream;
        std::string data;   // as it comes out deciphered: "plain"
        const char* filter; // expected /Filter: "" none, null as it was, else one name in an array
    };
    Case cases[] = {
        {"lone Crypt by reference", Stream("plain", {{"Filter", Ref(ObjID(7, 0))}}), "plain", ""},
        {"elements by reference",
         Stream(v2Data, {{"Filter", Names({Ref(ObjID(7, 0)), Name("FlateDecode")})},
                         {"DecodeParms", Names({Ref(ObjID(8, 0)), Null()})}}),
         "plain", "FlateDecode"},
        {"arrays by reference",
         Stream(v2Data, {{"Filter", Ref(ObjID(10, 0))}, {"DecodeParms", Ref(ObjID(11, 0))}}), "plain",
         "FlateDecode"},
        {"crypt filter name by reference",
         Stream(v2Data, {{"Filter", Name("Crypt")},
                         {"DecodeParms", boost::make_shared<Object>(Dict({{"Name", Ref(ObjID(12, 0))}}))}}),
         "plain", ""},
        {"first element not Crypt, by reference", Stream(defaultData, {{"Filter", Ref(ObjID(13, 0))}}), "plain",
         nullptr},
        {"null filter", Stream(defaultData, {{"Filter", Null()}}), "plain", nullptr},
        {"null parameters", Stream("plain", {{"Filter", Name("Crypt")}, {"DecodeParms", Null()}}), "plain", ""},
    };
    for (bool strict : {false, true}) {
        CipherDocument document(4);
        document.strict = strict;
        document.SetFilters(CryptFilters(), "AESF", "Identity", "AESF");
        document.objects[7] = Name("Crypt");
        document.objects[8] = boost::make_shared<Object>(Dict({{"Name", Name("V2F")}}));
        document.objects[10] = Names({Ref(ObjID(7, 0)), Name("FlateDecode")});
        document.objects[11] = Names({Ref(ObjID(8, 0)), Null()});
        document.objects[12] = Name("V2F");
        document.objects[13] = Names({Name("FlateDecode")});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (strict ? ", strict" : ""));
            Object stream = c.stream;
            document.DecryptObjectData(stream, c_ID);
            EXPECT_EQ(stream.valueText, c.data);
            const ConstObjectPtr filter = stream.dictItems.Get("Filter");
            if (!c.filter) {
                ASSERT_TRUE(filter);
                EXPECT_TRUE(*filter == *c.stream.dictItems.Get("Filter"));
            } else if (*c.filter == '\0') {
                EXPECT_FALSE(filter);
                EXPECT_FALSE(stream.dictItems.Get("DecodeParms"));
            } else {
                ASSERT_TRUE(filter && filter->kind == Object::Type::Array);
                ASSERT_EQ(filter->arrayItems.Size(), 1u);
                EXPECT_EQ(filter->arrayItems[0]->valueText, c.filter);
            }
        }
        // The objects read through the references are not changed.
        EXPECT_EQ(document.objects[10]->arrayItems.Size(), 2u);
        EXPECT_EQ(document.objects[11]->arrayItems.Size(), 2u);
    }
}

// Outside strict mode the parameter array may be shorter or longer than the
// filter array when deciphering; strict mode refuses it.
TEST_F(DocumentSecurity, ParameterArraysOfAnotherLength)
{
    const std::string v2Data = Ciphered("plain", Key('f'), CipherType::RC4);
    const auto named = [](const char* name) { return boost::make_shared<Object>(Dict({{"Name", Name(name)}})); };
    struct Case
    {
        const char* what;
        Object stream;
        std::string data;
        std::size_t parametersLeft;
    } cases[] = {
        {"shorter",
         Stream("plain", {{"Filter", Names({Name("Crypt"), Name("FlateDecode")})}, {"DecodeParms", Names({Null()})}}),
         "plain", 0},
        {"empty",
         Stream("plain", {{"Filter", Names({Name("Crypt"), Name("FlateDecode")})}, {"DecodeParms", Names({})}}),
         "plain", 0},
        {"longer", Stream(v2Data, {{"Filter", Names({Name("Crypt"), Name("FlateDecode")})},
                                   {"DecodeParms", Names({named("V2F"), Null(), Null()})}}),
         "plain", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CipherDocument document(4);
        document.SetFilters(CryptFilters(), "AESF", "Identity", "AESF");
        Object stream = c.stream;
        document.DecryptObjectData(stream, c_ID);
        EXPECT_EQ(stream.valueText, c.data);
        ASSERT_TRUE(stream.dictItems.Get("Filter"));
        EXPECT_EQ(stream.dictItems.Get("Filter")->arrayItems.Size(), 1u);
        EXPECT_EQ(stream.dictItems.Get("DecodeParms")->arrayItems.Size(), c.parametersLeft);

        document.strict = true;
        stream = c.stream;
        EXPECT_EQ(Failure([&] { document.DecryptObjectData(stream, c_ID); }).first, Code(ERR_PDF_SYNTAX));
    }
}

// A document whose reads decipher what they read, as the store's do.
class DecipheringReads : public CipherDocument
{
public:
    DecipheringReads() : CipherDocument(4) {}
    ObjectPtr ReadIndirectObject(const ObjID& id) const override
    {
        ObjectPtr object = CipherDocument::ReadIndirectObject(id);
        DecryptObjectData(*object, ObjID(id.number, 0));
        return object;
    }
};

// A filter entry that names its own stream, or a ring of streams doing so,
// ends with ERR_PDF_STRUCTURE instead of reading round and round.
TEST_F(DocumentSecurity, FilterEntriesLeadingBackToTheirStreamFail)
{
    DecipheringReads document;
    document.SetFilters(CryptFilters(), "AESF", "Identity", "AESF");
    document.objects[20] = boost::make_shared<Object>(Stream("x", {{"Filter", Ref(ObjID(20, 0))}}));
    document.objects[21] =
        boost::make_shared<Object>(Stream("x", {{"Filter", Names({Name("FlateDecode"), Ref(ObjID(22, 0))})}}));
    document.objects[22] = boost::make_shared<Object>(Stream("x", {{"Filter", Ref(ObjID(21, 0))}}));
    for (ObjNo number : {20, 21, 22}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Failure([&] { document.ReadIndirectObject(ObjID(number, 0)); }).first, Code(ERR_PDF_STRUCTURE));
    }
    // A stream reading another one's filter entries is no ring.
    document.objects[23] = boost::make_shared<Object>(Stream("x", {{"Filter", Ref(ObjID(24, 0))}}));
    document.objects[24] = boost::make_shared<Object>(Stream("", {{"Filter", Name("Crypt")}}));
    EXPECT_EQ(Failure([&] { document.ReadIndirectObject(ObjID(23, 0)); }).first, Code(ERR_PDF_SYNTAX));
}

TEST_F(DocumentSecurity, EncipheringFollowsTheStreamsOwnCryptFilter)
{
    CipherDocument document(4);
    document.SetFilters(CryptFilters(), "AESF", "Identity", "AESF");
    document.objects[7] = Name("Crypt");
    document.objects[8] = boost::make_shared<Object>(Dict({{"Name", Name("V2F")}}));
    // Referenced entries are followed; the named filter (not the default) is
    // used, so a reader applying the named filter gets the data back.
    Object stream = Stream("plain", {{"Filter", Ref(ObjID(7, 0))}, {"DecodeParms", Ref(ObjID(8, 0))}});
    const Object before = stream;
    document.EncryptObjectData(stream, c_ID);
    EXPECT_EQ(stream.valueText, Ciphered("plain", Key('f'), CipherType::RC4));
    Object sameEntries = stream;
    sameEntries.valueText = before.valueText;
    EXPECT_TRUE(sameEntries == before);

    // An Identity crypt filter, or none named, leaves the data in clear.
    for (ObjectPtr parameters : {ObjectPtr(), boost::make_shared<Object>(Dict({{"Name", Name("Identity")}}))}) {
        Object clear = Stream("plain", {{"Filter", Names({Name("Crypt"), Name("FlateDecode")})}});
        if (parameters)
            clear.dictItems.Set("DecodeParms", Names({parameters, Null()}));
        document.EncryptObjectData(clear, c_ID);
        EXPECT_EQ(clear.valueText, "plain");
    }
}

TEST_F(DocumentSecurity, RoundTripsForEveryMethod)
{
    const struct
    {
        std::uint8_t v;
        const char* filter;
    } cases[] = {{1, ""}, {2, ""}, {4, "V2F"}, {4, "AESF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        CipherDocument document(c.v);
        if (c.v == 4)
            document.SetFilters(CryptFilters(), c.filter, c.filter, c.filter);
        Object stream = Stream(std::string(1000, 'z'), {{"A", Names({Str("one"), Str(std::string(40, '\0'))})},
                                                        {"Filter", Name("FlateDecode")}});
        Object copy = stream;
        document.EncryptObjectData(copy, c_ID);
        EXPECT_NE(copy.valueText, stream.valueText);
        document.DecryptObjectData(copy, c_ID);
        EXPECT_TRUE(copy == stream);
    }
}

TEST_F(DocumentSecurity, SignatureContentsAndClearMetadataAreLeftAlone)
{
    CipherDocument document(2);
    const Object signature = Dict({{"Type", Name("Sig")},
                                   {"Contents", Str("\x30\x82 pkcs7")},
                                   {"M", Str("D:20260101")},
                                   {"ByteRange", Names({Int(0), Int(1), Int(2), Int(3)})}});
    // A field whose value is the signature dictionary, and one without /Type.
    Object field = Dict({{"V", boost::make_shared<Object>(signature)}});
    Object untyped = signature;
    untyped.dictItems.Erase("Type");
    for (Object* object : {&field, &untyped}) {
        const Object before = *object;
        document.EncryptObjectData(*object, c_ID);
        const Object& dict = object == &field ? *object->dictItems.Get("V") : *object;
        EXPECT_EQ(dict.dictItems.Get("Contents")->valueText, "\x30\x82 pkcs7");
        EXPECT_NE(dict.dictItems.Get("M")->valueText, "D:20260101");
        document.DecryptObjectData(*object, c_ID);
        EXPECT_TRUE(*object == before);
    }
    // /Contents of other dictionaries (an annotation's text) is ciphered.
    Object annotation = Dict({{"Type", Name("Annot")}, {"Contents", Str("note")}});
    document.EncryptObjectData(annotation, c_ID);
    EXPECT_NE(annotation.dictItems.Get("Contents")->valueText, "note");

    Object metadata = Stream("<x:xmpmeta/>", {{"Type", Name("Metadata")}, {"Subtype", Name("XML")}});
    Object copy = metadata;
    document.EncryptObjectData(copy, c_ID);
    EXPECT_NE(copy.valueText, metadata.valueText);
    document.encryptMetadata = false;
    copy = metadata;
    document.EncryptObjectData(copy, c_ID);
    document.DecryptObjectData(copy, c_ID);
    EXPECT_EQ(copy.valueText, metadata.valueText);
}

} // namespace
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
