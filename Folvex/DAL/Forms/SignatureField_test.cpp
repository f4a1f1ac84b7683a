// Signature fields: a new field as qpdf reads it, its streams, signing
// with a PKCS#12 identity made here that pdfsig finds valid over the whole
// file, a refused second signing that leaves no empty signature, and the
// reset.
#include "Folvex/DAL/Forms/SignatureField.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/SignatureTesting.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FieldTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::FailureCode;

// One temporary folder, one identity and one library initialisation serve the whole suite, because
// Initialize and UnInitialize act on the library and not on a test. The tests share only the
// folder and the ready flag, and each opens its own documents.
class SignatureFieldTest : public Testing::FieldTest
{
protected:
    // A signer made once for the suite, trusted by a second data folder
    // the library searches after its own.
    static void SetUpTestSuite()
    {
        // mkdtemp writes the folder's real name over the six X characters in place, so this must
        // be a writable array, and it is copied into s_Folder only after the call.
        char pattern[] = "/tmp/sigfield-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_Folder = pattern;
        SignatureTesting::Pki pki(s_Folder);
        // The chain stops at the first failure: without openssl no key is made. The flag then
        // stays false, and only the signing test skips; the value and reset tests need no
        // identity.
        s_Ready = HaveTool("openssl") &&
                  pki.MakeSelfSigned("me", SignatureTesting::KeyKind::RSA, "/CN=Field Signer") &&
                  pki.MakePKCS12("me", "me", "me", {}, "secret");
        if (s_Ready)
            pki.Trust(s_Folder + "/data", {"me"});
        const std::string data = VANTRELLE_DATA_DIR;
        // The second data folder is passed even where Trust was not called. An empty result means
        // success, and the ASSERT reports anything else as a suite failure.
        ASSERT_TRUE(Initialize({COS::Testing::Wide(data), COS::Testing::Wide(s_Folder + "/data")}, L"", nullptr,
                               nullptr, ColorSpace::Gray18, ColorSpace::SRGB, ColorSpace::CMYK, true, 0)
                        .empty());
    }
    static void TearDownTestSuite()
    {
        // The library was given a path inside s_Folder, so it is shut down before the folder is
        // deleted.
        UnInitialize();
        boost::filesystem::remove_all(s_Folder);
    }
    static std::string s_Folder;
    static bool s_Ready;

};

std::string SignatureFieldTest::s_Folder;
bool SignatureFieldTest::s_Ready = false;

