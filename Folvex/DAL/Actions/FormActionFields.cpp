// Action::FormReadFields and Action::FormWriteFields: the /Fields arrays of
// the form actions as lists of form fields, one per widget.
#include <unordered_map>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Core/ToleratedFailure.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

// The parts of a fully qualified name: every dot separates two parts, so
// empty parts (leading, doubled or trailing dots) count.
std::vector<std::u16string> NameParts(const std::u16string& name)
{
    std::vector<std::u16string> parts(1);
    for (const char16_t unit : name) {
        if (unit == u'.')
            parts.emplace_back();
        else
            parts.back() += unit;
    }
    return parts;
}

// The field a name selects: at each level the first field whose partial
// name equals the next part, exactly; the search never returns to a later
// sibling of the same name. Empty when nothing matches. The descent is
// bounded by the number of parts, so a /Kids loop cannot hold it. A
// function of this file, shared by every form action that names fields.
FieldPtr FindByName(const ADP::Dictionary_InteractiveForm_Field::FieldList& roots, const std::vector<std::u16string>& parts)
{
    const ADP::Dictionary_InteractiveForm_Field::FieldList* level = &roots;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        FieldPtr match;
        for (const FieldPtr& candidate : *level) {
            if (candidate.IsEmpty())
                continue;
            // A field the document holds as another class is damaged structure.
            const ADP::Dictionary_InteractiveForm_Field& field = LoadTyped(candidate);
            if (!field.partialName.IsEmpty() && field.partialName->value == parts[part]) {
                match = candidate;
                break;
            }
        }
        if (match.IsEmpty())
            return FieldPtr();
        if (part + 1 == parts.size())
            return match;
        level = &match->kids;
    }
    return FieldPtr();
}

// The first page of the document whose /Annots list a widget. The pages
// are walked from the first only as far as a widget asked for needs, each
// page's entries indexed once on the way (the same page as a scan from the
// first page for every widget). A page whose /Annots cannot be read for
// damage lists nothing, with a warning: a damaged page elsewhere in the
// document must not stop a reset or a submission of fields on other pages.
// Any other failure (memory, an abort, a read error) passes on.
class WidgetPages
{
    // The page's /Annots; one given by reference to what is no array, which
    // the array class refuses as a wrong parameter, is damage all the same.
    typedef ADP::Array<FieldPtr, ADP::Dictionary_AnnotationPtr> Annots;
    static const Annots& Annotations(const ADP::Dictionary_PagePtr& page)
    {
        try {
            return LoadTyped(page->annotations);
        } catch (const Bastra::Errors& errors) {
            if (errors.empty() || errors.back().code != GetErrorCodeString(ERR_WRONG_PARAM))
                throw;
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        }
    }

public:
    explicit WidgetPages(const Core::Ptr& core) : m_Core(core) {}

    ADP::Dictionary_PagePtr Find(const FieldPtr& widget)
    {
        for (;;) {
            const auto found = m_Index.find(widget.GetRef());
            if (found != m_Index.end())
                return found->second;
            if (!m_Core->m_Pages.Has(m_Next))
                return ADP::Dictionary_PagePtr();
            Add(m_Core->m_Pages[m_Next++]);
        }
    }

private:
    void Add(const ADP::Dictionary_PagePtr& page)
    {
        if (page.IsEmpty())
            return;
        RunToleratingBadData([&] {
            if (page->annotations.IsEmpty())
                return;
            for (const auto& item : Annotations(page))
                if (!item.first.IsEmpty())
                    m_Index.emplace(item.first.GetRef(), page);
        });
    }

    Core::Ptr m_Core;
    std::size_t m_Next = 0;
    std::unordered_map<const ADP::Memory::SwapableRef*, ADP::Dictionary_PagePtr> m_Index;
};

} // namespace

void Action::FormReadFields(const Core::Ptr& core, const FieldArrayPtr& fields, FieldList& out) const
{
    out.clear();
    if (!core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (fields.IsEmpty())
        return;
    const FieldArray& items = *fields;
    std::vector<FieldWidgetPair> work;
    work.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        FieldPtr field = items[i].first;
        if (field.IsEmpty()) {
            const ADP::TextStringPtr& name = items[i].second;
            if (name.IsEmpty())
                FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint64_t>(i));
            const ADP::Dictionary_Catalog& catalog = *core->m_Catalog;
            if (name->value.empty() || catalog.acroForm.IsEmpty())
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            field = FindByName(catalog.acroForm->fields, NameParts(name->value));
            if (field.IsEmpty())
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
        }
        FormFieldList terminals;
        FormFieldList widgets;
        EnumTerminalFormChildFields(field, terminals);
        EnumTerminalFormChildWidgets(field, widgets);
        work.reserve(work.size() + widgets.size());
        for (const auto& widget : widgets) {
            if (widget.second == FormFieldDicType_FieldAndWidget) {
                work.push_back({widget.first, widget.first});
                continue;
            }
            for (const auto& terminal : terminals) {
                if (terminal.second != FormFieldDicType_Field)
                    continue;
                bool owns = false;
                for (const FieldPtr& kid : terminal.first->kids)
                    owns = owns || kid.IsSameObject(widget.first);
                if (owns) {
                    work.push_back({terminal.first, widget.first});
                    break;
                }
            }
        }
    }
    WidgetPages pages(core);
    out.reserve(work.size());
    for (const FieldWidgetPair& pair : work) {
        const ADP::Dictionary_PagePtr page = pages.Find(pair.m_Widget);
        // A form field lives on a page: a widget no page lists is refused,
        // as the field classes refuse it.
        if (page.IsEmpty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
        out.push_back(FormField::Create(core, page, pair.m_Field, pair.m_Widget));
    }
}

void Action::FormWriteFields(const FieldList& list, const FieldArrayPtr& fields) const
{
    if (fields.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (list.empty())
        return;
    for (const boost::shared_ptr<FormField>& entry : list)
        if (!entry || entry->GetFieldADP().IsEmpty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
    MarkModified(fields);
    FieldArray& items = *fields;
    for (const boost::shared_ptr<FormField>& entry : list)
        items.push_back(FieldArray::Item(entry->GetFieldADP(), ADP::TextStringPtr()));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
