#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_DocumentInformation Info;

const char* const c_TextKeys[] = {"Title", "Author", "Subject", "Keywords", "Creator", "Producer"};
const char* const c_DateKeys[] = {"CreationDate", "ModDate"};

// Unknown has no entry: "/Trapped /Unknown" stays in the file as it was.
const Bimap<COS::NameString, Info::Trapped>& TrappedNames()
{
    static const Bimap<COS::NameString, Info::Trapped> table = {
        {COS::NameConvert("True"), Info::Trapped::True},
        {COS::NameConvert("False"), Info::Trapped::False},
    };
    return table;
}

COS::ObjectPtr Copy(const COS::ConstObjectPtr& entry)
{
    return boost::make_shared<COS::Object>(*entry);
}

} // namespace

// A text that cannot be read (another kind, damaged UTF-16, a reference to
// nothing) leaves the member empty and the entry as it was.
template <AssignedValue<TextString> Info::*Member, std::size_t Slot>
bool Info::ReadText(Info& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    TextString& text = self.*Member;
    if (!text.Fill(document, value, false)) {
        text.value.clear();
        return false;
    }
    // An empty text too is written back as read while the member holds it;
    // only the empty text a caller sets is left out.
    self.textsAsRead[Slot] = TextAsRead{Copy(value), text.value};
    return true;
}

template <AssignedValue<TextString> Info::*Member, std::size_t Slot>
void Info::WriteText(const Info& self, COS::Object& out)
{
    const TextString& text = self.*Member;
    const TextAsRead& asRead = self.textsAsRead[Slot];
    // The form read (a reference, UTF-16) stays while the member is as read;
    // a caller's text, the same text included, is written as a direct string.
    if (asRead.entry && text.value == asRead.text && (self.*Member).AsRead())
        out.dictItems.Set(c_TextKeys[Slot], Copy(asRead.entry));
    else if (!text.value.empty())
        out.dictItems.Set(c_TextKeys[Slot], text.SaveSerialize());
}

// A string without the "D:" prefix is no date and stays as it was.
template <AssignedValue<DatePtr> Info::*Member, std::size_t Slot>
bool Info::ReadDate(Info& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    DatePtr& date = self.*Member;
    date = Date::Create(document, value, false);
    if (date.IsEmpty())
        return false;
    // An indirect date is written as its reference anyway.
    if (date.IsDirect())
        self.datesAsRead[Slot] =
            DateAsRead{Copy(value), date, static_cast<DateFields&>(*date)};
    return true;
}

template <AssignedValue<DatePtr> Info::*Member, std::size_t Slot>
void Info::WriteDate(const Info& self, COS::Object& out)
{
    const DatePtr& date = self.*Member;
    const DateAsRead& asRead = self.datesAsRead[Slot];
    if (asRead.entry && !date.IsEmpty() && date.IsSameObject(asRead.date) &&
        static_cast<const DateFields&>(*date) == asRead.fields)
        out.dictItems.Set(c_DateKeys[Slot], Copy(asRead.entry));
    else
        Serialize(out, c_DateKeys[Slot], date);
}

Dictionary_DocumentInformation::Dictionary_DocumentInformation() = default;

Dictionary_DocumentInformation::Dictionary_DocumentInformation(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_DocumentInformation::~Dictionary_DocumentInformation() = default;

const FieldTable<Dictionary_DocumentInformation>& Dictionary_DocumentInformation::Fields()
{
    static const FieldTable<Info> table = {
        Field::Custom<Info>("Title", &ReadText<&Info::title, 0>, &WriteText<&Info::title, 0>)
            .KeepsAsRead<&Info::title>(),
        Field::Custom<Info>("Author", &ReadText<&Info::author, 1>, &WriteText<&Info::author, 1>)
            .KeepsAsRead<&Info::author>(),
        Field::Custom<Info>("Subject", &ReadText<&Info::subject, 2>, &WriteText<&Info::subject, 2>)
            .KeepsAsRead<&Info::subject>(),
        Field::Custom<Info>("Keywords", &ReadText<&Info::keywords, 3>, &WriteText<&Info::keywords, 3>)
            .KeepsAsRead<&Info::keywords>(),
        Field::Custom<Info>("Creator", &ReadText<&Info::creator, 4>, &WriteText<&Info::creator, 4>)
            .KeepsAsRead<&Info::creator>(),
        Field::Custom<Info>("Producer", &ReadText<&Info::producer, 5>, &WriteText<&Info::producer, 5>)
            .KeepsAsRead<&Info::producer>(),
        Field::Custom<Info>("CreationDate", &ReadDate<&Info::creationDate, 0>, &WriteDate<&Info::creationDate, 0>)
            .KeepsAsRead<&Info::creationDate>(),
        Field::Custom<Info>("ModDate", &ReadDate<&Info::modDate, 1>, &WriteDate<&Info::modDate, 1>)
            .KeepsAsRead<&Info::modDate>(),
        Field::TolerantEnum<&Info::trapped>("Trapped", TrappedNames()),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
