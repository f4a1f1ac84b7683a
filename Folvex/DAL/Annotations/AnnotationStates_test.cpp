#include "Folvex/DAL/Annotations/Annotation.h"

#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/StickyNote.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class AnnotationStatesTest : public Testing::AnnotationsTest
{
protected:
    static std::string Reply(const std::string& target, const std::string& model, const std::string& state,
                             const std::string& date)
    {
        return "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /IRT " + target + " 0 R /StateModel (" + model +
               ") /State (" + state + ")" + (date.empty() ? "" : " /M (" + date + ")") + " >>";
    }

    static std::string Text(const ADP::TextStringPtr& text)
    {
        std::string out;
        for (const char16_t unit : text->value)
            out += static_cast<char>(unit);
        return out;
    }
};

TEST_F(AnnotationStatesTest, StatesReadFromTheLatestReply)
{
    struct Row
    {
        std::vector<std::string> replies; // objects 5, 6, ... answering 4 (or each other)
        Annotation::StateMarked marked;
        Annotation::StateReview review;
        std::string failure;
    };
    // A long review: each change answers the one before, far beyond any
    // depth a tree walk would allow.
    std::vector<std::string> longReview;
    for (int i = 0; i < 700; ++i)
        longReview.push_back(Reply(std::to_string(i == 0 ? 4 : 4 + i), "Review", i == 699 ? "Completed" : "Accepted",
                                   "D:20240101"));
    const Row rows[] = {
        {{}, Annotation::Unmarked, Annotation::None, ""},
        {longReview, Annotation::Unmarked, Annotation::Completed, ""},
        {{Reply("4", "Marked", "", "")}, Annotation::Unmarked, Annotation::None, ""},
        // Equal dates: the later entry decides; different dates: the later date.
        {{Reply("4", "Marked", "Marked", "D:20240101"), Reply("4", "Marked", "Unmarked", "D:20240101")},
         Annotation::Unmarked, Annotation::None, ""},
        {{Reply("4", "Marked", "Marked", "D:20250101"), Reply("4", "Marked", "Unmarked", "D:20240101")},
         Annotation::Marked, Annotation::None, ""},
        // A reply without a date, or with one that reads as none, is the
        // earliest.
        {{Reply("4", "Review", "Rejected", "D:20240101"), Reply("4", "Review", "Accepted", "")},
         Annotation::Unmarked, Annotation::Rejected, ""},
        {{Reply("4", "Review", "Completed", "D:20240101"), Reply("4", "Review", "Accepted", "yesterday")},
         Annotation::Unmarked, Annotation::Completed, ""},
        // The review state follows the chain of replies to replies.
        {{Reply("4", "Review", "Accepted", "D:20240101"), Reply("5", "Review", "Cancelled", "D:20240102")},
         Annotation::Unmarked, Annotation::Cancelled, ""},
        // Two state replies that answer each other, apart from the thread.
        {{Reply("4", "Review", "Accepted", "D:20240101"), Reply("7", "Review", "Rejected", "D:20240102"),
          Reply("6", "Review", "Cancelled", "D:20240103")},
         Annotation::Unmarked, Annotation::Accepted, ""},
        {{Reply("4", "Marked", "marked", "")}, Annotation::Unmarked, Annotation::None, "Folvex::ERR_PDF_SYNTAX"},
    };
    int index = 0;
    for (const Row& row : rows) {
        PdfBuilder pdf;
        std::string annots = "4 0 R ";
        for (std::size_t i = 0; i < row.replies.size(); ++i) {
            annots += std::to_string(5 + i) + " 0 R ";
            pdf.Add(static_cast<COS::ObjNo>(5 + i), row.replies[i]);
        }
        AddPage(pdf, annots);
        pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>");
        const Core::Ptr core = CoreOf(pdf, "states" + std::to_string(index++) + ".pdf");
        const Annotation::Ptr annot = Annot(core, 4);
        if (!row.failure.empty()) {
            EXPECT_EQ(FailureCode([&] { annot->GetStateMarked(); }), row.failure);
            // The current state is read before the new one is looked at.
            EXPECT_EQ(FailureCode([&] { annot->SetStateMarked(static_cast<Annotation::StateMarked>(5), L"x"); }),
                      row.failure);
            continue;
        }
        EXPECT_EQ(annot->GetStateMarked(), row.marked) << index;
        EXPECT_EQ(annot->GetStateReview(), row.review) << index;
        if (row.replies.size() == 3) {
            // The lookups take any dictionary; a loop of state replies ends.
            EXPECT_EQ(annot->GetLatestStateAnnotADP(Handle<ADP::Dictionary_Annotation>(core, 6)).GetObjID().number,
                      7u);
            EXPECT_EQ(annot->GetReviewStateAnnotADP(Handle<ADP::Dictionary_Annotation>(core, 7)).GetObjID().number,
                      6u);
        }
    }
}

