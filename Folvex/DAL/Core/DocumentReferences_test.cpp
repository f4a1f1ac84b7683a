// The kept references of a document: after edits, new and deleted objects,
// a page taken off the tree, undo and redo, they answer what a fresh walk of
// the document answers.
#include <gtest/gtest.h>

#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Core/DocumentReferences.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::PdfBuilder;

class DocumentReferencesTest : public Testing::CoreTest
{
protected:
    // Pages 3, 4 and 6 show streams 5, 7 and 8; page 6 also names form 9.
    Core::Ptr Open()
    {
        const auto stream = [](const std::string& data) {
            return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
        };
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 /MediaBox [0 0 200 200] >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
        pdf.Add(4, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>");
        pdf.Add(5, stream("0 g"));
        pdf.Add(6, "<< /Type /Page /Parent 2 0 R /Contents 8 0 R /Resources << /XObject << /Fm 9 0 R >> >> >>");
        pdf.Add(7, stream("1 g"));
        pdf.Add(8, stream("/Fm Do"));
        pdf.Add(9, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream");
        pdf.StartXRef(pdf.Table("/Size 10 /Root 1 0 R"));
        WriteBytes(Path("pages.pdf"), pdf.bytes);
        return OpenCore(Path("pages.pdf"), 5);
    }

    // The kept references answer as a walk of the document as it stands.
    static void ExpectCurrent(const Core::Ptr& core)
    {
        DocumentReferences& kept = ReferencesOf(*core);
        DocumentReferences fresh(core->m_Document);
        for (COS::ObjNo number = 1; number < 16; ++number) {
            const COS::ObjID id(number, 0);
            EXPECT_EQ(kept.ReferencesTo(id), fresh.ReferencesTo(id)) << number;
            EXPECT_EQ(kept.ReferencesOf(id), fresh.ReferencesOf(id)) << number;
        }
        EXPECT_EQ(kept.Reachable(), fresh.Reachable());
    }

    static COS::ObjID Id(COS::ObjNo number) { return COS::ObjID(number, 0); }
};

TEST_F(DocumentReferencesTest, KeptReferencesFollowEditsUndoAndRedo)
{
    const Core::Ptr core = Open();
    DocumentReferences& kept = ReferencesOf(*core);
    // The file has no /Info: the store reserves the information dictionary
    // the next save writes, and it is the document's as much as the catalog.
    const COS::ObjID info = core->m_Document.GetCOSDocument()->GetDocInfoObjID();
    EXPECT_EQ(info, Id(10));
    std::set<COS::ObjID> all{info};
    for (COS::ObjNo number = 1; number < 10; ++number)
        all.insert(Id(number));
    EXPECT_EQ(kept.Reachable(), all);
    ExpectCurrent(core);
    const ADP::Dictionary_PagePtr page3 = core->m_Pages[0], page4 = core->m_Pages[1], page6 = core->m_Pages[2];

    // Page 4 shows page 3's stream: stream 5 has two users, 7 none.
    core->TakeSnapshot();
    LoadTyped(page4);
    page4.PrepareChange();
    page4->contentsStream = page3->contentsStream;
    // Page 6 changed as a typed page: its form is named from a direct
    // resource dictionary that the page now writes itself.
    LoadTyped(page6);
    page6.PrepareChange();
    ASSERT_EQ(LoadTyped(page6->resources).xObject.third.count("Fm"), 1u);
    ExpectCurrent(core);
    EXPECT_EQ(kept.ReferencesTo(Id(5)), 2u);
    EXPECT_EQ(kept.ReferencesTo(Id(7)), 0u);
    EXPECT_EQ(kept.ReferencesTo(Id(9)), 1u);

    // A new stream for page 3; form 9 deleted with page 6's resources.
    core->TakeSnapshot();
    ADP::StreamPtr fresh(new ADP::Stream());
    fresh->data = "0.5 g";
    core->m_Document.AddNewObject(fresh);
    LoadTyped(page3);
    page3.PrepareChange();
    page3->contentsStream = fresh;
    LoadTyped(page6);
    page6.PrepareChange();
    page6->resources = ADP::Dictionary_ResourcePtr();
    core->m_Document.DeleteObject(ADP::Memory::SwapablePtrBase(core->m_Document.GetObjectPtr(
        boost::make_shared<COS::Object>(Id(9)))));
    ExpectCurrent(core);
    EXPECT_EQ(kept.ReferencesTo(Id(5)), 1u);
    EXPECT_EQ(kept.ReferencesTo(fresh.GetObjID()), 1u);

    // Page 6 off the tree: what it alone uses is reached no more.
    core->TakeSnapshot();
    const ADP::Dictionary_PageTreeNodePtr root = LoadTyped(core->m_Document.catalog).pages;
    LoadTyped(root);
    root.PrepareChange();
    root->kids.pop_back();
    root->count = 2;
    EXPECT_EQ(kept.Reachable().count(Id(8)), 0u);
    // The page itself is still an object of the document, and the kept
    // references still count what it names; a walk from the catalog no
    // longer meets it. Deleting it, as deleting a page does, leaves both
    // answering alike.
    EXPECT_EQ(kept.ReferencesTo(Id(8)), 1u);
    core->m_Document.DeleteObject(page6);
    ExpectCurrent(core);
    EXPECT_EQ(kept.ReferencesTo(Id(8)), 0u);
    EXPECT_EQ(kept.Reachable().count(Id(8)), 0u);

    for (int step = 0; step < 3; ++step) {
        core->Undo(true);
        ExpectCurrent(core);
    }
    EXPECT_EQ(kept.ReferencesTo(Id(7)), 1u);
    EXPECT_EQ(kept.Reachable().count(Id(9)), 1u);
    for (int step = 0; step < 2; ++step) {
        core->Redo();
        ExpectCurrent(core);
    }
    EXPECT_EQ(kept.ReferencesTo(Id(9)), 0u);
}

// A question asked between an object's announcement and its change (the
// announcement is all the document tells) is answered as the document was;
// the next question sees the change.
TEST_F(DocumentReferencesTest, AChangeMadeAfterAQuestionIsSeenAtTheNext)
{
    const Core::Ptr core = Open();
    DocumentReferences& kept = ReferencesOf(*core);
    const ADP::Dictionary_PagePtr page3 = core->m_Pages[0], page4 = core->m_Pages[1];
    EXPECT_EQ(kept.ReferencesTo(Id(7)), 1u);
    LoadTyped(page4);
    page4.PrepareChange();
    EXPECT_EQ(kept.ReferencesTo(Id(7)), 1u);
    page4->contentsStream = page3->contentsStream;
    ExpectCurrent(core);
    EXPECT_EQ(kept.ReferencesTo(Id(5)), 2u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
