// The radio button: a new group, a button joining a group, wrapping, the
// appearance set of one widget, the automatic font size, and the setters
// that keep the streams in step.
#include "Folvex/DAL/Forms/RadioButton.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldStreamSupport.h"
#include "Folvex/DAL/Forms/FieldValueChain.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
typedef ADP::Stream_XObject_FormPtr FormPtr;

// Indexed by RadioButton::Flag, so the order here must follow that enumeration: NoToggleToOff is 3
// and picks 0x4000, RadiosInUnison is 4 and picks 0x2000000. A new flag needs its bit added here
// and the range tests in GetFlag and SetFlag widened.
const FormField::FieldFlag kFlagBits[] = {1, 2, 4, 0x4000, 0x2000000};

ADP::NamePtr NewName(const std::string& name)
{
    ADP::NamePtr result(new ADP::Name());
    result->value = name;
    return result;
}

ADP::TextStringPtr NewText(const std::u16string& text)
{
    ADP::TextStringPtr result(new ADP::TextString());
    result->value = text;
    return result;
}

// The first candidate not among used: wanted, else n + 1, n + 2, ... with
// n the number of names in use.
template <class S>
S FreeName(S candidate, const std::vector<S>& used, const std::function<S(std::size_t)>& number)
{
    // The count starts at the number of used names and is raised before its first use. With "0"
    // and "1" in use and "0" wanted, n is 2 and the first number tried is "3". The loop ends
    // because each round tries a new number and the used list is finite.
    std::size_t n = used.size();
    while (std::find(used.begin(), used.end(), candidate) != used.end())
        candidate = number(++n);
    return candidate;
}

// The nearest dictionary of the chain with /Opt; empty without one.
FieldPtr OptHolder(const FieldPtr& field)
{
    return FindInFieldChain(field, [](const FieldDict& d) { return !d.options.IsEmpty(); });
}

} // namespace

