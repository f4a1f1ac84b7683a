// The small dictionaries of logical structure: a marked-content reference
// and an object reference (kids of a structure element that point at
// content of a page or stream, or at a whole object), the catalog's mark
// information, and a user property.
//
// None of them tests a /Type: Create takes any dictionary. Which form of a
// structure element's /K a dictionary is, is decided there (see
// Dictionary_StructureElement). Entries no member holds (a reference's
// /Obj or /StmOwn, a property's /V) are kept and written back as found.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_MarkedContentReference : public TypedDictionary<Dictionary_MarkedContentReference>
{
public:
    Dictionary_MarkedContentReference();
    // Fails only for an object that is not a dictionary; a value of the
    // wrong kind leaves its member empty and is kept as found.
    Dictionary_MarkedContentReference(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_MarkedContentReference() override;

    static const FieldTable<Dictionary_MarkedContentReference>& Fields();

    AssignedValue<NamePtr> Type;          // Type, any name, kept as read
    AssignedValue<Dictionary_PagePtr> Pg; // Pg
    AssignedValue<StreamPtr> Stm;         // Stm
    AssignedValue<IntegerPtr> MCID;       // MCID
};
typedef Memory::SwapablePtr<Dictionary_MarkedContentReference> Dictionary_MarkedContentReferencePtr;

class Dictionary_ObjectReference : public TypedDictionary<Dictionary_ObjectReference>
{
public:
    Dictionary_ObjectReference();
    Dictionary_ObjectReference(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_ObjectReference() override;

    static const FieldTable<Dictionary_ObjectReference>& Fields();

    AssignedValue<NamePtr> Type;          // Type, any name, kept as read
    AssignedValue<Dictionary_PagePtr> Pg; // Pg
};
typedef Memory::SwapablePtr<Dictionary_ObjectReference> Dictionary_ObjectReferencePtr;

class Dictionary_MarkInformation : public TypedDictionary<Dictionary_MarkInformation>
{
public:
    Dictionary_MarkInformation();
    Dictionary_MarkInformation(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_MarkInformation() override;

    static const FieldTable<Dictionary_MarkInformation>& Fields();

    AssignedValue<BooleanPtr> Marked;         // Marked
    AssignedValue<BooleanPtr> UserProperties; // UserProperties
    AssignedValue<BooleanPtr> Suspects;       // Suspects
};
typedef Memory::SwapablePtr<Dictionary_MarkInformation> Dictionary_MarkInformationPtr;

class Dictionary_UserProperty : public TypedDictionary<Dictionary_UserProperty>
{
public:
    Dictionary_UserProperty();
    Dictionary_UserProperty(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_UserProperty() override;

    static const FieldTable<Dictionary_UserProperty>& Fields();

    AssignedValue<NamePtr> N;    // N, a name (a name given as a string is kept as found)
    AssignedValue<StringPtr> F;  // F
    AssignedValue<BooleanPtr> H; // H
};
typedef Memory::SwapablePtr<Dictionary_UserProperty> Dictionary_UserPropertyPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
