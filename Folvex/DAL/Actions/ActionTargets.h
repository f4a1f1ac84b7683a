// What form and hide actions act on, as the dictionaries of the document:
// a form field (its terminal field, one widget of it and the page that
// lists the widget) and an annotation other than a widget (with its page).
// Both are plain values sharing the typed dictionaries of the document.
#pragma once

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// One widget of a terminal field. For a field that is its own widget, field
// and widget are the same dictionary.
struct ActionField
{
    ADP::Dictionary_PagePtr page;
    ADP::Dictionary_InteractiveForm_FieldPtr field;
    ADP::Dictionary_InteractiveForm_FieldPtr widget;

    // The same widget of the same field on the same page.
    bool operator==(const ActionField& other) const
    {
        return widget.IsSameObject(other.widget) && field.IsSameObject(other.field) && page.IsSameObject(other.page);
    }
    bool operator!=(const ActionField& other) const { return !(*this == other); }
};

// An annotation of a page, not a widget.
struct ActionAnnotation
{
    ADP::Dictionary_AnnotationPtr annotation;
    ADP::Dictionary_PagePtr page;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
