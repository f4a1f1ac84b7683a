// An annotation's appearance dictionary (/AP): its normal (N), rollover (R)
// and down (D) appearances. Each is one form XObject, or a dictionary that
// maps the annotation's appearance states (/AS) to forms; each key is held
// as two handles, one per form, of which a file fills at most one. Code that
// builds an appearance sets the stream handle. No /Type is read or written.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// Appearance states by name, each a form XObject.
typedef Dictionary<Stream_XObject_FormPtr> Dictionary_AppearanceStates;
typedef Memory::SwapablePtr<Dictionary_AppearanceStates> Dictionary_AppearanceStatesPtr;

class Dictionary_Appearance : public TypedDictionary<Dictionary_Appearance>
{
public:
    // The two states of check boxes and radio buttons.
    static constexpr const char* NAME_ON = "On";
    static constexpr const char* NAME_OFF = "Off";

    // Every handle empty.
    Dictionary_Appearance();
    // Only a non-dictionary fails. A form fills the stream handle and a
    // dictionary the state handle; a value of another kind, a stream that
    // is no form, or one whose form cannot be read leaves both empty and is
    // kept as it was found.
    Dictionary_Appearance(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Appearance() override;

    static const FieldTable<Dictionary_Appearance>& Fields();

    // Written N, R, D; of a pair set both, the state dictionary stands.
    AssignedValue<Stream_XObject_FormPtr> N_Stream;
    AssignedValue<Dictionary_AppearanceStatesPtr> N_Dictionary;
    AssignedValue<Stream_XObject_FormPtr> R_Stream;
    AssignedValue<Dictionary_AppearanceStatesPtr> R_Dictionary;
    AssignedValue<Stream_XObject_FormPtr> D_Stream;
    AssignedValue<Dictionary_AppearanceStatesPtr> D_Dictionary;
};

typedef Memory::SwapablePtr<Dictionary_Appearance> Dictionary_AppearancePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
