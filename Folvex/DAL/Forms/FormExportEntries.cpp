/*
 * Reads each field widget through the class of its kind and turns it into export entries, merging
 * the widgets of one button field by full name. The entries list and a count per name are kept in
 * step during the walk, because whether a button adds, replaces or skips an entry depends on what
 * came before it. The flag getters and the hex conversion at the end stand apart from that walk.
 */
#include "Folvex/DAL/Forms/FormExportEntries.h"

#include <algorithm>
#include <unordered_map>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/SubmitFormAction.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Forms/SignatureField.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

std::wstring Wide(const std::u16string& text)
{
    std::wstring wide;
    Bastra::U16ToWStr(text, wide);
    return wide;
}

// The field as the class its kind names, else ERR_INCONSISTENCY.
template <class Kind>
const Kind& As(const FormField& field)
{
    // The pointer form of the cast gives null for another class, so the caller gets a library
    // error. KindFlag below casts references instead and lets std::bad_cast out.
    const Kind* kind = dynamic_cast<const Kind*>(&field);
    if (kind == nullptr)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return *kind;
}

std::wstring ComboBoxValue(const ComboBox& box)
{
    const ComboBox::Selection selection = box.GetSelection();
    switch (selection.type) {
    case ComboBox::Selection::Option:
        return box.GetOptions().at(selection.index).exportValue;
    case ComboBox::Selection::Edited:
        return selection.text;
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY);
    }
}

std::vector<std::wstring> ListBoxValues(const ListBox& box)
{
    // Fetched once, before the loop, rather than again for every selected index.
    const FormField::ChoiceOptions options = box.GetOptions();
    std::vector<std::wstring> values;
    for (const unsigned long index : box.GetSelection())
        values.push_back(options.at(index).exportValue);
    // Without this empty value a list box with nothing selected would give no name/value pair at
    // all in the HTML export.
    if (values.empty())
        values.emplace_back();
    return values;
}

} // namespace

std::vector<FormExportEntry> MakeFormExportEntries(const std::vector<FormField::Ptr>& fields, bool includeNoValue)
{
    std::vector<FormExportEntry> entries;
    // How many entries each full name has, so that a large form is not
    // searched once per field.
    std::unordered_map<std::wstring, std::size_t> named;
    // Entries are added only through this, so that the count per name stays right.
    const auto append = [&](const FormExportEntry& entry) {
        entries.push_back(entry);
        ++named[entry.fullName];
    };
    for (const FormField::Ptr& field : fields) {
        if (!field)
            FOLVEX_THROW(ERR_WRONG_PARAM);
        const FormField::Type type = field->GetType();
        const bool button = type == FormField::TypeCheckBox || type == FormField::TypeRadioButton;
        FormExportEntry entry;
        entry.fullName = field->GetName();
        entry.exportName = field->GetMappingName();
        const auto found = named.find(entry.fullName);
        // The count is tested as well as the key, because a name whose entries were erased stays
        // in the map with 0.
        const bool earlier = found != named.end() && found->second > 0;
        if (!field->HasValue()) {
            // Only buttons are merged by name. Two text widgets with one full name give two
            // entries, with or without a value.
            if (!includeNoValue || (button && earlier))
                continue;
            // A push button is not counted as a button here, so without a value it gets an empty
            // one and not "Off".
            entry.values.push_back(button ? L"Off" : L"");
            append(entry);
            continue;
        }
        switch (type) {
        case FormField::TypePushButton:
            FOLVEX_THROW(ERR_INCONSISTENCY);
        case FormField::TypeRadioButton: {
            const RadioButton& radio = As<RadioButton>(*field);
            if (radio.IsChecked()) {
                if (earlier) {
                    // For widgets unchecked, checked with "B", unchecked, the first adds "Off",
                    // the second erases it and adds "B", and the third is skipped. The result
                    // therefore stands at the checked widget's place in the order, not at the
                    // first widget's.
                    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                                 [&](const FormExportEntry& e) { return e.fullName == entry.fullName; }),
                                  entries.end());
                    // Nothing is inserted into the map between the lookup and this line, so found
                    // is still valid. The append below then brings the count to 1.
                    found->second = 0;
                }
                entry.values.push_back(Wide(radio.GetExportedValue()));
            } else if (!earlier) {
                entry.values.push_back(L"Off");
            } else {
                continue;
            }
            break;
        }
        case FormField::TypeCheckBox: {
            // The cast comes before the test for an earlier entry, so an object of the wrong class
            // is an error even on a widget that would be skipped.
            const CheckBox& box = As<CheckBox>(*field);
            if (earlier)
                continue;
            entry.values.push_back(box.IsChecked() ? Wide(box.GetExportedValue()) : L"Off");
            break;
        }
        case FormField::TypeText:
            entry.values.push_back(Wide(As<Text>(*field).GetText()));
            break;
        case FormField::TypeComboBox:
            entry.values.push_back(ComboBoxValue(As<ComboBox>(*field)));
            break;
        case FormField::TypeListBox:
            entry.values = ListBoxValues(As<ListBox>(*field));
            break;
        case FormField::TypeSignature:
            // Called for its check alone: a wrong class is reported as an inconsistency before the
            // signature itself is refused.
            As<Signature>(*field);
            FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
        default:
            // A kind outside the seven adds nothing.
            continue;
        }
        // Reached by the cases that break; a continue inside the switch goes on to the next field
        // and adds nothing.
        append(entry);
    }
    return entries;
}

namespace {

// The Required (2) or NoExport (4) flag through the getter of the field's
// own class; a field object of another class throws std::bad_cast.
bool KindFlag(const FormField& field, bool required)
{
    // Each class has its own flag enumeration and getter, so a new field kind needs its own case
    // here or it falls under the default.
    switch (field.GetType()) {
    case FormField::TypeRadioButton:
        return dynamic_cast<const RadioButton&>(field).GetFlag(required ? RadioButton::Required
                                                                       : RadioButton::NoExport);
    case FormField::TypeCheckBox:
        return dynamic_cast<const CheckBox&>(field).GetFlag(required ? CheckBox::Required : CheckBox::NoExport);
    case FormField::TypeText:
        return dynamic_cast<const Text&>(field).GetFlag(required ? Text::Required : Text::NoExport);
    case FormField::TypeComboBox:
        return dynamic_cast<const ComboBox&>(field).GetFlag(required ? ComboBox::Required : ComboBox::NoExport);
    case FormField::TypeListBox:
        return dynamic_cast<const ListBox&>(field).GetFlag(required ? ListBox::Required : ListBox::NoExport);
    case FormField::TypeSignature:
        return dynamic_cast<const Signature&>(field).GetFlag(required ? Signature::Required : Signature::NoExport);
    default:
        // Push buttons and any other kind: never required, never exported.
        return !required;
    }
}

} // namespace

bool IsRequired(const FormField& field)
{
    return KindFlag(field, true);
}

bool DoNotExport(const FormField& field)
{
    return KindFlag(field, false);
}

std::string ToHEXString(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 is negative and would give a negative index.
        // As unsigned it splits into 14 and 9, written "e9"; 0x0A keeps its zero as "0a".
        const unsigned char byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
