/*
 * Reads the targets of a hide action into three lists, annotations, form fields and field names,
 * and writes them back as a single target or an array. For reading, TargetReader finds the page
 * that lists an annotation or widget and, for a widget, the field that owns it; names are kept as
 * text and not looked up. Order is kept within each list but not between them, so a mixed array
 * comes back grouped: annotations, then fields, then names.
 */
#include "Folvex/DAL/Actions/HideAction.h"

#include <memory>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Action::S S;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

// The first page whose /Annots holds the annotation (first) or widget
// (second) itself; the annotation's own /P is never trusted.
template <class Handle, class Pick>
ADP::Dictionary_PagePtr FindPageHolding(const Core::Ptr& core, const Handle& handle, Pick pick)
{
    // Both conditions go along as error data, to show which of the two arguments was missing.
    if (!core || handle.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM, !core, handle.IsEmpty());
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages.Get()) {
        if (page.IsEmpty() || page->annotations.IsEmpty())
            continue;
        for (const auto& item : *page->annotations)
            if (pick(item).IsSameObject(handle))
                return page;
    }
    // Reached when no page lists the target. The exception leaves the constructor, so one such
    // target makes the whole action unreadable.
    FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

ADP::Dictionary_PagePtr FindPage(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation)
{
    // The declared return type matters: without it the lambda would return a copy of the handle
    // for every entry compared.
    return FindPageHolding(core, annotation, [](const auto& item) -> const auto& { return item.second; });
}

ADP::Dictionary_PagePtr FindPage(const Core::Ptr core, const FieldPtr widget)
{
    return FindPageHolding(core, widget, [](const auto& item) -> const auto& { return item.first; });
}

// Reads the targets; the terminal fields of the form are indexed once, on
// the first widget met.
class TargetReader
{
public:
    explicit TargetReader(const Core::Ptr& core) : m_Core(core) {}

    Annotation::Ptr MakeAnnotation(const ADP::Dictionary_AnnotationPtr& annotation) const
    {
        return Annotation::Create(m_Core, FindPage(m_Core, annotation), annotation);
    }

    FormField::Ptr Field(const FieldPtr& widget)
    {
        // The page is sought before the owner, so a widget on no page fails with
        // ERR_OBJECT_NOT_FOUND before the form's fields are walked.
        const ADP::Dictionary_PagePtr page = FindPage(m_Core, widget);
        return FormField::Create(m_Core, page, FindField(widget), widget);
    }

private:
    // The terminal field that owns the widget. A member of the reader, not
    // a function of the core and the widget alone: the form's fields are
    // indexed once for all the targets, with the same results as a scan of
    // the terminal fields for each.
    FieldPtr FindField(const FieldPtr& widget)
    {
        // The form's fields are walked whatever the widget, so that a form
        // whose tree is damaged fails alike for every kind of target.
        if (!m_Index)
            m_Index.reset(new FormWidgetIndex(m_Core->m_Catalog));
        switch (GetFormFieldDicType(widget)) {
        case FormFieldDicType_FieldAndWidget:
            // Field and widget are one dictionary here, so the widget is its own field.
            return widget;
        case FormFieldDicType_Widget: {
            // Only one widget is asked for, so the first pair is the answer, and no pair means
            // that no owner was found.
            const std::vector<FieldWidgetPair> pairs = m_Index->Pair({widget});
            if (pairs.empty())
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            return pairs.front().m_Field;
        }
        case FormFieldDicType_Field:
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        }
        // Reached only by a type outside the three cases, each of which returns or throws.
        FOLVEX_THROW(ERR_INCONSISTENCY);
    }

    Core::Ptr m_Core;
    // Empty until the first call of Field; an action that targets only annotations and names never
    // builds it.
    std::unique_ptr<FormWidgetIndex> m_Index;
};

// Reads through the handle without a test, so callers check for an empty one first.
std::wstring Text(const ADP::TextStringPtr& text)
{
    std::wstring value;
    Bastra::U16ToWStr(text->value, value);
    return value;
}

ADP::TextStringPtr MakeText(const std::wstring& text)
{
    ADP::TextStringPtr made(new ADP::TextString());
    Bastra::WStrToU16(text, made->value);
    return made;
}

// Hands the handle back only if it refers to an indirect object, since a direct one has no object
// number by which a target could name it. The result is the argument itself, so callers must copy
// it within the same expression if the argument is a temporary.
template <class Handle>
const Handle& ByReference(const Handle& handle)
{
    if (!handle.IsIndirect())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return handle;
}

} // namespace

