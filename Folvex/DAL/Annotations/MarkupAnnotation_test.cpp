/*
 * Checks markup annotations against small PDF files built in memory: how replies, state replies
 * and groups are told apart, how groups are joined and left, how texts and opacity are written,
 * and how a pop-up mirrors its parent. Each test numbers its objects by hand, opens them as a
 * document and fetches annotations by object number. What must reach the file is checked on a
 * saved copy through qpdf's JSON, apart from the getters. Several tests compare the modification
 * date before and after a call, to show which calls count as a change.
 */
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

#include <limits>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/Popup.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class MarkupAnnotationTest : public Testing::AnnotationsTest
{
protected:
    // Fetches the annotation by object number and casts it down. EXPECT is used since gtest's
    // ASSERT macros need a function returning void; when the cast fails the caller gets a null
    // pointer after the failure is recorded.
    static MarkupAnnotation::Ptr Markup(const Core::Ptr& core, COS::ObjNo number)
    {
        const MarkupAnnotation::Ptr markup = boost::dynamic_pointer_cast<MarkupAnnotation>(Annot(core, number));
        EXPECT_TRUE(markup) << number;
        return markup;
    }
    // The modification date as a string, so that two readings compare with EQ or NE. The tests
    // start from a date in 2020, so a date written during the run differs from it.
    static std::string M(const Annotation& annotation)
    {
        Date date;
        std::wstring text;
        annotation.GetModificationDate(date, text);
        return date.ToString();
    }
};

// Replies, state replies and group subordinates are told apart by /IRT,
// /RT and a Text's /StateModel alone.
TEST_F(MarkupAnnotationTest, ReplyAndGroupRules)
{
    struct Row
    {
        // Spliced into the annotation dictionary as they stand and printed when a check fails, so
        // a failing row names itself.
        const char* keys;
        bool reply, stateReply, subordinate;
    };
    // A group link with a state model is none of the three, which is why the third row expects
    // false throughout. A link without /RT counts as a reply.
    const Row rows[] = {
        {"/Subtype /Text /IRT 4 0 R /StateModel (Review)", false, true, false},
        {"/Subtype /Text /IRT 4 0 R", true, false, false},
        {"/Subtype /Text /IRT 4 0 R /RT /Group /StateModel (Review)", false, false, false},
        {"/Subtype /Text /IRT 4 0 R /RT /Group", false, false, true},
        {"/Subtype /Line /IRT 4 0 R", true, false, false},
        {"/Subtype /Square", false, false, false},
    };
    PdfBuilder pdf;
    std::string annots = "4 0 R ";
    // Row i becomes object 5 + i; object 4 is the square that the /IRT entries point to.
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        annots += std::to_string(5 + i) + " 0 R ";
    AddPage(pdf, annots);
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>");
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        pdf.Add(static_cast<COS::ObjNo>(5 + i),
                std::string("<< /Type /Annot /Rect [0 0 10 10] ") + rows[i].keys + " >>");
    const Core::Ptr core = CoreOf(pdf);
    for (std::size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const MarkupAnnotation::Ptr markup = Markup(core, static_cast<COS::ObjNo>(5 + i));
        EXPECT_EQ(markup->IsReply(), rows[i].reply) << rows[i].keys;
        EXPECT_EQ(markup->IsStateReply(), rows[i].stateReply) << rows[i].keys;
        EXPECT_EQ(markup->IsGroupSubordinate(), rows[i].subordinate) << rows[i].keys;
        // FailureCode gives an empty string when nothing was thrown, so each getter must succeed
        // exactly where its predicate is true.
        EXPECT_EQ(FailureCode([&] { markup->GetRepliedTo(); }).empty(), rows[i].reply) << rows[i].keys;
        EXPECT_EQ(FailureCode([&] { markup->GetGroupPrimary(); }).empty(), rows[i].subordinate) << rows[i].keys;
    }
    // Object 9 is row 4, the line with a plain /IRT, so its target is the square in object 4.
    EXPECT_EQ(Markup(core, 9)->GetRepliedTo()->GetType(), Annotation::Type::Square);
    // Link and Popup are no markup kinds.
    for (const char* kind : {"Link", "Popup"}) {
        PdfBuilder other;
        AddPage(other, "4 0 R");
        other.Add(4, std::string("<< /Type /Annot /Subtype /") + kind + " /Rect [0 0 1 1] >>");
        const Core::Ptr otherCore = CoreOf(other, std::string(kind) + ".pdf");
        EXPECT_EQ(FailureCode([&] {
                      // The constructor is called directly, since its own refusal of the subtype
                      // is what is tested.
                      MarkupAnnotation(Handle<ADP::Dictionary_Annotation>(otherCore, 4), PageOf(otherCore), otherCore);
                  }),
                  CodeOf(ERR_WRONG_PARAM));
    }
}

