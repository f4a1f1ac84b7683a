// The attributes dictionary of a DeviceN colour space and its two
// sub-dictionaries: the process colour space and components, and the mixing
// hints (solidities, printing order, dot gain). They hold what they read and
// check nothing.
#pragma once

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Dictionary.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// Describes the process colours of a DeviceN space: the space they belong to and the names of its
// components.
class Dictionary_CS_DeviceN_Process : public TypedDictionary<Dictionary_CS_DeviceN_Process>
{
public:
    Dictionary_CS_DeviceN_Process();
    Dictionary_CS_DeviceN_Process(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_CS_DeviceN_Process() override;

    // The table that the reading constructor passes over the object, so a member without a row in
    // it stays empty after reading.
    static const FieldTable<Dictionary_CS_DeviceN_Process>& Fields();

    // Inside this class the name ColorSpace means this member and hides the class of the same
    // name, so the type is reached through ColorSpacePtr.
    AssignedValue<ColorSpacePtr> ColorSpace;
    // Names in the order of the components of ColorSpace, such as /Cyan /Magenta /Yellow /Black
    // for a space of four.
    AssignedValue<Memory::SwapablePtr<Array<NamePtr>>> Components;
};

// Hints on how the colorants mix when printed. Each entry may be missing, so test a handle before
// following it.
class Dictionary_CS_DeviceN_MixingHints : public TypedDictionary<Dictionary_CS_DeviceN_MixingHints>
{
public:
    Dictionary_CS_DeviceN_MixingHints();
    Dictionary_CS_DeviceN_MixingHints(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_CS_DeviceN_MixingHints() override;

    static const FieldTable<Dictionary_CS_DeviceN_MixingHints>& Fields();

    AssignedValue<Memory::SwapablePtr<Dictionary<NumberPtr>>> Solidities;
    AssignedValue<Memory::SwapablePtr<Array<NamePtr>>> PrintingOrder;
    // One function for each colorant name. CheckLinks has to follow these too, as a function can
    // hold sub-functions.
    AssignedValue<Memory::SwapablePtr<Dictionary<FunctionPtr>>> DotGain;
};

// The top of the three classes; the other two hang from it through handles.
class Dictionary_CS_DeviceN_Attributes : public TypedDictionary<Dictionary_CS_DeviceN_Attributes>
{
public:
    Dictionary_CS_DeviceN_Attributes();
    Dictionary_CS_DeviceN_Attributes(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_CS_DeviceN_Attributes() override;

    static const FieldTable<Dictionary_CS_DeviceN_Attributes>& Fields();

    AssignedValue<NamePtr> Subtype;
    // A colorant may lead back to the DeviceN space that owns these attributes. Nothing here
    // notices that, so run ColorSpace::CheckLinks before walking them recursively.
    AssignedValue<Memory::SwapablePtr<Dictionary<ColorSpacePtr>>> Colorants;
    AssignedValue<Memory::SwapablePtr<Dictionary_CS_DeviceN_Process>> Process;
    AssignedValue<Memory::SwapablePtr<Dictionary_CS_DeviceN_MixingHints>> MixingHints;
};

// Handles for use outside the classes. They are declared last, so the members above spell out the
// full type.
typedef Memory::SwapablePtr<Dictionary_CS_DeviceN_Process> Dictionary_CS_DeviceN_ProcessPtr;
typedef Memory::SwapablePtr<Dictionary_CS_DeviceN_MixingHints> Dictionary_CS_DeviceN_MixingHintsPtr;
typedef Memory::SwapablePtr<Dictionary_CS_DeviceN_Attributes> Dictionary_CS_DeviceN_AttributesPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