TEST_F(AnnotationStatesTest, SettingStatesWritesRepliesWithPopups)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /C [0 0 1] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Annotation::Ptr annot = Annot(core, 4);

    EXPECT_EQ(FailureCode([&] { annot->SetStateMarked(Annotation::Marked, L""); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { annot->SetStateReview(static_cast<Annotation::StateReview>(5), L"x"); }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(AnnotsOf(core).size(), 1u);

    annot->SetStateMarked(Annotation::Marked, L"Ann <&>");
    std::vector<COS::ObjNo> entries = AnnotsOf(core);
    ASSERT_EQ(entries.size(), 3u);
    const ADP::Dictionary_AnnotationPtr marked = Handle<ADP::Dictionary_Annotation>(core, entries[1]);
    EXPECT_EQ(marked->contents, u"Marked set by Ann <&>");
    EXPECT_EQ(marked->f, 30u);
    EXPECT_EQ(marked->c, std::vector<double>({0, 0, 1}));
    EXPECT_EQ(marked->markup.subj, u"Sticky Note");
    EXPECT_EQ(marked->rect, RectAltUS(100, 82, 118, 100));
    // Its opacity is written as for every new markup annotation.
    EXPECT_FALSE(marked->markup.caAbsent);
    EXPECT_EQ(Text(marked->markup.rcText),
              "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
              "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:APIVersion=\"Acrobat:15.17.0\" "
              "xfa:spec=\"2.0.2\" ><p>Marked set by Ann &lt;&amp;&gt;</p></body>");
    EXPECT_FALSE(marked->markup.popup.IsEmpty());
    const std::u16string name = marked->nm;
    EXPECT_EQ(annot->GetStateMarked(), Annotation::Marked);

    // The same state writes nothing; the other one rewrites the reply.
    annot->SetStateMarked(Annotation::Marked, L"Bob");
    annot->SetStateMarked(Annotation::Unmarked, L"Bob");
    EXPECT_EQ(AnnotsOf(core).size(), 3u);
    EXPECT_EQ(marked->text.state, u"Unmarked");
    EXPECT_EQ(marked->nm, name);
    EXPECT_EQ(Text(marked->markup.t), "Bob");

    // Review changes chain: each new reply answers the latest state reply.
    annot->SetStateReview(Annotation::Accepted, L"");
    annot->SetStateReview(Annotation::Rejected, L"Cy");
    entries = AnnotsOf(core);
    ASSERT_EQ(entries.size(), 7u);
    const ADP::Dictionary_AnnotationPtr second = Handle<ADP::Dictionary_Annotation>(core, entries[5]);
    EXPECT_EQ(second->text.state, u"Rejected");
    EXPECT_EQ(annot->GetStateReview(), Annotation::Rejected);
    // The first review reply answered the marked one, then the latest.
    EXPECT_EQ(annot->GetStateReplies().size(), 1u);
    EXPECT_TRUE(Handle<ADP::Dictionary_Annotation>(core, entries[3])->markup.irt.IsSameObject(marked));
    EXPECT_EQ(FailureCode([&] { Annot(core, entries[1])->GetStateMarked(); }),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(Annot(core, entries[3])->GetStateReplies().size(), 1u);

    // Saved, the file is clean and every rich-text body is well-formed XML.
    SaveCopy(core, "states.pdf");
    if (COS::Testing::HaveTool("xmllint")) {
        const std::string xml = Path("rc.xml");
        WriteBytes(xml, Text(marked->markup.rcText));
        EXPECT_TRUE(COS::Testing::RunCommand("xmllint --noout '" + xml + "'"));
    }
}

// A state reply written directly in /Annots is rewritten through the page
// that holds it, so that the new state is saved.
TEST_F(AnnotationStatesTest, ADirectStateReplyIsSavedWhenRewritten)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R " + Reply("4", "Marked", "Marked", "D:20240101"));
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Annotation::Ptr annot = Annot(core, 4);
    ASSERT_EQ(annot->GetStateMarked(), Annotation::Marked);
    annot->SetStateMarked(Annotation::Unmarked, L"B");
    EXPECT_EQ(annot->GetStateMarked(), Annotation::Unmarked);
    EXPECT_TRUE(PageOf(core).IsModified() || PageOf(core)->annotations.IsModified());
    const Core::Ptr reopened = OpenCore(SaveCopy(core, "direct-state.pdf"));
    EXPECT_EQ(Annot(reopened, 4)->GetStateMarked(), Annotation::Unmarked);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
