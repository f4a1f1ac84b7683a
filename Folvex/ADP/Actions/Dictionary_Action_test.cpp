// Action dictionaries: every kind read into its record and written back in
// key order, the several forms of one key, the entries no row takes kept,
// actions of unknown kinds carried unchanged, the refusals of each kind,
// /Next as one action or an array, and the walk over a /Next chain that
// refuses loops.
#include "Folvex/ADP/Actions/Dictionary_Action.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;
using Testing::Text;
typedef Dictionary_Action Action;

class Dictionary_ActionTest : public Testing::StructureTest
{
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        page = Ref(Put("<< /Type /Page >>"));
        annotationRef = Put("<< /Type /Annot /Subtype /Screen /Rect [0 0 1 1] >>");
        annotation = Ref(annotationRef);
        field = Ref(Put("<< /FT /Tx /T (name) >>"));
        sound = Ref(Put(StreamOf("<< /Type /Sound /R 8000 >>", "abcd")));
        script = Ref(Put(StreamOf("<< >>", "app.alert(1)")));
        thread = Ref(Put("<< /Type /Thread /I << /Title (T) >> >>"));
        bead = Ref(Put("<< /Type /Bead /R [0 0 1 1] >>"));
        groups[0] = Ref(Put("<< /Type /OCG /Name (A) >>"));
        groups[1] = Ref(Put("<< /Type /OCG /Name (B) >>"));
        groups[2] = Ref(Put("<< /Type /OCG /Name (C) >>"));
        array = Ref(Put("[/ON " + groups[0] + "]"));
        view = Ref(Put("<< /Type /3DView /XN (Front) >>"));
        rendition = Ref(Put("<< /S /SR >>"));
    }

    // Whether the text of what the object writes equals that of the PDF text
    // (keys in order).
    template <class T>
    static ::testing::AssertionResult WritesAs(const T& object, const std::string& expected)
    {
        const std::string written = Text(*object.SaveSerialize());
        const std::string wanted = Text(*Parse(expected));
        if (written == wanted)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "written " << written << "\nexpected " << wanted;
    }

    COS::ObjectPtr annotationRef;
    std::string page, annotation, field, sound, script, thread, bead, groups[3], array, view, rendition;
};

struct Case
{
    std::string input;
    std::string written; // the whole dictionary written back, keys in order
    std::function<void(const Action&)> members;
    std::size_t warnings = 0;
    bool stable = true; // what was written is written the same way once more
};

void RunCases(Document& document, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        COS::Testing::WarningCollector warnings;
        Dictionary_ActionPtr read;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { read = Action::Create(document, Parse(c.input), false); });
        ASSERT_TRUE(errors.empty()) << Code(errors) << " " << errors.back().function;
        ASSERT_FALSE(read.IsEmpty());
        EXPECT_EQ(warnings.received.size(), c.warnings);
        if (c.members)
            c.members(*read);
        const std::string written = Text(*read->SaveSerialize());
        EXPECT_EQ(written, Text(*Parse(c.written)));
        // What was written reads back and writes the same once more.
        if (c.stable)
            EXPECT_EQ(Text(*Action(document, read->SaveSerialize()).SaveSerialize()), written);
    }
}

