// A file with the interactive layer a printed document may carry: links of
// every common action kind, named and explicit destinations, notes with a
// popup and a reply, markup annotations of many subtypes (an unknown one
// among them), outlines with actions, action chains, page and document
// additional actions and a form field. Every annotation and action is read
// into its class, marked as changed and written back, in an update and in a
// rewrite; the outside tools then see what they saw before.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Actions/Dictionary_AdditionalActions.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/Document/Dictionary_Outline.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Subtype = Dictionary_Annotation::Subtype;

// Outlines with a destination, a web link, a named action and a named
// destination; named destinations; links of every common action kind and a
// chain of actions; notes with a popup and a reply; markup annotations of
// many subtypes and one of a subtype the model lacks; page and document
// additional actions; a text field in a form.
const char* const c_Marks =
    "[ /Title (Chapter 1) /Count 2 /Page 1 /View [/XYZ 0 700 null] /OUT pdfmark\n"
    "[ /Title (Web) /Action << /S /URI /URI (https://example.org/a?b=1) >> /OUT pdfmark\n"
    "[ /Title (Next page) /Action << /S /Named /N /NextPage >> /OUT pdfmark\n"
    "[ /Title (Dest two) /Dest /d2 /OUT pdfmark\n"
    "[ /Dest /d1 /Page 1 /View [/XYZ 0 700 null] /DEST pdfmark\n"
    "[ /Dest /d2 /Page 2 /View [/FitH 500] /DEST pdfmark\n"
    "[ /Rect [72 600 200 620] /Border [0 0 1] /Color [0 0 1] /Page 2 /View [/Fit] /Subtype /Link /ANN pdfmark\n"
    "[ /Rect [72 570 200 590] /Border [0 0 0] /Action << /S /URI /URI (https://example.org/) >> /Subtype /Link"
    " /ANN pdfmark\n"
    "[ /Rect [72 540 200 560] /Action << /S /Named /N /LastPage >> /Subtype /Link /ANN pdfmark\n"
    "[ /Rect [72 510 200 530] /Action << /S /Launch /F (other.pdf) /NewWindow true >> /Subtype /Link /ANN pdfmark\n"
    "[ /Rect [72 480 200 500] /Action << /S /GoTo /D (d2) >> /Subtype /Link /ANN pdfmark\n"
    "[ /Rect [72 450 200 470] /Action << /S /GoToR /F (other.pdf) /D [0 /Fit] >> /Subtype /Link /ANN pdfmark\n"
    "[ /Rect [72 420 200 440] /Action << /S /Named /N /NextPage /Next << /S /URI /URI (https://example.org/n)"
    " /Next [ << /S /Named /N /FirstPage >> ] >> >> /Subtype /Link /ANN pdfmark\n"
    "[ /_objdef {note} /Rect [300 600 320 620] /Contents (A note) /T (Ann) /Name /Comment /Color [1 1 0]"
    " /Subtype /Text /ANN pdfmark\n"
    "[ /_objdef {pop} /Rect [320 600 420 660] /Parent {note} /Subtype /Popup /ANN pdfmark\n"
    "[ {note} << /Popup {pop} >> /PUT pdfmark\n"
    "[ /Rect [300 570 320 590] /Contents (Reply) /IRT {note} /RT /R /Subtype /Text /ANN pdfmark\n"
    "[ /Rect [300 500 400 560] /Contents (Square) /C [1 0 0] /IC [0 1 0] /BS << /W 2 /S /D /D [3 2] >>"
    " /Subtype /Square /ANN pdfmark\n"
    "[ /Rect [300 400 400 460] /C [0 0 1] /Subtype /Circle /ANN pdfmark\n"
    "[ /Rect [300 300 500 340] /Contents (Free text) /DA (/Helv 12 Tf 0 g) /Q 1 /Subtype /FreeText /ANN pdfmark\n"
    "[ /Rect [72 300 250 320] /QuadPoints [72 320 250 320 72 300 250 300] /C [1 1 0] /Subtype /Highlight"
    " /ANN pdfmark\n"
    "[ /Rect [72 250 250 270] /L [72 260 250 260] /LE [/None /OpenArrow] /C [1 0 0] /Subtype /Line /ANN pdfmark\n"
    "[ /Rect [72 150 250 240] /InkList [[80 160 120 200 160 170 240 230]] /C [0 0 0] /Subtype /Ink /ANN pdfmark\n"
    "[ /Rect [300 150 400 240] /Vertices [300 150 400 150 350 240] /C [0 0 1] /Subtype /Polygon /ANN pdfmark\n"
    "[ /Rect [420 150 520 240] /Name /Approved /Subtype /Stamp /ANN pdfmark\n"
    "[ /Rect [420 100 520 140] /Subtype /Redact /OverlayText (gone) /ANN pdfmark\n"
    "[ /_objdef {field} /Rect [72 80 200 100] /Subtype /Widget /FT /Tx /T (name) /V (Ann)"
    " /DA (/Helv 10 Tf 0 g) /F 4 /ANN pdfmark\n"
    "[ {Page1} << /AA << /O << /S /Named /N /FirstPage >> >> >> /PUT pdfmark\n"
    "[ {Catalog} << /AcroForm << /Fields [{field}] /DA (/Helv 0 Tf 0 g) >>"
    " /AA << /WC << /S /JavaScript /JS (app.alert\\(\"bye\"\\);) >> >> >> /PUT pdfmark\n";

