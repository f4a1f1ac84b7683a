// Every action kind read from a file, written back through its class and
// saved: qpdf shows the same actions before and after (references followed,
// pages named by their place, annotations and fields by /NM; the writer
// adds /Type /Action where a file left it out, which changes nothing).
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Actions/EmbeddedGoToAction.h"
#include "Folvex/DAL/Actions/HideAction.h"
#include "Folvex/DAL/Actions/LaunchAction.h"
#include "Folvex/DAL/Actions/NamedAction.h"
#include "Folvex/DAL/Actions/OtherAction.h"
#include "Folvex/DAL/Actions/RemoteGoToAction.h"
#include "Folvex/DAL/Actions/URIAction.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::HaveTool;
using Testing::PdfBuilder;
// The parsed form of qpdf's JSON output; a reference such as 6 0 R arrives in it as a plain String
// value.
typedef COS::Testing::Json Json;

// The actions of a file as qpdf shows them: the open action, then the /A of
// every annotation of every page, each as one text with references
// followed.
class ActionTexts
{
public:
    // Parses the whole file once. The pointers handed around afterwards point into m_Objects, so
    // they stay valid as long as this object lives and the map is left alone.
    explicit ActionTexts(const std::string& path) : m_Objects(COS::Testing::QpdfObjects(path)) {}

    // The order is fixed: open action first, then annotations by page and by place in /Annots, so
    // equal positions in two lists mean the same action. Call it once per object, since m_Pages is
    // filled here and never cleared.
    std::vector<std::string> All()
    {
        std::vector<std::string> texts;
        const Json* trailerRoot = nullptr;
        // The catalog is found by its /Type, as m_Objects is searched object by object rather than
        // from the trailer. If several objects carried that type, the last in ObjID order would
        // win.
        for (const auto& object : m_Objects)
            if (const Json* type = object.second.Get("/Type"))
                if (type->text == "/Catalog")
                    trailerRoot = &object.second;
        if (trailerRoot == nullptr)
            return texts;
        // Pages have to be collected before the first Text call, because Text recognises a page by
        // looking it up in m_Pages.
        CollectPages(Resolve(trailerRoot->Get("/Pages")));
        // Added even when there is no open action, as "-", so entry 0 is the open action and one
        // lost or gained in saving shows up as a difference.
        texts.push_back(Text(trailerRoot->Get("/OpenAction")));
        for (const Json* page : m_Pages)
            if (const Json* annots = Resolve(page->Get("/Annots")))
                for (const Json& annot : annots->items)
                    if (const Json* dictionary = Resolve(&annot))
                        if (const Json* action = dictionary->Get("/A"))
                            texts.push_back(Text(action));
        return texts;
    }

private:
    // Keyed by object number and generation, which is what Resolve parses out of a reference.
    std::map<COS::ObjID, Json> m_Objects;
    // Page nodes in reading order; the index plus one is the page number that Text prints.
    std::vector<const Json*> m_Pages;

    // Follows one reference: the text "8 0 R" yields number 8 and generation 0, which are looked
    // up in m_Objects. A value that is no reference comes back unchanged, and null stays null. A
    // reference to an object that isn't there gives null, which Text prints as "-".
    const Json* Resolve(const Json* value) const
    {
        unsigned long long number = 0;
        unsigned generation = 0;
        if (value != nullptr && value->kind == Json::String &&
            std::sscanf(value->text.c_str(), "%llu %u R", &number, &generation) == 2) {
            const auto found = m_Objects.find(COS::ObjID(number, static_cast<std::uint16_t>(generation)));
            return found == m_Objects.end() ? nullptr : &found->second;
        }
        return value;
    }

    // Walks the page tree depth first, so leaves are added in reading order. A node without /Kids
    // counts as a page. The depth limit ends the walk if /Kids loops back to a node above it.
    void CollectPages(const Json* node, unsigned depth = 0)
    {
        if (node == nullptr || depth > 32)
            return;
        const Json* kids = node->Get("/Kids");
        if (kids == nullptr) {
            m_Pages.push_back(node);
            return;
        }
        for (const Json& kid : kids->items)
            CollectPages(Resolve(&kid), depth + 1);
    }

