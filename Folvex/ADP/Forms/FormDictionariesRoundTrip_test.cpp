// A file made by qpdf with a text field, a check box, a radio group with two
// kid widgets, a choice field and a signature field with its lock and seed
// value: the form, every field and the signature field's dictionaries are
// read into their classes and written back through the COS document. qpdf
// must accept the result and see the same objects, unmodelled entries
// included.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Forms/Dictionary_InteractiveForm.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldLock.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldSeedValue.h"
#include "Folvex/ADP/Forms/FieldTree.h"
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

// Builds a small PDF in memory, has qpdf write it out as a source file, and opens a copy of that,
// the target, as a typed Document. A walk from the catalog through the form pairs a reference to
// each object with the class it has to pass through. The rewriting and Finalize touch the target
// alone, so the source stays as the yardstick for the comparison at the end. The document is
// finalized and goes out of scope before the target is read back.
typedef Testing::ClassRewrite Rewrite;
using Testing::ThroughClass;

class FormDictionariesRoundTripTest : public Testing::TypedTest
{
};

TEST_F(FormDictionariesRoundTripTest, FormAndFieldsWrittenBackFromTheirClassesAreWhatQpdfReadBefore)
{
    // Without qpdf there is neither a source file nor an independent reader, so the test is
    // skipped and not failed.
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";

    // The drawing is 23 bytes long, and object 4 takes its /Length from this string, so the two
    // stay in step when it is edited.
    const std::string box = "0 0 1 rg 1 1 12 12 re f";
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 10 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // /Annots leaves out 22, the radio group's parent: only its kids 23 and 24 are widgets on the
    // page.
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] "
               "/Annots [20 0 R 21 0 R 23 0 R 24 0 R 25 0 R 26 0 R] >>");
    pdf.Add(4, "<< /Type /XObject /Subtype /Form /BBox [0 0 14 14] /Length " + std::to_string(box.size()) +
                   " >>\nstream\n" + box + "\nendstream");
    pdf.Add(5, "<< /Type /XObject /Subtype /Form /BBox [0 0 14 14] /Length 0 >>\nstream\n\nendstream");
    // /VorixForm is not a standard PDF key, so it shows whether an unknown entry survives the
    // trip; /VorixGroup in object 22 does the same for a field.
    pdf.Add(10, "<< /Fields [20 0 R 21 0 R 22 0 R 25 0 R 26 0 R] /NeedAppearances true /SigFlags 1 "
                "/DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 30 0 R >> >> /CO [20 0 R] /VorixForm 1 >>");
    pdf.Add(20, "<< /FT /Tx /T (name) /TU (Your name) /V (Ann) /DA (/Helv 12 Tf 0 g) /MaxLen 40 /Q 0 "
                "/Type /Annot /Subtype /Widget /Rect [20 250 200 270] /P 3 0 R /F 4 /H /I "
                "/MK << /R 0 /BG [1 1 1] /BC [0 0 0] >> /BS << /W 2 /S /D >> /Border [0 0 1] >>");
    pdf.Add(21, "<< /FT /Btn /T (agree) /V /Yes /DV /Off /Type /Annot /Subtype /Widget /Rect [20 220 34 234] "
                "/P 3 0 R /F 4 /AS /Yes /AP << /N << /Yes 4 0 R /Off 5 0 R >> >> /H /P "
                "/MK << /R 0 /CA (4) >> /C [0 0 1] >>");
    pdf.Add(22, "<< /FT /Btn /Ff 49152 /T (size) /V /L /Kids [23 0 R 24 0 R] /VorixGroup (kept) >>");
    // Neither kid has an /FT of its own, since the type stands on the parent; the walk below
    // therefore expects None for both.
    pdf.Add(23, "<< /Parent 22 0 R /Type /Annot /Subtype /Widget /Rect [20 190 34 204] /P 3 0 R /F 4 /AS /L "
                "/AP << /N << /L 4 0 R /Off 5 0 R >> >> /H /O /NM (radio-l) >>");
    pdf.Add(24, "<< /Parent 22 0 R /Type /Annot /Subtype /Widget /Rect [40 190 54 204] /P 3 0 R /F 4 /AS /Off "
                "/AP << /N << /S 4 0 R /Off 5 0 R >> >> /H /O /NM (radio-s) >>");
    // /Opt mixes plain strings with an array that pairs an export value and a display text, so
    // both shapes must survive.
    pdf.Add(25, "<< /FT /Ch /Ff 131072 /T (colour) /Opt [(red) [(g) (green)] (blue)] /V (green) /I [1] /TI 0 "
                "/Type /Annot /Subtype /Widget /Rect [20 150 120 170] /P 3 0 R /F 4 /H /N "
                "/M (D:20240102030405Z) >>");
    pdf.Add(26, "<< /FT /Sig /T (sig) /Lock 27 0 R /SV 28 0 R /Type /Annot /Subtype /Widget "
                "/Rect [0 0 0 0] /P 3 0 R /F 132 /H /I >>");
    pdf.Add(27, "<< /Type /SigFieldLock /Action /Include /Fields [(name) (agree)] >>");
    pdf.Add(28, "<< /Type /SV /Filter /Adobe.PPKLite /SubFilter [/adbe.pkcs7.detached] /V 1 /Ff 3 "
                "/Cert << /Type /SVCert /Ff 1 /URL (http://ca.example) >> /AddRevInfo false >>");
    pdf.Add(30, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    // /Size is one more than the highest object number, 30, whatever gaps lie below it; an object
    // added above 30 needs it raised.
    pdf.StartXRef(pdf.Table("/Size 31 /Root 1 0 R"));
    const std::string built = Path("built.pdf");
    const std::string source = Path("source.pdf");
    const std::string target = Path("target.pdf");
    WriteBytes(built, pdf.bytes);
    // With object streams disabled, each object stands in the file by itself. qpdf drops objects
    // that cannot be reached from the trailer, so an object added above must also be linked in.
    ASSERT_TRUE(RunCommand("qpdf --object-streams=disable '" + built + "' '" + source + "' >/dev/null 2>&1"));
    WriteBytes(target, ReadBytes(source));

    // Declared outside the block because the IDs are needed after the document is gone.
    std::vector<COS::ObjID> rewritten;
    {
        Document typed(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                       COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr);
        COS::Document& cos = *typed.GetCOSDocument();
        // qpdf numbers objects its own way: find them from the catalog.
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const COS::ObjectPtr formReference = catalog->dictItems.Get("AcroForm");
        ASSERT_TRUE(formReference && formReference->kind == COS::Object::Type::Reference);
        const Dictionary_InteractiveFormPtr form = Dictionary_InteractiveForm::Create(typed, formReference, true);
        ASSERT_FALSE(form.IsEmpty());
        // Only the top-level fields count here: 20, 21, 22, 25 and 26. The radio kids hang below
        // 22.
        ASSERT_EQ(form->fields.size(), 5u);

        std::vector<std::pair<COS::ObjectPtr, Rewrite>> targets = {
            {formReference, ThroughClass<Dictionary_InteractiveForm>()}};
        // Every field and widget of the tree, found by a walk over it.
        std::vector<Dictionary_InteractiveForm_Field::FT> types;
        FieldTree::ForEachField(form->fields, [&](const Dictionary_InteractiveForm_FieldPtr& handle,
                                                  const Dictionary_InteractiveForm_Field& field) {
            types.push_back(field.fieldType);
            const COS::ObjectPtr reference = boost::make_shared<COS::Object>(handle.GetObjID());
            targets.emplace_back(reference, ThroughClass<Dictionary_InteractiveForm_Field>());
            // Only object 26 has a lock and a seed value, so these two branches add one target
            // each; the handles are tested first because the other fields leave them empty.
            if (!field.lock.IsEmpty())
                targets.emplace_back(boost::make_shared<COS::Object>(field.lock.GetObjID()),
                                     ThroughClass<Dictionary_SignatureFieldLock>());
            if (!field.seedValue.IsEmpty())
                targets.emplace_back(boost::make_shared<COS::Object>(field.seedValue.GetObjID()),
                                     ThroughClass<Dictionary_SignatureFieldSeedValue>());
            return true;
        });
        typedef Dictionary_InteractiveForm_Field::FT FT;
        // A parent comes before its kids, and the order follows /Fields: 20, 21, 22, then 23 and
        // 24 under it, then 25 and 26.
        EXPECT_EQ(types, (std::vector<FT>{FT::Text, FT::Button, FT::Button, FT::None, FT::None, FT::Choice,
                                          FT::Signature}));
        rewritten = Testing::RewriteThroughClasses(typed, targets);
        ASSERT_TRUE(cos.Finalize(nullptr));
    }

    Testing::ExpectRewrittenAsSource(source, target, rewritten);
    // One form, seven fields and widgets, one lock and one seed value make ten.
    EXPECT_EQ(rewritten.size(), 10u);
    // If nothing had been written, the target would still equal the source and the comparison
    // would pass for nothing; the growth rules that out.
    EXPECT_GT(ReadBytes(target).size(), ReadBytes(source).size());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
