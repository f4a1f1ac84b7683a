// The form fields of a page: listing them, creating fields of the seven
// kinds under names that are free in the whole form, and removing a
// widget with every field it leaves empty.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Core/ToleratedFailure.h"
#include "Folvex/DAL/Document/FieldCreationRollback.h"
#include "Folvex/DAL/Document/FormFieldNames.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Document/SignatureKind.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Forms/PushButton.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Forms/SignatureField.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
typedef ADP::Dictionary_InteractiveFormPtr FormPtr;
typedef ADP::Array<ADP::Dictionary_InteractiveForm_FieldPtr, ADP::Dictionary_AnnotationPtr> AnnotList;
typedef ADP::Memory::SwapablePtr<AnnotList> AnnotListPtr;

// Kind(core, page, args...), undone when it fails.
template <class Kind, class... Args>
boost::shared_ptr<Kind> CreateField(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page,
                                    const FieldPtr& extended, const Args&... args)
{
    boost::shared_ptr<Kind> made;
    UndoFieldCreationOnFailure(core, page, extended, [&] { made.reset(new Kind(core, page, args...)); });
    return made;
}

// Removes every entry of list that designates node; whether there was one.
bool RemoveEntries(ADP::Dictionary_InteractiveForm_Field::FieldList& list, const FieldPtr& node)
{
    const std::size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const FieldPtr& entry) { return entry.GetRef() == node.GetRef(); }),
               list.end());
    return list.size() != before;
}

bool Contains(const ADP::Dictionary_InteractiveForm_Field::FieldList& list, const FieldPtr& node)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const FieldPtr& entry) { return entry.GetRef() == node.GetRef(); });
}

// The page's (field, widget) pairs. A damaged part of the field tree, or a
// widget no field owns, is reported and left out: one damaged field never
// stops a page from being listed (the index of a field is its place here).
std::vector<FieldWidgetPair> PageFieldPairs(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    if (core->m_Catalog->acroForm.IsEmpty())
        return std::vector<FieldWidgetPair>();
    return FormWidgetIndex(core->m_Catalog, true).PageFields(page);
}

} // namespace

std::vector<FormField::Ptr> Page::GetFormFields() const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    const std::vector<FieldWidgetPair> pairs = PageFieldPairs(m_Core, page);
    std::vector<FormField::Ptr> fields;
    fields.reserve(pairs.size());
    for (const FieldWidgetPair& pair : pairs)
        fields.push_back(FormField::Create(m_Core, page, pair.m_Field, pair.m_Widget));
    return fields;
}

std::uint32_t Page::GetFormFieldsNum() const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    if (m_Core->m_Catalog->acroForm.IsEmpty() || page->annotations.IsEmpty())
        return 0;
    std::uint32_t count = 0;
    for (const AnnotList::Item& item : *page->annotations)
        if (!item.first.IsEmpty())
            ++count;
    return count;
}

FormField::Ptr Page::GetFormField(std::uint32_t index) const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    if (m_Core->m_Catalog->acroForm.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const std::vector<FieldWidgetPair> pairs = PageFieldPairs(m_Core, page);
    if (index >= pairs.size())
        FOLVEX_THROW(ERR_OUT_OF_RANGE, index);
    return FormField::Create(m_Core, page, pairs[index].m_Field, pairs[index].m_Widget);
}

bool Page::FormFieldNameExists(ADP::Dictionary_InteractiveForm_FieldPtr field, const std::u16string& name)
{
    if (field.IsEmpty())
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    const FieldPtr named = FindInFieldChain(field, [](const ADP::Dictionary_InteractiveForm_Field& d) {
        return !d.partialName.IsEmpty();
    });
    if (named.IsEmpty())
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    return named->partialName->value == name;
}

bool Page::FormFieldNameExists(const std::u16string& name) const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    // A widget no field of the form owns (one of a page copied from another
    // document, whose fields stay out of this form) is reported and passed
    // over, as the listing does: the page still takes new fields.
    const FormWidgetIndex index(m_Core->m_Catalog, true);
    for (const FieldWidgetPair& pair : index.PageFields(page)) {
        // A field nameless up to the top of its tree answers to no name, and
        // so does one whose chain loops before a name: it is reported as a
        // warning, so that the page still takes new fields (listing such a
        // field fails).
        FieldPtr named;
        RunToleratingBadData([&] {
            named = FindInFieldChain(pair.m_Field, [](const ADP::Dictionary_InteractiveForm_Field& d) {
                return !d.partialName.IsEmpty();
            });
        });
        if (!named.IsEmpty() && FormFieldNameExists(named, name))
            return true;
    }
    return FormFieldNames(index).Has(name);
}

const DocumentOptions& Page::GetDocOptions() const
{
    Checked();
    return m_Core->GetOptions();
}

