/*
 * Snapshots the parts of the form, page and extended field that a field creation may change, runs
 * the creation, and on an exception writes the snapshot back and rethrows. The snapshot keeps
 * handles and copies of handle lists, not copies of the dictionaries, so changes are detected by
 * comparing the refs behind the handles. New fields are recognised as those listed now but absent
 * from the snapshot, which is why they are collected before the lists are reset. They are deleted
 * last, when the lists should no longer name them. Parts found unchanged are not flagged as
 * modified.
 */
#include "Folvex/DAL/Document/FieldCreationRollback.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
typedef ADP::Dictionary_InteractiveFormPtr FormPtr;
typedef ADP::Array<ADP::Dictionary_InteractiveForm_FieldPtr, ADP::Dictionary_AnnotationPtr> AnnotList;
typedef ADP::Memory::SwapablePtr<AnnotList> AnnotListPtr;
typedef std::vector<AnnotList::Item> AnnotItems;
typedef std::vector<FieldPtr> FieldHandles;

// Identity of an /Annots entry: the field handle when it is set, otherwise the annotation handle.
const ADP::Memory::SwapableRef* RefOf(const AnnotList::Item& item)
{
    const FieldPtr& field = item.first;
    return field.IsEmpty() ? item.second.GetRef() : field.GetRef();
}

// Whether two maps name the same objects under the same keys.
bool SameHandles(const std::map<std::string, ADP::Dictionary_FontPtr>& a,
                 const std::map<std::string, ADP::Dictionary_FontPtr>& b)
{
    // The size test must come first: std::equal takes only the start of b and would read past its
    // end if b were shorter. Pairwise comparison works because both maps iterate in key order.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.first == y.first && x.second.GetRef() == y.second.GetRef();
           });
}

// What a field kind's creating constructor changes on its way: the form
// (made when missing) with its DA, DR and fonts, /SigFlags and /Fields, the
// page's /Annots, and the kids of a field that gets one more widget. A
// constructor that fails part way through leaves these as they were
// before, and the dictionaries it made and listed are deleted.
class CreationRollback
{
public:
    // Has to run before the creation starts. The page and the catalog are dereferenced unchecked,
    // so neither may be empty; extended may be.
    CreationRollback(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page, const FieldPtr& extended)
        : m_Core(core), m_Page(page), m_Extended(extended)
    {
        m_Form = core->m_Catalog->acroForm;
        if (!m_Form.IsEmpty()) {
            const ADP::Dictionary_InteractiveForm& form = *m_Form;
            m_Fields.assign(form.fields.begin(), form.fields.end());
            m_SigFlags = form.sigFlags;
            m_DA = form.defaultAppearance;
            m_DR = form.defaultResources;
            // The font map is copied besides the DR handle, because a font added to the same
            // resource dictionary leaves that handle unchanged.
            if (!m_DR.IsEmpty())
                m_Fonts = m_DR->font.values;
        }
        m_Annots = page->annotations;
        if (!m_Annots.IsEmpty())
            m_AnnotItems.assign(m_Annots->begin(), m_Annots->end());
        if (!extended.IsEmpty())
            m_Kids.assign(extended->kids.begin(), extended->kids.end());
    }

    // Puts everything back; failures on the way are passed over, so that
    // the error of the constructor is the one the caller sees.
    void Restore() const
    {
        std::vector<FieldPtr> made;
        // Each step has its own Try, so one that fails does not keep the others from running.
        // CollectMade appends as it goes, so fields found before a failure are still deleted.
        Try([&] { CollectMade(made); });
        Try([&] { RestoreAnnots(); });
        Try([&] { RestoreForm(); });
        Try([&] { RestoreKids(); });
        // A field that is its own widget is found through both /Fields and /Annots and so stands
        // in made twice; the set lets it be deleted once. Direct fields are skipped, as they are
        // no objects of their own.
        std::set<const ADP::Memory::SwapableRef*> deleted;
        for (const FieldPtr& field : made)
            if (field.IsIndirect() && deleted.insert(field.GetRef()).second)
                Try([&] { m_Core->m_Document.DeleteObject(field); });
    }

private:
    template <class Call>
    static void Try(const Call& call)
    {
        try {
            call();
        } catch (...) {
        }
    }

    // New fields of /Fields and new widgets of /Annots, with their kids.
    void CollectMade(std::vector<FieldPtr>& made) const
    {
        // Refs from all three snapshots go into one set, so a field that existed before and was
        // merely listed in a second place is not taken for a new one.
        std::set<const ADP::Memory::SwapableRef*> old;
        for (const FieldPtr& field : m_Fields)
            old.insert(field.GetRef());
        for (const AnnotList::Item& item : m_AnnotItems)
            old.insert(RefOf(item));
        for (const FieldPtr& kid : m_Kids)
            old.insert(kid.GetRef());
        std::vector<FieldPtr> found;
        const FormPtr form = m_Core->m_Catalog->acroForm;
        if (!form.IsEmpty())
            found.insert(found.end(), form->fields.begin(), form->fields.end());
        const auto annots = m_Page->annotations;
        if (!annots.IsEmpty())
            for (const AnnotList::Item& item : *annots)
                found.push_back(item.first);
        if (!m_Extended.IsEmpty())
            found.insert(found.end(), m_Extended->kids.begin(), m_Extended->kids.end());
        for (const FieldPtr& field : found) {
            if (field.IsEmpty() || old.count(field.GetRef()) != 0)
                continue;
            made.push_back(field);
            // A new field's kids may be listed nowhere else. If /Fields was [A] and is now [A, B],
            // and B has a new kid C, made receives B and C.
            for (const FieldPtr& kid : field->kids)
                if (!kid.IsEmpty() && old.count(kid.GetRef()) == 0)
                    made.push_back(kid);
        }
    }

