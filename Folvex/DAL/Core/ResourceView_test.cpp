// Resource dictionaries read through a view where the document holds the
// object as another class: a page that names itself as its /Resources.
#include "Folvex/DAL/Core/ResourceView.h"

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using namespace ADP;
using ADP::Testing::StreamOf;

class ResourceViewTest : public ADP::Testing::StructureTest
{
};

// The page keeps its one typed instance, unchanged; the view holds
// the entries the object holds now, a change made to it after reading
// included, and changes to the view reach no saved object.
TEST_F(ResourceViewTest, PageThatIsItsOwnResourcesIsReadThroughAView)
{
    const COS::ObjectPtr form = Put(StreamOf("<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>", "0 0 1 1 re f"));
    const COS::ObjectPtr font = Put("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const std::string entries = " /XObject << /Fm " + Ref(form) + " >> /Font << /F1 " + Ref(font) + " >>";
    const COS::ObjectPtr page = Reserve();
    Write(page, "<< /Type /Page /MediaBox [0 0 10 10] /Resources " + Ref(page) + entries + " >>");
    const Dictionary_PagePtr pageHandle(document->GetObjectPtr(page));
    const Dictionary_ResourcePtr resources = pageHandle->resources;
    ASSERT_TRUE(resources.IsSameObject(pageHandle));
    // The store hands the object out as one class only.
    EXPECT_THROW(*resources, std::bad_cast);
    const Dictionary_ResourcePtr view = ResourceView(resources);
    ASSERT_FALSE(view.IsEmpty());
    EXPECT_TRUE(view.IsDirect());
    ASSERT_EQ(view->xObject.third.count("Fm"), 1u);
    EXPECT_EQ(view->xObject.third.at("Fm").GetObjID(), form->objID);
    ASSERT_EQ(view->font.values.count("F1"), 1u);
    EXPECT_EQ(view->font.values.at("F1").GetObjID(), font->objID);
    view->font.values.clear();
    EXPECT_TRUE(pageHandle.IsLoaded());
    EXPECT_FALSE(pageHandle.IsModified());
    EXPECT_EQ(ResourceView(resources)->font.values.count("F1"), 1u);

    // The page's current state: an entry it gained after reading is seen.
    pageHandle.PrepareChange();
    pageHandle->keptEntries.Set("Shading", ADP::Testing::Parse("<< /Sh " + Ref(font) + " >>"));
    EXPECT_EQ(ResourceView(pageHandle->resources)->shading.values.count("Sh"), 1u);

    // A resource dictionary of its own, an object not in memory yet, a
    // direct one and none are handed back as they are.
    const Dictionary_ResourcePtr loaded = Dictionary_Resource::Create(*document, Put("<< /Font << >> >>"), true);
    EXPECT_NO_THROW(*loaded);
    const Dictionary_ResourcePtr unloaded(document->GetObjectPtr(Put("<< >>")));
    const Dictionary_ResourcePtr direct(new Dictionary_Resource());
    for (const Dictionary_ResourcePtr& plain : {loaded, unloaded, direct, Dictionary_ResourcePtr()})
        EXPECT_TRUE(ResourceView(plain).IsSameObject(plain));
    EXPECT_FALSE(unloaded.IsLoaded());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