    // Builds the text recursively, following references at every level, so a direct value and the
    // same value behind a reference read alike. Object numbers may change when the file is saved,
    // which is why they must not appear in the result. The depth limit stops cycles that pass
    // through neither a page nor an object with /NM.
    std::string Text(const Json* value, unsigned depth = 0) const
    {
        value = Resolve(value);
        if (value == nullptr)
            return "-";
        if (depth > 40)
            return "...";
        switch (value->kind) {
        case Json::Null:
            return "null";
        case Json::Bool:
            return value->boolean ? "true" : "false";
        case Json::Number:
            return Testing::NumberText(value->number);
        case Json::String:
            return value->text;
        case Json::Array: {
            std::string text = "[";
            for (const Json& item : value->items)
                text += Text(&item, depth + 1) + " ";
            return text + "]";
        }
        case Json::Object:
            break;
        }
        // Compared by address, which works because Resolve returns the one copy held in m_Objects.
        // In the hand-written file 3 0 R becomes "page1". Stopping here also keeps the text from
        // running through /Parent into the whole page tree.
        for (std::size_t i = 0; i < m_Pages.size(); ++i)
            if (m_Pages[i] == value)
                return "page" + std::to_string(i + 1);
        // Returning here means an annotation or field stands for its name alone; its other entries
        // are not part of the text. An action in its own /A is still compared, through the entry
        // that All adds for it.
        if (const Json* name = value->Get("/NM"))
            return "nm:" + name->text;
        // Sorting makes the order of keys irrelevant: /S /Named /N /NextPage gives "<< /N
        // /NextPage /S /Named >>". Only a /Type whose value is /Action is dropped, at any depth;
        // others, such as /Filespec, are kept and must survive.
        std::map<std::string, std::string> sorted;
        for (const auto& member : value->members)
            if (member.first != "/Type" || member.second.text != "/Action")
                sorted[member.first] = Text(&member.second, depth + 1);
        std::string text = "<<";
        for (const auto& member : sorted)
            text += " " + member.first + " " + member.second;
        return text + " >>";
    }
};

class DalActionRoundTripTest : public Testing::ActionsTest
{
protected:
    // Reads every action of the file through its class, stores what each
    // writes back in its place, saves, and compares.
    void ExpectSameAfterRoundTrip(const std::string& path, const std::set<Action::Type>& kindsExpected)
    {
        // Taken by qpdf from the original file, so the expected texts don't depend on the reader
        // under test.
        const std::vector<std::string> before = ActionTexts(path).All();
        const Core::Ptr core = OpenCore(path);
        std::set<Action::Type> kindsSeen;
        // Turns one action into its class and back. It also notes the kinds met, which the final
        // loop checks.
        const std::function<ADP::Dictionary_ActionPtr(const ADP::Dictionary_ActionPtr&)> roundTrip =
            [&](const ADP::Dictionary_ActionPtr& read) {
                const Action::Ptr action = Action::Create(read, core);
                kindsSeen.insert(action->GetType());
                // GetType tells only the kind of the action passed in, so the chain is walked for
                // those that follow through /Next. An unrecognised kind is flagged by unknownKind
                // rather than by s, hence the mapping to Action::Unknown.
                for (const ADP::Dictionary_ActionPtr& entry : ADP::Dictionary_Action::Chain(read))
                    kindsSeen.insert(entry->unknownKind ? Action::Unknown : entry->s);
                return action->MakeADPObject();
            };
        if (!core->m_Catalog->openAction.action.IsEmpty()) {
            MarkModified(core->m_Catalog);
            core->m_Catalog->openAction.action = roundTrip(core->m_Catalog->openAction.action);
        }
        for (const ADP::Dictionary_PagePtr& page : core->m_Pages.Get()) {
            if (page->annotations.IsEmpty())
                continue;
            for (const auto& item : *page->annotations) {
                const ADP::Dictionary_AnnotationPtr& annotation = item.second;
                // Annotations without an action are left untouched, just as ActionTexts adds no
                // text for them.
                if (annotation.IsEmpty() || annotation->link.a.IsEmpty())
                    continue;
                MarkModified(annotation);
                annotation->link.a = roundTrip(annotation->link.a);
            }
        }
        const std::string saved = SaveCopy(core, "round-trip.pdf");
        EXPECT_TRUE(COS::Testing::RunCommand("qpdf --check '" + saved + "' >/dev/null 2>&1"));
        const std::vector<std::string> after = ActionTexts(saved).All();
        // Has to stop the function on a mismatch, since the loop below indexes both lists with the
        // size of the first.
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(before[i], after[i]) << i;
        // Equal texts alone would not show that a kind was recognised, as an action kept as
        // Unknown could come back the same too. Kinds seen beyond the expected ones are accepted.
        for (const Action::Type kind : kindsExpected)
            EXPECT_TRUE(kindsSeen.count(kind)) << static_cast<std::uint32_t>(kind);
    }
};