    void RestoreAnnots() const
    {
        const auto now = m_Page->annotations;
        // Three cases follow: the page had no array, so the new one is dropped; the array was
        // replaced, so the old handle returns; or the old array was edited in place, so its items
        // are put back.
        if (m_Annots.IsEmpty()) {
            if (!now.IsEmpty()) {
                m_Page.PrepareChange();
                m_Page->annotations = AnnotListPtr();
            }
            return;
        }
        if (now.GetRef() != m_Annots.GetRef()) {
            m_Page.PrepareChange();
            m_Page->annotations = m_Annots;
        }
        std::vector<const ADP::Memory::SwapableRef*> before, after;
        for (const AnnotList::Item& item : m_AnnotItems)
            before.push_back(RefOf(item));
        for (const AnnotList::Item& item : *m_Annots)
            after.push_back(RefOf(item));
        if (before == after)
            return;
        // When the array cannot be flagged itself, the page that holds it is flagged instead.
        if (!MarkModified(m_Annots))
            m_Page.PrepareChange();
        // Assigns only the items through the vector base, so the array object and the handles to
        // it stay the same.
        static_cast<AnnotItems&>(*m_Annots) = m_AnnotItems;
    }

    void RestoreForm() const
    {
        const ADP::Dictionary_CatalogPtr& catalog = m_Core->m_Catalog;
        const FormPtr now = catalog->acroForm;
        if (m_Form.IsEmpty()) {
            if (now.IsEmpty())
                return;
            MarkModified(catalog);
            catalog->acroForm = FormPtr();
            // The local handle still names the new form after the catalog entry is cleared, so the
            // form can be deleted once nothing in the catalog points to it.
            if (now.IsIndirect())
                m_Core->m_Document.DeleteObject(now);
            return;
        }
        ADP::Dictionary_InteractiveForm& form = *m_Form;
        FieldHandles fields(form.fields.begin(), form.fields.end());
        const bool sameFields =
            fields.size() == m_Fields.size() &&
            std::equal(fields.begin(), fields.end(), m_Fields.begin(),
                       [](const FieldPtr& a, const FieldPtr& b) { return a.GetRef() == b.GetRef(); });
        // Without a DR before, there are no fonts to compare; a DR made since then shows up in the
        // handle comparison below.
        const bool sameFonts = m_DR.IsEmpty() || SameHandles(m_DR->font.values, m_Fonts);
        if (sameFields && form.sigFlags == m_SigFlags && form.defaultAppearance.GetRef() == m_DA.GetRef() &&
            form.defaultResources.GetRef() == m_DR.GetRef() && sameFonts)
            return;
        // Flagged before the entries are written, so that the restored values are not lost if the
        // form is swapped out.
        MarkFormModified(*m_Core, m_Form);
        form.fields.assign(m_Fields.begin(), m_Fields.end());
        form.sigFlags = m_SigFlags;
        form.defaultAppearance = m_DA;
        form.defaultResources = m_DR;
        if (!sameFonts) {
            // The resource dictionary may be an object apart from the form, so it gets its own
            // flag.
            MarkModified(m_DR);
            m_DR->font.values = m_Fonts;
        }
    }

    void RestoreKids() const
    {
        // The count alone decides: 2 kids in the snapshot against 3 now means a widget was added,
        // and equal counts leave the field unflagged.
        if (m_Extended.IsEmpty() || m_Extended->kids.size() == m_Kids.size())
            return;
        m_Extended.PrepareChange();
        m_Extended->kids.assign(m_Kids.begin(), m_Kids.end());
    }

    Core::Ptr m_Core;
    ADP::Dictionary_PagePtr m_Page;
    FieldPtr m_Extended;
    FormPtr m_Form;
    // Copies, since the creation edits the live lists in place. The members from here to m_Fonts
    // keep their empty or zero defaults when the document had no form.
    FieldHandles m_Fields;
    std::uint32_t m_SigFlags = 0;
    ADP::StringPtr m_DA;
    ADP::Dictionary_ResourcePtr m_DR;
    std::map<std::string, ADP::Dictionary_FontPtr> m_Fonts;
    AnnotListPtr m_Annots;
    AnnotItems m_AnnotItems;
    FieldHandles m_Kids;
};

} // namespace

void MarkFormModified(const Core& core, const FormPtr& form)
{
    if (!MarkModified(form))
        MarkModified(core.m_Catalog);
}

void UndoFieldCreationOnFailure(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page, const FieldPtr& extended,
                                const std::function<void()>& create)
{
    // Built outside the try block: if taking the snapshot throws, create has not run and there is
    // nothing to restore.
    const CreationRollback rollback(core, page, extended);
    try {
        create();
    } catch (...) {
        rollback.Restore();
        // A bare throw passes on the original exception object with its own type, so callers can
        // still catch it as what it was.
        throw;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
