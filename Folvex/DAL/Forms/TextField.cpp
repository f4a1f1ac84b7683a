// The text field: creation, value, default value, maximum length, flags,
// the setters that keep the streams in step, and the reset.
#include "Folvex/DAL/Forms/TextField.h"

#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldStreamSupport.h"
#include "Folvex/DAL/Forms/FormFields.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
typedef ADP::Stream_XObject_FormPtr FormPtr;

const FormField::FieldFlag kFlagBits[] = {1, 2, 4, 0x1000, 0x2000, 0x100000, 0x400000, 0x800000, 0x1000000,
                                          0x2000000};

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
    : FormField(TypeText, core, page)
{
    if (name.find(u'.') != std::u16string::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (std::get<1>(GetStdFontSpecByType(StandardFont_Helvetica)).empty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    FieldPtr field(new FieldDict());
    core->m_Document.AddNewObject(field);
    m_Field = field;
    m_Widget = field;
    field->fieldType = FieldDict::FT::Text;
    field->partialName = NewText(name);
    field->fieldFlags = ADP::IntegerPtr(new ADP::Integer(0));
    field->widget = 1;
    ComposeDA("Helv", 10, RawColor{0.0, 0.0, 0.0});
    field->rect = {{rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()}};
    field->page = page;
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
    CreateAppStms(std::u16string());
}

Text::Text(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
    : FormField(TypeText, core, page, field, widget)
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
        const std::string fontName = GetFontName();
        const ADP::Dictionary_ResourcePtr dr = form->defaultResources;
        if (!dr->font.values.count(fontName)) {
            const FontADPStd found = GetFontADPStd(fontName);
            const ADP::Dictionary_FontPtr font =
                found.first.IsEmpty() ? m_Core->AddStdFontResADP(found.second) : found.first;
            if (!MarkModified(dr) && !MarkModified(form))
                MarkModified(m_Core->m_Catalog);
            dr->font.values[fontName] = font;
        }
    }
    ADP::Dictionary_AppearancePtr ap = m_Widget->appearance;
    if (ap.IsEmpty()) {
        // Every stream is made before the widget changes.
        ADP::Dictionary_AppearancePtr made(new ADP::Dictionary_Appearance());
        made->N_Stream = CreateAppStm(AppearanceNormal, text);
        made->R_Stream = CreateAppStm(AppearanceRollover, text);
        made->D_Stream = CreateAppStm(AppearanceDown, text);
        m_Widget.PrepareChange();
        m_Widget->appearance = made;
        return;
    }
    for (const Appearance appearance : {AppearanceNormal, AppearanceRollover, AppearanceDown}) {
        FormPtr& single = appearance == AppearanceDown       ? ap->D_Stream
                          : appearance == AppearanceRollover ? ap->R_Stream
                                                             : ap->N_Stream;
        ADP::Dictionary_AppearanceStatesPtr& states = appearance == AppearanceDown       ? ap->D_Dictionary
                                                      : appearance == AppearanceRollover ? ap->R_Dictionary
                                                                                         : ap->N_Dictionary;
        if (!single.IsEmpty()) {
            CreateAppStm(appearance, text, single);
            if (!states.IsEmpty()) {
                if (!MarkModified(ap))
                    m_Widget.PrepareChange();
                states = ADP::Dictionary_AppearanceStatesPtr();
            }
            continue;
        }
        const FormPtr made = CreateAppStm(appearance, text);
        if (!MarkModified(ap))
            m_Widget.PrepareChange();
        states = ADP::Dictionary_AppearanceStatesPtr();
        single = made;
    }
}

void Text::SetRect(const RectAltUS& rect)
{
    const RectAltUS old = GetRect();
    FormField::SetRect(rect);
    if (old.GetX1() - old.GetX0() != rect.GetX1() - rect.GetX0() ||
        old.GetY1() - old.GetY0() != rect.GetY1() - rect.GetY0())
        Rebuild();
}

std::u16string Text::GetText() const
{
    Validate();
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
    if (text == GetText())
        return;
    const ADP::TextStringPtr value = NewText(Cut(text, GetMaxLength()));
    m_Field.PrepareChange();
    m_Field->valueText = value;
    Rebuild();
}

void Text::SetDefaultText(const std::u16string& text)
{
    Validate();
    if (text == GetDefaultText())
        return;
    const ADP::TextStringPtr value = text.empty() ? ADP::TextStringPtr() : NewText(text);
    m_Field.PrepareChange();
    m_Field->defaultValueText = value;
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

void Text::SetMaxLength(unsigned long length)
{
    Validate();
    if (length == GetMaxLength())
        return;
    const ADP::IntegerPtr value(new ADP::Integer(static_cast<std::int64_t>(length)));
    m_Field.PrepareChange();
    m_Field->maxLength = value;
}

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
    SetFieldFlag(kFlagBits[flag], on);
    switch (flag) {
    case Multiline:
        if (HasLineBreak(GetText()))
            Rebuild();
        break;
    case Password:
        if (!GetText().empty())
            Rebuild();
        break;
    case Comb:
    case RichText:
        // Other viewers draw these themselves.
        if (!m_Widget->appearance.IsEmpty()) {
            m_Widget.PrepareChange();
            m_Widget->appearance = ADP::Dictionary_AppearancePtr();
        }
        break;
    default:
        break;
    }
}

bool Text::SetFont(Font::ConstPtr font)
{
    if (!FormField::SetFont(font))
        return false;
    if (!UpdateAppStms(GetFontName()))
        Rebuild();
    return true;
}

bool Text::SetFontSize(ContentSpace::Unit size)
{
    if (!FormField::SetFontSize(size))
        return false;
    Rebuild();
    return true;
}

bool Text::SetFontColor(const Color& color)
{
    if (!FormField::SetFontColor(color))
        return false;
    if (!UpdateAppStms(std::vector<double>{color.red, color.green, color.blue}))
        Rebuild();
    return true;
}

bool Text::SetBorderStyle(BorderStyle style)
{
    if (!FormField::SetBorderStyle(style))
        return false;
    Rebuild();
    return true;
}

bool Text::SetBorderColor(const ColorRGBT& color)
{
    if (!FormField::SetBorderColor(color))
        return false;
    Rebuild();
    return true;
}

bool Text::SetBorderWidth(double width)
{
    if (!FormField::SetBorderWidth(width))
        return false;
    Rebuild();
    return true;
}

bool Text::SetBorderDashPattern(const LineDashPattern& pattern)
{
    if (!FormField::SetBorderDashPattern(pattern))
        return false;
    Rebuild();
    return true;
}

bool Text::SetBGColor(const ColorRGBT& color)
{
    if (!FormField::SetBGColor(color))
        return false;
    Rebuild();
    return true;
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
    if (!RemoveFieldValue<ADP::TextStringPtr>(m_Field, formWide, &FieldDict::valueText,
                                              [](const ADP::TextStringPtr& text) { return NewText(text->value); }))
        return;
    CreateAppStms(GetDefaultText());
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
