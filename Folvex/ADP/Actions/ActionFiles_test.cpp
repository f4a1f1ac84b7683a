// Destinations, action chains and additional actions made with the classes
// and saved into a file through the document store: qpdf finds the file
// sound and reads the objects the store wrote, and the classes read back
// what they wrote.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Actions/Dictionary_AdditionalActions.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfCheckClean;
using Testing::Parse;
using Testing::Text;
typedef Dictionary_Action Action;

// Builds a small file, changes it through the classes and saves it. The tests then open the result
// again, so what they compare comes from the file and not from the objects still in memory.
class ActionFilesTest : public Testing::DocumentStructureTest
{
protected:
    // A one-page file changed by change and saved as an update; the file's
    // path.
    template <class Change>
    std::string SaveChanged(const std::string& name, Change change)
    {
        PdfBuilder pdf("%PDF-1.7\n");
        COS::Testing::AddMinimalPages(pdf);
        // /Size is one more than the highest object number, 3, which is the number the tests use
        // for the page.
        pdf.StartXRef(pdf.Table("/Size 4 /Root 1 0 R"));
        const std::string target = Path(name);
        WriteBytes(target, pdf.bytes);
        std::unique_ptr<Document> opened = Testing::OpenWritable(target);
        Dictionary_CatalogPtr catalog(opened->catalog);
        // PrepareChange comes before the callback alters the catalog's members, and Save after it,
        // so that the update holds what the callback set.
        catalog.PrepareChange();
        change(*opened, *catalog);
        opened->Save(nullptr);
        return target;
    }

    // The catalog's entry of the saved file, as the COS layer reads it.
    COS::ObjectPtr CatalogEntry(Document& document, const std::string& key)
    {
        const COS::ObjectPtr catalog =
            document.GetCOSDocument()->ReadIndirectObject(document.GetCOSDocument()->GetCatalogObjID());
        // Gives the entry as it stands, a reference where the file has one, so a caller can check
        // its form or hand it to a class's Create.
        return catalog->dictItems.Get(key);
    }
};

// The catalog's entries are stubs until the catalog holds these classes: a
// stub that writes a reference to the new object.
StubPtr ReferenceTo(const Memory::SwapablePtrBase& handle)
{
    StubPtr stub;
    stub.Reset(new Stub());
    // The reference is built from the handle's object number, so callers add the object with
    // AddNewObject before they come here.
    stub->object = boost::make_shared<COS::Object>(handle.GetObjID());
    return stub;
}

TEST_F(ActionFilesTest, AnOpenActionDestinationIsSavedAsValidPdf)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const std::string target = SaveChanged("destination.pdf", [](Document& document, Dictionary_Catalog& catalog) {
        DestinationPtr destination;
        destination.Reset(new Destination());
        destination->page = Dictionary_Page::Create(document, boost::make_shared<COS::Object>(COS::ObjID(3, 0)), false);
        // left is not set and keeps NOT_SET, so it is written as null; the array expected below
        // therefore has null in front of 700.
        destination->top = 700;
        destination->zoom = 1.5;
        document.AddNewObject(destination);
        catalog.openAction.destination = ReferenceTo(destination);
    });
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(target, &check)) << check;
    const COS::Document::Ptr written = Open(target);
    EXPECT_GT(COS::Testing::CompareWithQpdf(*written, target), 4u);

    std::unique_ptr<Document> reopened = Testing::OpenWritable(target);
    const COS::ObjectPtr open = CatalogEntry(*reopened, "OpenAction");
    // The entry has to be a reference and not the array itself, because the stub held only the
    // number of the new object.
    ASSERT_TRUE(open && open->kind == COS::Object::Type::Reference);
    const DestinationPtr read = Destination::Create(*reopened, open, true);
    ASSERT_FALSE(read.IsEmpty());
    EXPECT_EQ(read->page.GetObjID(), COS::ObjID(3, 0));
    // Both sides pass through Parse or SaveSerialize and then Text, so the spacing used in the
    // file or in this literal plays no part.
    EXPECT_EQ(Text(*read->SaveSerialize()), Text(*Parse("[3 0 R /XYZ null 700 1.5]")));
}

