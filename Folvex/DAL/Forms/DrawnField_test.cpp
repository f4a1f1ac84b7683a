// What the kinds drawn by DrawnField share: a turned combo box, list box
// or push button fills its whole widget, drawn by pdftoppm as we draw it.
// And what every kind shares: a new rectangle, and a change of the value
// that survives a save wherever the file holds the value.
#include "Folvex/DAL/Forms/DrawnField.h"

#include <functional>
#include <limits>
#include <map>
#include <tuple>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/FieldTesting.h"
#include "Folvex/DAL/Forms/FieldValueChain.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Forms/PushButton.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Forms/SignatureField.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::HaveTool;
using Testing::FailureCode;
typedef FormField::ChoiceOption Option;

class DrawnFieldTest : public Testing::FieldTest
{
protected:
    typedef std::function<FormField*(const Core::Ptr&, const FieldPtr&, const FieldPtr&)> Wrapper;

    // Wraps the field and widget as the kind K.
    template <class K>
    static Wrapper WrapperOf()
    {
        return [](const Core::Ptr& c, const FieldPtr& f, const FieldPtr& w) { return new K(c, PageOf(c), f, w); };
    }
};

// A field 100 wide and 30 high turned by a quarter: the stream's box is
// the turned one, so its frame runs along all four sides of the widget in
// pdftoppm's drawing as in ours (a box left at [0 0 100 30] clips the
// content to a square and squeezes it onto the widget).
TEST_F(DrawnFieldTest, TurnedFieldsFillTheirWidgets)
{
    if (!HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs pdftoppm";
    const RectAltUS rect(50, 80, 150, 110);
    struct Case
    {
        const char* kind;
        int degrees;
        std::function<DrawnField*(const Core::Ptr&)> make;
    };
    const std::vector<Case> cases{
        {"combo", 90,
         [&](const Core::Ptr& core) {
             ComboBox* combo = new ComboBox(core, PageOf(core), u"c", rect);
             combo->SetOptions({Option{L"Turned", L"", false}});
             combo->SetSelection(ComboBox::Selection{ComboBox::Selection::Option, 0, L""});
             return combo;
         }},
        {"list", 270,
         [&](const Core::Ptr& core) {
             ListBox* list = new ListBox(core, PageOf(core), u"l", rect);
             list->SetOptions({Option{L"One", L"", false}, Option{L"Two", L"", false}});
             list->SetSelection({1});
             return list;
         }},
        {"push", 90,
         [&](const Core::Ptr& core) {
             PushButton* button = new PushButton(core, PageOf(core), u"p", rect);
             button->SetCaption(FormField::AppearanceNormal, L"Go");
             return button;
         }},
    };
    for (const Case& test : cases) {
        const Core::Ptr core = Blank();
        const std::unique_ptr<DrawnField> field(test.make(core));
        field->SetRotation(Bastra::RightAnglesDegs(test.degrees, true));
        field->SetBorderColor(ColorRGBT::RGB(0, 0, 0));
        field->SetBorderWidth(2);
        const auto stream = field->GetAppStmADP(FormField::AppearanceNormal);
        EXPECT_EQ(stream->BBox, (ADP::Box4{{0, 0, 30, 100}})) << test.kind;
        const std::string path = Saved(core, std::string(test.kind) + "-turned.pdf");
        std::string errors;
        const std::vector<std::uint8_t> page = PeerPage("pdftoppm", path, errors);
        ASSERT_EQ(page.size(), 400u * 400u * 3u) << test.kind;
        // The middle of each side, one point inside the widget, at 144 dpi.
        const auto dark = [&](double x, double y) {
            const std::size_t row = static_cast<std::size_t>((200 - y) * 2);
            const std::size_t at = (row * 400 + static_cast<std::size_t>(x * 2)) * 3;
            return page[at] < 100 && page[at + 1] < 100 && page[at + 2] < 100;
        };
        EXPECT_TRUE(dark(51, 95)) << test.kind << " left";
        EXPECT_TRUE(dark(149, 95)) << test.kind << " right";
        EXPECT_TRUE(dark(100, 81)) << test.kind << " bottom";
        EXPECT_TRUE(dark(100, 109)) << test.kind << " top";
        ExpectParity(path, *field, test.kind);
    }
}

// Every change of a value, by every kind, wherever the file holds the
// value: on the field, on a parent (indirect or written out in its kid),
// with a kid written directly in /Kids, or in a form the kind does not
// read (a text for a button, a name for a text). After the save qpdf reads
// the value the kind showed in the session, and so does our reader after
// reopening the file.
TEST_F(DrawnFieldTest, ValueChangesOfEveryKindSurviveASave)
{
    typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
    enum class Form { Name, Text, Choice, Any };
    struct Kind
    {
        const char* name;
        std::string entries; // FT and the kind's own entries
        std::string states;  // the widget's AS and AP (streams 20, 21, 24; the sibling's 22, 23, 25)
        Form form;           // which forms of /V the kind reads
        std::string old;     // the file's value
        std::string alien;   // a value in a form the kind does not read
        Wrapper wrap;
        std::function<void(FormField&)> set, setDefault;
        std::function<std::string(const FormField&)> read;
        std::string parentEntries; // /Opt of a button's parents
        std::function<void(FormField&)> setExported;
    };
    const auto ascii = [](const std::u16string& text) { return std::string(text.begin(), text.end()); };
    const std::string drawn = "/AP << /N 20 0 R /R 21 0 R /D 24 0 R >>";
    const std::vector<Kind> kinds{
        {"text", "/FT /Tx", drawn, Form::Text, "(old)", "/zzz",
         WrapperOf<Text>(),
         [](FormField& f) { static_cast<Text&>(f).SetText(u"new"); },
         [](FormField& f) { static_cast<Text&>(f).SetDefaultText(u"def"); },
         [&](const FormField& f) {
             const Text& text = static_cast<const Text&>(f);
             return ascii(text.GetText()) + "|" + ascii(text.GetDefaultText());
         },
         "", nullptr},
        {"check", "/FT /Btn", "/AS /Yes /AP << /N << /Yes 20 0 R /Off 21 0 R >> >>", Form::Name, "/Yes", "(zzz)",
         WrapperOf<CheckBox>(),
         [](FormField& f) { static_cast<CheckBox&>(f).SetChecked(!static_cast<CheckBox&>(f).IsChecked()); },
         [](FormField& f) {
             static_cast<CheckBox&>(f).SetDefaultChecked(!static_cast<CheckBox&>(f).IsDefaultChecked());
         },
         [&](const FormField& f) {
             const CheckBox& box = static_cast<const CheckBox&>(f);
             return std::to_string(box.IsChecked()) + std::to_string(box.IsDefaultChecked()) + "|" +
                    ascii(box.GetExportedValue());
         },
         "/Opt [(e)]", [](FormField& f) { static_cast<CheckBox&>(f).SetExportedValue(u"x"); }},
        {"radio", "/FT /Btn /Ff 32768", "/AS /a /AP << /N << /a 20 0 R /Off 21 0 R >> >>", Form::Name, "/a",
         "(zzz)", WrapperOf<RadioButton>(),
         [](FormField& f) { static_cast<RadioButton&>(f).SetChecked(!static_cast<RadioButton&>(f).IsChecked()); },
         [](FormField& f) {
             static_cast<RadioButton&>(f).SetDefaultChecked(!static_cast<RadioButton&>(f).IsDefaultChecked());
         },
         [&](const FormField& f) {
             const RadioButton& button = static_cast<const RadioButton&>(f);
             return std::to_string(button.IsChecked()) + std::to_string(button.IsDefaultChecked()) + "|" +
                    ascii(button.GetExportedValue());
         },
         "/Opt [(e)]", [](FormField& f) { static_cast<RadioButton&>(f).SetExportedValue(u"x"); }},
        {"list", "/FT /Ch /Opt [(x) (y)]", drawn, Form::Choice, "(x)", "/zzz",
         WrapperOf<ListBox>(),
         [](FormField& f) { static_cast<ListBox&>(f).SetSelection({1}); },
         [](FormField& f) { static_cast<ListBox&>(f).SetDefaultSelection({1}); },
         [](const FormField& f) {
             std::string text;
             for (const unsigned long i : static_cast<const ListBox&>(f).GetSelection())
                 text += std::to_string(i);
             text += "|";
             for (const unsigned long i : static_cast<const ListBox&>(f).GetDefaultSelection())
                 text += std::to_string(i);
             return text;
         },
         "", nullptr},
        {"combo", "/FT /Ch /Ff 131072 /Opt [(x) (y)]", drawn, Form::Choice, "(x)", "/zzz",
         WrapperOf<ComboBox>(),
         [](FormField& f) {
             static_cast<ComboBox&>(f).SetSelection(ComboBox::Selection{ComboBox::Selection::Option, 1, L""});
         },
         [](FormField& f) { static_cast<ComboBox&>(f).SetDefaultSelection(1); },
         [](const FormField& f) {
             const ComboBox& combo = static_cast<const ComboBox&>(f);
             const ComboBox::Selection selection = combo.GetSelection();
             return std::to_string(static_cast<int>(selection.type)) + ":" + std::to_string(selection.index) +
                    "|" + std::to_string(combo.GetDefaultSelection());
         },
         "", nullptr},
        {"signature", "/FT /Sig", drawn, Form::Any, "(abc)", "", WrapperOf<Signature>(), nullptr, nullptr,
         [](const FormField& f) { return std::to_string(f.HasValue()); }, "", nullptr},
    };
    // The nearest value of the key the kind reads, written as qpdf writes it
    // ("set" for a signature's value of any form).
    const auto notation = [&](const FieldPtr& start, const Kind& kind, FieldValueKey key) {
        const bool v = key == FieldValueKey::Value;
        for (const FieldPtr& d : FieldChain(start)) {
            const FieldDict& f = *d;
            const auto& name = v ? f.valueName : f.defaultValueName;
            const auto& text = v ? f.valueText : f.defaultValueText;
            const auto& list = v ? f.valueTexts : f.defaultValueTexts;
            if (kind.form == Form::Any && (!name.IsEmpty() || !text.IsEmpty() || !list.IsEmpty() ||
                                           !(v ? f.valueSignature : f.defaultValueSignature).IsEmpty() ||
                                           f.keptEntries.Get(v ? "V" : "DV")))
                return std::string("set");
            if (kind.form == Form::Name && !name.IsEmpty())
                return "/" + name->value;
            if (kind.form == Form::Choice && !list.IsEmpty()) {
                std::string items;
                for (const ADP::TextStringPtr& item : *list)
                    items += (items.empty() ? "u:" : ",u:") + ascii(item->value);
                return "[" + items + "]";
            }
            if ((kind.form == Form::Text || kind.form == Form::Choice) && !text.IsEmpty())
                return "u:" + ascii(text->value);
        }
        return std::string("null");
    };
    const auto peer = [](const Kind& kind, const std::string& value) {
        return kind.form == Form::Any && value != "null" ? std::string("set") : value;
    };
    const std::string streams = "<< /BBox [0 0 40 20] /Length 3 >>\nstream\n0 g\nendstream";
    enum Shape { Own, OwnOtherForms, Parent, ParentSiblingOtherForm, DirectParent, DirectKid };
    const std::vector<std::pair<Shape, const char*>> shapes{
        {Own, "own"},
        {OwnOtherForms, "own, other forms"},
        {Parent, "parent"},
        {ParentSiblingOtherForm, "parent, sibling's other form"},
        {DirectParent, "direct parent"},
        {DirectKid, "direct kid"}};
    enum Call { Set, ResetAll, ResetOne, SetDefault, SetExported };
    const std::vector<std::pair<Call, const char*>> calls{{Set, "set"},
                                                          {ResetAll, "Reset(true)"},
                                                          {ResetOne, "Reset(false)"},
                                                          {SetDefault, "default"},
                                                          {SetExported, "export value"}};
    for (const Kind& kind : kinds)
        for (const auto& shape : shapes)
            for (const auto& call : calls) {
                const bool otherForms = shape.first == OwnOtherForms || shape.first == ParentSiblingOtherForm;
                if ((otherForms && kind.alien.empty()) || (call.first == Set && !kind.set) ||
                    (call.first == SetDefault && !kind.setDefault) || (call.first == SetExported && !kind.setExported))
                    continue;
                const std::string what = std::string(kind.name) + ", " + shape.second + ", " + call.second;
                SCOPED_TRACE(what);
                // The field 10 with its widget 4 (which a change of the
                // appearance opens, not the field); the sibling 6 is a
                // field and its widget in one.
                const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /Rect ";
                const std::string field = "/T (f) " + kind.entries + " /Kids [4 0 R]";
                std::string sibling = widget + "[60 10 100 30] " + kind.states + " /T (s) " + kind.entries +
                                      " /Parent 5 0 R";
                for (const auto& renamed : {std::make_pair("20 0 R", "22 0 R"), std::make_pair("21 0 R", "23 0 R"),
                                            std::make_pair("24 0 R", "25 0 R")})
                    if (sibling.find(renamed.first) != std::string::npos)
                        sibling.replace(sibling.find(renamed.first), 6, renamed.second);
                std::vector<std::pair<COS::ObjNo, std::string>> objects{
                    {4, "<< " + widget + "[10 10 50 30] " + kind.states + " /Parent 10 0 R >>"}};
                for (COS::ObjNo stream = 20; stream <= 25; ++stream)
                    objects.push_back({stream, streams});
                std::string annots = "4 0 R";
                std::string fields = "10 0 R";
                switch (shape.first) {
                case Own: objects.push_back({10, "<< " + field + " /V " + kind.old + " >>"}); break;
                case OwnOtherForms:
                    objects.push_back({10, "<< " + field + " /V " + kind.alien + " /DV " + kind.alien + " >>"});
                    break;
                case Parent:
                case ParentSiblingOtherForm:
                    objects.push_back({10, "<< " + field + " /Parent 5 0 R >>"});
                    objects.push_back(
                        {5, "<< /T (p) /V " + kind.old + " " + kind.parentEntries + " /Kids [10 0 R 6 0 R] >>"});
                    objects.push_back(
                        {6, "<< " + sibling + (shape.first == Parent ? "" : " /V " + kind.alien) + " >>"});
                    annots = "4 0 R 6 0 R";
                    fields = "5 0 R";
                    break;
                case DirectParent:
                    objects.push_back({10, "<< " + field + " /Parent << /T (p) /V " + kind.old + " " +
                                               kind.parentEntries + " /Kids [10 0 R] >> >>"});
                    break;
                case DirectKid:
                    objects.push_back({10, "<< " + field + " /Parent 5 0 R >>"});
                    objects.push_back(
                        {5, "<< /T (p) /V " + kind.old + " /Kids [10 0 R << /T (d) /Parent 5 0 R >>] >>"});
                    fields = "5 0 R";
                    break;
                }
                const Core::Ptr core = OpenWith(annots, objects, "/AcroForm << /Fields [" + fields + "] >>");
                const std::unique_ptr<FormField> made(kind.wrap(core, Field(core, 10), Field(core, 4)));
                const std::string before = notation(Field(core, 10), kind, FieldValueKey::Value);
                // What the file's value reads as, where it is.
                const FieldPtr listed = core->m_Catalog->acroForm->fields[0];
                const std::string oldValue = notation(listed, kind, FieldValueKey::Value);
                switch (call.first) {
                case Set: kind.set(*made); break;
                case ResetAll: made->Reset(true); break;
                case ResetOne: made->Reset(false); break;
                case SetDefault: kind.setDefault(*made); break;
                case SetExported: kind.setExported(*made); break;
                }
                const bool parent = shape.first == Parent || shape.first == ParentSiblingOtherForm;
                const std::string fullName = shape.first == Own || shape.first == OwnOtherForms ? "f" : "p.f";
                // What the session shows: the field, the other kid, the
                // field's reading.
                const auto state = [&](const Core::Ptr& c, const FormField& f) {
                    std::map<std::string, std::string> seen;
                    seen["V"] = notation(Field(c, 10), kind, FieldValueKey::Value);
                    seen["DV"] = notation(Field(c, 10), kind, FieldValueKey::Default);
                    if (parent)
                        seen["sibling"] = notation(Field(c, 6), kind, FieldValueKey::Value);
                    if (shape.first == DirectKid)
                        seen["kid"] = notation(FieldPtr(Field(c, 5)->kids[1]), kind, FieldValueKey::Value);
                    seen["read"] = kind.read(f);
                    return seen;
                };
                const std::map<std::string, std::string> session = state(core, *made);
                // The call did what it says.
                switch (call.first) {
                case Set: EXPECT_NE(session.at("V"), before); break;
                case ResetAll:
                case ResetOne:
                    EXPECT_EQ(session.at("V"), "null");
                    if (shape.first == DirectKid)
                        EXPECT_EQ(session.at("kid"), call.first == ResetOne ? oldValue : "null");
                    if (parent)
                        EXPECT_EQ(session.at("sibling"), call.first == ResetOne ? oldValue : "null");
                    break;
                case SetDefault: EXPECT_NE(session.at("DV"), "null"); break;
                case SetExported: EXPECT_EQ(session.at("read").substr(session.at("read").find('|')), "|x"); break;
                }
                const std::string path = Saved(core, "value.pdf");
                // qpdf reads what the kind showed (a form the kind does not
                // read stays where no call replaced it).
                std::map<std::string, PeerValue> peers = PeerFieldValues(path);
                ASSERT_TRUE(peers.count(fullName));
                if (shape.first != OwnOtherForms || call.first == Set)
                    EXPECT_EQ(peer(kind, peers[fullName].value), session.at("V"));
                if (shape.first != OwnOtherForms || call.first == SetDefault)
                    EXPECT_EQ(peer(kind, peers[fullName].defaultValue), session.at("DV"));
                // (qpdf reads the sibling's own value of another form, which
                // our kinds pass over, until a reset hands it the parent's.)
                if (shape.first == Parent || (parent && call.first == ResetOne)) {
                    ASSERT_TRUE(peers.count("p.s"));
                    EXPECT_EQ(peer(kind, peers["p.s"].value), session.at("sibling"));
                }
                // And so does our reader.
                const Core::Ptr reopened = OpenCore(path);
                const std::unique_ptr<FormField> again(kind.wrap(reopened, Field(reopened, 10), Field(reopened, 4)));
                EXPECT_EQ(state(reopened, *again), session);
            }
}

// A new rectangle as each kind takes it. Push buttons, text fields, radio
// buttons and check boxes take the stored and the new size as sizes: a
// negative one is Bastra::wrongParam; an empty new rectangle is then the
// base's ERR_WRONG_PARAM. Combo and list boxes compare the sizes as
// stored. A refused rectangle is never written.
TEST_F(DrawnFieldTest, RectanglesAsEachKindTakesThem)
{
    typedef std::function<FormField*(const Core::Ptr&)> Make;
    const std::vector<std::pair<const char*, Make>> kinds{
        {"push", [&](const Core::Ptr& c) { return new PushButton(c, PageOf(c), Field(c, 4), Field(c, 4)); }},
        {"text", [&](const Core::Ptr& c) { return new Text(c, PageOf(c), Field(c, 4), Field(c, 4)); }},
        {"radio", [&](const Core::Ptr& c) { return new RadioButton(c, PageOf(c), Field(c, 5), Field(c, 4)); }},
        {"check", [&](const Core::Ptr& c) { return new CheckBox(c, PageOf(c), Field(c, 5), Field(c, 4)); }},
        {"combo", [&](const Core::Ptr& c) { return new ComboBox(c, PageOf(c), Field(c, 4), Field(c, 4)); }},
        {"list", [&](const Core::Ptr& c) { return new ListBox(c, PageOf(c), Field(c, 4), Field(c, 4)); }},
    };
    struct Case
    {
        ADP::Box4 stored;
        RectAltUS rect;
        const char* sized;     // push, text, radio, check
        const char* asStored;  // combo, list
    };
    const std::vector<Case> cases{
        {{{20, 20, 60, 40}}, RectAltUS(30, 20, 10, 40), "Bastra::wrongParam", "Folvex::ERR_WRONG_PARAM"},
        {{{20, 20, 60, 40}}, RectAltUS(30, 20, 30, 40), "Folvex::ERR_WRONG_PARAM", "Folvex::ERR_WRONG_PARAM"},
        {{{60, 20, 20, 40}}, RectAltUS(10, 10, 50, 30), "Bastra::wrongParam", ""},
        {{{20, 20, 60, 40}}, RectAltUS(10, 10, 50, 40), "", ""},
    };
    for (const auto& kind : kinds) {
        const bool sized = kind.first != std::string("combo") && kind.first != std::string("list");
        for (const Case& test : cases) {
            const Core::Ptr core = OpenWith("4 0 R", {{4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /P 3 0 R "
                                                          "/FT /Btn /T (f) /Parent 5 0 R >>"},
                                                      {5, "<< /FT /Btn /Kids [4 0 R] /T (g) /Ff 49152 >>"}});
            // Reading a file puts the corners in order: an inverted
            // rectangle comes from a caller of the typed dictionary.
            Field(core, 4)->rect = test.stored;
            const std::unique_ptr<FormField> field(kind.second(core));
            const std::string code = FailureCode([&] { field->SetRect(test.rect); });
            const std::string expected = sized ? test.sized : test.asStored;
            EXPECT_EQ(code, expected) << kind.first << " " << test.stored[0];
            const ADP::Box4 now = Field(core, 4)->rect;
            const ADP::Box4 wanted{{test.rect.GetX0(), test.rect.GetY0(), test.rect.GetX1(), test.rect.GetY1()}};
            EXPECT_EQ(now, expected.empty() ? wanted : test.stored) << kind.first << " " << test.stored[0];
        }
    }

    // A new check box may be empty (it shows nothing); a negative size is
    // refused before the field is made.
    const Core::Ptr core = Blank();
    EXPECT_EQ(FailureCode([&] { CheckBox(core, PageOf(core), u"empty", RectAltUS(10, 10, 10, 30)); }), "");
    const std::size_t fields = core->m_Catalog->acroForm->fields.size();
    EXPECT_EQ(FailureCode([&] { CheckBox(core, PageOf(core), u"inverted", RectAltUS(30, 10, 10, 30)); }),
              "Bastra::wrongParam");
    const CheckBox::Ptr first(new CheckBox(core, PageOf(core), u"first", RectAltUS(10, 50, 30, 70)));
    EXPECT_EQ(FailureCode([&] { CheckBox(core, PageOf(core), first, RectAltUS(30, 10, 10, 30)); }),
              "Bastra::wrongParam");
    EXPECT_EQ(core->m_Catalog->acroForm->fields.size(), fields + 1);
    EXPECT_EQ(first->GetFieldADP()->kids.size(), 1u);

    // The automatic size of a radio button: none for an empty widget, and
    // an inverted one has no size to take it from.
    const auto radio = [&](const ADP::Box4& rect) {
        const Core::Ptr c = OpenWith("4 0 R", {{4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /P 3 0 R "
                                                   "/Parent 5 0 R /DA (/ZaDb 0 Tf 0 g) >>"},
                                               {5, "<< /FT /Btn /Kids [4 0 R] /T (g) /Ff 49152 >>"}});
        Field(c, 4)->rect = rect;
        return RadioButton(c, PageOf(c), Field(c, 5), Field(c, 4)).GetFontSize();
    };
    EXPECT_EQ(radio({{20, 20, 40, 40}}), 20.0);
    EXPECT_EQ(radio({{20, 20, 20, 40}}), 0.0);
    EXPECT_EQ(FailureCode([&] { radio({{40, 20, 20, 40}}); }), "Bastra::wrongParam");
}

// A rectangle with a corner that is not a finite number is refused by every
// kind's creating constructor before anything is written: the document
// keeps its objects, widgets, fields and signature flags, and still saves.
TEST_F(DrawnFieldTest, EveryKindRefusesANonFiniteRectangleBeforeWritingAnything)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const Core::Ptr core = Blank();
    const ADP::Dictionary_PagePtr page = PageOf(core);
    const RectAltUS good(20, 20, 60, 60);
    const auto check = boost::make_shared<CheckBox>(core, page, u"check", good);
    const auto radio = boost::make_shared<RadioButton>(core, page, u"radio", good);
    // The numbers of the saved file's objects (the information dictionary
    // moves with every save).
    const auto objectsOf = [](const std::string& path) {
        return COS::Testing::CommandOutput("qpdf --show-xref '" + path + "' 2>/dev/null | cut -d: -f1");
    };
    const std::string before = objectsOf(Saved(core, "before.pdf"));
    const std::vector<COS::ObjNo> widgets = AnnotsOf(core);
    const std::size_t fields = core->EnumTerminalFormFields(page).size();
    const auto sigFlags = core->m_Catalog->acroForm->sigFlags;

    typedef std::function<void(const RectAltUS&)> Make;
    const std::string wrong = "Folvex::ERR_WRONG_PARAM";
    const std::vector<std::tuple<const char*, Make, std::string>> kinds{
        {"push button", [&](const RectAltUS& r) { PushButton(core, page, u"new", r); }, wrong},
        {"check box", [&](const RectAltUS& r) { CheckBox(core, page, u"new", r); }, "Bastra::wrongParam"},
        {"check box joined", [&](const RectAltUS& r) { CheckBox(core, page, check, r); }, "Bastra::wrongParam"},
        {"radio group", [&](const RectAltUS& r) { RadioButton(core, page, u"new", r); }, wrong},
        {"radio joined", [&](const RectAltUS& r) { RadioButton(core, page, radio, r); }, wrong},
        {"text", [&](const RectAltUS& r) { Text(core, page, u"new", r); }, wrong},
        {"combo box", [&](const RectAltUS& r) { ComboBox(core, page, u"new", r); }, wrong},
        {"list box", [&](const RectAltUS& r) { ListBox(core, page, u"new", r); }, wrong},
        {"signature", [&](const RectAltUS& r) { Signature(core, page, u"new", r); }, wrong},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const RectAltUS refused[] = {RectAltUS(10, 10, nan, 30), RectAltUS(nan, 10, 50, 30), RectAltUS(10, nan, 50, 30),
                                 RectAltUS(10, 10, 50, inf), RectAltUS(-inf, 10, 50, 30), RectAltUS(inf, inf, inf, inf)};
    for (const auto& kind : kinds)
        for (const RectAltUS& rect : refused) {
            SCOPED_TRACE(std::get<0>(kind));
            EXPECT_EQ(FailureCode([&] { std::get<1>(kind)(rect); }), std::get<2>(kind));
            EXPECT_EQ(AnnotsOf(core), widgets);
            EXPECT_EQ(core->EnumTerminalFormFields(page).size(), fields);
            EXPECT_EQ(core->m_Catalog->acroForm->sigFlags, sigFlags);
        }
    EXPECT_EQ(objectsOf(Saved(core, "after.pdf")), before);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
