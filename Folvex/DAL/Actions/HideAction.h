// A hide action: annotations and form fields whose visibility it sets, and
// whether it hides or shows them. Targets named by a field's fully
// qualified name stay names; annotations and widgets are resolved to their
// page (and a widget to its terminal field) when the action is read.
#pragma once

#include <string>
#include <vector>

#include "Folvex/DAL/Actions/Action.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Annotation;

class HideAction : public Action
{
public:
    // Wraps a Hide dictionary: /T as one annotation, widget or name, or an
    // array of them (Annotation::Create and FormField::Create over the page
    // that lists each); /H true when absent. No /T, an empty array, or an item
    // of none of the three kinds is ERR_PDF_STRUCTURE; an annotation or
    // widget no page lists ERR_OBJECT_NOT_FOUND; a widget no terminal field
    // owns ERR_PDF_STRUCTURE. Another kind is ERR_INCONSISTENCY with the
    // kind.
    HideAction(ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action. ERR_WRONG_PARAM for a null core, no target at all, or an
    // empty entry or an empty name.
    HideAction(Core::Ptr core, const std::vector<boost::shared_ptr<Annotation>>& annotations,
               const std::vector<boost::shared_ptr<FormField>>& fields, const std::vector<std::wstring>& fieldNames,
               bool hide);
    ~HideAction() override;

    std::vector<boost::shared_ptr<Annotation>> GetAnnots() const { return m_Annotations; }
    std::vector<boost::shared_ptr<FormField>> GetFields() const { return m_Fields; }
    std::vector<std::wstring> GetFieldNames() const { return m_FieldNames; }
    bool IsHide() const { return m_Hide; }

    // A new Hide dictionary: one target as itself, two or more as an array
    // of the annotations, then the widgets, then the names; /H only when
    // false. A target dictionary that is direct cannot be named by
    // reference and is ERR_OBJ_NOT_SUPPORTED_OPERATION.
    ADP::Dictionary_ActionPtr MakeADPObject() const override;

private:
    std::vector<boost::shared_ptr<Annotation>> m_Annotations;
    std::vector<boost::shared_ptr<FormField>> m_Fields;
    std::vector<std::wstring> m_FieldNames;
    bool m_Hide = true;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