// What one pass over the document found.
struct Found
{
    std::size_t annotations = 0;
    std::size_t links = 0;
    std::size_t unknownSubtypes = 0;
    std::size_t fields = 0;
    std::size_t actions = 0;
    std::set<Dictionary_Action::S> kinds;
    std::size_t outlineItems = 0;
    std::size_t pageTriggers = 0;
    std::size_t documentTriggers = 0;
};

// Marks every action of a chain as changed.
void ChangeActions(const Dictionary_ActionPtr& action, Found& found)
{
    if (action.IsEmpty())
        return;
    for (const Dictionary_ActionPtr& each : Dictionary_Action::Chain(action)) {
        each.PrepareChange();
        EXPECT_FALSE(each->unknownKind);
        found.kinds.insert(each->s);
        ++found.actions;
    }
}

// Marks an additional-actions dictionary and its actions as changed;
// returns the number of its triggers.
std::size_t ChangeTriggers(const Dictionary_AdditionalActionsPtr& triggers, Found& found)
{
    if (triggers.IsEmpty())
        return 0;
    triggers.PrepareChange();
    const std::vector<Dictionary_ActionPtr> actions = triggers->Actions();
    for (const Dictionary_ActionPtr& action : actions)
        ChangeActions(action, found);
    return actions.size();
}

void ChangeAnnotation(const Dictionary_AnnotationPtr& annotation, Found& found)
{
    annotation.PrepareChange();
    ++found.annotations;
    if (!annotation->otherSubtype.empty()) {
        ++found.unknownSubtypes;
        return;
    }
    if (annotation->subtype == Subtype::Link) {
        ++found.links;
        ChangeActions(annotation->link.a, found);
        EXPECT_TRUE(!annotation->link.a.IsEmpty() || !annotation->link.destination.IsEmpty());
    }
}

