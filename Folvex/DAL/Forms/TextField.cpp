// The text field: creation, value, default value, maximum length, flags,
// the setters that keep the streams in step, and the reset.
#include "Folvex/DAL/Forms/TextField.h"

#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/FormFields.h"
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

// Indexed by Text::Flag, so the order and the number of entries must match the enumeration: Comb
// is 8, and entry 8 is 0x1000000. A new flag needs its bit at the same position.
const FormField::FieldFlag kFlagBits[] = {1, 2, 4, 0x1000, 0x2000, 0x100000, 0x400000, 0x800000, 0x1000000,
                                          0x2000000};

// Guards the index into kFlagBits, since a caller can cast any number to Flag. It relies on the
// enumeration running from ReadOnly to RichText without gaps.
bool KnownFlag(Text::Flag flag)
{
    return flag >= Text::ReadOnly && flag <= Text::RichText;
}

ADP::TextStringPtr NewText(const std::u16string& text)
{
    ADP::TextStringPtr result(new ADP::TextString());
    result->value = text;
    return result;
}

// The first n code units, one fewer where the n-th is the first half of a
// surrogate pair: a cut value still converts.
std::u16string Cut(const std::u16string& text, std::size_t n)
{
    // A limit of 0 means no limit. The test also ensures that text[n - 1] exists below. With n =
    // 5, "abcd" followed by a surrogate pair has six units; the fifth is a first half, so n drops
    // to 4 and "abcd" is left.
    if (n == 0 || text.size() <= n)
        return text;
    const char16_t last = text[n - 1];
    if (last >= 0xD800 && last < 0xDC00)
        --n;
    return text.substr(0, n);
}

bool HasLineBreak(const std::u16string& text)
{
    return text.find_first_of(u"\r\n") != std::u16string::npos;
}

} // namespace

