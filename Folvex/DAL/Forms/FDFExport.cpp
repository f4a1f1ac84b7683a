// SubmitFormAction::WriteFDFObject: the selected fields as a complete FDF
// file, their hierarchy rebuilt from the roots down, written through the
// FDF store.
#include <algorithm>
#include <unordered_set>

#include <boost/make_shared.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Store/Forms.h"
#include "Folvex/COS/TextString.h"
#include "Folvex/DAL/Actions/SubmitFormAction.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FieldAncestors.h"
#include "Folvex/DAL/Forms/FormExportText.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Values/FileSpecificationStrings.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
typedef std::unordered_set<const ADP::Memory::SwapableRef*> RefSet;
typedef std::vector<std::pair<COS::ObjID, COS::ObjectPtr>> ObjectList;

COS::ObjectPtr Text(const std::u16string& text)
{
    return boost::make_shared<COS::Object>(COS::TextStringEncode(text), false);
}

COS::ObjectPtr NewDictionary()
{
    COS::ObjectPtr made = boost::make_shared<COS::Object>();
    made->MakeDictionary();
    return made;
}

COS::ObjectPtr NewArray()
{
    COS::ObjectPtr made = boost::make_shared<COS::Object>();
    made->MakeArray();
    return made;
}

// The value of the field or its nearest ancestor that has one: a name (a
// button's state, written as a name, as the form holds it), a text or an
// array of texts. Empty without one.
COS::ObjectPtr ValueOf(const FieldPtr& field)
{
    COS::ObjectPtr value;
    FindInFieldChain(field, [&](const FieldDict& at) {
        if (!at.valueName.IsEmpty()) {
            value = boost::make_shared<COS::Object>(at.valueName->value, true);
        } else if (!at.valueText.IsEmpty()) {
            value = Text(at.valueText->value);
        } else if (!at.valueTexts.IsEmpty()) {
            value = NewArray();
            for (const ADP::TextStringPtr& text : *at.valueTexts)
                value->arrayItems.PushBack(Text(text.IsEmpty() ? std::u16string() : text->value));
        }
        return static_cast<bool>(value);
    });
    return value;
}

bool IsTerminal(const FieldPtr& field, FormFieldDicType type)
{
    if (type == FormFieldDicType_FieldAndWidget)
        return true;
    return field->kids.empty() || field->kids.front().IsEmpty() ||
           GetFormFieldDicType(field->kids.front()) == FormFieldDicType_Widget;
}

// The per-level writer of one field and its kids: a class of this file
// rather than a member of the exporter, as it needs nothing of it but the
// forms, the selection and one switch.
class FDFLevels
{
public:
    FDFLevels(COS::Forms& forms, const RefSet& selected, bool includeNoValue)
        : forms(forms), selected(selected), includeNoValue(includeNoValue)
    {
    }

    // Writes one level; true when it placed a field, its array then being
    // the last of objects. A dictionary met twice (a /Kids loop or a field
    // listed under two parents) or a level deeper than the tree bound is
    // ERR_PDF_STRUCTURE; a widget alone ERR_INCONSISTENCY.
    bool Write(const std::vector<FieldPtr>& level, std::size_t depth)
    {
        if (depth > ADP::MaxTreeDepth)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        COS::ObjectPtr array = NewArray();
        for (const FieldPtr& field : level) {
            if (field.IsEmpty())
                continue;
            if (!entered.insert(field.GetRef()).second)
                FOLVEX_THROW(ERR_PDF_STRUCTURE);
            const FormFieldDicType type = GetFormFieldDicType(field);
            if (type == FormFieldDicType_Widget)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            COS::ObjectPtr item = NewDictionary();
            const FieldDict& dictionary = *field;
            if (!dictionary.mappingName.IsEmpty())
                item->dictItems.Set("T", Text(dictionary.mappingName->value));
            else if (!dictionary.partialName.IsEmpty())
                item->dictItems.Set("T", Text(dictionary.partialName->value));
            if (IsTerminal(field, type)) {
                if (selected.count(field.GetRef()) == 0)
                    continue;
                const COS::ObjectPtr value = ValueOf(field);
                if (value)
                    item->dictItems.Set("V", value);
                else if (!includeNoValue)
                    continue;
            } else {
                if (!Write(std::vector<FieldPtr>(dictionary.kids.begin(), dictionary.kids.end()), depth + 1))
                    continue;
                item->dictItems.Set("Kids", boost::make_shared<COS::Object>(objects.back().first));
            }
            array->arrayItems.PushBack(item);
        }
        if (array->arrayItems.Size() == 0)
            return false;
        objects.emplace_back(forms.CreateIndirectObject(), array);
        return true;
    }

    ObjectList objects;

private:
    COS::Forms& forms;
    const RefSet& selected;
    bool includeNoValue;
    RefSet entered;
};

} // namespace

void SubmitFormAction::WriteFDFObject(const std::string& uri, const std::vector<FormField::Ptr>& fields,
                                      std::string& out) const
{
    if (m_EmbedForm)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    COS::Forms::Format format;
    format.xrefTable = true;
    COS::Forms forms(boost::make_shared<IO::StringBuffer>(out), false, format, COS::Compression(), COS::ObjID());

    COS::ObjectPtr fdf = NewDictionary();
    if (!m_ExclFKey) {
        std::wstring text;
        Bastra::U8SysToWStr(uri, text);
        fdf->dictItems.Set("F", Text(Bastra::ToU16(URI2FileSpecificationString(text))));
    }
    std::string id0;
    std::string id1;
    GetCore()->m_Document.GetID(id0, id1);
    if (!id0.empty()) {
        COS::ObjectPtr ids = NewArray();
        ids->arrayItems.PushBack(boost::make_shared<COS::Object>(id0, false));
        ids->arrayItems.PushBack(boost::make_shared<COS::Object>(id1, false));
        fdf->dictItems.Set("ID", ids);
    }

    // The roots of the selected fields, each once, in order of first
    // appearance; the /Parent walk fails on a loop.
    RefSet selected;
    RefSet rootsSeen;
    std::vector<FieldPtr> roots;
    for (const FormField::Ptr& entry : fields) {
        const FieldPtr field = entry ? entry->GetFieldADP() : FieldPtr();
        if (field.IsEmpty())
            FOLVEX_THROW(ERR_WRONG_PARAM);
        selected.insert(field.GetRef());
        FieldPtr top = field;
        FindInFieldChain(field->parent, [&](const FieldDict&) { return false; });
        while (!top->parent.IsEmpty())
            top = top->parent;
        if (rootsSeen.insert(top.GetRef()).second)
            roots.push_back(top);
    }
    FDFLevels levels(forms, selected, m_IncludeNoValueFields);
    if (levels.Write(roots, 0))
        fdf->dictItems.Set("Fields", boost::make_shared<COS::Object>(levels.objects.back().first));

    std::sort(levels.objects.begin(), levels.objects.end(),
              [](const auto& a, const auto& b) { return a.first.number < b.first.number; });
    COS::Object catalog;
    catalog.MakeDictionary();
    catalog.dictItems.Set("FDF", fdf);
    forms.WriteIndirectObject(forms.GetCatalogObjID(), catalog);
    for (const auto& object : levels.objects)
        forms.WriteIndirectObject(object.first, *object.second);
    forms.Finalize(nullptr);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