TEST_F(Dictionary_ActionTest, NavigationKindsAreReadIntoTheirRecordsAndWrittenInKeyOrder)
{
    const std::string P = page;
    RunCases(*document,
        {
            {"<< /Type /Action /S /GoTo /D [" + P + " /Fit] >>", "<< /Type /Action /S /GoTo /D [" + P + " /Fit] >>",
             [](const Action& a) {
                 EXPECT_EQ(a.s, Action::S::GoTo);
                 EXPECT_FALSE(a.unknownKind);
                 ASSERT_FALSE(a.goTo.d.IsEmpty());
                 EXPECT_EQ(a.goTo.d->type, Destination::Fit);
                 EXPECT_TRUE(a.goTo.dName.IsEmpty() && a.goTo.dString.IsEmpty());
             }},
            {"<< /S /GoTo /D /Intro >>", "<< /S /GoTo /D /Intro >>",
             [](const Action& a) { EXPECT_TRUE(a.goTo.d.IsEmpty() && !a.goTo.dName.IsEmpty()); }},
            {"<< /D (Intro) /S /GoTo >>", "<< /S /GoTo /D (Intro) >>",
             [](const Action& a) { EXPECT_TRUE(!a.goTo.dString.IsEmpty() && a.goTo.dName.IsEmpty()); }},
            // A destination dictionary no form takes stays as read.
            {"<< /S /GoTo /D << /D [" + P + " /Fit] >> >>", "<< /S /GoTo /D << /D [" + P + " /Fit] >> >>",
             [](const Action& a) { EXPECT_TRUE(a.goTo.d.IsEmpty() && a.goTo.dName.IsEmpty() && a.goTo.dString.IsEmpty()); }},
            {"<< /S /GoToR /NewWindow true /D [4 /FitH 100] /F (other.pdf) >>",
             "<< /S /GoToR /F (other.pdf) /D [4 /FitH 100] /NewWindow true >>",
             [](const Action& a) {
                 EXPECT_TRUE(a.remoteGoTo.f.IsEmpty() && !a.remoteGoTo.fString.IsEmpty());
                 EXPECT_EQ(a.remoteGoTo.d->pageNo, 5u);
                 EXPECT_TRUE(a.remoteGoTo.newWindow->value);
             }},
            {"<< /S /GoToR /F << /Type /Filespec /F (x.pdf) >> /D /Chapter >>",
             "<< /S /GoToR /F << /Type /Filespec /F (x.pdf) >> /D /Chapter >>",
             [](const Action& a) { EXPECT_EQ(a.remoteGoTo.f->fileName, "x.pdf"); }},
            {"<< /S /GoToE /T << /R /C /N (Embedded) >> /D (Ch) /NewWindow false >>",
             "<< /S /GoToE /D (Ch) /NewWindow false /T << /R /C /N (Embedded) >> >>",
             [](const Action& a) {
                 EXPECT_TRUE(a.embeddedGoTo.f.IsEmpty());
                 EXPECT_FALSE(a.embeddedGoTo.t.IsEmpty());
                 EXPECT_FALSE(a.embeddedGoTo.dString.IsEmpty());
             }},
            // Keys the class does not model are written back after its own.
            {"<< /S /Launch /Mac (mac-app) /F (app.exe) /Unix (unix-app) /Win << /F (cmd.exe) /P (/c) >> >>",
             "<< /S /Launch /F (app.exe) /Win << /F (cmd.exe) /P (/c) >> /Mac (mac-app) /Unix (unix-app) >>",
             [](const Action& a) { EXPECT_TRUE(!a.launch.fString.IsEmpty() && !a.launch.win.IsEmpty()); }},
            {"<< /S /Thread /D 2 /B 0 >>", "<< /S /Thread /D 2 /B 0 >>",
             [](const Action& a) {
                 EXPECT_EQ(a.thread.dIndex->value, 2);
                 EXPECT_TRUE(a.thread.dTitle.IsEmpty() && a.thread.dThread.IsEmpty());
                 EXPECT_EQ(a.thread.bIndex->value, 0);
                 EXPECT_TRUE(a.thread.bBead.IsEmpty());
             }},
            {"<< /S /Thread /F (t.pdf) /D (Chapter) /B " + bead + " >>",
             "<< /S /Thread /F (t.pdf) /D (Chapter) /B " + bead + " >>",
             [](const Action& a) {
                 EXPECT_TRUE(!a.thread.dTitle.IsEmpty() && a.thread.dIndex.IsEmpty());
                 EXPECT_TRUE(!a.thread.bBead.IsEmpty() && a.thread.bIndex.IsEmpty());
             }},
            {"<< /S /Thread /D " + thread + " >>", "<< /S /Thread /D " + thread + " >>",
             [](const Action& a) { EXPECT_TRUE(!a.thread.dThread.IsEmpty() && a.thread.dTitle.IsEmpty()); }},
            {"<< /S /URI /IsMap true /URI (http://example.com/a?b) >>",
             "<< /S /URI /URI (http://example.com/a?b) /IsMap true >>",
             [](const Action& a) {
                 EXPECT_EQ(ASCIIConvert(a.uri.uri), "http://example.com/a?b");
                 EXPECT_TRUE(a.uri.isMap);
             }},
            // A default the file spells out is written back as read.
            {"<< /S /URI /URI (x) /IsMap false >>", "<< /S /URI /URI (x) /IsMap false >>", nullptr},
            {"<< /S /URI /IsMap 1 >>", "<< /S /URI /URI () /IsMap 1 >>",
             [](const Action& a) { EXPECT_TRUE(a.uri.uri.empty() && !a.uri.isMap); }, 1},
            // Bytes no ASCII text holds, and a URI of another kind, stay as
            // read instead of being emptied.
            {"<< /S /URI /URI (http://example.com/caf\\351) >>",
             "<< /S /URI /URI (http://example.com/caf\\351) >>",
             [](const Action& a) { EXPECT_TRUE(a.uri.uri.empty()); }, 1},
            {"<< /S /URI /URI 5 >>", "<< /S /URI /URI 5 >>", nullptr, 1},
            {"<< /S /Named /N /NextPage >>", "<< /S /Named /N /NextPage >>",
             [](const Action& a) { EXPECT_EQ(a.named.n, Action::Named::s_NextPage); }},
            {"<< /S /Named >>", "<< /S /Named /N / >>", nullptr},
            {"<< /S /Trans /Trans << /S /Dissolve /D 2 >> >>", "<< /S /Trans /Trans << /S /Dissolve /D 2 >> >>",
             [](const Action& a) { EXPECT_FALSE(a.trans.trans.IsEmpty()); }},
            // A reference fills every form of /V with the one object.
            {"<< /S /GoTo3DView /TA " + annotation + " /V " + view + " >>",
             "<< /S /GoTo3DView /TA " + annotation + " /V " + view + " >>",
             [](const Action& a) {
                 const auto& g = a.goTo3DView;
                 EXPECT_FALSE(g.ta.IsEmpty());
                 EXPECT_TRUE(!g.v.IsEmpty() && !g.vIndex.IsEmpty() && !g.vName.IsEmpty() && !g.vSelector.IsEmpty());
                 EXPECT_EQ(g.vSelector.GetObjID(), g.v.GetObjID());
             }},
            {"<< /S /GoTo3DView /V /F >>", "<< /S /GoTo3DView /V /F >>",
             [](const Action& a) {
                 const auto& g = a.goTo3DView;
                 EXPECT_TRUE(g.v.IsEmpty() && g.vIndex.IsEmpty() && g.vName.IsEmpty() && !g.vSelector.IsEmpty());
             }},
            {"<< /S /GoTo3DView /V 2 >>", "<< /S /GoTo3DView /V 2 >>",
             [](const Action& a) { EXPECT_TRUE(!a.goTo3DView.vIndex.IsEmpty() && a.goTo3DView.v.IsEmpty()); }},
            {"<< /S /GoTo3DView /V << /Type /3DView /XN (Top) >> >>",
             "<< /S /GoTo3DView /V << /Type /3DView /XN (Top) >> >>",
             [](const Action& a) { EXPECT_TRUE(!a.goTo3DView.v.IsEmpty() && a.goTo3DView.vName.IsEmpty()); }},
            // The keys of another kind are kept, not read.
            {"<< /S /GoTo /D /x /URI (y) /N /LastPage >>", "<< /S /GoTo /D /x /URI (y) /N /LastPage >>",
             [](const Action& a) { EXPECT_TRUE(a.uri.uri.empty() && a.named.n.empty()); }},
        });
}