TEST_F(ActionFilesTest, AnOpenActionChainAndTheDocumentsTriggersAreSavedAsValidPdf)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const std::string target = SaveChanged("chain.pdf", [](Document& document, Dictionary_Catalog& catalog) {
        // This action becomes an object of its own because two places share it: the chain's
        // nextArray and the dp trigger. The C++ literal yields a\(b\) in the PDF string, which
        // reads as a(b).
        const Dictionary_ActionPtr uri =
            Action::Create(document, Parse("<< /S /URI /URI (http://example.com/a\\(b\\)) >>"), false);
        document.AddNewObject(uri);

        Dictionary_ActionPtr first;
        // No kind is assigned to this action, only its goTo member; the list of kinds below
        // expects it to read back as GoTo.
        first.Reset(new Action());
        first->goTo.d = Destination::Create(document, Parse("[3 0 R /FitR 10 20 300 400]"), false);
        first->nextArray.Reset(new Array<Dictionary_ActionPtr>());
        first->nextArray->push_back(uri);
        // The Named action brings a follower of its own through /Next, of a kind the classes do
        // not know, so the chain is nested as well as an array.
        first->nextArray->push_back(Action::Create(
            document, Parse("<< /S /Named /N /LastPage /Next << /S /Foo /Bar [1 2] >> >>"), false));
        document.AddNewObject(first);
        catalog.openAction.action = ReferenceTo(first);

        Memory::SwapablePtr<Dictionary_AdditionalActions> triggers;
        triggers.Reset(new Dictionary_AdditionalActions());
        triggers->wc = Action::Create(document, Parse("<< /S /JavaScript /JS (app.beep\\(0\\)) >>"), false);
        triggers->dp = uri;
        // /PreserveRB is given as false explicitly, and the check after reopening expects that
        // value to survive the save.
        triggers->ws = Action::Create(document, Parse("<< /S /SetOCGState /State [] /PreserveRB false >>"), false);
        document.AddNewObject(triggers);
        catalog.additionalActions = ReferenceTo(triggers);
    });
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(target, &check)) << check;
    const COS::Document::Ptr written = Open(target);
    EXPECT_GT(COS::Testing::CompareWithQpdf(*written, target), 6u);

    std::unique_ptr<Document> reopened = Testing::OpenWritable(target);
    const Dictionary_ActionPtr open = Action::Create(*reopened, CatalogEntry(*reopened, "OpenAction"), true);
    ASSERT_FALSE(open.IsEmpty());
    std::vector<std::string> kinds;
    // KindName is asked only about known kinds; /Foo is listed as "?". The order expected is the
    // action itself, then each element of nextArray followed by its own followers: GoTo, URI,
    // Named, then /Foo.
    for (const Dictionary_ActionPtr& action : Action::Chain(open))
        kinds.push_back(action->unknownKind ? "?" : Action::KindName(action->s));
    EXPECT_EQ(kinds, (std::vector<std::string>{"GoTo", "URI", "Named", "?"}));
    EXPECT_EQ(Text(*open->goTo.d->SaveSerialize()), Text(*Parse("[3 0 R /FitR 10 20 300 400]")));

    const Memory::SwapablePtr<Dictionary_AdditionalActions> triggers =
        Dictionary_AdditionalActions::Create(*reopened, CatalogEntry(*reopened, "AA"), true);
    ASSERT_FALSE(triggers.IsEmpty());
    // The shared action is still one object after the save: the trigger and the first element of
    // nextArray carry the same object number.
    EXPECT_EQ(triggers->dp.GetObjID(), open->nextArray->at(0).GetObjID());
    EXPECT_EQ(ASCIIConvert(triggers->dp->uri.uri), "http://example.com/a(b)");
    EXPECT_FALSE(triggers->wc->javaScript.js.IsEmpty());
    EXPECT_FALSE(triggers->ws->setOCGState.preserveRB);
    // No e trigger was set above, so its handle has to come back empty.
    EXPECT_TRUE(triggers->e.IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
