#include "Folvex/DAL/Core/FormFields.h"

#include <cstddef>
#include <typeinfo>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/ToleratedFailure.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field Field;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

bool HasFieldType(const Field& field)
{
    return field.fieldType != Field::FT::None || !field.otherFieldType.empty();
}

bool HasFieldEntries(const Field& field)
{
    return !field.kids.empty() || field.partialName || field.alternateName || field.mappingName || field.fieldFlags ||
           field.valueName || field.valueText || field.valueTexts || field.valueSignature || field.defaultValueName ||
           field.defaultValueText || field.defaultValueTexts || field.defaultValueSignature ||
           field.defaultAppearance || field.quadding || field.defaultStyle || field.richValueText ||
           field.richValueStream || field.options || field.maxLength || field.topIndex || field.selectedIndices ||
           field.lock || field.seedValue;
}

bool EntriesMissing(const Field& field)
{
    if (HasFieldType(field))
        return false;
    if (field.parent.IsEmpty())
        return true;
    return !HasFieldEntries(field);
}

bool EntriesMissing(const FieldPtr& dictionary)
{
    if (dictionary.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Field& loaded = ADP::TreeNodes::Load(dictionary);
    return EntriesMissing(loaded);
}

// Classifies dictionaries during one walk. Whether a parent has a kid
// without field entries is found once per parent, so classifying all kids
// of a field is linear in their number.
class Classifier
{
public:
    FormFieldDicType Type(const FieldPtr& dictionary)
    {
        const Field& loaded = ADP::TreeNodes::Load(dictionary); // an empty handle fails here
        const ADP::Memory::AutoLockPtr pin(dictionary);
        if (!loaded.IsWidget())
            return FormFieldDicType_Field;
        if (EntriesMissing(loaded))
            return FormFieldDicType_Widget;
        if (loaded.parent.IsEmpty())
            return FormFieldDicType_FieldAndWidget;
        // The dictionary has field entries itself, so whether it is skipped
        // among its parent's kids changes nothing.
        return ParentHasBareKid(loaded.parent) ? FormFieldDicType_Widget : FormFieldDicType_FieldAndWidget;
    }

private:
    bool ParentHasBareKid(const FieldPtr& parent)
    {
        const auto known = bareKid.find(parent.GetRef());
        if (known != bareKid.end())
            return known->second;
        const Field& loaded = ADP::TreeNodes::Load(parent);
        const ADP::Memory::AutoLockPtr pin(parent);
        bool found = false;
        for (const FieldPtr& kid : loaded.kids)
            if (ReadableFieldKid(kid) && EntriesMissing(kid)) {
                found = true;
                break;
            }
        bareKid.emplace(parent.GetRef(), found);
        return found;
    }

    std::unordered_map<const ADP::Memory::SwapableRef*, bool> bareKid;
};

// One walk over a field tree: the dictionaries entered, the depth, the
// classifier, and whether a damaged part is left out with a warning
// instead of failing the walk.
struct Walk
{
    ADP::TreeNodes::VisitedNodes visited;
    std::size_t depth = 0;
    Classifier classifier;
    bool tolerant = false;
};

// Runs one step of the walk (a subtree); in a tolerant walk a subtree that
// fails is reported and left out, what it appended before stays.
template <class Step>
void WalkStep(Walk& walk, Step step)
{
    if (!walk.tolerant) {
        step();
        return;
    }
    const std::size_t depth = walk.depth;
    if (!RunTolerated(step))
        walk.depth = depth;
}

// Enters field (of type already known) for one level of a walk; collects
// widgets instead of terminal fields when widgets is set.
void Descend(const FieldPtr& field, FormFieldDicType type, bool widgets, FormFieldList& out, Walk& walk)
{
    if (type == FormFieldDicType_FieldAndWidget) {
        out.emplace_back(field, type);
        return;
    }
    if (type == FormFieldDicType_Widget)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    walk.visited.Enter(field, walk.depth);
    const Field& loaded = ADP::TreeNodes::Load(field);
    const ADP::Memory::AutoLockPtr pin(field);
    // An empty slot of /Kids (null, a number) is passed over, as an empty
    // slot of /Fields is; so is a reference to what is no dictionary, with
    // a warning.
    std::vector<FieldPtr> kids;
    kids.reserve(loaded.kids.size());
    for (const FieldPtr& kid : loaded.kids) {
        if (ReadableFieldKid(kid))
            kids.push_back(kid);
        else if (!kid.IsEmpty())
            COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE)));
    }
    if (kids.empty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const FormFieldDicType firstType = walk.classifier.Type(kids.front());
    if (firstType != FormFieldDicType_Widget) {
        ++walk.depth;
        for (std::size_t at = 0; at < kids.size(); ++at) {
            const FieldPtr& kid = kids[at];
            WalkStep(walk, [&] { Descend(kid, at == 0 ? firstType : walk.classifier.Type(kid), widgets, out, walk); });
        }
        --walk.depth;
        return;
    }
    for (std::size_t at = 1; at < kids.size(); ++at)
        if (walk.classifier.Type(kids[at]) != FormFieldDicType_Widget)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
    if (!widgets) {
        out.emplace_back(field, FormFieldDicType_Field);
        return;
    }
    for (const FieldPtr& kid : kids)
        out.emplace_back(kid, FormFieldDicType_Widget);
}

