// The reply factories: a new annotation of a kind on the page, made a
// reply to the annotation asked; a failed creation leaves nothing behind.
#include "Folvex/DAL/Annotations/Annotation.h"

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/Caret.h"
#include "Folvex/DAL/Annotations/Circle.h"
#include "Folvex/DAL/Annotations/FileAttachment.h"
#include "Folvex/DAL/Annotations/FreeText.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class AnnotationRepliesTest : public Testing::AnnotationsTest
{
};

TEST_F(AnnotationRepliesTest, FactoriesMakeRepliesOfTheirKinds)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Link /Rect [0 0 20 20] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /IRT 4 0 R /StateModel (Review) /State (None) >>");
    const Core::Ptr core = CoreOf(pdf);
    WriteBytes(Path("notes.txt"), "some notes");
    const Annotation::Ptr link = Annot(core, 4);

    const FreeText::Ptr text = link->AddReplyFreeText(RectAltUS(0, 0, 50, 20), L"text");
    const Circle::Ptr circle = link->AddReplyCircle(RectAltUS(0, 0, 50, 20), L"circle");
    const Caret::Ptr caret = link->AddReplyCaret(RectAltUS(0, 0, 20, 20), true, L"caret");
    const FileAttachment::Ptr file =
        link->AddReplyFileAttachment(RectAltUS(0, 0, 20, 20), COS::Testing::Wide(Path("notes.txt")), L"", L"file");
    // A reply to a reply is listed by the reply only.
    const Caret::Ptr nested = caret->AddReplyCaret(RectAltUS(0, 0, 20, 20), false, L"nested");

    const auto replies = link->GetReplies();
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_TRUE(*replies[0] == *text);
    EXPECT_TRUE(*replies[3] == *file);
    EXPECT_TRUE(boost::dynamic_pointer_cast<Caret>(replies[2]));
    ASSERT_EQ(caret->GetReplies().size(), 1u);
    EXPECT_TRUE(*caret->GetReplies()[0] == *nested);
    EXPECT_TRUE(nested->IsReply());
    EXPECT_EQ(caret->GetName(), L"caret");
    EXPECT_EQ(AnnotsOf(core).size(), 7u);

    // Refused before anything is made: a state reply answers nothing; a
    // name on the page already, or a file that cannot be read, leaves the
    // page's /Annots as it was.
    const Annotation::Ptr state = Annot(core, 5);
    EXPECT_EQ(FailureCode([&] { state->AddReplyCircle(RectAltUS(0, 0, 5, 5), L""); }),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    const std::vector<COS::ObjNo> before = AnnotsOf(core);
    EXPECT_EQ(FailureCode([&] { link->AddReplyCircle(RectAltUS(0, 0, 5, 5), L"caret"); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(FailureCode([&] {
                     link->AddReplyFileAttachment(RectAltUS(0, 0, 5, 5), COS::Testing::Wide(Path("gone.txt")), L"",
                                                  L"gone");
                 }).empty());
    EXPECT_EQ(AnnotsOf(core), before);
    EXPECT_EQ(link->GetReplies().size(), 4u);

    const std::string path = SaveCopy(core, "replies.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    std::size_t toLink = 0;
    for (const auto& object : objects) {
        const COS::Testing::Json* irt = object.second.Get("/IRT");
        if (irt != nullptr && irt->text == "4 0 R" && object.first.number != 5)
            ++toLink;
        if (irt != nullptr)
            EXPECT_EQ(object.second.Get("/RT"), nullptr) << "R is the default";
    }
    EXPECT_EQ(toLink, 4u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
