// Border effects held as objects of their own: an annotation that changes
// its effect takes a private copy with every entry of the shared one, and
// the annotations that share the object keep it as it was.
#include "Folvex/DAL/Annotations/BorderGeometry.h"

#include <functional>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/FreeText.h"
#include "Folvex/DAL/Annotations/PolygonOrPolyLine.h"
#include "Folvex/DAL/Annotations/ShapeAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::PdfBuilder;

// Adds nothing to the base; it gives the test a suite name of its own.
class BorderGeometryTest : public Testing::AnnotationsTest
{
};

TEST_F(BorderGeometryTest, ASharedBorderEffectIsCopiedWithEveryEntry)
{
    // One annotation kind: the keys that make it, and the call that sets its intensity to 2.
    struct Row
    {
        const char* keys;
        std::function<void(const Annotation::Ptr&)> change;
    };
    // The two casts differ because each group of kinds is reached through its own class.
    const auto shape = [](const Annotation::Ptr& annot) {
        boost::dynamic_pointer_cast<ShapeAnnotation>(annot)->SetBorderEffectIntensity(2);
    };
    const auto vertices = [](const Annotation::Ptr& annot) {
        boost::dynamic_pointer_cast<PolygonOrPolyLine>(annot)->SetBorderEffectIntensity(2);
    };
    const Row rows[] = {
        {"/Subtype /Square", shape},
        {"/Subtype /Circle", shape},
        {"/Subtype /Polygon /Vertices [1 1 50 1 25 40]", vertices},
        {"/Subtype /PolyLine /Vertices [1 1 50 1 25 40]", vertices},
        {"/Subtype /FreeText /DA (/Helv 12 Tf 0 g) /Contents (x)",
         [](const Annotation::Ptr& annot) { boost::dynamic_pointer_cast<FreeText>(annot)->SetBorderEffectIntensity(2); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        PdfBuilder pdf;
        AddPage(pdf, "4 0 R 5 0 R");
        // Objects 4 and 5 get the same text and both point at object 9. Only 4 is changed, so 5
        // shows whether the shared effect stayed as it was.
        const std::string annot = std::string("<< /Type /Annot ") + row.keys + " /Rect [0 0 60 50] /BE 9 0 R >>";
        pdf.Add(4, annot);
        pdf.Add(5, annot);
        // /Custom is neither the style nor the intensity, so it shows that the copy takes other
        // entries along.
        pdf.Add(9, "<< /S /C /I 1 /Custom (kept) >>");
        const Core::Ptr core = CoreOf(pdf);
        row.change(Annot(core, 4));
        // The checks run on a saved and reopened copy, so they cover what is written and not just
        // the state in memory.
        const Core::Ptr saved = OpenCore(SaveCopy(core, "saved.pdf"));
        const COS::ObjectPtr changed = saved->m_Document.GetCOSObject(COS::ObjID(4, 0), true);
        const COS::ConstObjectPtr own = changed->dictItems.Get("BE");
        // PrivateBorderEffect puts a new object in the handle, so /BE must now be a dictionary
        // inside the annotation and no longer a reference.
        ASSERT_TRUE(own && own->kind == COS::Object::Type::Dictionary);
        EXPECT_TRUE(own->IsEqual(*COS::Testing::ParseObject("<< /S /C /I 2 /Custom (kept) >>")));
        const COS::ConstObjectPtr shared = saved->m_Document.GetCOSObject(COS::ObjID(5, 0), true)->dictItems.Get("BE");
        // The other annotation must still refer to an object, and that object must still have
        // intensity 1.
        ASSERT_TRUE(shared && shared->kind == COS::Object::Type::Reference);
        EXPECT_TRUE(saved->m_Document.GetCOSObject(shared->objID, true)
                        ->IsEqual(*COS::Testing::ParseObject("<< /S /C /I 1 /Custom (kept) >>")));
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
