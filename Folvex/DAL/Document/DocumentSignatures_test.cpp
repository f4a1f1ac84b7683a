// Signatures of a document: a field signed with PKCS#12 identities made
// here (the current and the old encryption of the file), which pdfsig
// finds valid over the whole file; names free in the whole form; a second
// request refused before it leaves a field; the listing with its monitor.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Progress.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/SignatureTesting.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Document/DocumentTesting.h"
#include "Folvex/DAL/Forms/SignatureField.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Wide;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

std::string CodeThrown(const std::function<void()>& call)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(call);
    return errors.empty() ? std::string() : errors.front().code;
}

// A monitor that asks to stop at once.
class AbortingMonitor : public Bastra::ProgressMonitor
{
public:
    bool Show(long long&, long long&) override { return true; }
    void SetProgress(long long) override {}
    void Hide() override {}
    bool Abort() override { return true; }
};

const RectAltUS c_Rect(50, 50, 250, 100);

class DocumentSignaturesTest : public Testing::DocumentFacadeTest
{
protected:
    std::vector<std::string> NeededTools() const override { return {"openssl", "qpdf", "pdfsig"}; }

    // A self-signed RSA signer in me.p12 (current encryption) and
    // old.p12 (RC2/3DES, which needs OpenSSL's legacy provider), both
    // under the password "secret".
    bool MakeSigner()
    {
        boost::filesystem::create_directories(Path("pki"));
        pki.reset(new SignatureTesting::Pki(Path("pki")));
        return pki->MakeSelfSigned("me", SignatureTesting::KeyKind::RSA, "/CN=Document Signer") &&
               pki->MakePKCS12("me", "me", "me", {}, "secret") &&
               pki->MakePKCS12("old", "me", "me", {}, "secret", true);
    }

    COS::SigCertSel Selection(const std::string& p12, const std::wstring& password = L"secret") const
    {
        return COS::SigCertSel(COS::SigCertID(), COS::SigExtCert(pki->WPath(p12 + ".p12"), password));
    }

    static std::vector<std::wstring> Names(const std::vector<Signature::Ptr>& signatures)
    {
        std::vector<std::wstring> names;
        for (const Signature::Ptr& signature : signatures)
            names.push_back(signature->GetName());
        return names;
    }

    std::unique_ptr<SignatureTesting::Pki> pki;
};

TEST_F(DocumentSignaturesTest, CertificatesAreCheckedWithTheirPasswords)
{
    ASSERT_TRUE(MakeSigner());
    Document document(Testing::StandardOptions());
    EXPECT_TRUE(document.SigCheckCertificate(Selection("me")));
    EXPECT_TRUE(document.SigCheckCertificate(Selection("old")));
    EXPECT_FALSE(CodeThrown([&] { document.SigCheckCertificate(Selection("me", L"wrong")); }).empty());
    EXPECT_EQ(CodeThrown([&] { document.SigCheckCertificate(Selection("missing")); }), Code(ERR_FILE_OPEN));
    EXPECT_EQ(CodeThrown([&] { document.SigListCertificates(); }), Code(ERR_NOT_IMPLEMENTED));
}

