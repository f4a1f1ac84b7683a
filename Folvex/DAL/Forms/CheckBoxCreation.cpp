// Adding check boxes to a document: a new check-box field with one widget,
// or a new widget that joins the unison group of an existing check box.
#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FieldValueChain.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
const char* const OffState = "Off";
const char* const NewOnState = "Yes";

// The size the streams are drawn at, taken before anything is made rather
// than in the middle of the drawing: a negative or non-finite width or
// height is Bastra::wrongParam with nothing written. An empty box is kept
// (it draws nothing).
void CheckRect(const RectAltUS& rect)
{
    const Bastra::Size<UserSpace> size(rect.GetX1() - rect.GetX0(), rect.GetY1() - rect.GetY0());
    (void)size;
}

struct Look
{
    RawColorT borderColor;
    RawColorT background;
    double borderWidth = 1.0;
    FormField::BorderStyle style = FormField::BorderStyle::Solid;
    std::vector<double> dashes;
    FieldDict::AppearanceTemplate appearanceTemplate = FieldDict::AppearanceTemplate::Gray;
};

void FillWidget(FieldDict& widget, const FieldPtr& field, const RectAltUS& rect, const ADP::Dictionary_PagePtr& page,
                const std::string& state, const Look& look)
{
    widget.widget = 1;
    widget.parent = field;
    widget.rect = {{rect.GetX0(), rect.GetY0(), rect.GetX1(), rect.GetY1()}};
    widget.page = page;
    widget.annotationFlags = 4;
    widget.appearanceState = ADP::NamePtr(new ADP::Name(state));
    widget.highlightingMode = FieldDict::HighlightingMode::P;
    ADP::Dictionary_AppearanceCharacteristicsPtr mk(new ADP::Dictionary_AppearanceCharacteristics());
    mk->BC_Present = true;
    mk->BC = look.borderColor;
    mk->BG_Present = true;
    mk->BG = look.background;
    widget.appearanceCharacteristics = mk;
    ADP::Dictionary_BorderStylePtr bs(new ADP::Dictionary_BorderStyle());
    bs->W = look.borderWidth;
    bs->S = look.style;
    bs->D = look.dashes;
    widget.borderStyle = bs;
    widget.appearanceTemplate = look.appearanceTemplate;
}

} // namespace

CheckBox::CheckBox(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect)
    : FormField(TypeCheckBox, core, page)
{
    if (name.find(u'.') != std::u16string::npos)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const StdFontSpec spec = GetStdFontSpecByType(StandardFont_ZapfDingbats);
    if (std::get<1>(spec).empty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    CheckRect(rect);
    PrepareForm();

    m_Field = FieldPtr(new FieldDict());
    core->m_Document.AddNewObject(m_Field);
    m_Widget = FieldPtr(new FieldDict());
    core->m_Document.AddNewObject(m_Widget);
    FieldDict& field = *m_Field;
    field.widget = 0;
    field.fieldType = FieldDict::FT::Button;
    field.kids.push_back(m_Widget);
    field.partialName = ADP::TextStringPtr(new ADP::TextString());
    field.partialName->value = name;
    field.fieldFlags = ADP::IntegerPtr(new ADP::Integer(0));
    ComposeDA(std::get<2>(spec), 0, RawColor{0.00392, 0.70588, 0.96078});

    Look look;
    look.borderColor = {0.6, 0.6, 0.6};
    look.background = {1, 1, 1};
    FillWidget(*m_Widget, m_Field, rect, page, OffState, look);

    core->AddFieldToAcroForm(m_Field);
    AddWidgetToAnnots(m_Widget);
    CreateAppStms(true, m_Widget, false, OffState);
    CreateAppStms(true, m_Widget, true, NewOnState);
}

CheckBox::CheckBox(Core::Ptr core, ADP::Dictionary_PagePtr page, Ptr other, const RectAltUS& rect)
    : FormField(TypeCheckBox, core, page)
{
    if (!other)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    other->Validate();
    CheckRect(rect);
    Look look;
    look.style = other->GetBorderStyle();
    look.borderColor = other->GetBorderColorRaw();
    look.borderWidth = other->GetBorderWidth();
    look.dashes = other->GetBorderDashPattern().dashArray;
    look.background = other->GetBGColorRaw();
    look.appearanceTemplate = other->m_Widget->appearanceTemplate;
    const std::optional<std::u16string> exported = DAL::GetExportedValue(other->m_Field, other->m_Widget);
    // A widget without a state is off: there is nothing else to copy.
    const ADP::NamePtr otherState = other->m_Widget->appearanceState;
    const std::string state = otherState.IsEmpty() ? std::string(OffState) : otherState->value;
    const std::string onState = GetOnStateName(other->m_Widget);
    PrepareForm();

    if (other->m_Field.GetRef() == other->m_Widget.GetRef()) {
        // Split the merged field: its widget part moves into a new kid that
        // takes the field's place in the page's /Annots.
        const FieldPtr merged = other->m_Field;
        const FieldPtr split(new FieldDict());
        core->m_Document.AddNewObject(split);
        MoveWidgetEntries(merged, split);
        split->widget = 1;
        split->parent = merged;
        merged.PrepareChange();
        merged->kids.push_back(split);
        const ADP::Dictionary_PagePtr otherPage = other->m_Page;
        auto annots = otherPage->annotations;
        if (!annots.IsEmpty()) {
            for (auto& item : *annots) {
                if ((!item.first.IsEmpty() && item.first.GetRef() == merged.GetRef()) ||
                    (!item.second.IsEmpty() && item.second.GetRef() == merged.GetRef())) {
                    if (!MarkModified(annots))
                        otherPage.PrepareChange();
                    item = std::decay_t<decltype(item)>(split, ADP::Dictionary_AnnotationPtr());
                    break;
                }
            }
        }
        other->m_Widget = split;
        // The merged field is listed already, in /Fields or its parent's
        // /Kids: listing it again would show it twice.
    }

    m_Field = other->m_Field;
    m_Field.PrepareChange();
    m_Widget = FieldPtr(new FieldDict());
    core->m_Document.AddNewObject(m_Widget);
    m_Field->kids.push_back(m_Widget);
    // The field's /DA is shared with the other widget and stays as it is:
    // an automatic size remains automatic.

    const FieldPtr holder = FindInFieldChain(m_Field, [](const FieldDict& d) { return !d.options.IsEmpty(); });
    if (!holder.IsEmpty() && exported) {
        const auto options = holder->options;
        if (!MarkModified(options))
            OpenInFieldChain(m_Field, holder);
        ADP::TextStringPtr entry(new ADP::TextString());
        entry->value = *exported;
        options->push_back(FieldDict::OptionList::Item(entry, FieldDict::TextListPtr()));
    }

    FillWidget(*m_Widget, m_Field, rect, page, state, look);
    AddWidgetToAnnots(m_Widget);
    CreateAppStms(true, m_Widget, false, OffState);
    CreateAppStms(true, m_Widget, true, onState);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