HideAction::HideAction(ADP::Dictionary_ActionPtr action, Core::Ptr core) : Action(S::Hide, action, core)
{
    const ADP::Dictionary_Action& dictionary = Read(action);
    if (dictionary.unknownKind || dictionary.s != S::Hide)
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(dictionary.s));
    const ADP::Dictionary_Action::Hide& hide = dictionary.hide;
    TargetReader reader(core);
    // The forms are tried in a fixed order and the first one present is used. An empty array
    // counts as no target and is refused like a missing one.
    if (!hide.tAnnotation.IsEmpty()) {
        m_Annotations.push_back(reader.MakeAnnotation(hide.tAnnotation));
    } else if (!hide.tField.IsEmpty()) {
        m_Fields.push_back(reader.Field(hide.tField));
    } else if (!hide.tName.IsEmpty()) {
        m_FieldNames.push_back(Text(hide.tName));
    } else if (!hide.tArray.IsEmpty() && !hide.tArray->empty()) {
        // The first filled slot decides the kind of an entry; an entry with none of them refuses
        // the whole action.
        for (const auto& item : *hide.tArray) {
            if (!item.first.IsEmpty())
                m_Annotations.push_back(reader.MakeAnnotation(item.first));
            else if (!item.second.IsEmpty())
                m_Fields.push_back(reader.Field(item.second));
            else if (!item.third.IsEmpty())
                m_FieldNames.push_back(Text(item.third));
            else
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
        }
    } else {
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    }
    m_Hide = hide.h;
}

HideAction::HideAction(Core::Ptr core, const std::vector<Annotation::Ptr>& annotations,
                       const std::vector<FormField::Ptr>& fields, const std::vector<std::wstring>& fieldNames, bool hide)
    : Action(S::Hide, core), m_Annotations(annotations), m_Fields(fields), m_FieldNames(fieldNames), m_Hide(hide)
{
    // MakeADPObject relies on this: with no annotations and no fields it takes the front of the
    // name list without a test.
    if (m_Annotations.empty() && m_Fields.empty() && m_FieldNames.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const Annotation::Ptr& annotation : m_Annotations)
        if (!annotation || annotation->GetAnnotationADP().IsEmpty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
    // Only the widget is written out, but the field behind it has to be present too.
    for (const FormField::Ptr& field : m_Fields)
        if (!field || field->GetWidgetADP().IsEmpty() || field->GetFieldADP().IsEmpty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
    for (const std::wstring& name : m_FieldNames)
        if (name.empty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
}

HideAction::~HideAction() = default;

ADP::Dictionary_ActionPtr HideAction::MakeADPObject() const
{
    ADP::Dictionary_ActionPtr made = Action::MakeADPObject();
    made->s = S::Hide;
    ADP::Dictionary_Action::Hide& hide = made->hide;
    const std::size_t count = m_Annotations.size() + m_Fields.size() + m_FieldNames.size();
    // With the constructors' checks, fewer than two means exactly one, which is written without an
    // array. An array of one entry that was read therefore comes back as a single target.
    if (count < 2) {
        if (!m_Annotations.empty())
            hide.tAnnotation = ByReference(m_Annotations.front()->GetAnnotationADP());
        else if (!m_Fields.empty())
            hide.tField = ByReference(m_Fields.front()->GetWidgetADP());
        else
            hide.tName = MakeText(m_FieldNames.front());
    } else {
        // The array type is taken from the member itself. The operand of decltype is not
        // evaluated, so the still empty handle is not read here.
        typedef std::remove_reference_t<decltype(*hide.tArray)> Targets;
        hide.tArray = ADP::Memory::SwapablePtr<Targets>(new Targets());
        Targets& targets = *hide.tArray;
        targets.reserve(count);
        // Each entry fills one of its three slots and leaves the others empty, as the reading loop
        // expects. One annotation and two names give three entries, the annotation first.
        for (const Annotation::Ptr& annotation : m_Annotations)
            targets.push_back(
                Targets::Item(ByReference(annotation->GetAnnotationADP()), FieldPtr(), ADP::TextStringPtr()));
        for (const FormField::Ptr& field : m_Fields)
            targets.push_back(
                Targets::Item(ADP::Dictionary_AnnotationPtr(), ByReference(field->GetWidgetADP()), ADP::TextStringPtr()));
        for (const std::wstring& name : m_FieldNames)
            targets.push_back(Targets::Item(ADP::Dictionary_AnnotationPtr(), FieldPtr(), MakeText(name)));
    }
    hide.h = m_Hide;
    return made;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
