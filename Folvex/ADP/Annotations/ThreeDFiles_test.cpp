// The 3D dictionaries of a file's annotations, read into their classes and
// written again: qpdf finds the file clean and every object as it was, the
// camera matrix, node states and unknown entries of the view included.
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_3D_Activation.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_AnnotationsMarkupExternalData.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_Reference.h"
#include "Folvex/ADP/Annotations/Dictionary_3D_View.h"
#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Changed;

// The fixture assembles a small PDF from hand-written objects, and the test passes its path to a
// rewrite check with a callback that loads four of those objects through their typed classes.
// Object numbers tie the two halves together: the callback creates objects 6, 7, 9 and 10 by
// number and expects links to 5 and 6, so renumbering in the writer means changing the test as
// well. Values such as the view name and the artwork text are likewise repeated as literals in the
// expectations.
class Dictionary_3D_FilesTest : public Testing::FileClassTest
{
protected:
    // One page with a 3D annotation (4) whose artwork (5), view (6) and
    // activation (7) are objects of their own, a text annotation (8) whose
    // external data (9) shares the view, and a second 3D annotation (11)
    // that names the artwork through a reference dictionary (10).
    std::string WriteThreeDFile()
    {
        // The stream's /Length is computed from this text, 17 bytes here, so the text can change
        // without breaking the stream, but the test's last expectation repeats it.
        const std::string artwork = "U3D artwork bytes";
        COS::Testing::PdfBuilder pdf("%PDF-1.7\n");
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R 8 0 R 11 0 R] >>");
        pdf.Add(4, "<< /Type /Annot /Subtype /3D /Rect [72 400 372 700] /3DD 5 0 R /3DV 6 0 R /3DA 7 0 R"
                   " /3DI true >>");
        pdf.Add(5, "<< /Type /3D /Subtype /U3D /VA [6 0 R] /Length " + std::to_string(artwork.size()) +
                       " >>\nstream\n" + artwork + "\nendstream");
        // /U3DPath is an array of two strings here, a form for which the test expects the typed
        // member to stay empty.
        pdf.Add(6, "<< /Type /3DView /XN (Default) /IN (Default view) /MS /M"
                   " /C2W [1 0 0 0 0 -1 0 1 0 0 -120 0] /CO 120 /U3DPath [(/Root) (/Root/Part)]"
                   " /P << /Subtype /P /FOV 30 /PS /Min >> /BG << /Type /3DBG /CS /DeviceRGB /C [0.9 0.9 1] >>"
                   " /RM << /Type /3DRenderMode /Subtype /Wireframe >> /LS << /Type /3DLightingScheme /Subtype /CAD >>"
                   " /SA [<< /Type /3DCrossSection /C [0 0 0] /O [null 0 90] >>]"
                   " /NA [<< /Type /3DNode /N (Part) /O 0.5 >>] /NR false /VorixTag (kept) >>");
        pdf.Add(7, "<< /A /PO /AIS /L /D /PC /DIS /U /TB false /NP true >>");
        pdf.Add(8, "<< /Type /Annot /Subtype /Text /Rect [400 700 420 720] /Contents (Note) /ExData 9 0 R >>");
        pdf.Add(9, "<< /Type /ExData /Subtype /3DM /3DA (Model) /3DV 6 0 R /MD5 <00112233445566778899AABBCCDDEEFF> >>");
        pdf.Add(10, "<< /Type /3DRef /3DD 5 0 R >>");
        // The view is chosen by a name here, whereas object 4 refers to a view dictionary.
        pdf.Add(11, "<< /Type /Annot /Subtype /3D /Rect [72 72 372 372] /3DD 10 0 R /3DV /F >>");
        pdf.Add(12, "<< /Title (3D test file) >>");
        // /Size is one more than the highest object number, 12, because entry 0 counts too; adding
        // object 13 would make it 14.
        pdf.StartXRef(pdf.Table("/Size 13 /Root 1 0 R /Info 12 0 R"));
        const std::string path = Path("threed.pdf");
        WriteBytes(path, pdf.bytes);
        return path;
    }

    static COS::ObjectPtr Reference(COS::ObjNo number)
    {
        return boost::make_shared<COS::Object>(COS::ObjID(number, 0));
    }
};

TEST_F(Dictionary_3D_FilesTest, DictionariesWrittenFromTheirClassesKeepTheFileAsItWas)
{
    const std::string path = WriteThreeDFile();
    // The ASSERT macros return from the lambda alone, which therefore has to return void; a failed
    // one skips the remaining dictionaries.
    Testing::ExpectRewrittenAlike(path, folder.string(), [&](Document& typed, const COS::ObjectPtr&) {
        const Dictionary_3D_ViewPtr view = Dictionary_3D_View::Create(typed, Reference(6), true);
        ASSERT_FALSE(view.IsEmpty());
        EXPECT_EQ(Changed(view).XN->value, "Default");
        EXPECT_TRUE(view->U3DPath.IsEmpty());
        EXPECT_EQ(view->BG->CS->Family, ColorSpace::Type::DeviceRGB);
        EXPECT_EQ(view->LS->Subtype->value, "CAD");

        const Dictionary_3D_ActivationPtr activation = Dictionary_3D_Activation::Create(typed, Reference(7), true);
        ASSERT_FALSE(activation.IsEmpty());
        EXPECT_EQ(Changed(activation).A->value, "PO");

        const Dictionary_3D_AnnotationsMarkupExternalDataPtr data =
            Dictionary_3D_AnnotationsMarkupExternalData::Create(typed, Reference(9), true);
        ASSERT_FALSE(data.IsEmpty());
        // Comparing object IDs shows that the handle still names the shared view, object 6, which
        // an inline copy with equal contents would not; the next line then reads through that
        // handle.
        EXPECT_EQ(Changed(data).ThreeDV.GetObjID(), COS::ObjID(6, 0));
        EXPECT_EQ(data->ThreeDV->XN->value, "Default");

        const Dictionary_3D_ReferencePtr reference = Dictionary_3D_Reference::Create(typed, Reference(10), true);
        ASSERT_FALSE(reference.IsEmpty());
        EXPECT_EQ(Changed(reference).ThreeDD.GetObjID(), COS::ObjID(5, 0));
        // Object 10 holds no artwork itself, so these bytes are reached by following its /3DD to
        // the stream in object 5.
        EXPECT_EQ(reference->ThreeDD->SaveSerialize()->valueText, "U3D artwork bytes");
    });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
