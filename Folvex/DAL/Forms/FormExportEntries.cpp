#include "Folvex/DAL/Forms/FormExportEntries.h"

#include <algorithm>
#include <optional>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/SubmitFormAction.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

std::wstring Wide(const std::u16string& text)
{
    std::wstring wide;
    Bastra::U16ToWStr(text, wide);
    return wide;
}

std::wstring TextOf(const ADP::TextStringPtr& text)
{
    return text.IsEmpty() ? std::wstring() : Wide(text->value);
}

// The nearest dictionary of the chain that holds a value of any form.
FieldPtr ValueHolder(const FieldPtr& field)
{
    return FindInFieldChain(field, [](const FieldDict& at) {
        return !at.valueName.IsEmpty() || !at.valueText.IsEmpty() || !at.valueTexts.IsEmpty() ||
               !at.valueSignature.IsEmpty();
    });
}

// The texts of a text or choice value: one for a text, each for a list.
std::vector<std::wstring> TextValues(const FieldDict& holder)
{
    std::vector<std::wstring> values;
    if (!holder.valueText.IsEmpty())
        values.push_back(Wide(holder.valueText->value));
    else if (!holder.valueTexts.IsEmpty())
        for (const ADP::TextStringPtr& text : *holder.valueTexts)
            values.push_back(TextOf(text));
    return values;
}

bool RadioHasValue(const FieldPtr& field)
{
    return !FindInFieldChain(field, [](const FieldDict& at) {
                return !at.valueName.IsEmpty() || !at.defaultValueName.IsEmpty();
            }).IsEmpty();
}

bool RadioIsChecked(const ActionField& field)
{
    const FieldDict& widget = *field.widget;
    if (widget.appearanceState.IsEmpty())
        return false;
    const std::string& state = widget.appearanceState->value;
    return state != "Off" && state == GetOnStateName(field.field, field.widget);
}

std::wstring RadioExportedValue(const ActionField& field)
{
    const std::optional<std::u16string> option = GetExportedValue(field.field, field.widget);
    if (option)
        return Wide(*option);
    return Wide(StateNameToU16(GetOnStateName(field.field, field.widget)));
}

CheckBox::Ptr AsCheckBox(const Core::Ptr& core, const ActionField& field)
{
    const CheckBox::Ptr box =
        boost::dynamic_pointer_cast<CheckBox>(FormField::Create(core, field.page, field.field, field.widget));
    if (!box)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return box;
}

std::size_t Find(const std::vector<FormExportEntry>& entries, const std::wstring& fullName)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].fullName == fullName)
            return i;
    return entries.size();
}

} // namespace

std::wstring FormExportFullName(const FieldPtr& field)
{
    std::wstring name;
    FindInFieldChain(field, [&](const FieldDict& at) {
        const std::wstring part = TextOf(at.partialName);
        if (!part.empty())
            name = name.empty() ? part : part + L"." + name;
        return false;
    });
    return name;
}

bool FormExportHasValue(const Core::Ptr& core, const ActionField& field)
{
    const FieldPtr holder = ValueHolder(field.field);
    switch (FormField::GetType(field.field)) {
    case FormField::TypePushButton:
        return false;
    case FormField::TypeCheckBox:
        return AsCheckBox(core, field)->HasValue();
    case FormField::TypeRadioButton:
        return RadioHasValue(field.field);
    case FormField::TypeSignature:
        return !holder.IsEmpty() && !holder->valueSignature.IsEmpty();
    default:
        return !holder.IsEmpty() && (!holder->valueText.IsEmpty() || !holder->valueTexts.IsEmpty());
    }
}

std::vector<FormExportEntry> MakeFormExportEntries(const Core::Ptr& core, const std::vector<ActionField>& fields,
                                                   bool includeNoValue)
{
    std::vector<FormExportEntry> entries;
    for (const ActionField& field : fields) {
        if (field.field.IsEmpty() || field.widget.IsEmpty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
        const FormField::Type type = FormField::GetType(field.field);
        const bool button = type == FormField::TypeCheckBox || type == FormField::TypeRadioButton;
        FormExportEntry entry;
        entry.fullName = FormExportFullName(field.field);
        entry.exportName = field.field->mappingName.IsEmpty() ? entry.fullName : TextOf(field.field->mappingName);
        entry.button = button;
        const std::size_t earlier = Find(entries, entry.fullName);
        if (!FormExportHasValue(core, field)) {
            if (!includeNoValue || (button && earlier < entries.size()))
                continue;
            entry.values.push_back(button ? L"Off" : L"");
            entries.push_back(entry);
            continue;
        }
        switch (type) {
        case FormField::TypeRadioButton:
            if (RadioIsChecked(field)) {
                entries.erase(std::remove_if(entries.begin(), entries.end(),
                                             [&](const FormExportEntry& e) { return e.fullName == entry.fullName; }),
                              entries.end());
                entry.values.push_back(RadioExportedValue(field));
            } else if (earlier == entries.size()) {
                entry.values.push_back(L"Off");
            } else {
                continue;
            }
            break;
        case FormField::TypeCheckBox: {
            if (earlier < entries.size())
                continue;
            const CheckBox::Ptr box = AsCheckBox(core, field);
            entry.values.push_back(box->IsChecked() ? Wide(box->GetExportedValue()) : L"Off");
            break;
        }
        case FormField::TypeText:
        case FormField::TypeComboBox:
        case FormField::TypeListBox: {
            std::vector<std::wstring> values = TextValues(*ValueHolder(field.field));
            if (type == FormField::TypeText || type == FormField::TypeComboBox) {
                // A combo box or text field holds one text; an array is
                // read as its first entry.
                if (values.empty() && type == FormField::TypeComboBox)
                    FOLVEX_THROW(ERR_INCONSISTENCY);
                values.resize(1);
            } else if (values.empty()) {
                values.push_back(L"");
            }
            entry.values = values;
            break;
        }
        case FormField::TypeSignature:
            FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
        default:
            FOLVEX_THROW(ERR_INCONSISTENCY);
        }
        entries.push_back(entry);
    }
    return entries;
}

bool IsRequired(const ActionField& field)
{
    if (FormField::GetType(field.field) == FormField::TypePushButton)
        return false;
    return (FormField::GetInheritedFlags(field.field) & 2u) != 0;
}

bool DoNotExport(const ActionField& field)
{
    if (FormField::GetType(field.field) == FormField::TypePushButton)
        return true;
    return (FormField::GetInheritedFlags(field.field) & 4u) != 0;
}

std::string ToHEXString(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
