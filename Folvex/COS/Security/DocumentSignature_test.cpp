// Signing at save time and validating signatures, checked by qpdf, pdfsig
// (with the test CA trusted in an NSS database) and our own validation.
#include "Folvex/COS/Security/SignatureTesting.h"

#include <boost/make_shared.hpp>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/IO/File.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::SignatureTesting;

namespace {

// The flag in this constructor picks the kind: true makes a name here, false makes a string in
// Str. The refusal tests depend on the difference, since "Sig" as a string must be refused where
// "Sig" as a name is accepted.
ObjectPtr Name(const std::string& text)
{
    return boost::make_shared<Object>(text, true);
}
ObjectPtr Ref(const ObjID& id)
{
    return boost::make_shared<Object>(id);
}
ObjectPtr Int(long long value)
{
    return boost::make_shared<Object>(value);
}
ObjectPtr Str(const std::string& text)
{
    return boost::make_shared<Object>(text, false);
}
ObjectPtr Array(std::initializer_list<ObjectPtr> items)
{
    ObjectPtr array = boost::make_shared<Object>();
    array->MakeArray();
    for (const ObjectPtr& item : items)
        array->arrayItems.PushBack(item);
    return array;
}
// Returns the object itself rather than a pointer, because WriteIndirectObject and SigValidate
// take an object. A dictionary nested in another one therefore has to be wrapped with make_shared,
// as the AcroForm entry below is.
Object Dict(std::initializer_list<std::pair<const char*, ObjectPtr>> entries)
{
    Object dictionary;
    dictionary.MakeDictionary();
    for (const auto& entry : entries)
        dictionary.dictItems.Set(entry.first, entry.second);
    return dictionary;
}

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// The code and data items of the first record an action throws.
template <typename Action>
std::pair<std::string, std::list<std::wstring>> Failure(Action action)
{
    // ExpectErrors runs the action and hands back the error records it threw, so a refusal can be
    // compared as plain data.
    const Bastra::Errors errors = Bastra::ExpectErrors(action);
    // An action that throws nothing yields an empty pair instead of reading the front of an empty
    // list; the caller's comparison with an expected code then reports it.
    if (errors.empty())
        return {};
    return {errors.front().code, errors.front().data};
}

// Builds small signed documents, opens them again and asks outside tools about them. The steps
// that need certutil, pdfsig or qpdf are left out where the tool is missing, so the checks by our
// own validation still run there.
class DocumentSignature : public SignatureTest
{
protected:
    // A one-page document in a new file with a signature field whose value
    // is the dictionary `sigID`, to be signed by the signer at Finalize
    // (no signer: the field stays empty and nothing is signed).
    Document::Ptr NewSignedDocument(const std::string& path, const std::string& signer, ObjID* sigID = nullptr,
                                    SecurityHandler::Ptr handler = SecurityHandler::Ptr())
    {
        // The second argument asks for a new file and the third for read-only access; Open passes
        // the opposite of its `writable` flag in that last place.
        IO::Stream::Ptr stream = boost::make_shared<IO::File>(Wide(path), true, false);
        PDFFormat format;
        format.version = PDF_1_7;
        Document::Ptr document = boost::make_shared<Document>(stream, false, format, handler, ObjID(),
                                                              ObjID(), std::string(), std::string(), Options());
        // The object numbers are taken before anything is written because the objects point at one
        // another: the page names its parent, its contents and the field, while the field names
        // the page.
        const ObjID pages = document->CreateIndirectObject();
        const ObjID page = document->CreateIndirectObject();
        const ObjID field = document->CreateIndirectObject();
        const ObjID contents = document->CreateIndirectObject();
        ObjectPtr fields = Array({});
        ObjectPtr annots = Array({});
        // Without a signer this stays a default ID, and that is also what the caller gets back
        // through `sigID`.
        ObjID signature;
        if (!signer.empty()) {
            signature = document->CreateIndirectObject();
            // This leaves the signing request pending in the document. Nothing is signed until
            // Finalize, and a second request is refused in the meantime.
            document->SetSignParams(signature, SigCertSel(SigCertID(), Signer(signer)));
            // One object serves as both form field and widget annotation, so the same reference
            // goes into the form's Fields and the page's Annots.
            fields->arrayItems.PushBack(Ref(field));
            annots->arrayItems.PushBack(Ref(field));
        }
        Object catalog = Dict({{"Pages", Ref(pages)}});
        if (!signer.empty())
            catalog.dictItems.Set("AcroForm",
                                  boost::make_shared<Object>(Dict({{"Fields", fields}, {"SigFlags", Int(3)}})));
        document->WriteIndirectObject(document->GetCatalogObjID(), catalog);
        document->WriteIndirectObject(pages, Dict({{"Type", Name("Pages")}, {"Kids", Array({Ref(page)})}, {"Count", Int(1)}}));
        document->WriteIndirectObject(page, Dict({{"Type", Name("Page")},
                                                  {"Parent", Ref(pages)},
                                                  {"MediaBox", Array({Int(0), Int(0), Int(420), Int(595)})},
                                                  {"Contents", Ref(contents)},
                                                  {"Annots", annots}}));
        Object content;
        // The operators must reach the file as plain text: the tampering test searches the saved
        // bytes for "0.2 0.4 0.8 rg" and changes a digit there.
        content.MakeStream("0.2 0.4 0.8 rg 72 72 300 500 re f\n");
        document->WriteIndirectObject(contents, content);
        if (!signer.empty()) {
            document->WriteIndirectObject(field, Dict({{"FT", Name("Sig")},
                                                       {"T", Str("Signature1")},
                                                       {"V", Ref(signature)},
                                                       {"Type", Name("Annot")},
                                                       {"Subtype", Name("Widget")},
                                                       {"Rect", Array({Int(0), Int(0), Int(0), Int(0)})},
                                                       {"F", Int(132)},
                                                       {"P", Ref(page)}}));
            // Just the type is written here. The byte range, Contents, signer name and time that
            // the tests read back later are put in by the signing save.
            document->WriteIndirectObject(signature, Dict({{"Type", Name("Sig")}}));
        }
        if (sigID)
            *sigID = signature;
        // The document is returned unsaved; the caller has to call Finalize, which writes the file
        // and carries out the signing request.
        return document;
    }