Found ChangeEverything(Document& document)
{
    Found found;
    Dictionary_DocumentInformationPtr info(document.documentInfo);
    info.PrepareChange();
    const Dictionary_CatalogPtr catalog(document.catalog);
    catalog.PrepareChange();
    EXPECT_FALSE(catalog->openAction.destination.IsEmpty());
    found.documentTriggers = ChangeTriggers(catalog->additionalActions, found);

    Dictionary_Outline::ForEachDescendant(catalog->outlines, [&](const Dictionary_OutlinePtr& item, std::size_t) {
        item.PrepareChange();
        ChangeActions(item->action, found);
        ++found.outlineItems;
        return true;
    });

    ForEachPage(catalog->pages, [&](const Dictionary_PagePtr& page, const InheritedPageAttributes&) {
        page.PrepareChange();
        found.pageTriggers += ChangeTriggers(page->additionalActions, found);
        if (page->annotations.IsEmpty())
            return true;
        page->annotations.PrepareChange();
        for (const auto& item : *page->annotations) {
            if (!item.first.IsEmpty())
                ++found.fields;
            if (!item.second.IsEmpty())
                ChangeAnnotation(item.second, found);
        }
        return true;
    });
    return found;
}

class InteractiveFilesTest : public Testing::DocumentStructureTest
{
};

TEST_F(InteractiveFilesTest, EveryAnnotationAndActionIsWrittenBackAsTheToolsSawIt)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfinfo") || !HaveTool("mutool") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf, pdfinfo, mutool and pdftoppm";
    const std::string source = MakeMarkedFile("interactive.pdf", c_Marks);
    if (source.empty())
        GTEST_SKIP() << "needs gs";
    const std::string outline = CommandOutput("mutool show '" + source + "' outline 2>/dev/null");
    ASSERT_NE(outline.find("Next page"), std::string::npos) << outline;
    const std::string dests = CommandOutput("pdfinfo -dests '" + source + "' 2>/dev/null");
    ASSERT_NE(dests.find("\"d2\""), std::string::npos) << dests;
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 40 '" + source + "' '" + Path("before") + "'"));

    for (const bool rewrite : {false, true}) {
        SCOPED_TRACE(rewrite ? "rewrite" : "update");
        const std::string opened = Path(rewrite ? "opened.pdf" : "updated.pdf");
        const std::string target = Path(rewrite ? "rewritten.pdf" : "updated.pdf");
        WriteBytes(opened, ReadBytes(source));
        {
            std::unique_ptr<Document> document = Testing::OpenWritable(opened);
            const Found found = ChangeEverything(*document);
            // Seven links, two notes and a popup, eight other markup
            // annotations and one of a subtype the model lacks.
            EXPECT_EQ(found.links, 7u);
            EXPECT_EQ(found.annotations, 19u);
            EXPECT_EQ(found.unknownSubtypes, 1u);
            EXPECT_EQ(found.fields, 1u);
            EXPECT_EQ(found.outlineItems, 4u);
            EXPECT_EQ(found.pageTriggers, 1u);
            EXPECT_EQ(found.documentTriggers, 1u);
            // Two in the outline, six in links (three in the chain), one on
            // the page, one on the document.
            EXPECT_EQ(found.actions, 12u);
            EXPECT_EQ(found.kinds, (std::set<Dictionary_Action::S>{
                                       Dictionary_Action::S::GoTo, Dictionary_Action::S::GoToR,
                                       Dictionary_Action::S::Launch, Dictionary_Action::S::URI,
                                       Dictionary_Action::S::Named, Dictionary_Action::S::JavaScript}));
            ASSERT_TRUE(document->IsModified());
            SaveChanged(*document, rewrite, target);
        }
        ExpectWrittenBack(source, target, rewrite);
        EXPECT_EQ(CommandOutput("mutool show '" + target + "' outline 2>/dev/null"), outline);
        EXPECT_EQ(CommandOutput("pdfinfo -dests '" + target + "' 2>/dev/null"), dests);
        const std::string after = Path(rewrite ? "rewritten" : "updated");
        ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 40 '" + target + "' '" + after + "'"));
        for (int page = 1; page <= 3; ++page)
            EXPECT_EQ(ReadBytes(after + "-" + std::to_string(page) + ".ppm"),
                      ReadBytes(Path("before") + "-" + std::to_string(page) + ".ppm"))
                << "page " << page;
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