TEST_F(Dictionary_ActionTest, MediaFormScriptAndStateKindsAreReadIntoTheirRecordsAndWrittenInKeyOrder)
{
    const std::string A = groups[0], B = groups[1], C = groups[2];
    RunCases(*document,
        {
            {"<< /S /Sound /Sound " + sound + " /Volume 0.5 /Synchronous false /Repeat true /Mix true >>",
             "<< /S /Sound /Sound " + sound + " /Volume 0.5 /Synchronous false /Repeat true /Mix true >>",
             [](const Action& a) {
                 EXPECT_FALSE(a.sound.sound.IsEmpty());
                 EXPECT_EQ(a.sound.volume, 0.5);
                 EXPECT_TRUE(!a.sound.synchronous && a.sound.repeat && a.sound.mix);
             }},
            {"<< /S /Sound /Volume -1 >>", "<< /S /Sound /Volume -1 >>",
             [](const Action& a) { EXPECT_EQ(a.sound.volume, -1.0); }},
            // The default volume the file spells out is written back as read.
            {"<< /S /Sound /Volume 1 >>", "<< /S /Sound /Volume 1 >>",
             [](const Action& a) { EXPECT_EQ(a.sound.volume, 1.0); }},
            // A volume outside -1 to 1 is no volume: the member keeps 1 and
            // the entry is written back as read.
            {"<< /S /Sound /Volume 2 /Synchronous 1 >>", "<< /S /Sound /Volume 2 /Synchronous 1 >>",
             [](const Action& a) { EXPECT_TRUE(a.sound.volume == 1.0 && !a.sound.synchronous); }},
            {"<< /S /Movie /Annotation " + annotation + " /T (Clip) /Operation /Stop >>",
             "<< /S /Movie /Annotation " + annotation + " /T (Clip) /Operation /Stop >>",
             [](const Action& a) {
                 EXPECT_FALSE(a.movie.annotation.IsEmpty());
                 EXPECT_EQ(a.movie.operation, Action::Movie::Stop);
             }},
            {"<< /S /Movie /Operation /Play >>", "<< /S /Movie /Operation /Play >>", nullptr},
            {"<< /S /Movie /Operation /play /Annotation (no) >>", "<< /S /Movie /Annotation (no) /Operation /play >>",
             [](const Action& a) {
                 EXPECT_EQ(a.movie.operation, Action::Movie::Play);
                 EXPECT_TRUE(a.movie.annotation.IsEmpty());
             }},
            {"<< /S /Hide /T (form.name) /H false >>", "<< /S /Hide /T (form.name) /H false >>",
             [](const Action& a) {
                 EXPECT_TRUE(!a.hide.tName.IsEmpty() && a.hide.tAnnotation.IsEmpty() && a.hide.tField.IsEmpty());
                 EXPECT_FALSE(a.hide.h);
             }},
            {"<< /S /Hide /T " + field + " /H true >>", "<< /S /Hide /T " + field + " /H true >>",
             [](const Action& a) {
                 EXPECT_TRUE(!a.hide.tField.IsEmpty() && a.hide.tName.IsEmpty() && a.hide.tArray.IsEmpty());
                 EXPECT_TRUE(a.hide.h);
             }},
            {"<< /S /Hide /T [" + annotation + " (a.b)] >>", "<< /S /Hide /T [" + annotation + " (a.b)] >>",
             [](const Action& a) {
                 EXPECT_FALSE(a.hide.tArray.IsEmpty());
                 EXPECT_TRUE(a.hide.tAnnotation.IsEmpty() && a.hide.tName.IsEmpty());
             }},
            {"<< /S /SubmitForm /F << /FS /URL /F (http://x/) >> /Fields [" + field + " (a.b)] /Flags 16383 >>",
             "<< /S /SubmitForm /F << /Type /Filespec /FS /URL /F (http://x/) >> /Fields [" + field +
                 " (a.b)] /Flags 16383 >>",
             [](const Action& a) {
                 EXPECT_FALSE(a.submitForm.f.IsEmpty());
                 EXPECT_FALSE(a.submitForm.fields.IsEmpty());
                 EXPECT_EQ(a.submitForm.flags, 16383u);
             }},
            {"<< /S /SubmitForm /F (http://x/) /Flags 0 >>", "<< /S /SubmitForm /F (http://x/) /Flags 0 >>", nullptr},
            {"<< /S /SubmitForm /F (http://x/) /Flags -1 >>", "<< /S /SubmitForm /F (http://x/) /Flags -1 >>",
             [](const Action& a) { EXPECT_EQ(a.submitForm.flags, 0u); }},
            {"<< /S /ResetForm /Fields [(a)] /Flags 1 >>", "<< /S /ResetForm /Fields [(a)] /Flags 1 >>", nullptr},
            // Flags read with bits the action does not define are written
            // back as read while unchanged (a caller's flags are written with
            // the defined bits only).
            {"<< /S /ResetForm /Flags 2 >>", "<< /S /ResetForm /Flags 2 >>",
             [](const Action& a) { EXPECT_EQ(a.resetForm.flags, 2u); }},
            {"<< /S /ImportData /F (data.fdf) >>", "<< /S /ImportData /F (data.fdf) >>",
             [](const Action& a) { EXPECT_FALSE(a.importData.fString.IsEmpty()); }},
            {"<< /S /JavaScript /JS (app.alert\\(1\\)) >>", "<< /S /JavaScript /JS (app.alert\\(1\\)) >>",
             [](const Action& a) { EXPECT_TRUE(!a.javaScript.js.IsEmpty() && a.javaScript.jsStream.IsEmpty()); }},
            {"<< /S /JavaScript /JS " + script + " >>", "<< /S /JavaScript /JS " + script + " >>",
             [](const Action& a) { EXPECT_TRUE(a.javaScript.js.IsEmpty() && !a.javaScript.jsStream.IsEmpty()); }},
            {"<< /S /SetOCGState /PreserveRB false /State [/ON " + A + " " + B + " /OFF " + C + "] >>",
             "<< /S /SetOCGState /State [/ON " + A + " " + B + " /OFF " + C + "] /PreserveRB false >>",
             [&](const Action& a) {
                 const auto& state = a.setOCGState.state;
                 ASSERT_EQ(state.size(), 2u);
                 EXPECT_EQ(state[0].first, Action::SetOCGState::ON);
                 EXPECT_EQ(state[0].second.size(), 2u);
                 EXPECT_EQ(state[1].first, Action::SetOCGState::OFF);
                 EXPECT_EQ(state[1].second.size(), 1u);
                 EXPECT_FALSE(a.setOCGState.preserveRB);
                 // The groups are bound to their class, read when first used.
                 EXPECT_FALSE(state[0].second[1].IsLoaded());
                 EXPECT_EQ(state[0].second[1]->name, u"B");
                 EXPECT_FALSE(state[1].second[0].ElementAsRead());
             }},
            // A group given directly is read at once.
            {"<< /S /SetOCGState /State [/OFF << /Type /OCG /Name (D) >> " + A + "] >>",
             "<< /S /SetOCGState /State [/OFF << /Type /OCG /Name (D) >> " + A + "] >>",
             [](const Action& a) {
                 ASSERT_EQ(a.setOCGState.state.size(), 1u);
                 ASSERT_EQ(a.setOCGState.state[0].second.size(), 2u);
                 EXPECT_EQ(a.setOCGState.state[0].second[0]->name, u"D");
             }},
            {"<< /S /SetOCGState /State [] /PreserveRB true >>", "<< /S /SetOCGState /State [] /PreserveRB true >>",
             [](const Action& a) { EXPECT_TRUE(a.setOCGState.state.empty() && a.setOCGState.preserveRB); }},
            // A dictionary given directly that is no group, or a damaged
            // one, is a group of its run with an empty handle; the array is
            // written back as it is, and the action stays whole.
            {"<< /S /SetOCGState /State [/Toggle << /Name (X) >>] >>",
             "<< /S /SetOCGState /State [/Toggle << /Name (X) >>] >>",
             [](const Action& a) {
                 const auto& state = a.setOCGState.state;
                 ASSERT_EQ(state.size(), 1u);
                 EXPECT_EQ(state[0].first, Action::SetOCGState::Toggle);
                 ASSERT_EQ(state[0].second.size(), 1u);
                 EXPECT_TRUE(state[0].second[0].IsEmpty());
                 EXPECT_TRUE(state[0].second[0].ElementAsRead());
             }},
            {"<< /S /SetOCGState /State [/ON " + A + " /OFF << /Type /OCG /Name 7 >>] /PreserveRB false >>",
             "<< /S /SetOCGState /State [/ON " + A + " /OFF << /Type /OCG /Name 7 >>] /PreserveRB false >>",
             [](const Action& a) {
                 const auto& state = a.setOCGState.state;
                 ASSERT_EQ(state.size(), 2u);
                 EXPECT_FALSE(state[0].second[0].IsEmpty());
                 EXPECT_TRUE(state[1].second[0].IsEmpty());
             },
             1},
            {"<< /S /Rendition /OP 0 >>", "<< /S /Rendition /OP 0 >>",
             [](const Action& a) {
                 EXPECT_EQ(a.rendition.op->value, 0);
                 EXPECT_TRUE(a.rendition.r.IsEmpty() && a.rendition.an.IsEmpty());
             }},
            // Nothing of a rendition action is lost or invented: /R is read
            // into its class, which names the /Type of each of its
            // dictionaries but adds no /W or other defaults; the keys it
            // does not model stay.
            {"<< /S /Rendition /JS " + script + " /AN " + annotation +
                 " /R << /S /MR /C << /S /MCD /D (a.mp4) >> /P << /BE << /V 50 >> >> /N (clip) >> /OP 4 /Vendor 1 >>",
             "<< /S /Rendition /R << /Type /Rendition /S /MR /C << /Type /MediaClip /S /MCD /D (a.mp4) >> "
             "/P << /Type /MediaPlayParams /BE << /V 50 >> >> /N (clip) >> /AN " +
                 annotation + " /OP 4 /JS " + script + " /Vendor 1 >>",
             [](const Action& a) {
                 EXPECT_TRUE(!a.rendition.r.IsEmpty() && !a.rendition.an.IsEmpty() && !a.rendition.jsStream.IsEmpty());
                 EXPECT_EQ(a.rendition.r->Subtype, Dictionary_Rendition::Subtype::MR);
                 ASSERT_FALSE(a.rendition.r->P.IsEmpty());
                 EXPECT_EQ(a.rendition.r->P->BE->V->value, 50);
             }},
            // A rendition by reference stays unread; one of another /Type,
            // or one its class cannot read (a selector without /R), leaves
            // the member empty, never fails the action, and is written back
            // as read, in its place in the key order.
            {"<< /S /Rendition /R " + rendition + " /OP 1 >>", "<< /S /Rendition /R " + rendition + " /OP 1 >>",
             [](const Action& a) { EXPECT_TRUE(a.rendition.r.IsIndirect()); }},
            {"<< /S /Rendition /R << /Type /Foo /S /MR >> /OP 0 >>",
             "<< /S /Rendition /R << /Type /Foo /S /MR >> /OP 0 >>",
             [](const Action& a) { EXPECT_TRUE(a.rendition.r.IsEmpty()); }},
            {"<< /S /Rendition /R << /S /SR >> /OP 0 >>", "<< /S /Rendition /R << /S /SR >> /OP 0 >>",
             [](const Action& a) { EXPECT_TRUE(a.rendition.r.IsEmpty()); }, 1},
        });
    // Flags a caller assigns, the ones read included, are written with the
    // defined bits only.
    Action submit(*document, Parse("<< /S /SubmitForm /F (http://x/) /Flags 16383 >>"));
    submit.submitForm.flags = 16383u;
    EXPECT_EQ(Text(*submit.SaveSerialize()), Text(*Parse("<< /S /SubmitForm /F (http://x/) /Flags 12287 >>")));
    Action reset(*document, Parse("<< /S /ResetForm /Flags 2 >>"));
    reset.resetForm.flags = 3u;
    EXPECT_EQ(Text(*reset.SaveSerialize()), Text(*Parse("<< /S /ResetForm /Flags 1 >>")));
}