void Enumerate(const FieldPtr& field, bool widgets, FormFieldList& out, Walk& walk)
{
    if (field.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Descend(field, walk.classifier.Type(field), widgets, out, walk);
}

void EnumTerminalFormFields(const ADP::Dictionary_CatalogPtr& catalog, FormFieldList& fields, Walk& walk)
{
    const ADP::Dictionary_InteractiveFormPtr form = catalog->acroForm;
    if (form.IsEmpty())
        return;
    const ADP::Memory::AutoLockPtr pin(form);
    // One walk over all roots: a field listed under two roots is a damaged
    // tree, as a field two parents share is.
    for (const FieldPtr& root : ADP::TreeNodes::Load(form).fields)
        if (!root.IsEmpty())
            WalkStep(walk, [&] { Enumerate(root, false, fields, walk); });
}

} // namespace

bool ReadableFieldKid(const ADP::Dictionary_InteractiveForm_FieldPtr& kid)
{
    if (kid.IsEmpty())
        return false;
    try {
        static_cast<void>(ADP::TreeNodes::Load(kid));
        return true;
    } catch (const std::bad_cast&) {
        return false;
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        return false;
    }
}

bool FormFieldEntriesMissing(ADP::Dictionary_InteractiveForm_FieldPtr dictionary)
{
    return EntriesMissing(dictionary);
}

FormFieldDicType GetFormFieldDicType(ADP::Dictionary_InteractiveForm_FieldPtr dictionary)
{
    return Classifier().Type(dictionary);
}

void EnumTerminalFormChildFields(ADP::Dictionary_InteractiveForm_FieldPtr field, FormFieldList& fields)
{
    Walk walk;
    Enumerate(field, false, fields, walk);
}

void EnumTerminalFormChildWidgets(ADP::Dictionary_InteractiveForm_FieldPtr field, FormFieldList& widgets)
{
    Walk walk;
    Enumerate(field, true, widgets, walk);
}

void EnumTerminalFormFields(const ADP::Dictionary_CatalogPtr& catalog, FormFieldList& fields)
{
    Walk walk;
    EnumTerminalFormFields(catalog, fields, walk);
}

std::vector<ADP::Dictionary_InteractiveForm_FieldPtr> EnumWidgets(const ADP::Dictionary_PagePtr& page)
{
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::vector<FieldPtr> widgets;
    const auto annotations = page->annotations;
    if (annotations.IsEmpty())
        return widgets;
    for (const auto& item : ADP::TreeNodes::Load(annotations))
        if (!item.first.IsEmpty())
            widgets.push_back(item.first);
    return widgets;
}

FormWidgetIndex::FormWidgetIndex(const ADP::Dictionary_CatalogPtr& catalog, bool tolerant) : tolerant(tolerant)
{
    if (catalog.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    hasForm = !catalog->acroForm.IsEmpty();
    Walk walk;
    walk.tolerant = tolerant;
    EnumTerminalFormFields(catalog, fields, walk);
    for (const auto& entry : fields) {
        if (entry.second != FormFieldDicType_Field)
            continue;
        const Field& loaded = ADP::TreeNodes::Load(entry.first);
        for (const FieldPtr& kid : loaded.kids)
            if (!kid.IsEmpty())
                owners.emplace(kid.GetRef(), entry.first);
    }
}

std::vector<FieldWidgetPair> FormWidgetIndex::Pair(const std::vector<FieldPtr>& widgets) const
{
    std::vector<FieldWidgetPair> pairs;
    if (!hasForm)
        return pairs;
    pairs.reserve(widgets.size());
    Classifier classifier;
    const auto pair = [&](const FieldPtr& widget) {
        switch (classifier.Type(widget)) {
        case FormFieldDicType_FieldAndWidget:
            pairs.push_back(FieldWidgetPair{widget, widget});
            break;
        case FormFieldDicType_Widget: {
            const auto owner = owners.find(widget.GetRef());
            if (owner == owners.end())
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            pairs.push_back(FieldWidgetPair{owner->second, widget});
            break;
        }
        default:
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        }
    };
    for (const FieldPtr& widget : widgets) {
        if (tolerant)
            RunTolerated([&] { pair(widget); });
        else
            pair(widget);
    }
    return pairs;
}

std::vector<FieldWidgetPair> FormWidgetIndex::PageFields(const ADP::Dictionary_PagePtr& page) const
{
    if (!hasForm)
        return std::vector<FieldWidgetPair>();
    return Pair(EnumWidgets(page));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