    static Document::Ptr Open(const std::string& path, bool writable = false,
                              SecurityHandler::Ptr handler = SecurityHandler::Ptr())
    {
        IO::Stream::Ptr stream = boost::make_shared<IO::File>(Wide(path), false, !writable);
        return boost::make_shared<Document>(stream, false, handler, Options(), nullptr);
    }

    // The signature dictionary of the file's first signature field.
    static ObjectPtr SignatureOf(const Document& document)
    {
        // Walks from the catalog through AcroForm and Fields to the first field with a value. The
        // form and its field list may be direct or references, since another writer may choose
        // either. Both entries must exist; a document made without a signer has no AcroForm and
        // can't be passed here.
        const ObjectPtr catalog = document.ReadIndirectObject(document.GetCatalogObjID());
        ConstObjectPtr form = catalog->dictItems.Get("AcroForm");
        if (form->kind == Object::Type::Reference)
            form = document.ReadIndirectObject(*form);
        ConstObjectPtr fields = form->dictItems.Get("Fields");
        if (fields->kind == Object::Type::Reference)
            fields = document.ReadIndirectObject(*fields);
        for (std::size_t i = 0; i < fields->arrayItems.Size(); ++i) {
            const ObjectPtr field = document.ReadIndirectObject(*fields->arrayItems[i]);
            const ConstObjectPtr value = field->dictItems.Get("V");
            // A field without V is an unsigned one and is passed over. If no field has a value the
            // result is null, which callers check with ASSERT_TRUE before they use it.
            if (value)
                return document.ReadIndirectObject(*value);
        }
        return ObjectPtr();
    }

    // An NSS database that trusts the test CA; empty when the tools are
    // missing.
    std::string NssDatabase()
    {
        // Both tools are required even though certutil alone builds the database, because the
        // database is of use only for asking pdfsig. Callers take an empty result as the sign to
        // skip those checks.
        if (!HaveTool("certutil") || !HaveTool("pdfsig"))
            return std::string();
        const std::string db = Path("nss");
        boost::filesystem::create_directories(db);
        // The first command creates a database without a password, so later commands don't stop to
        // ask for one. The second adds the test CA as a trusted issuer; without it pdfsig could
        // not report the signer's certificate as trusted.
        if (!SignatureTesting::Run("certutil -N -d sql:" + Q(db) + " --empty-password >/dev/null 2>&1") ||
            !SignatureTesting::Run("certutil -A -d sql:" + Q(db) + " -n ca -t C,C,C -i " + Q(pki->Path("ca.pem")) + " >/dev/null 2>&1"))
            return std::string();
        return db;
    }