TEST_F(Dictionary_ActionTest, FormTargetsAreFieldsAnnotationsOrNames)
{
    typedef Dictionary_InteractiveForm_Field Field;
    const std::string link = Ref(Put("<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] >>"));
    const std::string list = Ref(Put("[" + field + " (a.b)]"));
    RunCases(*document,
        {
            // One field, by reference or inline, loads as its class.
            {"<< /S /Hide /T " + field + " >>", "<< /S /Hide /T " + field + " >>",
             [](const Action& a) {
                 ASSERT_FALSE(a.hide.tField.IsEmpty());
                 EXPECT_TRUE(a.hide.tField.IsIndirect());
                 EXPECT_EQ(a.hide.tField->fieldType, Field::FT::Text);
                 EXPECT_TRUE(a.hide.tAnnotation.IsEmpty());
             }},
            {"<< /S /Hide /T << /Subtype /Widget /Rect [0 0 1 1] /T (w) /H /N >> >>",
             "<< /S /Hide /T << /T (w) /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /H /N >> >>",
             [](const Action& a) {
                 ASSERT_FALSE(a.hide.tField.IsEmpty());
                 EXPECT_EQ(a.hide.tField->widget, 1);
                 EXPECT_TRUE(a.hide.tAnnotation.IsEmpty());
             }},
            // A widget its class refuses (a /Type that is not Annot) is
            // neither kind and stays as it was found.
            {"<< /S /Hide /T << /Type /Foo /Subtype /Widget >> >>",
             "<< /S /Hide /T << /Type /Foo /Subtype /Widget >> >>",
             [](const Action& a) { EXPECT_TRUE(a.hide.tField.IsEmpty() && a.hide.tAnnotation.IsEmpty()); }, 1},
            // An array of the three kinds; an element of none is kept in place.
            {"<< /S /Hide /T [" + annotation + " " + field + " (a.b) 5] >>",
             "<< /S /Hide /T [" + annotation + " " + field + " (a.b) 5] >>",
             [](const Action& a) {
                 ASSERT_FALSE(a.hide.tArray.IsEmpty());
                 const auto& items = *a.hide.tArray;
                 ASSERT_EQ(items.size(), 4u);
                 EXPECT_EQ(items[0].first->subtype, Dictionary_Annotation::Subtype::Screen);
                 EXPECT_TRUE(items[0].second.IsEmpty());
                 EXPECT_EQ(items[1].second->fieldType, Field::FT::Text);
                 EXPECT_TRUE(items[1].first.IsEmpty());
                 EXPECT_FALSE(items[2].third.IsEmpty());
                 EXPECT_TRUE(items[3].first.IsEmpty() && items[3].second.IsEmpty() && items[3].third.IsEmpty());
             }},
            // Fields of a form action: fields and names; a link annotation
            // and a number are neither and are kept.
            {"<< /S /SubmitForm /F (http://x/) /Fields [" + field + " (a.b) " + link + " 7] >>",
             "<< /S /SubmitForm /F (http://x/) /Fields [" + field + " (a.b) " + link + " 7] >>",
             [](const Action& a) {
                 ASSERT_FALSE(a.submitForm.fields.IsEmpty());
                 const auto& items = *a.submitForm.fields;
                 ASSERT_EQ(items.size(), 4u);
                 EXPECT_EQ(items[0].first->partialName->value, u"name");
                 EXPECT_EQ(items[1].second->value, u"a.b");
                 for (std::size_t i = 2; i < 4; ++i)
                     EXPECT_TRUE(items[i].first.IsEmpty() && items[i].second.IsEmpty()) << i;
             }},
            // Given by reference, the list stays a reference.
            {"<< /S /ResetForm /Fields " + list + " >>", "<< /S /ResetForm /Fields " + list + " >>",
             [](const Action& a) {
                 ASSERT_FALSE(a.resetForm.fields.IsEmpty());
                 EXPECT_TRUE(a.resetForm.fields.IsIndirect());
                 EXPECT_EQ(a.resetForm.fields->size(), 2u);
                 EXPECT_FALSE((*a.resetForm.fields)[0].first.IsEmpty());
             }},
            // A field its class refuses is kept in its slot (a warning);
            // the rest of the list is still read.
            {"<< /S /ResetForm /Fields [<< /Type /Foo /Subtype /Widget >> (a)] >>",
             "<< /S /ResetForm /Fields [<< /Type /Foo /Subtype /Widget >> (a)] >>",
             [](const Action& a) {
                 ASSERT_FALSE(a.resetForm.fields.IsEmpty());
                 ASSERT_EQ(a.resetForm.fields->size(), 2u);
                 EXPECT_TRUE((*a.resetForm.fields)[0].first.IsEmpty() && (*a.resetForm.fields)[0].second.IsEmpty());
                 EXPECT_EQ((*a.resetForm.fields)[1].second->value, u"a");
             }, 1},
            {"<< /S /ResetForm /Fields (a) >>", "<< /S /ResetForm /Fields (a) >>",
             [](const Action& a) { EXPECT_TRUE(a.resetForm.fields.IsEmpty()); }},
        });
}

