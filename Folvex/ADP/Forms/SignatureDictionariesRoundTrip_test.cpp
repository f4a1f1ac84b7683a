// A file made by qpdf whose signature value, permissions and legal
// attestation are read into their classes and written back through the COS
// document: qpdf must accept the result and see the same objects, unmodelled
// entries included.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Forms/Dictionary_LegalAttestation.h"
#include "Folvex/ADP/Forms/Dictionary_Permissions.h"
#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::HaveTool;
using COS::Testing::Json;
using COS::Testing::JsonSame;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfObjects;
using COS::Testing::RunCommand;

// Passes four objects that hang from the catalog through their classes: the permissions
// dictionary, the two signatures it refers to, and the legal attestation. qpdf first turns the
// built file into the source, and the changes go into a copy of it. The references are looked up
// in the opened copy, handed over with their classes in one list, and written by Finalize. Only
// after the document has gone out of scope are the two files compared.
typedef Testing::ClassRewrite Rewrite;
using Testing::ThroughClass;

class SignatureDictionariesRoundTripTest : public Testing::TypedTest
{
};

TEST_F(SignatureDictionariesRoundTripTest, DictionariesWrittenBackFromTheirClassesAreWhatQpdfReadBefore)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";

    // The signature's bytes are made up: only its entries matter here.
    const std::string contents = "<" + std::string(64, '0') + ">";
    PdfBuilder pdf;
    // The form is a direct dictionary here, while /Perms and /Legal are references; the test
    // asserts this for /Perms before it uses the object ID.
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /SigFlags 3 >> /Perms 10 0 R "
               "/Legal 13 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>");
    // The field's /V and the /DocMDP entry of object 10 both lead to object 11, so one rewritten
    // signature serves two referrers.
    pdf.Add(4, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /Rect [0 0 0 0] /F 132 /P 3 0 R "
               "/V 11 0 R >>");
    pdf.Add(10, "<< /DocMDP 11 0 R /UR3 12 0 R /VorixPerms (kept) >>");
    // /Data points back to the catalog, which closes a loop through /Perms and this signature. The
    // gap in /ByteRange, from 100 to 166, is 66 characters: the 64 digits of /Contents and its two
    // angle brackets.
    pdf.Add(11, "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Contents " + contents +
                    " /ByteRange [0 100 166 300] /Reference [<< /Type /SigRef /TransformMethod /DocMDP "
                    "/TransformParams << /Type /TransformParams /P 2 /V /1.2 >> /Data 1 0 R >>] "
                    "/M (D:20240102030405+01'00') /Name (Ann Signer) /Reason (Approval) /Location (Office) "
                    "/Prop_Build << /Filter << /Name /Adobe.PPKLite /R 131102 >> >> /Vorix [1 2] >>");
    // Carries entries that object 11 lacks, such as /Cert and /Changes. Its signature reference
    // has no /Type, and the comparison needs it to come back without one.
    pdf.Add(12, "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.sha1 /Contents " + contents +
                    " /ByteRange [0 10 80 20] /Cert <3082> /Changes [0 1 0] /Prop_AuthTime 60 "
                    "/Prop_AuthType /Password /Reference [<< /TransformMethod /UR3 /TransformParams "
                    "<< /Type /TransformParams /Document [/FullSave] /V /2.2 >> >>] >>");
    pdf.Add(13, "<< /JavaScriptActions 2 /DevDepGS_TR 1 /OptionalContent true /Attestation (As is.) "
                "/VorixLegal 5 >>");
    // /Size is the highest object number, 13, plus one.
    pdf.StartXRef(pdf.Table("/Size 14 /Root 1 0 R"));
    const std::string built = Path("built.pdf");
    const std::string source = Path("source.pdf");
    const std::string target = Path("target.pdf");
    WriteBytes(built, pdf.bytes);
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable '" + built + "' '" + source + "' >/dev/null 2>&1"));
    // The target starts as an exact copy, so whatever differs later comes from the rewriting.
    WriteBytes(target, ReadBytes(source));

    std::vector<COS::ObjID> rewritten;
    {
        Document typed(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                       COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr);
        COS::Document& cos = *typed.GetCOSDocument();
        // qpdf numbers objects its own way: find them from the catalog.
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const COS::ObjectPtr perms = catalog->dictItems.Get("Perms");
        ASSERT_TRUE(perms && perms->kind == COS::Object::Type::Reference);
        // The reference itself holds no entries, so the dictionary has to be read before the two
        // signatures can be looked up in it.
        const COS::ObjectPtr permsDictionary = cos.ReadIndirectObject(perms->objID);
        // The list is fixed, unlike one gathered by a walk: an object added to the file is not
        // rewritten until it is named here, and the count at the end must then change too.
        const std::vector<std::pair<COS::ObjectPtr, Rewrite>> targets = {
            {perms, ThroughClass<Dictionary_Permissions>()},
            {permsDictionary->dictItems.Get("DocMDP"), ThroughClass<Dictionary_Signature>()},
            {permsDictionary->dictItems.Get("UR3"), ThroughClass<Dictionary_Signature>()},
            {catalog->dictItems.Get("Legal"), ThroughClass<Dictionary_LegalAttestation>()},
        };
        rewritten = Testing::RewriteThroughClasses(typed, targets);
        // Has to run inside the block, because cos refers to the document that typed holds.
        ASSERT_TRUE(cos.Finalize(nullptr));
    }

    Testing::ExpectRewrittenAsSource(source, target, rewritten);
    EXPECT_EQ(rewritten.size(), 4u);
    // The update really holds new copies of them.
    EXPECT_GT(ReadBytes(target).size(), ReadBytes(source).size());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