TEST_F(DalActionRoundTripTest, EveryKindOfAHandWrittenFileComesBackTheSame)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    typedef ADP::Dictionary_Action::S S;
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /OpenAction 6 0 R /AcroForm << /Fields [22 0 R 23 0 R] >> >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [20 0 R 21 0 R 22 0 R] >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [24 0 R 25 0 R 26 0 R] >>");
    pdf.Add(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    // These become objects 6 to 19 in order. The first is the open action and its /Next lists 7 to
    // 19, so one open action reaches them all. Adding an entry means extending /Next and
    // renumbering the objects from 20 on.
    const char* const actions[] = {
        "<< /Type /Action /S /GoTo /D [3 0 R /Fit] /Next [7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R 14 0 R "
        "15 0 R 16 0 R 17 0 R 18 0 R 19 0 R] >>",
        "<< /Type /Action /S /GoToR /F (../docs/other.pdf) /D [0 /Fit] /NewWindow true >>",
        "<< /Type /Action /S /GoToR /F << /Type /Filespec /F (sub/x.pdf) /UF (sub/x.pdf) /Desc (kept) >> /D /chapter >>",
        "<< /Type /Action /S /GoToE /F << /Type /Filespec /F (a.pdf) /UF (a.pdf) >> /D (dest) /NewWindow false "
        "/T << /R /C /N (Sub) /T << /R /C /P 0 /A 2 /T << /R /P >> >> >> >>",
        "<< /Type /Action /S /Launch /F << /Type /Filespec /F (tool.sh) >> /Win << /F (tool.exe) /D (c:\\\\tmp) "
        "/O (print) /P (-x) >> /NewWindow false >>",
        "<< /Type /Action /S /URI /URI (http://example.org/a?b=1%20c) /IsMap true >>",
        "<< /Type /Action /S /URI /URI (http://example.org/\xc3\xa9t\xc3\xa9) >>",
        "<< /Type /Action /S /Hide /T [21 0 R 22 0 R 24 0 R (address.city)] /H false >>",
        "<< /Type /Action /S /Named /N /NextPage >>",
        "<< /Type /Action /S /JavaScript /JS (app.alert\\(1\\)) >>",
        "<< /Type /Action /S /Rendition /OP 1 /AN 20 0 R /R << /Type /Rendition /S /MR /N (clip) /C << /Type "
        "/MediaClip /S /MCD /CT (video/mp4) /D << /Type /Filespec /F (m.mp4) >> /P << /Type /MediaPermissions /TF "
        "(TEMPACCESS) >> >> /SP << /Type /MediaScreenParams /BE << /W 3 >> >> >> >>",
        "<< /Type /Action /S /ResetForm /Fields [22 0 R] /Flags 1 >>",
        "<< /Type /Action /S /SubmitForm /F << /Type /Filespec /FS /URL /F (http://example.org/s) >> /Flags 5 >>",
        "<< /Type /Action /S /NoSuchKind /Custom 5 >>",
    };
    COS::ObjNo number = 6;
    for (const char* action : actions)
        pdf.Add(number++, action);
    // The target of /AN in the Rendition action; it has no action of its own.
    pdf.Add(20, "<< /Type /Annot /Subtype /Screen /NM (screen) /Rect [0 0 100 100] /P 3 0 R >>");
    pdf.Add(21, "<< /Type /Annot /Subtype /Text /NM (note) /Rect [100 0 120 20] /P 3 0 R /A << /Type /Action /S /Named "
                "/N /LastPage >> >>");
    pdf.Add(22, "<< /Type /Annot /Subtype /Widget /NM (name) /FT /Tx /T (name) /V (Ann) /Rect [0 700 200 720] /P 3 0 R >>");
    // Parent of the field city, object 27, whose widgets are 24 and 25. This gives the full name
    // address.city that the Hide action uses beside direct references. The /NM entries on fields
    // let Text name them.
    pdf.Add(23, "<< /NM (address) /T (address) /Kids [27 0 R] >>");
    pdf.Add(24, "<< /Type /Annot /Subtype /Widget /NM (city-1) /Parent 27 0 R /Rect [0 700 200 720] /P 4 0 R >>");
    pdf.Add(25, "<< /Type /Annot /Subtype /Widget /NM (city-2) /Parent 27 0 R /Rect [0 600 200 620] /P 4 0 R >>");
    pdf.Add(26, "<< /Type /Annot /Subtype /Link /NM (link) /Rect [0 0 50 50] /A << /Type /Action /S /Launch /F (run.sh) "
                ">> >>");
    pdf.Add(27, "<< /NM (city) /T (city) /FT /Tx /Parent 23 0 R /Kids [24 0 R 25 0 R] >>");
    // /Size is one more than the highest object number, 27.
    pdf.StartXRef(pdf.Table("/Size 28 /Root 1 0 R"));
    const std::string path = Path("kinds.pdf");
    WriteBytes(path, pdf.bytes);
    // Checks the input first, so a slip in the hand-written objects fails here and not as a
    // round-trip difference.
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1"));
    // Most of these kinds are met only in the chain of the open action; the annotations themselves
    // carry just Named and Launch.
    ExpectSameAfterRoundTrip(path, {S::GoTo, S::GoToR, S::GoToE, S::Launch, S::URI, S::Hide, S::Named, S::JavaScript,
                                    S::Rendition, S::ResetForm, S::SubmitForm, Action::Unknown});
}

