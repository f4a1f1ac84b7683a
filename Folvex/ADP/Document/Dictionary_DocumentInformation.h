// The document information dictionary (the trailer's /Info), also an article
// thread's information (/I of a thread): six texts, two dates and the
// trapping state. Custom entries (/Company, ...) are kept and written back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_DocumentInformation : public TypedDictionary<Dictionary_DocumentInformation>
{
public:
    enum class Trapped : std::int32_t
    {
        True = 0,
        False = 1,
        Unknown = 2 // not stated: no entry
    };

    // Empty texts, no dates, Unknown.
    Dictionary_DocumentInformation();
    // Fails only for what is no dictionary (and for a text given by a
    // reference that cannot be read for another reason than a missing
    // object); any other bad value leaves its member at its default and the
    // entry as it was.
    Dictionary_DocumentInformation(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_DocumentInformation() override;

    // The rows the table-driven reading and writing go through.
    static const FieldTable<Dictionary_DocumentInformation>& Fields();

    // An empty text is an absent entry.
    AssignedValue<TextString> title;    // Title
    AssignedValue<TextString> author;   // Author
    AssignedValue<TextString> subject;  // Subject
    AssignedValue<TextString> keywords; // Keywords
    AssignedValue<TextString> creator;  // Creator
    AssignedValue<TextString> producer; // Producer
    AssignedValue<DatePtr> creationDate; // CreationDate
    AssignedValue<DatePtr> modDate;      // ModDate
    AssignedValue<Trapped> trapped{Trapped::Unknown}; // Trapped

private:
    // What a text or date entry held when it was read, and what was read
    // from it. While the member still holds that, the entry is written back
    // as it was, so that reading and writing the dictionary never re-encodes
    // a text, turns a reference into a string, or rewrites a date in another
    // syntax (or as the default date when it could not be read).
    struct TextAsRead
    {
        COS::ObjectPtr entry;
        std::u16string text;
    };
    struct DateAsRead
    {
        COS::ObjectPtr entry;
        DatePtr date;
        DateFields fields;
    };

    template <AssignedValue<TextString> Dictionary_DocumentInformation::*Member, std::size_t Slot>
    static bool ReadText(Dictionary_DocumentInformation& self, Document& document, const COS::ConstObjectPtr& value);
    template <AssignedValue<TextString> Dictionary_DocumentInformation::*Member, std::size_t Slot>
    static void WriteText(const Dictionary_DocumentInformation& self, COS::Object& out);
    template <AssignedValue<DatePtr> Dictionary_DocumentInformation::*Member, std::size_t Slot>
    static bool ReadDate(Dictionary_DocumentInformation& self, Document& document, const COS::ConstObjectPtr& value);
    template <AssignedValue<DatePtr> Dictionary_DocumentInformation::*Member, std::size_t Slot>
    static void WriteDate(const Dictionary_DocumentInformation& self, COS::Object& out);

    TextAsRead textsAsRead[6];
    DateAsRead datesAsRead[2];
};

typedef Memory::SwapablePtr<Dictionary_DocumentInformation> Dictionary_DocumentInformationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