TEST_F(Dictionary_ActionTest, ActionsOfUnknownKindsAreCarriedUnchanged)
{
    RunCases(*document,
        {
            {"<< /S /RichMediaExecute /TA " + annotation + " /CMD << /C (play) >> >>",
             "<< /S /RichMediaExecute /TA " + annotation + " /CMD << /C (play) >> >>",
             [](const Action& a) {
                 EXPECT_TRUE(a.unknownKind);
                 EXPECT_EQ(a.s, Action::S::GoTo);
                 EXPECT_TRUE(a.goTo.d.IsEmpty() && a.goTo.dName.IsEmpty());
             }},
            // Compared exactly: "goto" is no kind, so its /D stays as read.
            {"<< /S /goto /D [" + page + " /Fit] /Next << /S /Named /N /FirstPage >> >>",
             "<< /S /goto /Next << /S /Named /N /FirstPage >> /D [" + page + " /Fit] >>",
             [](const Action& a) {
                 EXPECT_TRUE(a.unknownKind && a.goTo.d.IsEmpty());
                 ASSERT_FALSE(a.next.IsEmpty());
                 EXPECT_EQ(a.next->named.n, "FirstPage");
             }},
            {"<< /Type /Action /D /x >>", "<< /Type /Action /D /x >>", [](const Action& a) { EXPECT_TRUE(a.unknownKind); }, 1},
            {"<< /S (GoTo) /D /x >>", "<< /S (GoTo) /D /x >>",
             [](const Action& a) { EXPECT_TRUE(a.unknownKind && a.goTo.dName.IsEmpty()); }, 1},
        });

    // A kind set later is written with its record.
    Action made(*document, Parse("<< /S /Foo /Bar 1 >>"));
    made.unknownKind = false;
    made.s = Action::S::Named;
    made.named.n = Action::Named::s_LastPage;
    EXPECT_TRUE(WritesAs(made, "<< /S /Named /N /LastPage /Bar 1 >>"));
    // A value outside the kinds writes no /S and no record.
    Action odd;
    odd.s = static_cast<Action::S>(18);
    EXPECT_TRUE(WritesAs(odd, "<< /Type /Action >>"));
}

