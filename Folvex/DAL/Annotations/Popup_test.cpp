/*
 * Builds small PDFs in memory, wraps their annotations, changes them through the API and reads the
 * result back from a saved copy. The first test sets pop-ups with different parents side by side:
 * none, a link and a square. It compares what a pop-up's getters answer with what its own
 * dictionary holds in the file, since the two differ once calls are redirected. The second test
 * covers construction: the refusal of a wrong subtype and the keys a new pop-up or printer's mark
 * saves.
 */
#include "Folvex/DAL/Annotations/Popup.h"

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Annotations/PrinterMark.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class PopupTest : public Testing::AnnotationsTest
{
protected:
    static Popup::Ptr PopupOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Popup>(core, number);
    }
};

// A pop-up without parent keeps its own texts; one whose parent is no
// markup annotation fails every redirected call; a markup pop-up's own
// /Contents, /M and /C never change.
TEST_F(PopupTest, RedirectsOnlyToAMarkupParent)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] /Contents (own) >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] /Parent 6 0 R >>");
    pdf.Add(6, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /Popup 8 0 R /Contents (square) >>");
    pdf.Add(8, "<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] /Parent 7 0 R /Contents (stale) "
               "/M (D:20200101000000Z) /C [0 0 1] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Popup::Ptr root = PopupOf(core, 4);
    EXPECT_FALSE(root->IsMarkupPopup());
    EXPECT_EQ(root->GetContents(), L"own");
    root->SetContents(L"mine");
    EXPECT_EQ(root->GetContents(), L"mine");
    // Title and parent have no fallback on a pop-up without /Parent, unlike the contents above, so
    // these calls are refused.
    for (const auto& call : std::vector<std::function<void()>>{[&] { root->GetTitle(); },
                                                                [&] { root->SetTitle(L"x"); },
                                                                [&] { root->GetParent(); }})
        EXPECT_EQ(FailureCode(call), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    // Having a /Parent is enough for IsMarkupPopup, even when it names a link; the wrong kind
    // shows only when a call has to go through it.
    const Popup::Ptr orphan = PopupOf(core, 5);
    EXPECT_TRUE(orphan->IsMarkupPopup());
    EXPECT_EQ(FailureCode([&] { orphan->GetContents(); }), CodeOf(ERR_PDF_STRUCTURE));

    const Popup::Ptr popup = PopupOf(core, 8);
    popup->SetIsOpen(false); // already closed: nothing changes
    popup->SetContents(L"changed");
    popup->SetColor(Annotation::ColorRGB(0, 255, 0));
    EXPECT_EQ(popup->GetColor(), Annotation::ColorRGB(0, 255, 0));
    Date date;
    std::wstring text;
    popup->GetModificationDate(date, text);
    // The square starts without /M, so a date read here must come from the setters above, not from
    // the pop-up's stale one.
    EXPECT_NE(date.ToString(), "D:20200101000000Z");
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "popups.pdf"));
    // The getters would show the parent's values, so the pop-up's own keys are looked up by object
    // number in the saved file.
    const COS::Testing::Json& own = objects.at(COS::ObjID(8, 0));
    EXPECT_EQ(own.Get("/Contents")->text, "u:stale");
    EXPECT_EQ(own.Get("/M")->text, "u:D:20200101000000Z");
    EXPECT_EQ(own.Get("/C")->items.size(), 3u);
    EXPECT_EQ(own.Get("/Open"), nullptr);
    EXPECT_EQ(objects.at(COS::ObjID(7, 0)).Get("/Contents")->text, "u:changed");
}

// New pop-ups and printer's marks carry the base keys only; neither class
// wraps another subtype; the factory lists both.
TEST_F(PopupTest, NewPopupsAndPrinterMarks)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] >>");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr text = Handle<ADP::Dictionary_Annotation>(core, 4);
    EXPECT_EQ(FailureCode([&] { Popup(text, PageOf(core), core); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { PrinterMark(text, PageOf(core), core); }), CodeOf(ERR_WRONG_PARAM));

    const ADP::Dictionary_AnnotationPtr popupDict = ListedFresh(core);
    Popup popup(core, popupDict, PageOf(core), RectAltUS(0, 0, 50, 50), L"");
    popup.SetIsOpen(true);
    const ADP::Dictionary_AnnotationPtr markDict = ListedFresh(core);
    // The temporary is gone after this statement; its keys stay in markDict, from which the
    // factory builds a new object below.
    PrinterMark(core, markDict, PageOf(core), RectAltUS(0, 0, 20, 20), L"bars");
    EXPECT_TRUE(boost::dynamic_pointer_cast<PrinterMark>(Annot(core, markDict.GetObjID().number)));
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "new.pdf"));
    const COS::Testing::Json& mark = objects.at(COS::ObjID(markDict.GetObjID().number, 0));
    EXPECT_EQ(mark.Get("/Subtype")->text, "/PrinterMark");
    EXPECT_EQ(mark.Get("/MN"), nullptr);
    EXPECT_EQ(mark.Get("/NM")->text, "u:bars");
    const COS::Testing::Json& saved = objects.at(COS::ObjID(popupDict.GetObjID().number, 0));
    EXPECT_TRUE(saved.Get("/Open")->boolean);
    EXPECT_EQ(saved.Get("/Parent"), nullptr);
    // A pop-up is not a markup annotation itself, so no opacity is written for it.
    EXPECT_EQ(saved.Get("/CA"), nullptr);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
