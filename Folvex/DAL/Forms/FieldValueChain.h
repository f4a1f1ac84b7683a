// A field's value along its /Parent chain, as every field kind changes it:
// the chain itself, opening one of its dictionaries for change, the forms
// of /V and /DV, and removing the value from the chain.
//
// Opening: a dictionary of the chain that is an indirect object is opened
// itself. A direct one is saved inside the dictionary below it on the chain
// (a /Parent written out in its kid), so the nearest indirect dictionary
// below it is opened instead; the terminal field is always indirect.
//
// Forms: /V and /DV of a field dictionary are each held in four members,
// one per form (a name, a text, a list of texts, a signature), beside a
// value no form took, which stays among the kept entries as found. The
// forms are written under one key in that order, so the last one held
// wins: setting one form empties the others, or a form the file held would
// win over the caller's value once the document is saved.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The field and its ancestors, nearest first; a chain that loops fails as
// FindInFieldChain does. An empty field gives an empty chain.
std::vector<ADP::Dictionary_InteractiveForm_FieldPtr> FieldChain(
    const ADP::Dictionary_InteractiveForm_FieldPtr& field);

// Opens chain[i] for change (see above).
void OpenInFieldChain(const std::vector<ADP::Dictionary_InteractiveForm_FieldPtr>& chain, std::size_t i);
// Opens dictionary, a member of field's chain (found by FindInFieldChain,
// say), for change; a dictionary off the chain is opened itself.
void OpenInFieldChain(const ADP::Dictionary_InteractiveForm_FieldPtr& field,
                      const ADP::Dictionary_InteractiveForm_FieldPtr& dictionary);

enum class FieldValueKey
{
    Value,  // V
    Default // DV
};

// Empties every form of the key, a value kept as found included: nothing
// is written under it.
void ClearFieldValue(ADP::Dictionary_InteractiveForm_Field& dictionary, FieldValueKey key);
// Gives the key this one form, emptying the others first (an empty handle
// clears the key).
void SetFieldValue(ADP::Dictionary_InteractiveForm_Field& dictionary, FieldValueKey key, const ADP::NamePtr& value);
void SetFieldValue(ADP::Dictionary_InteractiveForm_Field& dictionary, FieldValueKey key,
                   const ADP::TextStringPtr& value);
void SetFieldValue(ADP::Dictionary_InteractiveForm_Field& dictionary, FieldValueKey key,
                   const ADP::Dictionary_InteractiveForm_Field::TextListPtr& value);
void SetFieldValue(ADP::Dictionary_InteractiveForm_Field& dictionary, FieldValueKey key,
                   const ADP::Dictionary_SignaturePtr& value);
// Gives to a copy of the /V from holds, in whichever forms it holds it (a
// value kept as found too), in place of any /V to had. A signature is not
// copied: both refer to the one signature dictionary, which belongs to the
// bytes it was signed in.
void HandDownFieldValue(const ADP::Dictionary_InteractiveForm_Field& from, ADP::Dictionary_InteractiveForm_Field& to);

// Removes /V, in all its forms, from every dictionary of the chain from
// field up that holds a value of the kind (holds says which), each opened
// as above; removedWith (when set) removes what goes with the value there
// (the /I of a choice field). Unless formWide, the other kids of the
// ancestors holding it first get a copy of their own (HandDownFieldValue;
// a kid holding a value keeps it: the nearest value is shown), after a
// check made before anything is written: a bare widget among those kids is
// ERR_PDF_SYNTAX, while a kid that is no field dictionary (damage) gets
// nothing, with an ERR_PDF_STRUCTURE warning. False, nothing changed, when
// none held a value.
bool RemoveFieldValue(const ADP::Dictionary_InteractiveForm_FieldPtr& field, bool formWide,
                      const std::function<bool(const ADP::Dictionary_InteractiveForm_Field&)>& holds,
                      const std::function<void(ADP::Dictionary_InteractiveForm_Field&)>& removedWith = nullptr);
// The check RemoveFieldValue makes before it writes anything, alone: for a
// change that writes first and then removes the value (setting the
// default, then resetting), so that it fails before its first write.
// Whether any dictionary of the chain holds a value of the kind.
bool CheckFieldValueRemoval(const ADP::Dictionary_InteractiveForm_FieldPtr& field, bool formWide,
                            const std::function<bool(const ADP::Dictionary_InteractiveForm_Field&)>& holds);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