TEST_F(Dictionary_ActionTest, KindsMissingWhatTheyNeedAreRefused)
{
    const struct
    {
        std::string input;
        ErrorCode error;
    } cases[] = {
        {"<< /Type /Annot /S /GoTo >>", ERR_PDF_SYNTAX},
        {"<< /S /GoToR /D /x >>", ERR_PDF_STRUCTURE},
        {"<< /S /SubmitForm /Flags 4 >>", ERR_PDF_STRUCTURE},
        {"<< /S /ImportData >>", ERR_PDF_STRUCTURE},
        {"<< /S /Named /N (NextPage) >>", ERR_PDF_SYNTAX},
        {"<< /S /SetOCGState >>", ERR_PDF_STRUCTURE},
        {"<< /S /SetOCGState /State /ON >>", ERR_PDF_STRUCTURE},
        {"<< /S /SetOCGState /State " + array + " >>", ERR_PDF_STRUCTURE},
        {"<< /S /SetOCGState /State [/ON /OFF " + groups[2] + "] >>", ERR_PDF_STRUCTURE},
        {"<< /S /SetOCGState /State [/Hide " + groups[2] + "] >>", ERR_PDF_SYNTAX},
        {"<< /S /SetOCGState /State [" + groups[2] + "] >>", ERR_PDF_SYNTAX},
        {"<< /S /SetOCGState /State [/ON " + groups[0] + " 5] >>", ERR_PDF_SYNTAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Code(ExpectErrors([&] { Action(*document, Parse(c.input)); })), CodeText(c.error));
    }
    // A malformed destination is kept as read and leaves the action whole.
    const Action damaged(*document, Parse("<< /S /GoTo /D [" + page + " /Fit 3] >>"));
    EXPECT_TRUE(damaged.goTo.d.IsEmpty());
    EXPECT_TRUE(WritesAs(damaged, "<< /S /GoTo /D [" + page + " /Fit 3] >>"));
    // A GoToE action needs no /F.
    EXPECT_TRUE(WritesAs(Action(*document, Parse("<< /S /GoToE /D (x) >>")), "<< /S /GoToE /D (x) >>"));
    // Create answers a dictionary of another /Type with an empty handle, and
    // a checked reference to one as well.
    EXPECT_TRUE(Action::Create(*document, Parse("<< /Type /Annot /S /GoTo >>"), false).IsEmpty());
    EXPECT_TRUE(Action::Create(*document, annotationRef, true).IsEmpty());
    EXPECT_FALSE(Action::Create(*document, annotationRef, false).IsEmpty());
    EXPECT_TRUE(Action::Create(*document, Parse("/GoTo"), false).IsEmpty());
}