TEST_F(SignatureFieldTest, NewFieldSignedIsValidOverTheWholeFile)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfsig") || !s_Ready)
        GTEST_SKIP() << "needs qpdf, pdfsig and openssl";
    const COS::SigCertSel signer(COS::SigCertID(),
                                 COS::SigExtCert(COS::Testing::Wide(s_Folder + "/me.p12"), L"secret"));

    const std::string path = Path("signed.pdf");
    {
        // The core and both fields live only in this block, so the checks after it work from the
        // saved file and not from state in memory.
        const Core::Ptr core = Blank();
        EXPECT_EQ(FailureCode([&] { Signature(core, PageOf(core), u"a.b", RectAltUS(0, 0, 10, 10)); }),
                  "Folvex::ERR_WRONG_PARAM");
        Signature field(core, PageOf(core), u"Signature1", RectAltUS(20, 20, 120, 60));
        Signature other(core, PageOf(core), u"Signature2", RectAltUS(20, 80, 120, 120));
        // The rectangle from (20, 20) to (120, 60) becomes a box of 100 by 40 that starts at the
        // origin. The path ends in n, which paints nothing: a new signature field is invisible.
        EXPECT_EQ(field.GetAppStmADP(FormField::AppearanceNormal)->data, "0 0 100 40 re n ");
        // Bit 1 of /SigFlags says that signature fields exist, so it is set as soon as a field is
        // made. Signing adds bit 2, append only, which gives the 3 expected below.
        EXPECT_EQ(core->m_Catalog->acroForm->sigFlags, 1u);
        EXPECT_FALSE(field.HasValue());
        EXPECT_EQ(FailureCode([&] { field.GetStatus(nullptr); }), "Folvex::ERR_OBJ_NOT_SUPPORTED_OPERATION");
        field.SetBorderColor(ColorRGBT::RGB(1, 0, 0));
        field.SetBorderWidth(10);
        field.SetBorderStyle(ADP::Dictionary_BorderStyle::S::Beveled);
        // The beveled style lightens the border colour by a fifth of the way to white: red (1, 0,
        // 0) becomes 1 0.2 0.2. The last 5 is half the width of 10, where the stroked rectangle
        // starts. The 36 characters compared end right after it.
        EXPECT_EQ(field.GetAppStmADP(FormField::AppearanceNormal)->data.substr(0, 36),
                  "0 0 100 40 re n 10 w 1 0.2 0.2 RG 5 ");
        field.Sign(Signature::ImagePtr(), signer);
        EXPECT_TRUE(field.HasValue());
        EXPECT_EQ(core->m_Catalog->acroForm->sigFlags, 3u);
        // The field has its value from Sign on, before the save, so a second request on it fails
        // for another reason than the one on the other field below.
        EXPECT_EQ(FailureCode([&] { field.Sign(Signature::ImagePtr(), signer); }),
                  "Folvex::ERR_OBJ_NOT_SUPPORTED_OPERATION");
        // One signature per save: the second request is refused before the
        // field gets an empty value that would be saved unsigned.
        EXPECT_EQ(FailureCode([&] { other.Sign(Signature::ImagePtr(), signer); }),
                  "Folvex::ERR_OBJECT_ALREADY_EXISTS");
        EXPECT_FALSE(other.HasValue());
        core->SaveToFile(std::wstring(path.begin(), path.end()), nullptr);
    }
    std::string check;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    const std::string json = CommandOutput("qpdf --json --json-key=acroform '" + path + "' 2>/dev/null");
    for (const char* expected : {"\"fullname\": \"Signature1\"", "\"fieldtype\": \"/Sig\"",
                                 "\"fullname\": \"Signature2\""})
        EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
    const std::string sig = CommandOutput("pdfsig '" + path + "' 2>&1");
    EXPECT_NE(sig.find("Signature #1"), std::string::npos) << sig;
    // The second field stays unsigned.
    EXPECT_NE(sig.find("The signature form field is not signed"), std::string::npos) << sig;
    EXPECT_NE(sig.find("Signature is Valid"), std::string::npos) << sig;
    EXPECT_NE(sig.find("Total document signed"), std::string::npos) << sig;

    // Our status agrees; a change not yet saved means the file no longer
    // covers the whole document.
    const Core::Ptr read = OpenCore(path);
    FormFieldList fields;
    read->EnumTerminalFormFields(fields);
    ASSERT_EQ(fields.size(), 2u);
    // A field merged with its widget is one dictionary, so the same handle is passed for both
    // roles.
    Signature signedField(read, read->m_Pages[0], fields[0].first, fields[0].first);
    COS::SigStatus status;
    // An empty code means that nothing was thrown. This is an ASSERT because after a throw the
    // status would hold only its initial values and the checks below would mean nothing.
    ASSERT_EQ(FailureCode([&] { status = signedField.GetStatus(nullptr); }), "");
    EXPECT_FALSE(status.Invalid);
    EXPECT_TRUE(status.Trusted);
    EXPECT_TRUE(status.CoversWholeFile);
    EXPECT_EQ(status.FieldName, L"Signature1");
    signedField.SetBGColor(ColorRGBT::RGB(1, 1, 0));
    EXPECT_FALSE(signedField.GetStatus(nullptr).CoversWholeFile);
}

