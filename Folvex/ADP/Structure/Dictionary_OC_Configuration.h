// Optional-content configurations: the properties dictionary (the
// catalog's /OCProperties) with its groups, default and alternate
// configurations; one configuration (which groups start on or off, their
// order and locks in a layer list, radio-button sets, automatic states);
// and one usage application of a configuration's /AS.
//
// /Order is a tree of two levels: each top-level item is a group or a
// nested list of labels and groups. Anything deeper (an array inside a
// nested list) is not read into the tree but kept in its place and written
// back as found, so reading never descends further and no order of any
// depth is lost.
#pragma once

#include <string>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_UsageApplication : public TypedDictionary<Dictionary_UsageApplication>
{
public:
    Dictionary_UsageApplication();
    // No /Type; /Event of another kind is kept as found, and so are /OCGs
    // and /Category, which no member holds.
    Dictionary_UsageApplication(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_UsageApplication() override;

    static const FieldTable<Dictionary_UsageApplication>& Fields();

    AssignedValue<NamePtr> Event; // Event
};
typedef Memory::SwapablePtr<Dictionary_UsageApplication> Dictionary_UsageApplicationPtr;

// A nested list of /Order: labels and groups.
typedef Array<TextStringPtr, Dictionary_OC_GroupPtr> OC_OrderList;
typedef Memory::SwapablePtr<OC_OrderList> OC_OrderListPtr;
// /Order: groups and nested lists.
typedef Array<Dictionary_OC_GroupPtr, OC_OrderListPtr> OC_Order;
typedef Array<Dictionary_OC_GroupPtr> OC_GroupArray;
typedef Memory::SwapablePtr<OC_GroupArray> OC_GroupArrayPtr;

class Dictionary_OC_Configuration : public TypedDictionary<Dictionary_OC_Configuration>
{
public:
    Dictionary_OC_Configuration();
    // No /Type. Every entry is read leniently: a value of the wrong kind
    // leaves its member empty and is kept as found. Groups, nested lists and
    // arrays given directly are parsed at once, and their parse errors pass
    // on.
    Dictionary_OC_Configuration(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_OC_Configuration() override;

    static const FieldTable<Dictionary_OC_Configuration>& Fields();

    AssignedValue<TextStringPtr> Name;                                            // Name
    AssignedValue<TextStringPtr> Creator;                                         // Creator
    AssignedValue<NamePtr> BaseState;                                             // BaseState, no default
    AssignedValue<OC_GroupArrayPtr> ON;                                           // ON
    AssignedValue<OC_GroupArrayPtr> OFF;                                          // OFF
    AssignedValue<std::vector<std::string>> intents;                              // Intent
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_UsageApplicationPtr>>> AS; // AS
    AssignedValue<Memory::SwapablePtr<OC_Order>> Order;                           // Order
    AssignedValue<NamePtr> ListMode;                                              // ListMode, no default
    AssignedValue<Memory::SwapablePtr<Array<OC_GroupArrayPtr>>> RBGroups;         // RBGroups
    AssignedValue<OC_GroupArrayPtr> Locked;                                       // Locked
};
typedef Memory::SwapablePtr<Dictionary_OC_Configuration> Dictionary_OC_ConfigurationPtr;

class Dictionary_OC_Properties : public TypedDictionary<Dictionary_OC_Properties>
{
public:
    Dictionary_OC_Properties();
    // No /Type; entries of the wrong kind leave their members empty and are
    // kept as found.
    Dictionary_OC_Properties(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_OC_Properties() override;

    static const FieldTable<Dictionary_OC_Properties>& Fields();

    AssignedValue<OC_GroupArrayPtr> OCGs;                                              // OCGs
    AssignedValue<Dictionary_OC_ConfigurationPtr> D;                                   // D
    AssignedValue<Memory::SwapablePtr<Array<Dictionary_OC_ConfigurationPtr>>> Configs; // Configs
};
typedef Memory::SwapablePtr<Dictionary_OC_Properties> Dictionary_OC_PropertiesPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