TEST_F(Dictionary_ActionTest, NextIsOneActionOrAnArrayAndAnythingElseIsKept)
{
    const COS::ObjectPtr first = Reserve();
    const COS::ObjectPtr second = Reserve();
    Write(first, "<< /S /Named /N /NextPage /Next " + Ref(second) + " >>");
    Write(second, "<< /S /Named /N /PrevPage /Next " + Ref(first) + " >>");
    RunCases(*document,
        {
            {"<< /S /Named /N /NextPage /Next << /S /URI /URI (http://a/) >> >>",
             "<< /S /Named /Next << /S /URI /URI (http://a/) >> /N /NextPage >>",
             [](const Action& a) { EXPECT_TRUE(!a.next.IsEmpty() && a.nextArray.IsEmpty()); }},
            {"<< /S /Named /N /NextPage /Next [<< /S /Named /N /LastPage >> " + Ref(first) + "] >>",
             "<< /S /Named /Next [<< /S /Named /N /LastPage >> " + Ref(first) +
                 "] /N /NextPage >>",
             [](const Action& a) {
                 EXPECT_TRUE(a.next.IsEmpty());
                 ASSERT_FALSE(a.nextArray.IsEmpty());
                 EXPECT_EQ(a.nextArray->size(), 2u);
             }},
            // Two actions that name each other as /Next are bound unread.
            {"<< /S /GoTo /D /x /Next " + Ref(first) + " >>", "<< /S /GoTo /Next " + Ref(first) + " /D /x >>",
             [&](const Action& a) {
                 EXPECT_EQ(a.next.GetObjID(), first->objID);
                 EXPECT_FALSE(Loaded(first));
             }},
            {"<< /S /GoTo /D /x /Next 5 >>", "<< /S /GoTo /Next 5 /D /x >>",
             [](const Action& a) { EXPECT_TRUE(a.next.IsEmpty() && a.nextArray.IsEmpty()); }},
            // A following action that cannot be read does not fail the one
            // before it: /Next stays as read, with a warning.
            {"<< /S /GoTo /D /x /Next << /S /GoToR >> >>", "<< /S /GoTo /Next << /S /GoToR >> /D /x >>",
             [](const Action& a) { EXPECT_TRUE(a.next.IsEmpty()); }, 1},
        });

    Action both;
    both.named.n = "x";
    both.s = Action::S::Named;
    both.next = Action::Create(*document, Parse("<< /S /Named /N /A >>"), false);
    both.nextArray = Array<Dictionary_ActionPtr>::Create(*document, Parse("[<< /S /Named /N /B >>]"), false);
    EXPECT_TRUE(WritesAs(both, "<< /Type /Action /S /Named /Next [<< /S /Named /N /B >>] /N /x >>"));
}