namespace {

template <class Kind>
boost::shared_ptr<Kind> AddNamed(const Page& page, const std::u16string& name, const RectAltUS& rect)
{
    const ADP::Dictionary_PagePtr handle = page.GetPageADP();
    if (handle.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (page.FormFieldNameExists(name))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return CreateField<Kind>(page.GetCore(), handle, FieldPtr(), name, rect);
}

template <class Kind>
boost::shared_ptr<Kind> AddToExisting(const Page& page, const boost::shared_ptr<Kind>& existing,
                                      const RectAltUS& rect)
{
    const ADP::Dictionary_PagePtr handle = page.GetPageADP();
    if (handle.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    if (!existing)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return CreateField<Kind>(page.GetCore(), handle, existing->GetFieldADP(), existing, rect);
}

} // namespace

PushButton::Ptr Page::AddPushButton(const std::u16string& name, const RectAltUS& rect)
{
    return AddNamed<PushButton>(*this, name, rect);
}

CheckBox::Ptr Page::AddCheckBox(const std::u16string& name, const RectAltUS& rect)
{
    return AddNamed<CheckBox>(*this, name, rect);
}

RadioButton::Ptr Page::AddRadioButton(const std::u16string& name, const RectAltUS& rect)
{
    return AddNamed<RadioButton>(*this, name, rect);
}

Text::Ptr Page::AddText(const std::u16string& name, const RectAltUS& rect)
{
    return AddNamed<Text>(*this, name, rect);
}

ComboBox::Ptr Page::AddComboBox(const std::u16string& name, const RectAltUS& rect)
{
    return AddNamed<ComboBox>(*this, name, rect);
}

ListBox::Ptr Page::AddListBox(const std::u16string& name, const RectAltUS& rect)
{
    return AddNamed<ListBox>(*this, name, rect);
}

Signature::Ptr Page::AddSignature(const std::u16string& name, const RectAltUS& rect)
{
    return AddNamed<Signature>(*this, name, rect);
}

CheckBox::Ptr Page::AddCheckBox(CheckBox::Ptr existing, const RectAltUS& rect)
{
    return AddToExisting<CheckBox>(*this, existing, rect);
}

RadioButton::Ptr Page::AddRadioButton(RadioButton::Ptr existing, const RectAltUS& rect)
{
    return AddToExisting<RadioButton>(*this, existing, rect);
}

void Page::RemoveFormField(std::uint32_t index)
{
    const ADP::Dictionary_PagePtr& page = Checked();
    if (page->annotations.IsEmpty())
        FOLVEX_THROW(ERR_MM_GENERAL_FAILURE);
    if (index >= page->annotations->size())
        FOLVEX_THROW(ERR_OUT_OF_RANGE, index);
    const std::vector<FieldWidgetPair> pairs = PageFieldPairs(m_Core, page);
    if (index >= pairs.size())
        FOLVEX_THROW(ERR_OUT_OF_RANGE, index);
    RemoveFormField(pairs[index].m_Field, pairs[index].m_Widget);
}

void Page::RemoveFormField(FormField::Ptr field)
{
    Checked();
    if (!field)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (field->GetFieldADP().IsEmpty() || field->GetWidgetADP().IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    RemoveFormField(field->GetFieldADP(), field->GetWidgetADP());
}

void Page::RemoveFormField(ADP::Dictionary_InteractiveForm_FieldPtr field,
                           ADP::Dictionary_InteractiveForm_FieldPtr widget)
{
    // The kind is read while the field is whole: the climb below may delete
    // it.
    const bool signature = !field.IsEmpty() && IsSignatureField(field);
    PageRemoveAnnot(m_Page, widget);
    if (m_Page->annotations->empty()) {
        m_Page.PrepareChange();
        m_Page->annotations = AnnotListPtr();
    }

    const bool merged = field.GetRef() == widget.GetRef();
    FieldPtr node = merged ? field : widget;
    FieldPtr parent = merged ? field->parent : field;
    // A damaged file's /Parent chain may loop back to a field already
    // climbed, which is deleted by then.
    std::set<const ADP::Memory::SwapableRef*> climbed;
    while (!parent.IsEmpty()) {
        if (!climbed.insert(parent.GetRef()).second || climbed.size() > ADP::MaxTreeDepth)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        if (!Contains(parent->kids, node))
            FOLVEX_THROW(ERR_INCONSISTENCY);
        parent.PrepareChange();
        RemoveEntries(parent->kids, node);
        m_Core->m_Document.DeleteObject(node);
        if (!parent->kids.empty())
            break;
        node = parent;
        parent = node->parent;
    }

    const FormPtr form = m_Core->m_Catalog->acroForm;
    if (form.IsEmpty())
        return;
    if (parent.IsEmpty() && Contains(form->fields, node)) {
        MarkFormModified(*m_Core, form);
        RemoveEntries(form->fields, node);
        m_Core->m_Document.DeleteObject(node);
    }
    // Counted once the removed field has left the form, so that removing
    // the last signature clears the flag.
    if (signature && (form->sigFlags & 1) != 0) {
        FormFieldList fields;
        m_Core->EnumTerminalFormFields(fields);
        const bool anyLeft = std::any_of(fields.begin(), fields.end(), [](const FormFieldList::value_type& entry) {
            return IsSignatureField(entry.first);
        });
        if (!anyLeft) {
            MarkFormModified(*m_Core, form);
            form->sigFlags &= ~std::uint32_t(1);
        }
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