// Any value counts, of whatever kind, also one the signature class keeps
// as it found it: signing never replaces it.
TEST_F(SignatureFieldTest, AnyValueIsAValue)
{
    // The widget has no /V of its own; each row adds one or leaves it out. It is object 4, the one
    // the form's /Fields names.
    const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /Rect [0 0 50 20] /FT /Sig /T (s)";
    // Only the row without /V expects no value. The others are a string, a name, a signature with
    // a three-number /ByteRange, one with no /ByteRange at all, and a number.
    const std::vector<std::pair<std::string, bool>> rows{
        {"", false},
        {"/V (abc)", true},
        {"/V /Off", true},
        {"/V << /Type /Sig /ByteRange [0 1 2] >>", true},
        {"/V << /Type /Sig /Name (P) >>", true},
        {"/V 5", true},
    };
    for (const auto& row : rows) {
        const Core::Ptr core = OneWidget(widget, row.first, {}, "/AcroForm << /Fields [4 0 R] >>");
        const auto field = WrapAs<Signature>(core);
        EXPECT_EQ(field->HasValue(), row.second) << row.first;
        // A reset removes whatever counts as the value, for good: the field
        // can then be signed.
        field->Reset(true);
        EXPECT_FALSE(field->HasValue()) << row.first;
        // The check in memory could pass while the old value is still written out, so the document
        // is saved and opened again.
        const Core::Ptr reopened = OpenCore(Saved(core, "reset.pdf"));
        EXPECT_FALSE(WrapAs<Signature>(reopened)->HasValue()) << row.first;
    }
}

// Field 4 holds signature 8 for its kids 5, 6 and 7, and only 7 has a value of its own, signature
// 9. The rectangle of 7 is a single point, which makes it the damaged widget.
TEST_F(SignatureFieldTest, ResetHandsTheValueToKidsWithoutOneAndDamagedWidgetsDrawNothing)
{
    const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /Parent 4 0 R";
    const Core::Ptr core = OpenWith("5 0 R 6 0 R 7 0 R",
                                    {{4, "<< /FT /Sig /T (p) /V 8 0 R /Kids [5 0 R 6 0 R 7 0 R] >>"},
                                     {5, "<< " + widget + " /T (a) /Rect [0 0 50 20] >>"},
                                     {6, "<< " + widget + " /T (b) /Rect [0 30 50 50] >>"},
                                     {7, "<< " + widget + " /T (c) /Rect [9 9 9 9] /V 9 0 R >>"},
                                     {8, "<< /Type /Sig /Name (P) >>"},
                                     {9, "<< /Type /Sig /Name (C) >>"}},
                                    "/AcroForm << /Fields [4 0 R] >>");
    const auto handle = [&](COS::ObjNo n) { return Handle<FormField::FieldDict>(core, n); };
    Signature a(core, PageOf(core), handle(5), handle(5));
    Signature c(core, PageOf(core), handle(7), handle(7));
    // Resetting a alone must take the value off the parent, or a would still inherit it. So that 6
    // loses nothing, it gets the reference to 8 first, while 7 keeps 9.
    a.Reset(false);
    EXPECT_FALSE(a.HasValue());
    EXPECT_EQ(handle(6)->valueSignature.GetObjID().number, 8u);
    EXPECT_EQ(handle(7)->valueSignature.GetObjID().number, 9u);
    EXPECT_TRUE(handle(4)->valueSignature.IsEmpty());
    std::vector<std::uint8_t> pixels(100 * 100 * 3);
    const RectAltUS page(0, 0, 200, 200);
    // Rendering a widget without area must not throw, since one such widget would otherwise stop
    // the drawing of its page.
    EXPECT_EQ(FailureCode([&] {
                  c.Render(FormField::AppearanceNormal, pixels.data(), 100, 100, ColorSpace::SRGB, {1, 1, 1}, false,
                           0, page, page, Bastra::RightAnglesDegs());
              }),
              "");
    // After the reset the widget has a stream with no content. A missing stream would be something
    // else, and could not be dereferenced here.
    c.Reset(true);
    EXPECT_EQ(c.GetAppStmADP(FormField::AppearanceNormal)->data, "");
    EXPECT_FALSE(a.GetFlag(static_cast<Signature::Flag>(2)));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