    static std::string PdfSig(const std::string& db, const std::string& path)
    {
        return Output("pdfsig -nssdir sql:" + Q(db) + " " + Q(path) + " 2>&1");
    }

    static bool QpdfClean(const std::string& path)
    {
        // A missing qpdf counts as success, so callers can wrap the call in EXPECT_TRUE on
        // machines without the tool.
        if (!HaveTool("qpdf"))
            return true;
        // The shell appends the exit status to the text, which makes both available from one
        // captured string, for instance a report ending in "exit=0".
        const std::string text = Output("qpdf --check " + Q(path) + " 2>&1; echo \"exit=$?\"");
        EXPECT_NE(text.find("exit=0"), std::string::npos) << text;
        // A warning fails the test through this expectation but doesn't change the return value,
        // which depends on the exit status alone.
        EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
        return text.find("exit=0") != std::string::npos;
    }
};

// The layout of a signed save: ByteRange numbers in ten-character fields,
// a hexadecimal Contents of exactly the reserved size, and two ranges that
// cover the whole file except that string.
void CheckLayout(const std::string& bytes)
{
    // The search text is 13 characters long, hence the step of 13 to the first number. That number
    // is "0 ", two characters, and the three padded numbers follow at offsets 2, 13 and 24 from
    // it: ten characters and a space apiece.
    const std::size_t range = bytes.find("/ByteRange [ ");
    ASSERT_NE(range, std::string::npos);
    const std::size_t first = range + 13;
    ASSERT_EQ(bytes.compare(first, 2, "0 "), 0);
    std::int64_t values[3];
    for (int i = 0; i < 3; ++i) {
        const std::string field = bytes.substr(first + 2 + 11 * i, 10);
        // stoll stops at the first character that is no digit, so the padding after the number
        // does no harm.
        values[i] = std::stoll(field);
        // The number must stand at the left of its field. For 1234 the first character that is no
        // digit is at index 4; a number that fills all ten places has none, hence npos. The next
        // check wants nothing but spaces from index 4 on.
        EXPECT_EQ(field.find_first_not_of("0123456789"), std::to_string(values[i]).size() < 10
                                                             ? std::to_string(values[i]).size()
                                                             : std::string::npos);
        EXPECT_EQ(field.find_first_not_of(' ', std::to_string(values[i]).size()), std::string::npos) << field;
        EXPECT_EQ(bytes[first + 2 + 11 * i + 10], ' ');
    }
    // The first range starts at 0, so its length is also the offset of the hole. The second range
    // starts just behind the hole, which puts the closing ">" one byte before it.
    const std::int64_t hole = values[0];
    ASSERT_EQ(bytes[hole], '<');
    ASSERT_EQ(bytes[values[1] - 1], '>');
    EXPECT_EQ(values[1] + values[2], static_cast<std::int64_t>(bytes.size()));
    // Takes the digits without the two brackets. With a hole at 100 and the second range at 200,
    // "<" is byte 100, ">" is byte 199, and the 200 - 100 - 2 = 98 digits start at 101.
    const std::string hex = bytes.substr(hole + 1, values[1] - hole - 2);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Two digits make one byte; HoleHoldsContents would read a lone last digit as a high half, so
    // an odd count would mean a Contents of another length.
    EXPECT_EQ(hex.size() % 2, 0u);
    // The end-of-file lines lie in the second range.
    EXPECT_GT(bytes.rfind("startxref"), static_cast<std::size_t>(values[1]));
}

TEST_F(DocumentSignature, SignedSaveIsValidEverywhere)
{
    const std::string db = NssDatabase();
    // The same path is run with an RSA and an elliptic curve signer, each with its own file; the
    // trace tells which one failed.
    for (const std::string signer : {"rsa", "ec"}) {
        SCOPED_TRACE(signer);
        const std::string path = Path(signer + ".pdf");
        ObjID id;
        {
            // The inner scope releases the writing document before the file is read back and
            // opened again.
            Document::Ptr document = NewSignedDocument(path, signer, &id);
            ASSERT_TRUE(document->Finalize(nullptr));
            // A successful Finalize must clear the pending request: the object number is back at 0
            // and the signer's first element is empty.
            ObjID pending;
            SigCertSel selection;
            document->GetSignParams(pending, selection);
            EXPECT_EQ(pending.number, 0u);
            EXPECT_TRUE(std::get<0>(selection.second).empty());
            // The request is done: a new one is accepted.
            document->SetSignParams(id, SigCertSel());
        }
        const std::string bytes = ReadBytes(path);
        CheckLayout(bytes);
        EXPECT_TRUE(QpdfClean(path));

        Document::Ptr document = Open(path);
        const ObjectPtr signature = SignatureOf(*document);
        ASSERT_TRUE(signature);
        const SigStatus status = document->SigValidate(*signature, nullptr);
        EXPECT_FALSE(status.Invalid);
        EXPECT_TRUE(status.Trusted);
        EXPECT_TRUE(status.CoversWholeFile);
        // SigValidate takes the name from the dictionary's Name entry, not from the certificate,
        // so this checks what the signing save wrote there.
        EXPECT_NE(status.SignerName.find(signer == "rsa" ? L"RSA Signer" : L"EC Signer"), std::wstring::npos);
        // A date that can't be decoded comes back as the year 1900, so this bound also shows that
        // M was written in a readable form.
        EXPECT_GE(status.SigningTime.Year, 2024);

        if (!db.empty()) {
            const std::string report = PdfSig(db, path);
            EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
            EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
            EXPECT_NE(report.find("Certificate is Trusted"), std::string::npos) << report;
        }
    }
}

// One changed byte inside a signed range: both pdfsig and our validation
// call the signature invalid, without an exception. An update appended
// after signing keeps it valid but no longer covering the whole file.
TEST_F(DocumentSignature, TamperingAndLaterUpdates)
{
    const std::string db = NssDatabase();
    const std::string path = Path("signed.pdf");
    // The returned pointer is a temporary, so the document is released at the end of this
    // statement, before the file is read.
    NewSignedDocument(path, "rsa")->Finalize(nullptr);
    const std::string bytes = ReadBytes(path);

    // A byte of the page's content stream.
    std::string tampered = bytes;
    const std::size_t at = tampered.find("0.2 0.4 0.8 rg");
    ASSERT_NE(at, std::string::npos);
    // "0.2" becomes "0.3". The length and all offsets stay the same, so the byte ranges still pass
    // the shape check and the failure has to come from comparing the digest.
    tampered[at + 2] = '3';
    const std::string tamperedPath = Path("tampered.pdf");
    WriteBytes(tamperedPath, tampered);
    {
        Document::Ptr document = Open(tamperedPath);
        const SigStatus status = document->SigValidate(*SignatureOf(*document), nullptr);
        EXPECT_TRUE(status.Invalid);
        EXPECT_FALSE(status.Trusted);
    }
    if (!db.empty()) {
        const std::string report = PdfSig(db, tamperedPath);
        EXPECT_EQ(report.find("Signature is Valid"), std::string::npos) << report;
        EXPECT_NE(report.find("Digest Mismatch"), std::string::npos) << report;
    }

    {
        Document::Ptr document = Open(path, true);
        const ObjectPtr catalog = document->ReadIndirectObject(document->GetCatalogObjID());
        const ObjectPtr pages = document->ReadIndirectObject(*catalog->dictItems.Get("Pages"));
        const ObjID page = pages->dictItems.Get("Kids")->arrayItems[0]->objID;
        ObjectPtr object = document->ReadIndirectObject(page);
        object->dictItems.Set("Rotate", Int(90));
        document->WriteIndirectObject(page, *object);
        // Changed but not saved: the file no longer stands for the document.
        const SigStatus unsaved = document->SigValidate(*SignatureOf(*document), nullptr);
        // The verdict is formed over the bytes in the stream, and those still match the signature.
        // Coverage is cleared separately because IsModified() is true, although the ranges still
        // reach the end of the file.
        EXPECT_FALSE(unsaved.Invalid);
        EXPECT_FALSE(unsaved.CoversWholeFile);
        ASSERT_TRUE(document->Finalize(nullptr));
    }
    EXPECT_TRUE(QpdfClean(path));
    Document::Ptr document = Open(path);
    const SigStatus status = document->SigValidate(*SignatureOf(*document), nullptr);
    EXPECT_FALSE(status.Invalid);
    EXPECT_TRUE(status.Trusted);
    // The signed part now ends at the older "%%EOF" instead of the file's end. If 500 bytes were
    // appended to a signed file of 10000, the ranges end at 10000 of 10500: that is the end of a
    // revision, so the signature holds, but it isn't the whole file.
    EXPECT_FALSE(status.CoversWholeFile);
    if (!db.empty()) {
        const std::string report = PdfSig(db, path);
        EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
        EXPECT_EQ(report.find("Total document signed"), std::string::npos) << report;
    }
}

// Byte ranges of any shape but the honest one make the signature invalid,
// and so does a dictionary without ranges.
TEST_F(DocumentSignature, RangeShapes)
{
    const std::string path = Path("signed.pdf");
    NewSignedDocument(path, "rsa")->Finalize(nullptr);
    Document::Ptr document = Open(path);
    const ObjectPtr signature = SignatureOf(*document);
    const ConstObjectPtr ranges = signature->dictItems.Get("ByteRange");
    // The saved list reads [0 hole after rest]: the hole covers the bytes from `hole` up to
    // `after`, and `after + rest` is the file's length.
    const long long hole = ranges->arrayItems[1]->ToInt();
    const long long after = ranges->arrayItems[2]->ToInt();
    const long long rest = ranges->arrayItems[3]->ToInt();
    // The untouched dictionary has to be valid first; otherwise the refusals below could have some
    // other cause than the changed ranges.
    ASSERT_FALSE(document->SigValidate(*signature, nullptr).Invalid);

    // Take hole 1000, after 3000 and rest 500, a file of 3500 bytes. The overlapping shape is then
    // {0, 1000, 995, 2505}: it still ends at 3500, so it fails only because its hole would end
    // before it starts. Past the end asks for 501 bytes where 500 remain. With rest - 7 the end is
    // 3493, where no "%%EOF" line ends. The shifted holes fail because they don't begin with "<"
    // or end with ">".
    const std::vector<std::vector<long long>> shapes{
        {1, hole - 1, after, rest},                         // not from 0
        {0, hole, after, 10, after + 10, rest - 10},        // three pairs
        {0, hole, hole - 5, rest + (after - hole) + 5},     // overlapping
        {0, hole - 1, after, rest},                         // hole wider than Contents
        {0, hole, after + 1, rest - 1},                     // hole wider at its end
        {0, hole + 1, after, rest},                         // hole narrower
        {after, rest, 0, hole},                             // wrapped
        {0, hole, after, rest + 1},                         // past the end
        {0, hole, after, rest - 7},                         // ends inside a revision
        {0, hole, after, -rest},                            // negative length
        {0, after + rest},                                  // no hole at all
    };
    for (const auto& shape : shapes) {
        // The range list is replaced in a copy of the dictionary, so the next shape starts from
        // the signed values again. The file itself isn't changed, and the shapes are measured
        // against its intact bytes.
        Object changed(*signature);
        ObjectPtr array = Array({});
        for (long long value : shape)
            array->arrayItems.PushBack(Int(value));
        changed.dictItems.Set("ByteRange", array);
        const SigStatus status = document->SigValidate(changed, nullptr);
        EXPECT_TRUE(status.Invalid) << shape[0] << " " << shape[1] << " " << shape[2];
        EXPECT_FALSE(status.Trusted);
    }

    // Without byte ranges nothing is signed: a detached signature covers
    // none of the file and is invalid; one that is not detached is refused,
    // as the bridge refuses a signature without exactly one run of signed data.
    Object missing(*signature);
    // The SubFilter is still the detached kind the save wrote, so SigValidate skips the bridge and
    // returns an invalid status instead of throwing.
    missing.dictItems.Erase("ByteRange");
    const SigStatus uncovered = document->SigValidate(missing, nullptr);
    EXPECT_TRUE(uncovered.Invalid);
    EXPECT_FALSE(uncovered.Trusted);
    EXPECT_FALSE(uncovered.CoversWholeFile);
    for (const char* subFilter : {"adbe.x509.rsa_sha1", "adbe.pkcs7.sha1"}) {
        SCOPED_TRACE(subFilter);
        Object other(missing);
        other.dictItems.Set("SubFilter", Name(subFilter));
        const auto failure = Failure([&] { document->SigValidate(other, nullptr); });
        EXPECT_EQ(failure.first, Code(ERR_NOT_IMPLEMENTED));
        // The data item tells where the refusal comes from. With a byte range, SigValidate itself
        // would refuse "adbe.x509.rsa_sha1" and give no data; the "0" here comes from the bridge,
        // which was handed no signed data.
        EXPECT_EQ(failure.second, std::list<std::wstring>{L"0"});
    }
}

// The refusals of a signature dictionary and what is read from it.
TEST_F(DocumentSignature, DictionaryEntries)
{
    const std::string path = Path("signed.pdf");
    ObjID id;
    NewSignedDocument(path, "rsa", &id)->Finalize(nullptr);
    Document::Ptr document = Open(path);
    const ObjectPtr signature = SignatureOf(*document);

    using Data = std::list<std::wstring>;
    // Returns a copy of the valid dictionary with a single entry replaced, so the checks that
    // SigValidate makes before that entry still pass. A null value makes the entry count as
    // absent.
    const auto with = [&](const char* key, ObjectPtr value) {
        Object changed(*signature);
        changed.dictItems.Set(key, value);
        return changed;
    };
    // For a wrong kind the data item is the kind's number, as these cases show: 1 for a reference,
    // 3 for an integer, 4 for a string, 5 for a name. For a ByteRange array it is the number of
    // items instead, so the "3" of {0, 100, 200} is a count. The first case passes the reference
    // itself, which SigValidate doesn't follow.
    const std::vector<std::pair<Object, std::pair<std::string, Data>>> refused{
        {*Ref(id), {Code(ERR_WRONG_PARAM), Data{L"1"}}},
        {with("Type", Name("Foo")), {Code(ERR_WRONG_PARAM), Data{L"Foo"}}},
        {with("Type", Str("Sig")), {Code(ERR_WRONG_PARAM), Data{L"4"}}},
        {with("Filter", Int(1)), {Code(ERR_WRONG_PARAM), Data{L"3"}}},
        {with("SubFilter", Str("x")), {Code(ERR_WRONG_PARAM), Data{L"4"}}},
        {with("Contents", Int(1)), {Code(ERR_PDF_SYNTAX), Data{L"3"}}},
        {with("Cert", Int(1)), {Code(ERR_PDF_SYNTAX), Data{L"3"}}},
        {with("Cert", Array({Str("c"), Int(1)})), {Code(ERR_PDF_SYNTAX), Data{}}},
        {with("ByteRange", Int(1)), {Code(ERR_PDF_SYNTAX), Data{L"3"}}},
        {with("ByteRange", Array({Int(0), Int(100), Int(200)})), {Code(ERR_PDF_SYNTAX), Data{L"3"}}},
        {with("ByteRange", Array({})), {Code(ERR_PDF_SYNTAX), Data{L"0"}}},
        {with("ByteRange", Array({Int(0), Str("x")})), {Code(ERR_WRONG_FORMAT), Data{}}},
        {with("SubFilter", Name("adbe.x509.rsa_sha1")), {Code(ERR_NOT_IMPLEMENTED), Data{}}},
        {with("SubFilter", Name("other")), {Code(ERR_NOT_IMPLEMENTED), Data{L"other"}}},
        {with("SubFilter", nullptr), {Code(ERR_NOT_IMPLEMENTED), Data{L""}}},
        {with("Name", Int(1)), {Code(ERR_PDF_SYNTAX), Data{L"3"}}},
        {with("M", Name("D:2021")), {Code(ERR_PDF_SYNTAX), Data{L"5"}}},
    };
    for (const auto& entry : refused) {
        const auto failure = Failure([&] { document->SigValidate(entry.first, nullptr); });
        EXPECT_EQ(failure.first, entry.second.first);
        // The wrong format error is raised while a ByteRange item is converted with ToInt, not by
        // SigValidate's own checks, so its code is compared but its data is not.
        if (entry.second.first != Code(ERR_WRONG_FORMAT))
            EXPECT_EQ(failure.second, entry.second.second) << entry.second.first;
    }

    // The claimed time and name are read as they stand (the signature itself
    // is checked over the file's bytes).
    const SigStatus dated = document->SigValidate(with("M", Str("D:20210315120000+01'00'")), nullptr);
    EXPECT_EQ(dated.SigningTime.Year, 2021);
    EXPECT_EQ(dated.SigningTime.Month, 3);
    EXPECT_EQ(dated.SigningTime.Day, 15);
    EXPECT_EQ(dated.SigningTime.Hour, 12);
    EXPECT_EQ(dated.SigningTime.ZoneHour, 1);
    EXPECT_EQ(dated.SigningTime.ZoneMinute, 0);
    EXPECT_TRUE(dated.SigningTimeSet);
    const SigStatus undated = document->SigValidate(with("M", Str("ab")), nullptr);
    // "ab" is no date, so the time falls back to its default instead of keeping half-read parts.
    // SigningTimeSet is still true because it is set as soon as M is a string, before the text is
    // decoded.
    EXPECT_EQ(undated.SigningTime.Year, 1900);
    EXPECT_EQ(undated.SigningTime.Month, 1);
    EXPECT_TRUE(undated.SigningTimeSet);
    // A UTF-16 string with its byte order mark: FE FF, then 00 4A for J and 00 F6 for the umlaut.
    // The length 6 must be given, since the text contains zero bytes and would otherwise end at
    // the first one.
    const SigStatus named = document->SigValidate(with("Name", Str(std::string("\xFE\xFF\x00J\x00\xF6", 6))), nullptr);
    EXPECT_EQ(named.SignerName, L"J\u00F6");
}

// An encrypted document is signed too: the dictionary's strings are
// enciphered like every other object's, its Contents stays plain.
TEST_F(DocumentSignature, EncryptedDocument)
{
    const std::string db = NssDatabase();
    const std::string path = Path("encrypted.pdf");
    SecurityHandler::Ptr creator = boost::make_shared<StandardSecurityHandler>(
        "user", "owner", PermissionAll, true, true, true, SecurityHandler::KeyLengthLargest);
    ASSERT_TRUE(NewSignedDocument(path, "rsa", nullptr, creator)->Finalize(nullptr));
    const std::string bytes = ReadBytes(path);
    // The layout must hold here as well: the numbers and the Contents digits are found in the raw
    // bytes, which works only if neither is enciphered.
    CheckLayout(bytes);
    // The signing time is no plain text in the file.
    EXPECT_EQ(bytes.find("(D:20"), std::string::npos);
    // qpdf is run directly because QpdfClean has no way to pass a password.
    if (HaveTool("qpdf")) {
        const std::string text = Output("qpdf --check --password=user " + Q(path) + " 2>&1; echo \"exit=$?\"");
        EXPECT_NE(text.find("exit=0"), std::string::npos) << text;
        EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
    }

    // A fresh handler that knows just the user password, so reading the signature back doesn't
    // lean on the state of the handler that wrote the file.
    Document::Ptr document = Open(path, false, boost::make_shared<StandardSecurityHandler>("user"));
    const ObjectPtr signature = SignatureOf(*document);
    ASSERT_TRUE(signature);
    const SigStatus status = document->SigValidate(*signature, nullptr);
    // This also checks that Contents is left alone on reading. SigValidate compares the string
    // with the digits in the file, so deciphering a value that was stored plain would make the
    // hole differ and the signature invalid.
    EXPECT_FALSE(status.Invalid);
    EXPECT_TRUE(status.Trusted);
    EXPECT_TRUE(status.CoversWholeFile);
    EXPECT_NE(status.SignerName.find(L"RSA Signer"), std::wstring::npos);
    EXPECT_GE(status.SigningTime.Year, 2024);
    if (!db.empty()) {
        const std::string report =
            Output("pdfsig -nssdir sql:" + Q(db) + " -upw user " + Q(path) + " 2>&1");
        EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
        EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
    }
}

// A self-signed signer's signature is valid but not trusted.
TEST_F(DocumentSignature, SelfSignedIsNotTrusted)
{
    const std::string path = Path("self.pdf");
    ASSERT_TRUE(NewSignedDocument(path, "self")->Finalize(nullptr));
    EXPECT_TRUE(QpdfClean(path));
    Document::Ptr document = Open(path);
    const SigStatus status = document->SigValidate(*SignatureOf(*document), nullptr);
    // Invalid and Trusted are separate answers: the signed bytes match the signature, but the
    // signer's certificate doesn't lead to a trusted CA.
    EXPECT_FALSE(status.Invalid);
    EXPECT_FALSE(status.Trusted);
    EXPECT_TRUE(status.CoversWholeFile);
}

// A signature that pdfsig adds (with the signer imported into its NSS
// database) validates in ours.
TEST_F(DocumentSignature, ForeignSignatureValidates)
{
    const std::string db = NssDatabase();
    if (db.empty() || !HaveTool("pk12util"))
        GTEST_SKIP() << "pdfsig, certutil or pk12util is missing";
    const std::string plain = Path("plain.pdf");
    // With an empty signer name the document gets no form and no signature field, so the field
    // found later is the one pdfsig added.
    ASSERT_TRUE(NewSignedDocument(plain, std::string())->Finalize(nullptr));
    // The signer goes into the same database that already trusts the CA, since pdfsig looks up the
    // signing key by nickname there.
    ASSERT_TRUE(SignatureTesting::Run("pk12util -i " + Q(pki->Path("rsa.p12")) + " -d sql:" + Q(db) + " -W " + Password() +
                    " >/dev/null 2>&1"));
    // The nickname pk12util gave the signer: its line in the list.
    const std::string nicks = Output("pdfsig -nssdir sql:" + Q(db) + " -list-nicks 2>&1");
    const std::size_t start = nicks.find("RSA Signer");
    ASSERT_NE(start, std::string::npos) << nicks;
    // The nickname runs from "RSA Signer" to the end of its line. If no line break follows, the
    // count becomes very large and substr stops at the end of the text.
    const std::string nick = nicks.substr(start, nicks.find('\n', start) - start);
    const std::string signedPath = Path("foreign.pdf");
    {
        const std::string added = Output("pdfsig -nssdir sql:" + Q(db) + " -add-signature -nick " + Q(nick) +
                                         " " + Q(plain) + " " + Q(signedPath) +
                                         " 2>&1; echo \"exit=$?\"");
        ASSERT_NE(added.find("exit=0"), std::string::npos) << added;
        Document::Ptr document = Open(signedPath);
        const ObjectPtr signature = SignatureOf(*document);
        ASSERT_TRUE(signature);
        const SigStatus status = document->SigValidate(*signature, nullptr);
        EXPECT_FALSE(status.Invalid);
        EXPECT_TRUE(status.Trusted);
        EXPECT_TRUE(status.CoversWholeFile);
    }
}

// Signer checks, the pending request, and refusals before writing.
TEST_F(DocumentSignature, RequestsAndSigners)
{
    const std::string path = Path("doc.pdf");
    ObjID id;
    Document::Ptr document = NewSignedDocument(path, "rsa", &id);
    // NewSignedDocument has already left a request pending, and a second one is refused until the
    // first is carried out.
    EXPECT_EQ(Failure([&] { document->SetSignParams(ObjID(99, 0), SigCertSel()); }).first,
              Code(ERR_OBJECT_ALREADY_EXISTS));
    EXPECT_EQ(Failure([&] { document->SigListCertificates(); }),
              std::make_pair(Code(ERR_NOT_IMPLEMENTED), std::list<std::wstring>{}));

    SigCertSel selection(SigCertID(), Signer("rsa"));
    EXPECT_TRUE(document->SigCheckCertificate(selection));
    // SigCheckCertificate passes just the second half of the selection to the bridge, so whatever
    // stands in the certificate ID must not change the answer.
    std::get<0>(selection.first) = L"ignored";
    std::get<2>(selection.first) = {1, 2, 3};
    EXPECT_TRUE(document->SigCheckCertificate(selection));
    // The "certonly" signer is refused with an error, not with a false result, so a caller has to
    // be ready for both.
    EXPECT_FALSE(Bastra::ExpectErrors([&] {
                     document->SigCheckCertificate(SigCertSel(SigCertID(), Signer("certonly")));
                 }).empty());

    // A signer file that does not open with its password: refused before the
    // file is touched, and the request stays.
    Document::Ptr wrong = NewSignedDocument(Path("wrong.pdf"), "rsa");
    ObjID pending;
    SigCertSel params;
    wrong->GetSignParams(pending, params);
    // The pending object ID is cleared by hand because SetSignParams refuses a second request. The
    // ID fetched just before is used again, so the field still points at the object to be signed.
    wrong->sigObjID = ObjID();
    wrong->SetSignParams(pending, SigCertSel(SigCertID(), Signer("rsa", "not-the-password")));
    // Taken after the document was built but before Finalize, so the comparison below shows that
    // the failed save added or changed nothing in the file.
    const std::string before = ReadBytes(Path("wrong.pdf"));
    EXPECT_FALSE(Bastra::ExpectErrors([&] { wrong->Finalize(nullptr); }).empty());
    EXPECT_EQ(ReadBytes(Path("wrong.pdf")), before);
    wrong->GetSignParams(pending, params);
    EXPECT_NE(pending.number, 0u);
    // The failed save must not mark the document as saved; its objects are still unwritten
    // changes.
    EXPECT_TRUE(wrong->IsModified());
}

} // namespace