// Joining a group leaves /M; a primary that is the annotation itself, or
// that answers it, is refused, since /IRT would loop.
TEST_F(MarkupAnnotationTest, GroupsNeverLoop)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /M (D:20200101000000Z) >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Circle /Rect [0 0 10 10] /IRT 4 0 R >>");
    // The links form a chain, 6 to 5 to 4, so that a loop can be tried across more than one step.
    pdf.Add(6, "<< /Type /Annot /Subtype /Polygon /Vertices [0 0 1 1 2 0] /Rect [0 0 10 10] /IRT 5 0 R >>");
    const Core::Ptr core = CoreOf(pdf);
    const MarkupAnnotation::Ptr square = Markup(core, 4);
    const std::string before = M(*square);
    EXPECT_EQ(FailureCode([&] { square->JoinGroup(square); }), CodeOf(ERR_WRONG_PARAM));
    // Object 6 reaches 4 through 5, so linking 4 to 6 would close the ring 4, 6, 5, 4. The walk
    // has to follow the whole chain, not just the first link.
    EXPECT_EQ(FailureCode([&] { square->JoinGroup(Annot(core, 6)); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { square->JoinGroup(Annotation::Ptr()); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(square->IsGroupSubordinate());

    const MarkupAnnotation::Ptr ink = Markup(core, 6);
    // Object 6 was a reply to 5. Joining replaces that link, so it stops being a reply and its
    // primary is the square.
    ink->JoinGroup(Annot(core, 4));
    EXPECT_TRUE(ink->IsGroupSubordinate());
    EXPECT_FALSE(ink->IsReply());
    EXPECT_EQ(ink->GetGroupPrimary()->GetType(), Annotation::Type::Square);
    // A subordinate cannot join a second group while it is still in the first.
    EXPECT_EQ(FailureCode([&] { ink->JoinGroup(Annot(core, 5)); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // Here the would-be primary is itself a subordinate. The chain 5, 6, 4 would not loop, and the
    // code differs from the one for loops.
    EXPECT_EQ(FailureCode([&] { Markup(core, 5)->JoinGroup(ink); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    ink->QuitGroup();
    EXPECT_FALSE(ink->IsGroupSubordinate());
    // Leaving the group does not bring back the earlier reply to object 5.
    EXPECT_FALSE(ink->IsReply());
    EXPECT_EQ(FailureCode([&] { ink->QuitGroup(); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // Neither the refused joins nor another annotation joining it touched the square's date.
    EXPECT_EQ(M(*square), before);
}

// Title, subject, rich text and opacity: equal values leave /M, empty ones
// remove the key, a long text goes into a stream of its own, NaN is refused.
TEST_F(MarkupAnnotationTest, TextsOpacityAndDates)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /FreeText /Rect [0 0 10 10] /T (Ann) /IT /FreeText "
               "/M (D:20200101000000Z) /RC 9 0 R >>");
    pdf.Add(9, "(<p>old</p>)");
    const Core::Ptr core = CoreOf(pdf);
    const MarkupAnnotation::Ptr markup = Markup(core, 4);
    const std::string old = M(*markup);
    // An /IT that merely repeats the subtype's name reads as no intent.
    EXPECT_TRUE(markup->GetIntent().empty());
    markup->SetTitle(L"Ann");
    markup->SetIntent(COS::NameConvert(std::string("FreeTextCallout")));
    EXPECT_EQ(FailureCode([&] { markup->GetCreationDate(); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    // NaN compares false with both bounds, so a check written as "below 0 or above 1" would let it
    // through; it is tried beside the two plain range errors.
    for (const double refused : {-0.1, 1.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(FailureCode([&] { markup->SetOpacity(refused); }), CodeOf(ERR_WRONG_PARAM)) << refused;
    // Covers all the calls above at once: the equal title, the new intent and the refused
    // opacities.
    EXPECT_EQ(M(*markup), old);
    EXPECT_EQ(markup->GetText(), L"<p>old</p>");

    markup->SetOpacity(0.5);
    EXPECT_NE(M(*markup), old);
    markup->SetTitle(L"");
    markup->SetSubject(L"Subject \u00e9");
    markup->SetText(std::wstring(1024, L'x'));
    EXPECT_EQ(markup->GetText(), std::wstring(1024, L'x'));
    const std::string path = SaveCopy(core, "texts.pdf");
    auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& saved = objects.at(COS::ObjID(4, 0));
    EXPECT_EQ(saved.Get("/T"), nullptr);
    // 0.5 has an exact binary form, so comparing with EQ is sound.
    EXPECT_EQ(saved.Get("/CA")->number, 0.5);
    EXPECT_EQ(saved.Get("/IT")->text, "/FreeTextCallout");
    ASSERT_NE(saved.Get("/RC"), nullptr);
    EXPECT_EQ(objects.count(COS::ObjID(9, 0)), 0u); // the old /RC object is gone
    // qpdf's JSON shows a reference as a string such as "12 0 R", so the ending tells that /RC
    // points to an object of its own.
    const std::string stream = saved.Get("/RC")->text;
    EXPECT_EQ(stream.substr(stream.size() - 2), " R") << stream;

    // One character less than the text above, then nothing: clearing is tried after a replacement
    // as well.
    markup->SetText(std::wstring(1023, L'y'));
    markup->SetText(L"");
    EXPECT_EQ(markup->GetText(), L"");
    // The assignment replaces the map that saved refers into, so the entry is looked up again and
    // saved must not be used from here on.
    objects = COS::Testing::QpdfObjects(SaveCopy(core, "cleared.pdf"));
    EXPECT_EQ(objects.at(COS::ObjID(4, 0)).Get("/RC"), nullptr);

    // A new markup annotation carries its creation date and opacity.
    MarkupAnnotation made(core, ListedFresh(core), PageOf(core), Annotation::Type::Ink, RectAltUS(0, 0, 5, 5), 0.25,
                          L"");
    EXPECT_FALSE(made.GetCreationDate().ToString().empty());
    EXPECT_EQ(made.GetOpacity(), 0.25);
}

// The pop-up: added once, reached from its parent, and redirecting texts
// and colour to it.
TEST_F(MarkupAnnotationTest, PopupOfAMarkupAnnotation)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /Contents (text) /C [1 0 0] >>");
    const Core::Ptr core = CoreOf(pdf);
    const MarkupAnnotation::Ptr square = Markup(core, 4);
    EXPECT_FALSE(square->GetMarkupPopup());
    const Popup::Ptr popup = square->AddMarkupPopup();
    ASSERT_TRUE(popup);
    // A second pop-up is refused instead of replacing the first.
    EXPECT_EQ(FailureCode([&] { square->AddMarkupPopup(); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_TRUE(square->GetMarkupPopup()->IsMarkupPopup());
    EXPECT_FALSE(popup->GetIsOpen());
    EXPECT_EQ(popup->GetContents(), L"text");
    // The pop-up has no colour of its own yet; the parent's /C [1 0 0] is scaled to 255, 0, 0.
    EXPECT_EQ(popup->GetColor(), Annotation::ColorRGB(255, 0, 0));
    popup->SetContents(L"changed");
    popup->SetTitle(L"Reviewer");
    popup->SetIsOpen(true);
    // Both texts were set on the pop-up and are read from the square, which shows the redirection
    // in the writing direction.
    EXPECT_EQ(square->GetContents(), L"changed");
    EXPECT_EQ(square->GetTitle(), L"Reviewer");
    EXPECT_EQ(AnnotsOf(core).size(), 2u);
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "popup.pdf"));
    const auto numbers = AnnotsOf(core);
    // The pop-up was appended to the page's list, so its object number is the last one.
    const COS::Testing::Json& saved = objects.at(COS::ObjID(numbers.back(), 0));
    // The text must be stored in the parent alone, while /Open belongs to the pop-up itself.
    EXPECT_EQ(saved.Get("/Contents"), nullptr);
    EXPECT_TRUE(saved.Get("/Open")->boolean);
    EXPECT_EQ(saved.Get("/F")->number, 28);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