Text::Text(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect)
    : DrawnField(TypeText, core, page)
{
    // A period separates the partial names in a full field name. This and the next two checks come
    // before PrepareForm and AddNewObject, so a refused call adds no field to the document.
    if (name.find(u'.') != std::u16string::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckFiniteRect(rect);
    if (std::get<1>(GetStdFontSpecByType(StandardFont_Helvetica)).empty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    PrepareForm();
    FieldPtr field(new FieldDict());
    core->m_Document.AddNewObject(field);
    // Field and widget are one merged dictionary here. Both members are set before ComposeDA and
    // the other helpers, which take no field and so depend on them.
    m_Field = field;
    m_Widget = field;
    field->fieldType = FieldDict::FT::Text;
    field->partialName = NewText(name);
    field->fieldFlags = ADP::IntegerPtr(new ADP::Integer(0));
    field->widget = 1;
    ComposeDA("Helv", 10, RawColor{0.0, 0.0, 0.0});
    field->rect = {{rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()}};
    field->page = page;
    // 4 is the Print bit of the annotation flags.
    field->annotationFlags = 4;
    field->highlightingMode = FieldDict::HighlightingMode::N;
    ADP::Dictionary_AppearanceCharacteristicsPtr mk(new ADP::Dictionary_AppearanceCharacteristics());
    mk->BC_Present = true;
    mk->BC = {0.6, 0.6, 0.6};
    mk->BG_Present = true;
    mk->BG = {1.0, 1.0, 1.0};
    field->appearanceCharacteristics = mk;
    ADP::Dictionary_BorderStylePtr bs(new ADP::Dictionary_BorderStyle());
    bs->W = 1.0;
    bs->D.clear();
    field->borderStyle = bs;
    field->appearanceTemplate = FieldDict::AppearanceTemplate::Gray;
    core->AddFieldToAcroForm(field);
    AddWidgetToAnnots(field);
    // Comes last because the streams are drawn from the rectangle, colours, border and DA set
    // above.
    CreateAppStms(std::u16string());
}

Text::Text(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
    : DrawnField(TypeText, core, page, field, widget)
{
}

Text::~Text() = default;

void Text::CreateAppStms(const std::u16string& text)
{
    Validate();
    // A standard font the DA names and /DR lacks goes into /DR (and so into
    // each stream's copy of it), where other viewers look for it.
    const ADP::Dictionary_InteractiveFormPtr form = Form();
    if (!form.IsEmpty() && !form->defaultResources.IsEmpty()) {
        const TextStyle style = GetTextStyle();
        const ADP::Dictionary_ResourcePtr dr = form->defaultResources;
        if (!style.inForm && !dr->font.values.count(style.fontName)) {
            const ADP::Dictionary_FontPtr font = m_Core->AddStdFontResADP(style.standard);
            // The mark goes on the first of /DR, the form and the catalog that takes it, and
            // before the font is inserted.
            if (!MarkModified(dr) && !MarkModified(form))
                MarkModified(m_Core->m_Catalog);
            dr->font.values[style.fontName] = font;
        }
    }
    // The three appearances look alike: the callback ignores which one is asked for.
    DrawnField::CreateAppStms([&](Appearance) { return Content(text); });
}

std::u16string Text::GetText() const
{
    Validate();
    // The test is for the presence of /V, not for its text. A /V that holds an empty string is
    // found too and hides the default value.
    const FieldPtr holder =
        FindInFieldChain(m_Field, [](const FieldDict& d) { return !d.valueText.IsEmpty(); });
    if (!holder.IsEmpty())
        return holder->valueText->value;
    return GetDefaultText();
}

std::u16string Text::GetDefaultText() const
{
    Validate();
    const FieldPtr holder =
        FindInFieldChain(m_Field, [](const FieldDict& d) { return !d.defaultValueText.IsEmpty(); });
    return holder.IsEmpty() ? std::u16string() : holder->defaultValueText->value;
}

void Text::SetText(const std::u16string& text)
{
    Validate();
    if (GetFieldFlag(1))
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // GetText falls back on the default value, so setting a text equal to the shown default writes
    // no /V. The comparison uses the text before it is cut.
    if (text == GetText())
        return;
    const ADP::TextStringPtr value = NewText(Cut(text, GetMaxLength()));
    m_Field.PrepareChange();
    // Written on the terminal field even where the old value came from an ancestor, whose /V stays
    // as it is for the other kids.
    SetFieldValue(*m_Field, FieldValueKey::Value, value);
    RebuildAppStms();
}

void Text::SetDefaultText(const std::u16string& text)
{
    Validate();
    if (text == GetDefaultText())
        return;
    const ADP::TextStringPtr value = text.empty() ? ADP::TextStringPtr() : NewText(text);
    // What the reset below would refuse is refused before /DV is written.
    CheckFieldValueRemoval(m_Field, false, [](const FieldDict& d) { return !d.valueText.IsEmpty(); });
    m_Field.PrepareChange();
    SetFieldValue(*m_Field, FieldValueKey::Default, value);
    // The current value goes with this reset, so a caller who wants both sets the default first
    // and the value after it.
    Reset(false);
}

unsigned long Text::GetMaxLength() const
{
    Validate();
    const FieldPtr holder = FindInFieldChain(m_Field, [](const FieldDict& d) { return !d.maxLength.IsEmpty(); });
    if (holder.IsEmpty())
        return 0;
    // A negative limit from a file is no limit.
    const std::int64_t value = holder->maxLength->value;
    return value > 0 ? static_cast<unsigned long>(value) : 0;
}

// The limit takes effect at the next SetText; the present value is neither cut nor redrawn. A
// length of 0 is written out as /MaxLen 0, which hides an ancestor's limit, because the nearest
// entry in the chain counts.
void Text::SetMaxLength(unsigned long length)
{
    Validate();
    if (length == GetMaxLength())
        return;
    const ADP::IntegerPtr value(new ADP::Integer(static_cast<std::int64_t>(length)));
    m_Field.PrepareChange();
    m_Field->maxLength = value;
}

// A default value alone is enough, on the field or on an ancestor.
bool Text::HasValue() const
{
    Validate();
    return !FindInFieldChain(m_Field, [](const FieldDict& d) {
                return !d.valueText.IsEmpty() || !d.defaultValueText.IsEmpty();
            }).IsEmpty();
}

bool Text::GetFlag(Flag flag) const
{
    Validate();
    if (!KnownFlag(flag))
        return false;
    return GetFieldFlag(kFlagBits[flag]);
}

void Text::SetFlag(Flag flag, bool on)
{
    Validate();
    if (!KnownFlag(flag))
        return;
    // The flag must be written before the switch, because a rebuild reads the multiline and
    // password bits back from the field in Content.
    SetFieldFlag(kFlagBits[flag], on);
    switch (flag) {
    case Multiline:
        if (HasLineBreak(GetText()))
            RebuildAppStms();
        break;
    case Password:
        if (!GetText().empty())
            RebuildAppStms();
        break;
    case Comb:
    case RichText:
        // Other viewers draw these themselves.
        if (!m_Widget->appearance.IsEmpty()) {
            // The appearance goes whether the flag is turned on or off. A later SetText with a new
            // text makes the streams again through CreateAppStms.
            m_Widget.PrepareChange();
            m_Widget->appearance = ADP::Dictionary_AppearancePtr();
        }
        break;
    default:
        break;
    }
}

FormPtr Text::GetDefaultAppStmADP(Appearance appearance) const
{
    if (GetDefaultText() == GetText())
        return GetAppStmADP(appearance);
    return FormPtr();
}

void Text::Reset(bool formWide)
{
    Validate();
    // False means that no value was removed, and then no stream is touched. The form-wide choice
    // matters only inside this call.
    if (!RemoveFieldValue(m_Field, formWide, [](const FieldDict& d) { return !d.valueText.IsEmpty(); }))
        return;
    // Every widget showed the value that went, not only this one: a later
    // reset of another widget finds no value left and would keep its look.
    const std::u16string text = GetDefaultText();
    for (const FieldPtr& widget : GetWrappableWidgetsADP(m_Field))
        Text(m_Core, m_Page, m_Field, widget).CreateAppStms(text);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