// The kinds Ghostscript writes from pdfmarks: links to a URI, to another
// file, to a program and to a viewer operation, and an outline item.
TEST_F(DalActionRoundTripTest, TheKindsGhostscriptWritesComeBackTheSame)
{
    if (!HaveTool("gs") || !HaveTool("qpdf"))
        GTEST_SKIP() << "needs gs and qpdf";
    typedef ADP::Dictionary_Action::S S;
    const std::string ps = Path("kinds.ps");
    // Both pdfmark forms are used: /Action with a dictionary for URI, Named and Hide, and /Action
    // with a name plus separate keys for GoToR and Launch. All five links come before the first
    // showpage, so they land on page one.
    WriteBytes(ps, "%!PS\n"
                   "[ /Rect [10 10 50 50] /Action << /Subtype /URI /URI (http://example.org/x) >> /Subtype /Link /ANN "
                   "pdfmark\n"
                   "[ /Rect [60 10 90 50] /Action /GoToR /File (docs/other.pdf) /Page 2 /View [/Fit] /Subtype /Link "
                   "/ANN pdfmark\n"
                   "[ /Rect [100 10 140 50] /Action /Launch /File (run.sh) /Subtype /Link /ANN pdfmark\n"
                   "[ /Rect [150 10 190 50] /Action << /Subtype /Named /N /NextPage >> /Subtype /Link /ANN pdfmark\n"
                   "[ /Rect [200 10 240 50] /Action << /Subtype /Hide /T (field) /H false >> /Subtype /Link /ANN "
                   "pdfmark\n"
                   "showpage showpage\n");
    const std::string path = Path("kinds-gs.pdf");
    ASSERT_TRUE(COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + path + "' '" + ps +
                                         "' >/dev/null 2>&1"));
    ExpectSameAfterRoundTrip(path, {S::URI, S::GoToR, S::Launch, S::Named, S::Hide});
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
