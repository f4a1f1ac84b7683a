/*
 * Maps the optional-content dictionaries to typed members through one static table per class. Each
 * reading constructor first lets TypedDictionary take the object and then runs ReadFields over its
 * table. Entries without a row, and values that do not fit their row, are kept as found for
 * writing.
 */
#include "Folvex/ADP/Structure/Dictionary_OC_Configuration.h"

#include "Folvex/ADP/Structure/OptionalContentIntents.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_UsageApplication::Dictionary_UsageApplication() = default;

Dictionary_UsageApplication::Dictionary_UsageApplication(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_UsageApplication::~Dictionary_UsageApplication() = default;

const FieldTable<Dictionary_UsageApplication>& Dictionary_UsageApplication::Fields()
{
    using X = Dictionary_UsageApplication;
    // Only /Event has a row, so a change to /OCGs or /Category has to go through the kept entries.
    static const FieldTable<X> table = {
        Field::Handle<&X::Event>("Event"),
    };
    return table;
}

Dictionary_OC_Configuration::Dictionary_OC_Configuration() = default;

Dictionary_OC_Configuration::Dictionary_OC_Configuration(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_OC_Configuration::~Dictionary_OC_Configuration() = default;

const FieldTable<Dictionary_OC_Configuration>& Dictionary_OC_Configuration::Fields()
{
    using X = Dictionary_OC_Configuration;
    // Row order is the order of writing, ahead of entries without a row: /Locked, /ListMode and
    // /Name come out as /Name, /ListMode and /Locked. /Intent needs its own functions because it
    // may be one name or an array. /Design and [/Design] both read as one intent, and KeepsAsRead
    // on intents lets each be written in the form it had.
    static const FieldTable<X> table = {
        Field::Handle<&X::Name>("Name"),
        Field::Handle<&X::Creator>("Creator"),
        Field::Handle<&X::BaseState>("BaseState"),
        Field::Handle<&X::ON>("ON"),
        Field::Handle<&X::OFF>("OFF"),
        Field::Custom<X>("Intent", &OptionalContentIntents::ReadRow<X>, &OptionalContentIntents::WriteRow<X>)
            .KeepsAsRead<&X::intents>(),
        Field::Handle<&X::AS>("AS"),
        Field::Handle<&X::Order>("Order"),
        Field::Handle<&X::ListMode>("ListMode"),
        Field::Handle<&X::RBGroups>("RBGroups"),
        Field::Handle<&X::Locked>("Locked"),
    };
    return table;
}

Dictionary_OC_Properties::Dictionary_OC_Properties() = default;

Dictionary_OC_Properties::Dictionary_OC_Properties(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_OC_Properties::~Dictionary_OC_Properties() = default;

const FieldTable<Dictionary_OC_Properties>& Dictionary_OC_Properties::Fields()
{
    using X = Dictionary_OC_Properties;
    // The order holds for kept values of the wrong kind too: << /D [1] /OCGs 3 >> is written as <<
    // /OCGs 3 /D [1] >>.
    static const FieldTable<X> table = {
        Field::Handle<&X::OCGs>("OCGs"),
        Field::Handle<&X::D>("D"),
        Field::Handle<&X::Configs>("Configs"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