// Page 1 holds Signature0 and Signature1, page 2 Signature2: the new
// field takes the first name free in the whole form. A second request
// before the save is refused and leaves no field; the saved file's
// signature is valid over the whole file for pdfsig.
TEST_F(DocumentSignaturesTest, SignedFieldIsValidOverTheWholeFile)
{
    ASSERT_TRUE(MakeSigner());
    const std::string path = Path("signed.pdf");
    {
        Document document(Testing::StandardOptions());
        const Page::Ptr first = document.GetPage(1);
        const Page::Ptr second = document.AddPage(2);
        first->AddText(u"Signature0", RectAltUS(50, 300, 250, 330));
        first->AddText(u"Signature1", RectAltUS(50, 350, 250, 380));
        second->AddSignature(u"Signature2", c_Rect);
        EXPECT_TRUE(document.SigGetSignatures(nullptr).empty());

        for (const std::uint32_t index : {0u, 3u}) {
            const Bastra::Errors errors = Bastra::CaughtErrors([&] { document.Sign(nullptr, index, c_Rect, Selection("old")); });
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.front().code, Code(ERR_WRONG_PARAM));
            const std::vector<std::wstring> data(errors.front().data.begin(), errors.front().data.end());
            ASSERT_GE(data.size(), 2u);
            EXPECT_EQ(data[data.size() - 2], std::to_wstring(index));
            EXPECT_EQ(data.back(), L"2");
        }
        EXPECT_EQ(first->GetFormFieldsNum(), 2u);

        const Signature::Ptr signature = document.Sign(nullptr, 1, c_Rect, Selection("old"));
        EXPECT_EQ(signature->GetName(), L"Signature3");
        EXPECT_TRUE(signature->HasValue());
        EXPECT_EQ(first->GetFormFieldsNum(), 3u);

        EXPECT_EQ(CodeThrown([&] { document.Sign(nullptr, 2, c_Rect, Selection("me")); }),
                  Code(ERR_OBJECT_ALREADY_EXISTS));
        EXPECT_EQ(second->GetFormFieldsNum(), 1u);
        EXPECT_EQ(Names(document.SigGetSignatures(nullptr)), std::vector<std::wstring>{L"Signature3"});
        document.SaveTo(Wide(path), nullptr);
    }
    Testing::ExpectQpdfClean(path);
    const std::string report = COS::Testing::CommandOutput("pdfsig '" + path + "' 2>&1");
    // The unsigned field of page 2 is listed first, then the signed one.
    EXPECT_NE(report.find("The signature form field is not signed"), std::string::npos) << report;
    const std::size_t signed3 = report.find("Signature Field Name: Signature3");
    ASSERT_NE(signed3, std::string::npos) << report;
    EXPECT_NE(report.find("Signature is Valid", signed3), std::string::npos) << report;
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;

    // Read back: the one signed field, found on page 1; a monitor that
    // stops the walk over two pages aborts it.
    const Document::Ptr read = OpenDocument(path);
    const std::vector<Signature::Ptr> signatures = read->SigGetSignatures(nullptr);
    ASSERT_EQ(Names(signatures), std::vector<std::wstring>{L"Signature3"});
    AbortingMonitor stop;
    EXPECT_EQ(CodeThrown([&] { read->SigGetSignatures(&stop); }),
              Bastra::GetErrorCodeString(Bastra::ErrorCode::aborted));
}

// A field whose /Parent chain loops stops no signing, on its own page or
// on another.
TEST_F(DocumentSignaturesTest, AFieldChainThatLoopsStopsNoSigning)
{
    ASSERT_TRUE(MakeSigner());
    const std::string path = MakeLoopingFields("looping.pdf");
    for (const std::uint32_t index : {1u, 2u}) {
        const Document::Ptr document = OpenDocument(path);
        EXPECT_EQ(document->Sign(nullptr, index, c_Rect, Selection("me"))->GetName(), L"Signature0")
            << "page " << index;
    }
}

// One page shows no progress, so a monitor cannot stop the listing; a new
// signing with the current encryption of the file is valid as well.
TEST_F(DocumentSignaturesTest, OnePageSignsAndListsWithoutProgress)
{
    ASSERT_TRUE(MakeSigner());
    const std::string path = Path("one.pdf");
    {
        Document document(Testing::StandardOptions());
        document.GetPage(1)->AddSignature(u"unsigned", RectAltUS(300, 50, 400, 100));
        EXPECT_EQ(document.Sign(nullptr, 1, c_Rect, Selection("me"))->GetName(), L"Signature0");
        AbortingMonitor stop;
        EXPECT_EQ(Names(document.SigGetSignatures(&stop)), std::vector<std::wstring>{L"Signature0"});
        document.SaveTo(Wide(path), nullptr);
    }
    Testing::ExpectQpdfClean(path);
    const std::string report = COS::Testing::CommandOutput("pdfsig '" + path + "' 2>&1");
    EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
}

// A field of a kind PDF does not define never stops the listing, and an
// unsigned signature field is not listed.
TEST_F(DocumentSignaturesTest, FieldsOfUnknownKindsAreSkipped)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 6 0 R] /SigFlags 3 >> >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R 5 0 R 6 0 R] >>");
    pdf.Add(4, "<< /Type /Annot /Subtype /Widget /FT /Zz /T (odd) /Rect [0 0 10 10] /P 3 0 R >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (plain) /Rect [0 20 10 30] /P 3 0 R >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (signed) /V 7 0 R /Rect [0 40 10 50] /P 3 0 R >>");
    pdf.Add(7, "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached >>");
    pdf.StartXRef(pdf.Table("/Size 8 /Root 1 0 R /ID [<0011223344> <5566778899>]"));
    const std::string path = Path("kinds.pdf");
    WriteBytes(path, pdf.bytes);
    const Document::Ptr document = OpenDocument(path);
    std::vector<Signature::Ptr> signatures;
    ASSERT_EQ(CodeThrown([&] { signatures = document->SigGetSignatures(nullptr); }), "");
    EXPECT_EQ(Names(signatures), std::vector<std::wstring>{L"signed"});
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
