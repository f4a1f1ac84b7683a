// A field of an interactive form, which is very often also the widget
// annotation that shows it: one dictionary holds both sets of keys. The
// same class holds a non-terminal field (its /Kids are fields again) and a
// widget that is only a kid of a field.
//
// Only the field's own keys are held: inherited values (FT, Ff, V, DV, DA,
// Q, Opt, MaxLen) are not looked up in ancestors; a caller follows parent
// itself (FieldTree.h walks a tree with a guard against cycles).
//
// The widget keys are read and written only when the dictionary has a
// /Subtype (which must then be Widget); present without it, they travel on
// unchanged. A field type outside the four is kept by name and written
// back, /Kids given by reference or as an empty array are read as they
// are, and a value no member takes stays as it was found, as does a
// signature value that its class refuses as damaged.
#pragma once

#include <array>
#include <cstdint>

#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Actions/Dictionary_AdditionalActions.h"
#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"
#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldLock.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldSeedValue.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/TextStream.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_InteractiveForm_Field;
typedef Memory::SwapablePtr<Dictionary_InteractiveForm_Field> Dictionary_InteractiveForm_FieldPtr;

class Dictionary_InteractiveForm_Field : public TypedDictionary<Dictionary_InteractiveForm_Field>
{
public:
    // FT; None is a dictionary without FT (or with a type outside the four,
    // kept in otherFieldType).
    enum class FT : std::int32_t
    {
        None = 0,
        Button = 1,
        Text = 2,
        Choice = 3,
        Signature = 4
    };
    // H of the widget.
    enum class HighlightingMode : std::int32_t
    {
        N = 0,
        I = 1,
        O = 2,
        P = 3,
        T = 4
    };
    // VorixAPTemplate: the grey shade of an appearance we generate.
    enum class AppearanceTemplate : std::int32_t
    {
        None = 0,
        Gray = 1,
        LightGray = 2,
        DarkGray = 3
    };

    // The bits of the field flags (Ff) and of the widget flags (F).
    typedef std::uint32_t Ff;
    typedef std::uint32_t F;

    typedef Array<Dictionary_InteractiveForm_FieldPtr> FieldList;
    typedef Memory::SwapablePtr<Array<TextStringPtr>> TextListPtr;
    typedef Array<TextStringPtr, TextListPtr> OptionList;

    // Widget flag 0, highlighting I, appearance template Gray.
    Dictionary_InteractiveForm_Field();
    // A dictionary without /Subtype or with /Subtype Widget (another
    // subtype is ERR_PDF_SYNTAX); with /Subtype, a /Type other than Annot
    // is ERR_PDF_SYNTAX. The appearance template starts at None here.
    Dictionary_InteractiveForm_Field(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_InteractiveForm_Field() override;

    // A field-or-widget dictionary; a reference is bound unread without
    // check, and with check only when its target is such a dictionary.
    static Dictionary_InteractiveForm_FieldPtr Create(Document& document, const COS::ConstObjectPtr& object,
                                                      bool check);
    static const FieldTable<Dictionary_InteractiveForm_Field>& Fields();

    bool IsWidget() const { return widget == 1; }

    AssignedValue<FT> fieldType{FT::None};                          // FT
    AssignedValue<COS::NameString> otherFieldType;                  // FT outside the four: written instead
    AssignedValue<Dictionary_InteractiveForm_FieldPtr> parent;      // Parent
    AssignedValue<FieldList> kids;                                  // Kids, written when not empty
    AssignedValue<TextStringPtr> partialName;                       // T
    AssignedValue<TextStringPtr> alternateName;                     // TU
    AssignedValue<TextStringPtr> mappingName;                       // TM
    AssignedValue<IntegerPtr> fieldFlags;                           // Ff
    AssignedValue<NamePtr> valueName;                               // V as a name
    AssignedValue<TextStringPtr> valueText;                         // V as a text
    AssignedValue<TextListPtr> valueTexts;                          // V as a list of texts
    AssignedValue<Dictionary_SignaturePtr> valueSignature;          // V as a signature; written last
    AssignedValue<NamePtr> defaultValueName;                        // DV as a name
    AssignedValue<TextStringPtr> defaultValueText;                  // DV as a text
    AssignedValue<TextListPtr> defaultValueTexts;                   // DV as a list of texts
    AssignedValue<Dictionary_SignaturePtr> defaultValueSignature;   // DV as a signature; written last
    AssignedValue<Dictionary_AdditionalActionsPtr> additionalActions; // AA
    AssignedValue<StringPtr> defaultAppearance;                     // DA, bytes
    AssignedValue<IntegerPtr> quadding;                             // Q
    AssignedValue<TextStringPtr> defaultStyle;                      // DS
    AssignedValue<TextStringPtr> richValueText;                     // RV as a text
    AssignedValue<TextStreamPtr> richValueStream;                   // RV as a stream; written last
    AssignedValue<Memory::SwapablePtr<OptionList>> options;         // Opt
    AssignedValue<IntegerPtr> maxLength;                            // MaxLen
    AssignedValue<IntegerPtr> topIndex;                             // TI
    AssignedValue<Memory::SwapablePtr<Array<IntegerPtr>>> selectedIndices; // I
    AssignedValue<Dictionary_SignatureFieldLockPtr> lock;           // Lock
    AssignedValue<Dictionary_SignatureFieldSeedValuePtr> seedValue; // SV

    // The widget keys, written (with Type Annot and Subtype Widget) only
    // while widget is 1.
    std::int32_t widget = 0;                                 // Subtype, by its presence
    AssignedValue<std::array<double, 4>> rect;               // Rect: lower-left x, y, upper-right x, y
    AssignedValue<TextStringPtr> contents;                   // Contents
    AssignedValue<Dictionary_PagePtr> page;                  // P
    AssignedValue<TextStringPtr> annotationName;             // NM
    AssignedValue<DatePtr> modificationDate;                 // M as a date
    AssignedValue<TextStringPtr> modificationDateText;       // M as a text; written last
    AssignedValue<std::uint32_t> annotationFlags{0};         // F, written when not 0
    AssignedValue<Dictionary_AppearancePtr> appearance;      // AP
    AssignedValue<NamePtr> appearanceState;                  // AS
    AssignedValue<IntegerPtr> structParent;                  // StructParent
    AssignedValue<Dictionary_OC_GroupPtr> ocGroup;           // OC with /Type /OCG
    AssignedValue<Dictionary_OC_MembershipPtr> ocMembership; // OC with /Type /OCMD; written last
    AssignedValue<HighlightingMode> highlightingMode{HighlightingMode::I}; // H, always written
    AssignedValue<Dictionary_AppearanceCharacteristicsPtr> appearanceCharacteristics; // MK
    AssignedValue<Dictionary_ActionPtr> action;              // A
    AssignedValue<Dictionary_BorderStylePtr> borderStyle;    // BS
    AssignedValue<AppearanceTemplate> appearanceTemplate{AppearanceTemplate::Gray}; // VorixAPTemplate, written when not None
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