RadioButton::RadioButton(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name,
                         const RectAltUS& rect)
    : FormField(TypeRadioButton, core, page)
{
    // A period separates the levels of a fully qualified field name in PDF, so a partial name
    // cannot hold one.
    if (name.find(u'.') != std::u16string::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckFiniteRect(rect);
    // The default appearance set below names the ZapfDingbats font, so its specification must be
    // there. Like the name and rectangle checks, this comes before PrepareForm and the new
    // objects, so a refusal adds no half-built group to the document.
    if (std::get<2>(GetStdFontSpecByType(StandardFont_ZapfDingbats)).empty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    PrepareForm();
    FieldPtr field(new FieldDict());
    FieldPtr widget(new FieldDict());
    core->m_Document.AddNewObject(field);
    core->m_Document.AddNewObject(widget);
    // The members are set before the helpers below are called, because those work on this object:
    // CreateAppStms, for one, starts with Validate.
    m_Field = field;
    m_Widget = widget;
    field->fieldType = FieldDict::FT::Button;
    field->kids.push_back(widget);
    field->partialName = NewText(name);
    // 0xC000 is 0x8000, the radio flag, plus 0x4000, the NoToggleToOff bit. A new group therefore
    // starts as one in which a checked button is not switched off by clicking it again.
    field->fieldFlags = ADP::IntegerPtr(new ADP::Integer(0xC000));
    // Size 0 stands for automatic: GetFontSize then works the size out from the widget's box and
    // border.
    ComposeDA("ZaDb", 0, RawColor{0.00392, 0.70588, 0.96078});
    widget->widget = 1;
    widget->parent = field;
    widget->rect = {{rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()}};
    widget->page = page;
    // 4 is the Print bit of the annotation flags, without which the button would show on screen
    // but be left out of printouts.
    widget->annotationFlags = 4;
    widget->appearanceState = NewName("Off");
    widget->highlightingMode = FieldDict::HighlightingMode::P;
    ADP::Dictionary_AppearanceCharacteristicsPtr mk(new ADP::Dictionary_AppearanceCharacteristics());
    mk->BC_Present = true;
    mk->BC = {0.6, 0.6, 0.6};
    mk->BG_Present = true;
    mk->BG = {1.0, 1.0, 1.0};
    widget->appearanceCharacteristics = mk;
    ADP::Dictionary_BorderStylePtr bs(new ADP::Dictionary_BorderStyle());
    bs->D.clear();
    widget->borderStyle = bs;
    widget->appearanceTemplate = FieldDict::AppearanceTemplate::Gray;
    // The form lists the field alone; the widget is reached through the field's kids and, for
    // display, through the page's annotations.
    core->AddFieldToAcroForm(field);
    AddWidgetToAnnots(widget);
    // The streams come last, when the rectangle, colours and border they are drawn from are in
    // place. This call finds no appearance dictionary and makes one with "Off" under N, R and D;
    // the next finds those three dictionaries and adds "0" to each, which makes six streams.
    CreateAppStms(true, widget, false, "Off");
    CreateAppStms(true, widget, true, "0");
}

RadioButton::RadioButton(Core::Ptr core, ADP::Dictionary_PagePtr page, Ptr existing, const RectAltUS& rect)
    : FormField(TypeRadioButton, core, page)
{
    if (!existing)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    existing->Validate();
    CheckFiniteRect(rect);
    // The look is read while existing still has its widget entries where it expects them; a merged
    // button loses them to a new kid further down.
    const std::string fontName = existing->GetFontName();
    const double fontSize = existing->GetFontSize();
    const RawColor fontColor = existing->GetFontColorRaw();
    const BorderStyle style = existing->GetBorderStyle();
    const RawColorT borderColor = existing->GetBorderColorRaw();
    const double borderWidth = existing->GetBorderWidth();
    const LineDashPattern dash = existing->GetBorderDashPattern();
    const RawColorT background = existing->GetBGColorRaw();
    const FieldPtr field = existing->m_Field;
    const FieldPtr existingWidget = existing->m_Widget;
    // A merged button keeps field and widget entries in one dictionary, so both pointers lead to
    // the same object.
    const bool merged = field.GetRef() == existingWidget.GetRef();
    const std::optional<std::vector<std::u16string>> exported = GetExportedValues(field);
    // Checked before anything is written: with /Opt in the chain every
    // widget needs its export value, or the new one could not get one.
    const FieldPtr optHolder = OptHolder(field);
    if (!optHolder.IsEmpty() && !exported)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const FieldDict::AppearanceTemplate look = existingWidget->appearanceTemplate;

    // Everything that can fail is worked out before the group changes: the
    // field's new DA, the colours the new button is drawn in, its export
    // value and its on-state name.
    m_Field = field;
    ADP::StringPtr da(new ADP::String());
    da->value = MakeDA(fontName, fontSize, fontColor);
    // The operator is thrown away: building it is the test that the colour can be written. An
    // empty colour means none is drawn, so there is nothing to test.
    for (const RawColorT* color : {&borderColor, &background})
        if (!color->empty())
            const std::unique_ptr<ADP::Content::Operator> check(CreateColorOp(false, *color, 1.0));
    std::optional<std::u16string> exportValue;
    if (!optHolder.IsEmpty()) {
        // The DAL:: prefix is needed: inside the class the plain name finds the member
        // GetExportedValue, which takes no arguments and hides the free function.
        const std::optional<std::u16string> own = DAL::GetExportedValue(field, existingWidget);
        exportValue = FreeName<std::u16string>(own ? *own : u"", *exported, [](std::size_t n) {
            const std::string digits = std::to_string(n);
            return std::u16string(digits.begin(), digits.end());
        });
    }
    // The names as they are once the new widget is the last kid: a widget
    // naming no on state goes by its place among the kids, and a merged
    // button, split, is the first kid.
    std::string existingName;
    std::vector<std::string> names;
    if (merged) {
        existingName = GetNamedOnStateName(field).value_or("0");
        // "1" is the place the new widget will take behind the split one, so it counts as used.
        // With an existing name of "0" the list is "0" and "1", and the new button becomes "3".
        names = {existingName, "1"};
    } else {
        existingName = GetOnStateName(field, existingWidget);
        names = GetRadioOnStateNames(field);
        // The size before the new kid is added is the index that kid will get. With two kids this
        // reserves "2".
        names.push_back(std::to_string(field->kids.size()));
    }
    const std::string onState =
        FreeName<std::string>(existingName, names, [](std::size_t n) { return std::to_string(n); });
    // The first write to the document. Checks that can refuse the request belong above this line,
    // or a failure would leave the group half changed.
    PrepareForm();

    if (merged) {
        // A merged button is split: its widget entries move into a kid of
        // their own, which takes the field's place in the page's /Annots.
        // The field stays listed where it was (in /Fields or under its
        // parent): it is not listed again.
        FieldPtr split(new FieldDict());
        core->m_Document.AddNewObject(split);
        MoveWidgetEntries(field, split);
        split->parent = field;
        field->kids.push_back(split);
        const ADP::Dictionary_PagePtr existingPage = existing->m_Page;
        auto annots = existingPage->annotations;
        if (!annots.IsEmpty())
            for (auto& item : *annots)
                if (!item.first.IsEmpty() && item.first.GetRef() == field.GetRef()) {
                    // MarkModified returns false when the array is not an object of its own; it is
                    // then saved as part of the page, so the page is marked instead. The same
                    // fallback to the owner is used for /Opt and for the appearance dictionaries.
                    if (!MarkModified(annots))
                        existingPage.PrepareChange();
                    item.first = split;
                    break;
                }
        // The caller's object still points at the field dictionary, which no longer holds widget
        // entries, so it is moved to the new kid.
        existing->m_Widget = split;
    }

    FieldPtr widget(new FieldDict());
    core->m_Document.AddNewObject(widget);
    m_Widget = widget;
    widget->widget = 1;
    widget->parent = field;
    field.PrepareChange();
    field->kids.push_back(widget);
    // The default appearance goes on the field and not on the new widget, so it reaches the other
    // buttons that inherit it as well.
    field->defaultAppearance = da;

    if (exportValue) {
        // An /Opt array of its own is saved with the new entry only when it
        // is marked too.
        FieldPtr holder = optHolder;
        if (!MarkModified(holder->options))
            OpenInFieldChain(field, holder);
        // Entries of /Opt match the kids by position. The new widget was added as the last kid, so
        // its value goes at the end too.
        holder->options->push_back(FieldDict::OptionList::Item(NewText(*exportValue), FieldDict::TextListPtr()));
    }

    widget->rect = {{rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()}};
    widget->page = page;
    widget->annotationFlags = 4;
    widget->appearanceState = NewName("Off");
    widget->highlightingMode = FieldDict::HighlightingMode::P;
    ADP::Dictionary_AppearanceCharacteristicsPtr mk(new ADP::Dictionary_AppearanceCharacteristics());
    mk->BC_Present = true;
    mk->BC = borderColor;
    mk->BG_Present = true;
    mk->BG = background;
    widget->appearanceCharacteristics = mk;
    ADP::Dictionary_BorderStylePtr bs(new ADP::Dictionary_BorderStyle());
    bs->W = borderWidth;
    bs->S = style;
    bs->D = dash.dashArray;
    widget->borderStyle = bs;
    widget->appearanceTemplate = look;
    AddWidgetToAnnots(widget);

    CreateAppStms(true, widget, false, "Off");
    CreateAppStms(true, widget, true, onState);
}

RadioButton::RadioButton(Core::Ptr core, ADP::Dictionary_PagePtr page, ADPType field, ADPType widget)
    : FormField(TypeRadioButton, core, page, field, widget)
{
}

RadioButton::~RadioButton() = default;

// Handles N, R and D one by one, each of which may hold a dictionary of states, a single stream or
// nothing. The drawing calls are given no widget, so the look comes from this object: the widget
// passed in should be the one this object stands for, which is why SetRect wraps each other widget
// first.
void RadioButton::CreateAppStms(bool overwrite, ADPType widget, bool on, const std::string& stateName)
{
    Validate();
    if (widget.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    ADP::Dictionary_AppearancePtr ap = widget->appearance;
    if (ap.IsEmpty()) {
        ADP::Dictionary_AppearancePtr made(new ADP::Dictionary_Appearance());
        for (const Appearance a : {AppearanceNormal, AppearanceRollover, AppearanceDown}) {
            ADP::Dictionary_AppearanceStatesPtr states(new ADP::Dictionary_AppearanceStates());
            states->values[stateName] = CreateAppStm(a, on);
            (a == AppearanceNormal ? made->N_Dictionary : a == AppearanceRollover ? made->R_Dictionary
                                                                                   : made->D_Dictionary) = states;
        }
        // All three streams are drawn before the widget is touched, so a failure while drawing
        // leaves it without a partial appearance dictionary.
        widget.PrepareChange();
        widget->appearance = made;
        return;
    }
    // Marks the appearance dictionary for saving, or the widget when the dictionary is held
    // directly inside it.
    const auto openAp = [&] {
        if (!MarkModified(ap))
            widget.PrepareChange();
    };
    for (const Appearance a : {AppearanceNormal, AppearanceRollover, AppearanceDown}) {
        // Both are references into the appearance dictionary, so assigning to states at the end of
        // the loop stores the new dictionary there.
        FormPtr& single = a == AppearanceDown ? ap->D_Stream : a == AppearanceRollover ? ap->R_Stream : ap->N_Stream;
        ADP::Dictionary_AppearanceStatesPtr& states =
            a == AppearanceDown ? ap->D_Dictionary : a == AppearanceRollover ? ap->R_Dictionary : ap->N_Dictionary;
        if (!states.IsEmpty()) {
            auto& values = states->values;
            const auto found = values.find(stateName);
            // An entry that is present but null counts as missing and gets a new stream.
            if (found == values.end() || found->second.IsEmpty()) {
                const FormPtr made = CreateAppStm(a, on);
                if (!MarkModified(states))
                    openAp();
                values[stateName] = made;
            } else if (overwrite) {
                // The existing stream object is redrawn in place, so references to it stay valid
                // and the dictionary around it needs no change.
                CreateAppStm(a, on, found->second);
            }
        } else if (!single.IsEmpty()) {
            // A single stream has no state names, so stateName plays no part here.
            if (overwrite)
                CreateAppStm(a, on, single);
        } else {
            ADP::Dictionary_AppearanceStatesPtr made(new ADP::Dictionary_AppearanceStates());
            made->values[stateName] = CreateAppStm(a, on);
            openAp();
            states = made;
        }
    }
}

void RadioButton::RebuildWidget(const ADPType& widget)
{
    CreateAppStms(true, widget, false, "Off");
    CreateAppStms(true, widget, true, GetOnStateName(m_Field, widget));
}

void RadioButton::SetRect(const RectAltUS& rect)
{
    // Compared before the base class stores the new rectangle, since GetRect would afterwards
    // return the new one and no change would be seen. A plain move needs no redrawing, because a
    // viewer places the appearance by the widget's rectangle.
    const bool resized = RectSizeChanges(GetRect(), rect);
    FormField::SetRect(rect);
    if (!resized)
        return;
    // The other widgets keep their own look: each is drawn from its own
    // settings by an object over it (with this button's page: redrawing a
    // widget reads no page, so none is looked for).
    for (const FieldPtr& widget : GetAllWidgetsADP(m_Field)) {
        if (widget.GetRef() == m_Widget.GetRef()) {
            RebuildWidget(widget);
            continue;
        }
        RadioButton other(m_Core, m_Page, m_Field, widget);
        other.RebuildWidget(widget);
    }
}

double RadioButton::GetFontSize() const
{
    // Any other size than 0 is returned as it stands; 0 leads to the calculation from the box
    // below.
    const double raw = GetShownDA().fontSize;
    if (raw != 0)
        return raw;
    const RectAltUS rect = GetRect();
    // An inverted rectangle has no size: Bastra::wrongParam. An empty one
    // gives 0. The appearance writer asks only for a drawable widget.
    const Bastra::Size<UserSpace> size(rect.GetX1() - rect.GetX0(), rect.GetY1() - rect.GetY0());
    // A right-angle turn keeps the smaller side.
    const double r = std::min(size.GetWidth(), size.GetHeight()) * 0.5;
    // Without a border the result is the smaller side itself: a box of 20 by 30 gives r = 10 and a
    // size of 20.
    if (GetBorderColorRaw().empty())
        return (r / 6 * 6) * 2;
    // The border is taken off the half side first, and the rest is scaled by 6/5. A box of 12 by
    // 12 with a border of 1 gives r = 6, then 5 / 5 * 6 * 2 = 12. A border wider than r is cut to
    // r, so the result is 0 and not negative.
    return ((r - std::min(r, GetBorderWidth())) / 5 * 6) * 2;
}

bool RadioButton::SetFontSize(ContentSpace::Unit size)
{
    if (!FormField::SetFontSize(size))
        return false;
    // Streams that hold text can be patched and keep the rest of their drawing. When patching
    // reports false, as for streams drawn here, which are paths without text, both states are
    // drawn anew.
    if (!UpdateAppStms(m_Widget, size))
        RebuildWidget(m_Widget);
    return true;
}

bool RadioButton::SetFontColor(const Color& color)
{
    if (!FormField::SetFontColor(color))
        return false;
    if (!UpdateAppStms(m_Widget, RawColor{color.red, color.green, color.blue}))
        RebuildWidget(m_Widget);
    return true;
}

bool RadioButton::SetBorderStyle(BorderStyle style)
{
    if (!FormField::SetBorderStyle(style))
        return false;
    // Border and background are part of the drawn paths and have no patching step, so this setter
    // and the four after it redraw both states. They do so only once the base class has accepted
    // the value.
    RebuildWidget(m_Widget);
    return true;
}

bool RadioButton::SetBorderColor(const ColorRGBT& color)
{
    if (!FormField::SetBorderColor(color))
        return false;
    RebuildWidget(m_Widget);
    return true;
}

bool RadioButton::SetBorderWidth(double width)
{
    if (!FormField::SetBorderWidth(width))
        return false;
    // The width also enters the automatic font size in GetFontSize, so a new width can change the
    // size of the indicator as well as the border.
    RebuildWidget(m_Widget);
    return true;
}

bool RadioButton::SetBorderDashPattern(const LineDashPattern& pattern)
{
    if (!FormField::SetBorderDashPattern(pattern))
        return false;
    RebuildWidget(m_Widget);
    return true;
}

bool RadioButton::SetBGColor(const ColorRGBT& color)
{
    if (!FormField::SetBGColor(color))
        return false;
    RebuildWidget(m_Widget);
    return true;
}

bool RadioButton::UpdateAppStms(ADPType widget, double fontSize)
{
    // Offers the widget's streams to UpdateAppStm; the callers take false as the sign that the
    // widget must be rebuilt.
    return PatchWidgetStreams(widget, [&](const FormPtr& form) { return UpdateAppStm(form, fontSize); });
}

bool RadioButton::UpdateAppStms(ADPType widget, const RawColor& color)
{
    return PatchWidgetStreams(widget, [&](const FormPtr& form) { return UpdateAppStm(form, color); });
}

bool RadioButton::HasValue() const
{
    Validate();
    return !FindInFieldChain(m_Field, [](const FieldDict& d) {
                return !d.valueName.IsEmpty() || !d.defaultValueName.IsEmpty();
            }).IsEmpty();
}

bool RadioButton::GetFlag(Flag flag) const
{
    Validate();
    // The enumeration has a fixed integer type and can carry any such number through a cast, so
    // the range is tested before it is used as an array index.
    if (flag < ReadOnly || flag > RadiosInUnison)
        return false;
    return GetFieldFlag(kFlagBits[flag]);
}

void RadioButton::SetFlag(Flag flag, bool value)
{
    Validate();
    if (flag < ReadOnly || flag > RadiosInUnison)
        return;
    SetFieldFlag(kFlagBits[flag], value);
    // Clearing the unison flag, or changing another one, leaves the shown states as they are.
    if (flag != RadiosInUnison || !value)
        return;
    // The unison group follows this button.
    const std::string on = GetOnStateName(m_Field, m_Widget);
    // If this button's on state is "2" and it is checked, the other widgets named "2" are set to
    // "2"; if it is unchecked they are set to "Off". Widgets with other names are left alone.
    const std::string state = IsChecked() ? on : "Off";
    for (const FieldPtr& widget : GetAllWidgetsADP(m_Field))
        if (widget.GetRef() != m_Widget.GetRef() && GetOnStateName(m_Field, widget) == on)
            SetActiveState(widget, state);
}

// All or nothing: one widget without a value makes the whole result empty, whereas a field without
// widgets gives a present but empty list. The joining constructor relies on this to refuse a group
// whose /Opt does not cover each widget.
std::optional<std::vector<std::u16string>> GetExportedValues(RadioButton::ADPType field)
{
    std::vector<std::u16string> values;
    for (const FieldPtr& widget : GetAllWidgetsADP(field)) {
        const std::optional<std::u16string> value = GetExportedValue(field, widget);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