// The actions a chain runs, by the /N of each Named action.
std::vector<std::string> Names(const std::vector<Dictionary_ActionPtr>& chain)
{
    std::vector<std::string> names;
    for (const Dictionary_ActionPtr& action : chain)
        names.push_back(action->unknownKind ? std::string("?") : action->named.n);
    return names;
}

TEST_F(Dictionary_ActionTest, TheChainRunsDepthFirstAndRefusesLoops)
{
    const COS::ObjectPtr c = Put("<< /S /Named /N /C /Next << /S /Named /N /D >> >>");
    const COS::ObjectPtr notAnAction = Put("<< /Type /Page >>");
    const COS::ObjectPtr damaged = Put("<< /S /GoToR /Next << /S /Named /N /Lost >> >>");
    // An object the document already holds as a page.
    const COS::ObjectPtr loadedPage = Put("<< /Type /Page >>");
    ASSERT_TRUE(Dictionary_Page::Create(*document, loadedPage, false)->parent.IsEmpty());
    const Dictionary_ActionPtr root = Action::Create(
        *document,
        Parse("<< /S /Named /N /A /Next [<< /S /Named /N /B /Next " + Ref(c) + " >> null " + Ref(notAnAction) + " " +
              Ref(damaged) + " " + Ref(loadedPage) + " << /S /Foo /Next << /S /Named /N /E >> >>] >>"),
        false);
    COS::Testing::WarningCollector warnings;
    EXPECT_EQ(Names(Action::Chain(root)), (std::vector<std::string>{"A", "B", "C", "D", "?", "E"}));
    EXPECT_EQ(warnings.received.size(), 3u);
    EXPECT_TRUE(Action::Chain(Dictionary_ActionPtr()).empty());

    // A loop through references, an action that follows itself, and an
    // action joined twice.
    const COS::ObjectPtr first = Reserve();
    const COS::ObjectPtr second = Reserve();
    Write(first, "<< /S /Named /N /One /Next [" + Ref(second) + "] >>");
    Write(second, "<< /S /Named /N /Two /Next " + Ref(first) + " >>");
    const COS::ObjectPtr self = Reserve();
    Write(self, "<< /S /Named /N /Self /Next " + Ref(self) + " >>");
    const COS::ObjectPtr shared = Put("<< /S /Named /N /Shared >>");
    const std::string twice = "<< /S /Named /N /Top /Next [" + Ref(shared) + " " + Ref(shared) + "] >>";
    for (const Dictionary_ActionPtr& start :
         {Action::Create(*document, first, false), Action::Create(*document, self, false),
          Action::Create(*document, Parse(twice), false)}) {
        EXPECT_EQ(Code(ExpectErrors([&] { Action::Chain(start); })), CodeText(ERR_PDF_STRUCTURE));
    }

    // A chain deeper than the walk follows.
    COS::ObjectPtr last = Put("<< /S /Named /N /End >>");
    for (int i = 0; i < 600; ++i)
        last = Put("<< /S /Named /N /Step /Next " + Ref(last) + " >>");
    EXPECT_EQ(Code(ExpectErrors([&] { Action::Chain(Action::Create(*document, last, false)); })),
              CodeText(ERR_PDF_STRUCTURE));
}

// A chain of actions given directly inside one another, as deep as a file
// may nest objects: read, walked and written back whole.
TEST_F(Dictionary_ActionTest, DirectlyNestedChainsAreReadAndWrittenWhole)
{
    std::string text = "<< /Type /Action /S /Named /N /Last >>";
    for (int i = 0; i < 500; ++i)
        text = "<< /Type /Action /S /Named /Next " + text + " /N /Step >>";
    const Dictionary_ActionPtr read = Action::Create(*document, Parse(text), false);
    EXPECT_EQ(Text(*read->SaveSerialize()), Text(*Parse(text)));
    EXPECT_EQ(Action::Chain(read).size(), 501u);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
