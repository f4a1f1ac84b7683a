// Typed dictionaries and streams as tables: one row per key, one generic
// read loop and one generic write loop for every class.
//
// How a class is written: a class deriving from TypedDictionary<X> (which
// gives it SaveSerialize = WriteFields and Create = ADP::Create<X>; a stream
// class uses TypedDictionary<X, StreamBase>) whose public members follow its
// key table, plus ONE static table with a row per key in the same order. Its
// parse constructor runs the base (with the class's /Type names, if any),
// any check of its own, then ReadFields. A class whose Create needs a kind
// test (Create.h) declares its own Create:
//
//   class Dictionary_BoxStyle : public TypedDictionary<Dictionary_BoxStyle> {
//   public:
//       Dictionary_BoxStyle() = default;
//       Dictionary_BoxStyle(Document& doc, const COS::ConstObjectPtr& object)
//           : TypedDictionary(doc, object) { ReadFields(*this, doc, object); }
//       static const FieldTable<Dictionary_BoxStyle>& Fields();  // a function-local static
//       NumberPtr width;  // W
//       NamePtr style;    // S
//   };
//   ... table = {Field::Handle<&Dictionary_BoxStyle::width>("W"),
//                Field::Handle<&Dictionary_BoxStyle::style>("S")};
//
// Rows (any may add .Required(code): an absent key throws that code):
//   Handle<&X::m>("K")          a SwapablePtr<T>: T::Create, check off unless
//                               .Check(); an empty handle writes nothing.
//   Alternatives<&X::a, &X::b>("K")  one handle per form, each offered the
//                               value with check on; the last set form is
//                               written.
//   Plain<&X::m>("K")           read and made through ValueTraits of the
//                               member's type (Plain<&X::m, Traits> for
//                               another reading); lenient unless .Strict();
//                               written when unlike the default (what X()
//                               holds), always with .Always(), and for a
//                               std::optional member when set; a default
//                               the file spells out is kept as read.
//   Enum<&X::m>("K", table)     a name mapped through a Bimap
//                               (Enum<&X::m, long long> for integer keys).
//   Constant<X>("Type", "Page") a fixed name, written where the row stands.
//   Custom<X>("K", read, write) hooks; read also sees an absent key (null);
//                               a row without key sees the whole object.
//   Consumed<X>("K")            a key some hook reads, or the class drops.
//   Record<&X::r>(when)         the rows of a nested record r (a struct with
//                               its own static Fields() table), each read
//                               and written into r while when(self) holds:
//                               the groups of a class that holds one group
//                               of members per kind.
// Any row may add .When(fn): it is read and written only while fn(self)
// holds (fn sees the rows above it already read), and .DropsKept(fn): the
// entry it kept as read is not written back while fn(self) holds. An entry
// that no active row takes is kept, so the keys of another kind's group
// survive a round trip unchanged, while an entry a row took is written from
// its member; a kept entry follows the members of every row of its key,
// read now or not. A value a row turns down (wrong kind, unknown name)
// leaves the member at its default and keeps its entry.
//
// A kept entry stands for the member only while the member holds exactly
// what was read: a member that is an AssignedValue (AssignedValue.h) tells
// that itself. Handle, Plain and Enum rows of such a member, and a hook row
// that adds .KeepsAsRead<&X::m>(), write the kept entry back only while m
// is as read; any assignment (the default included), clear, insertion or
// element write replaces it with what the row writes of m (nothing, where
// the row writes nothing for that value). The read loop's last step takes
// the copy of what was read; a Record's rows carry their own tests along.
// Entries no row models are kept as well. Kept entries are written unless a
// row wrote the key: one of a key an active row models in that row's place,
// the others after the class's own, in file order. A row written always
// (or a hook that writes its default) that turned its value down gives way
// to the kept entry while its member is as read. A member declared in a
// base class names the owner:
// Handle<&Base::m, X>, Plain<&Base::m, Traits, X>.
// TolerantRows.h adds Handle, Alternatives and Enum rows that tolerate damaged data.
//
// Every class whose read loop is part of the program lists itself with
// FieldTableRegistry (FieldTableRegistry.h), so that checks can run over all
// tables. An Enum, Constant or kind row names the values it knows (Samples).
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/core/demangle.hpp>
#include <boost/make_shared.hpp>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/FieldTableRegistry.h"
#include "Folvex/ADP/FieldValueTraits.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

// When a plain value is written.
enum class WriteWhen
{
    Always,
    NotDefault
};

template <class X>
struct FieldDescriptor
{
    using ReadFn = bool (*)(X& self, Document& document, const COS::ConstObjectPtr& value,
                            const FieldDescriptor& row);
    using WriteFn = void (*)(const X& self, COS::Object& out, const FieldDescriptor& row);
    using HookRead = bool (*)(X& self, Document& document, const COS::ConstObjectPtr& value);
    using HookWrite = void (*)(const X& self, COS::Object& out);
    using ActiveFn = bool (*)(const X& self);
    using SamplesFn = std::vector<COS::ObjectPtr> (*)(const FieldDescriptor& row);
    using DropsKeptFn = bool (*)(const X& self);
    using ChangedFn = bool (*)(const X& self, const FieldDescriptor& row);
    using SettleFn = void (*)(X& self, const FieldDescriptor& row);

    const char* key = nullptr;
    ReadFn read = nullptr;
    WriteFn write = nullptr;
    HookRead hookRead = nullptr;
    HookWrite hookWrite = nullptr;
    const void* table = nullptr;  // Enum: the name table
    const char* text = nullptr;   // Constant: the name
    const void* inner = nullptr;  // Record: the row of the nested record
    ActiveFn active = nullptr;    // When: read and written only while it holds
    SamplesFn samples = nullptr;  // the values the row knows by name
    DropsKeptFn dropsKept = nullptr; // DropsKept: the kept entry is not written back while it holds
    // The member that keeps the row's value as read: whether it no longer
    // holds what was read (the kept entry is then not written back), and
    // its copy of what was read, taken when the read loop ends.
    ChangedFn changed = nullptr;
    SettleFn settle = nullptr;
    // Assigns the member its default as a caller would (AssignedValue
    // members only); memberRow: the row reads and writes members of its own.
    SettleFn assignDefault = nullptr;
    bool memberRow = false;
    bool strict = false;
    bool check = false;
    bool hook = false;
    WriteWhen when = WriteWhen::NotDefault;
    int required = 0; // an ErrorCode, 0 when the key may be absent

    FieldDescriptor Strict() const { FieldDescriptor row(*this); row.strict = true; return row; }
    FieldDescriptor Check() const { FieldDescriptor row(*this); row.check = true; return row; }
    FieldDescriptor Always() const { FieldDescriptor row(*this); row.when = WriteWhen::Always; return row; }
    FieldDescriptor Required(ErrorCode code) const { FieldDescriptor row(*this); row.required = code; return row; }
    FieldDescriptor When(ActiveFn fn) const { FieldDescriptor row(*this); row.active = fn; return row; }
    FieldDescriptor DropsKept(DropsKeptFn fn) const { FieldDescriptor row(*this); row.dropsKept = fn; return row; }
    // The AssignedValue members Ps keep the value of this row (a hook's) as
    // read: its kept entry is written back only while each holds what was
    // read.
    template <auto... Ps>
    FieldDescriptor KeepsAsRead() const;

    bool IsActive(const X& self) const { return !active || active(self); }
};

// One or more rows where a table is listed: a single row, or the rows of a
// nested record (Field::Record).
template <class X>
struct FieldRows
{
    FieldRows(const FieldDescriptor<X>& row) : rows{row} {}
    FieldRows(std::vector<FieldDescriptor<X>> list) : rows(std::move(list)) {}
    std::vector<FieldDescriptor<X>> rows;
};

// The rows of one class, with an index by key so that reading a dictionary of
// many entries stays linear.
template <class X>
class FieldTable
{
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    FieldTable() = default;
    FieldTable(std::initializer_list<FieldDescriptor<X>> list) : rows(list) { Index(); }
    FieldTable(std::initializer_list<FieldRows<X>> groups)
    {
        for (const FieldRows<X>& group : groups)
            rows.insert(rows.end(), group.rows.begin(), group.rows.end());
        Index();
    }

    const std::vector<FieldDescriptor<X>>& Rows() const { return rows; }

    // The first row of a key, and the next row of the same key after a row
    // (several kinds' groups may model one key).
    std::size_t Find(const std::string& key) const
    {
        const auto it = byKey.find(key);
        return it == byKey.end() ? npos : it->second;
    }
    std::size_t NextOfKey(std::size_t row) const { return nextOfKey[row]; }

private:
    void Index()
    {
        nextOfKey.assign(rows.size(), npos);
        std::unordered_map<std::string, std::size_t> last;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].key)
                continue;
            const auto found = last.find(rows[i].key);
            if (found == last.end())
                byKey.emplace(rows[i].key, i);
            else
                nextOfKey[found->second] = i;
            last[rows[i].key] = i;
        }
    }

    std::vector<FieldDescriptor<X>> rows;
    std::unordered_map<std::string, std::size_t> byKey;
    std::vector<std::size_t> nextOfKey;
};

// A default-made object of the class: the defaults of its plain members.
template <class X>
const X& DefaultOf()
{
    static const X defaults;
    return defaults;
}

namespace FieldDetail {

template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*>
{
    using Class = C;
    using Type = T;
};
template <auto P>
using ClassOf = typename MemberOf<decltype(P)>::Class;
template <auto P>
using TypeOf = typename MemberOf<decltype(P)>::Type;

template <class H>
struct HandleTarget;
template <class T>
struct HandleTarget<Memory::SwapablePtr<T>>
{
    using Type = T;
};
template <class T>
struct HandleTarget<AssignedValue<Memory::SwapablePtr<T>>>
{
    using Type = T;
};

template <class M>
struct Optional
{
    static constexpr bool value = false;
    using Value = M;
};
template <class M>
struct Optional<std::optional<M>>
{
    static constexpr bool value = true;
    using Value = M;
};

inline COS::ObjectPtr NameObject(const char* text)
{
    return boost::make_shared<COS::Object>(std::string(text), true);
}

// Whether the AssignedValue member P no longer holds what was read into it,
// and the step that makes what it holds count as read.
template <auto P, class X>
bool MemberChanged(const X& self, const FieldDescriptor<X>&)
{
    return !(self.*P).AsRead();
}

template <auto P, class X>
void SettleMember(X& self, const FieldDescriptor<X>&)
{
    (self.*P).Settle();
}

// A row of a member that is an AssignedValue keeps its kept entry only
// while the member is as read.
template <auto P, class X>
void AssignDefaultMember(X& self, const FieldDescriptor<X>&)
{
    using T = typename PlainOf<TypeOf<P>>::Type;
    // A class made only of its kind has no default object: its members'
    // defaults are their types' own.
    if constexpr (AssignedDetail::IsHandle<T> || !std::is_default_constructible<X>::value)
        self.*P = T();
    else
        self.*P = PlainValue(DefaultOf<X>().*P);
}

// Where FOLVEX_MEMBER_ROWS_ASSIGNED is defined, as for the library's own
// sources, a member row over a plain member does not compile: such a member
// could not tell a caller's default from a value the row turned down.
template <auto P, class X>
FieldDescriptor<X> KeepingAsRead(FieldDescriptor<X> row)
{
#ifdef FOLVEX_MEMBER_ROWS_ASSIGNED
    static_assert(PlainOf<TypeOf<P>>::assigned, "the member of a row is an AssignedValue");
#endif
    row.memberRow = true;
    if constexpr (PlainOf<TypeOf<P>>::assigned) {
        row.changed = &MemberChanged<P, X>;
        row.settle = &SettleMember<P, X>;
        row.assignDefault = &AssignDefaultMember<P, X>;
    }
    return row;
}

// The same for the handles of one entry's forms: the entry is as read while
// every form is.
template <class X, auto... Ps>
bool AnyMemberChanged(const X& self, const FieldDescriptor<X>& row)
{
    return (MemberChanged<Ps, X>(self, row) || ...);
}
template <class X, auto... Ps>
void SettleMembers(X& self, const FieldDescriptor<X>& row)
{
    (SettleMember<Ps, X>(self, row), ...);
}
template <class X, auto... Ps>
void AssignDefaultMembers(X& self, const FieldDescriptor<X>& row)
{
    (AssignDefaultMember<Ps, X>(self, row), ...);
}
template <class X, auto... Ps>
FieldDescriptor<X> KeepingAsReadAll(FieldDescriptor<X> row)
{
#ifdef FOLVEX_MEMBER_ROWS_ASSIGNED
    static_assert((PlainOf<TypeOf<Ps>>::assigned && ...), "the members of a row are AssignedValues");
#endif
    row.memberRow = true;
    if constexpr ((PlainOf<TypeOf<Ps>>::assigned && ...)) {
        row.changed = &AnyMemberChanged<X, Ps...>;
        row.settle = &SettleMembers<X, Ps...>;
        row.assignDefault = &AssignDefaultMembers<X, Ps...>;
    }
    return row;
}

// Whether the row leaves its kept entry out: its DropsKept test holds, or
// its member no longer holds what was read.
template <class X>
bool DropsKeptNow(const X& self, const FieldDescriptor<X>& row)
{
    return (row.dropsKept && row.dropsKept(self)) || (row.changed && row.changed(self, row));
}

template <auto P, class X>
bool ReadHandle(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    using T = typename HandleTarget<TypeOf<P>>::Type;
    auto& member = static_cast<X&>(self).*P;
    member = T::Create(document, value, row.check);
    return !member.IsEmpty();
}

template <auto P, class X>
void WriteHandle(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    Serialize(out, row.key, self.*P);
}

template <class X, auto... Ps>
bool ReadAlternatives(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>&)
{
    bool any = false;
    ((any = ReadHandle<Ps, X>(self, document, value, FieldDescriptor<X>().Check()) || any), ...);
    return any;
}

template <class X, auto... Ps>
void WriteAlternatives(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    (Serialize(out, row.key, self.*Ps), ...);
}

// Whether the traits tell a value read in another form than the one they
// write (InWrittenForm); such a value is kept as read while the member
// holds it. Traits without the test write every value in the form read.
template <class Traits, class M, class = void>
struct TellsForm : std::false_type
{
};
template <class Traits, class M>
struct TellsForm<Traits, M,
                 std::void_t<decltype(Traits::InWrittenForm(std::declval<Document&>(),
                                                            std::declval<const COS::ConstObjectPtr&>(),
                                                            std::declval<const M&>()))>> : std::true_type
{
};

template <class Traits, class M>
bool InWrittenForm(Document& document, const COS::ConstObjectPtr& value, const M& read)
{
    if constexpr (TellsForm<Traits, M>::value)
        return Traits::InWrittenForm(document, value, read);
    else
        return true;
}

template <auto P, class Traits, class X>
bool ReadPlain(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    using M = typename PlainOf<TypeOf<P>>::Type;
    auto& member = self.*P;
    if constexpr (Optional<M>::value) {
        typename Optional<M>::Value read{};
        if (!Traits::Get(document, value, read, row.strict))
            return false;
        member = read;
        return InWrittenForm<Traits>(document, value, read);
    } else {
        auto& plain = static_cast<typename PlainOf<M>::Type&>(member);
        if (!Traits::Get(document, value, plain, row.strict))
            return false;
        // A default the file spells out, which the row would leave unwritten,
        // is kept as read and so written back as the file has it; so is a
        // value the file holds in another form than the row writes.
        return !(row.when == WriteWhen::NotDefault && plain == PlainValue(DefaultOf<X>().*P)) &&
               InWrittenForm<Traits>(document, value, plain);
    }
}

template <auto P, class Traits, class X>
void WritePlain(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    using M = typename PlainOf<TypeOf<P>>::Type;
    const auto& member = self.*P;
    if constexpr (Optional<M>::value) {
        if (member)
            out.dictItems.Set(row.key, Traits::Make(*member));
    } else {
        const auto& plain = PlainValue(member);
        if (row.when == WriteWhen::NotDefault && plain == PlainValue(DefaultOf<X>().*P))
            return;
        out.dictItems.Set(row.key, Traits::Make(plain));
    }
}

// The text of an enumeration's file value, as an error's data item.
inline std::string EnumValueText(const COS::NameString& value) { return COS::NameConvert(value); }
template <class V>
const V& EnumValueText(const V& value)
{
    return value;
}

template <auto P, class FileValue, class Table, class X>
bool ReadEnum(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    FileValue read{};
    if (!ValueTraits<FileValue>::Get(document, value, read, row.strict))
        return false;
    try {
        self.*P = static_cast<const Table*>(row.table)->Map(read);
        // A default the file spells out is kept as read, as for plain rows.
        return !(row.when == WriteWhen::NotDefault && PlainValue(self.*P) == PlainValue(DefaultOf<X>().*P));
    } catch (const Bastra::Errors&) {
        // A name outside the table: the member keeps its default. Read
        // strictly, the error names the value found, then its key.
        if (row.strict)
            FOLVEX_THROW(ERR_PDF_SYNTAX, EnumValueText(read), row.key);
        return false;
    }
}

template <auto P, class FileValue, class Table, class X>
void WriteEnum(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    if (row.when == WriteWhen::NotDefault && PlainValue(self.*P) == PlainValue(DefaultOf<X>().*P))
        return;
    const FileValue& written = static_cast<const Table*>(row.table)->Map(PlainValue(self.*P));
    out.dictItems.Set(row.key, ValueTraits<FileValue>::Make(written));
}

// Every value an enumeration's table names, as the file holds it.
template <class FileValue, class Table, class X>
std::vector<COS::ObjectPtr> EnumSamples(const FieldDescriptor<X>& row)
{
    std::vector<COS::ObjectPtr> samples;
    for (const auto& pair : static_cast<const Table*>(row.table)->Pairs())
        samples.push_back(ValueTraits<FileValue>::Make(pair.first));
    return samples;
}

template <class X>
std::vector<COS::ObjectPtr> ConstantSamples(const FieldDescriptor<X>& row)
{
    return {NameObject(row.text)};
}

template <class X>
bool ReadConstant(X&, Document&, const COS::ConstObjectPtr&, const FieldDescriptor<X>&)
{
    return true;
}

template <class X>
void WriteConstant(const X&, COS::Object& out, const FieldDescriptor<X>& row)
{
    out.dictItems.Set(row.key, NameObject(row.text));
}

template <class X>
bool ReadHook(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    return row.hookRead ? row.hookRead(self, document, value) : true;
}

template <class X>
void WriteHook(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    if (row.hookWrite)
        row.hookWrite(self, out);
}

// A row whose key is absent: a required key throws its code, a hook row
// still runs (it may supply its own default).
template <class X>
void ReadAbsent(X& self, Document& document, const FieldDescriptor<X>& row)
{
    if (row.required)
        BASTRA_THROW_INFO(Bastra::ErrorInfo(GetErrorCodeString(static_cast<ErrorCode>(row.required))), row.key);
    if (row.hook)
        row.read(self, document, COS::ConstObjectPtr(), row);
}

// A row of a nested record: the record's own row, run on the record member
// while the record's own condition (a .When row of the record) holds. It
// sees absent keys too, so that it alone decides on requirement and hooks.
template <auto P, class X>
bool ReadInRecord(X& self, Document& document, const COS::ConstObjectPtr& value, const FieldDescriptor<X>& row)
{
    using R = TypeOf<P>;
    const auto& inner = *static_cast<const FieldDescriptor<R>*>(row.inner);
    if (!inner.IsActive(self.*P))
        return false;
    if (!value && inner.key) {
        ReadAbsent(self.*P, document, inner);
        return false;
    }
    return inner.read(self.*P, document, value, inner);
}

template <auto P, class X>
void WriteInRecord(const X& self, COS::Object& out, const FieldDescriptor<X>& row)
{
    using R = TypeOf<P>;
    const auto& inner = *static_cast<const FieldDescriptor<R>*>(row.inner);
    if (inner.IsActive(self.*P))
        inner.write(self.*P, out, inner);
}

// The kept entry of a record's row follows the record's own row, active or
// not.
template <auto P, class X>
bool ChangedInRecord(const X& self, const FieldDescriptor<X>& row)
{
    using R = TypeOf<P>;
    const auto& inner = *static_cast<const FieldDescriptor<R>*>(row.inner);
    return DropsKeptNow(self.*P, inner);
}

template <auto P, class X>
void SettleInRecord(X& self, const FieldDescriptor<X>& row)
{
    using R = TypeOf<P>;
    const auto& inner = *static_cast<const FieldDescriptor<R>*>(row.inner);
    if (inner.settle)
        inner.settle(self.*P, inner);
}

template <auto P, class X>
void AssignDefaultInRecord(X& self, const FieldDescriptor<X>& row)
{
    using R = TypeOf<P>;
    const auto& inner = *static_cast<const FieldDescriptor<R>*>(row.inner);
    inner.assignDefault(self.*P, inner);
}

template <auto P, class X>
std::vector<COS::ObjectPtr> RecordSamples(const FieldDescriptor<X>& row)
{
    using R = TypeOf<P>;
    const auto& inner = *static_cast<const FieldDescriptor<R>*>(row.inner);
    return inner.samples(inner);
}

} // namespace FieldDetail

template <class X>
template <auto... Ps>
FieldDescriptor<X> FieldDescriptor<X>::KeepsAsRead() const
{
    static_assert(sizeof...(Ps) > 0 && (PlainOf<FieldDetail::TypeOf<Ps>>::assigned && ...),
                  "the members keeping the value are AssignedValues");
    FieldDescriptor row(*this);
    row.changed = &FieldDetail::AnyMemberChanged<X, Ps...>;
    row.settle = &FieldDetail::SettleMembers<X, Ps...>;
    row.assignDefault = &FieldDetail::AssignDefaultMembers<X, Ps...>;
    return row;
}

// The row factories; see the comment at the head of this file.
namespace Field {

template <auto P, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> Handle(const char* key)
{
    FieldDescriptor<X> row;
    row.key = key;
    row.read = &FieldDetail::ReadHandle<P, X>;
    row.write = &FieldDetail::WriteHandle<P, X>;
    return FieldDetail::KeepingAsRead<P, X>(row);
}

template <auto P0, auto... Ps>
FieldDescriptor<FieldDetail::ClassOf<P0>> Alternatives(const char* key)
{
    using X = FieldDetail::ClassOf<P0>;
    FieldDescriptor<X> row;
    row.key = key;
    row.read = &FieldDetail::ReadAlternatives<X, P0, Ps...>;
    row.write = &FieldDetail::WriteAlternatives<X, P0, Ps...>;
    return FieldDetail::KeepingAsReadAll<X, P0, Ps...>(row);
}

template <auto P,
          class Traits = ValueTraits<typename PlainOf<typename FieldDetail::Optional<
              typename PlainOf<FieldDetail::TypeOf<P>>::Type>::Value>::Type>,
          class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> Plain(const char* key)
{
    FieldDescriptor<X> row;
    row.key = key;
    row.read = &FieldDetail::ReadPlain<P, Traits, X>;
    row.write = &FieldDetail::WritePlain<P, Traits, X>;
    return FieldDetail::KeepingAsRead<P, X>(row);
}

// FileValue is what the file holds: a name (COS::NameString) or an integer
// (long long). The table maps it both ways with Map, throwing for a miss.
template <auto P, class FileValue = COS::NameString, class Table, class X = FieldDetail::ClassOf<P>>
FieldDescriptor<X> Enum(const char* key, const Table& table)
{
    FieldDescriptor<X> row;
    row.key = key;
    row.table = &table;
    row.read = &FieldDetail::ReadEnum<P, FileValue, Table, X>;
    row.write = &FieldDetail::WriteEnum<P, FileValue, Table, X>;
    row.samples = &FieldDetail::EnumSamples<FileValue, Table, X>;
    return FieldDetail::KeepingAsRead<P, X>(row);
}

template <class X>
FieldDescriptor<X> Constant(const char* key, const char* name)
{
    FieldDescriptor<X> row;
    row.key = key;
    row.text = name;
    row.read = &FieldDetail::ReadConstant<X>;
    row.write = &FieldDetail::WriteConstant<X>;
    row.samples = &FieldDetail::ConstantSamples<X>;
    return row;
}

template <class X>
FieldDescriptor<X> Custom(const char* key, typename FieldDescriptor<X>::HookRead read,
                          typename FieldDescriptor<X>::HookWrite write)
{
    FieldDescriptor<X> row;
    row.key = key;
    row.hook = true;
    row.hookRead = read;
    row.hookWrite = write;
    row.read = &FieldDetail::ReadHook<X>;
    row.write = &FieldDetail::WriteHook<X>;
    return row;
}

template <class X>
FieldDescriptor<X> Consumed(const char* key)
{
    return Custom<X>(key, nullptr, nullptr);
}

// The rows of the nested record member P, active while when(self) holds (or
// always, without when). The record's own .When rows keep their condition,
// tested on the record.
template <auto P, class X = FieldDetail::ClassOf<P>>
std::vector<FieldDescriptor<X>> Record(typename FieldDescriptor<X>::ActiveFn when = nullptr)
{
    using R = FieldDetail::TypeOf<P>;
    std::vector<FieldDescriptor<X>> out;
    for (const FieldDescriptor<R>& inner : R::Fields().Rows()) {
        FieldDescriptor<X> row;
        row.key = inner.key;
        row.inner = &inner;
        row.read = &FieldDetail::ReadInRecord<P, X>;
        row.write = &FieldDetail::WriteInRecord<P, X>;
        row.strict = inner.strict;
        row.check = inner.check;
        row.hook = true; // absent keys reach the record's row
        row.when = inner.when;
        row.samples = inner.samples ? &FieldDetail::RecordSamples<P, X> : nullptr;
        // A record's kept entries follow its own rows' members and tests.
        if (inner.dropsKept || inner.changed)
            row.changed = &FieldDetail::ChangedInRecord<P, X>;
        if (inner.settle)
            row.settle = &FieldDetail::SettleInRecord<P, X>;
        if (inner.assignDefault)
            row.assignDefault = &FieldDetail::AssignDefaultInRecord<P, X>;
        row.memberRow = inner.memberRow;
        row.active = when;
        out.push_back(row);
    }
    return out;
}

} // namespace Field

// A class as FieldTableRegistry sees it: one object of it and its rows.
template <class X>
class FieldTableProbeOf final : public FieldTableProbe
{
public:
    FieldTableProbeOf() : self(NewObject()) {}

    std::string ClassName() const override { return boost::core::demangle(typeid(X).name()); }
    std::size_t RowCount() const override { return Rows().size(); }
    const char* Key(std::size_t row) const override { return Rows().at(row).key; }
    bool IsActive(std::size_t row) const override { return Rows().at(row).IsActive(*self); }
    std::vector<COS::ObjectPtr> Samples(std::size_t row) const override
    {
        const FieldDescriptor<X>& descriptor = Rows().at(row);
        return descriptor.samples ? descriptor.samples(descriptor) : std::vector<COS::ObjectPtr>();
    }
    bool KeepsAsRead(std::size_t row) const override
    {
        const FieldDescriptor<X>& descriptor = Rows().at(row);
        return descriptor.changed || descriptor.dropsKept;
    }
    bool Offer(std::size_t row, Document& document, const COS::ConstObjectPtr& value) override
    {
        const FieldDescriptor<X>& descriptor = Rows().at(row);
        if (!descriptor.key || !descriptor.IsActive(*self))
            return false;
        return descriptor.read(*self, document, value, descriptor);
    }
    bool IsMemberRow(std::size_t row) const override { return Rows().at(row).memberRow; }
    bool AssignDefault(std::size_t row) override
    {
        const FieldDescriptor<X>& descriptor = Rows().at(row);
        if (!descriptor.assignDefault)
            return false;
        descriptor.assignDefault(*self, descriptor);
        return true;
    }
    void WriteRow(std::size_t row, COS::Object& out) const override
    {
        const FieldDescriptor<X>& descriptor = Rows().at(row);
        if (descriptor.IsActive(*self))
            descriptor.write(*self, out, descriptor);
    }
    void Parse(Document& document, const COS::ConstObjectPtr& object) override
    {
        self.reset(new X(document, object));
    }
    const COS::Dictionary& Kept() const override { return self->keptEntries; }
    COS::ObjectPtr Write() const override { return self->SaveSerialize(); }

private:
    static const std::vector<FieldDescriptor<X>>& Rows() { return X::Fields().Rows(); }
    // Default-made; a class whose one constructor names its kind (a
    // function) is made of the kind valued 0, which its first row replaces.
    static X* NewObject()
    {
        if constexpr (std::is_default_constructible<X>::value)
            return new X();
        else
            return new X({});
    }

    std::unique_ptr<X> self;
};

template <class X>
std::unique_ptr<FieldTableProbe> MakeFieldTableProbe()
{
    return std::unique_ptr<FieldTableProbe>(new FieldTableProbeOf<X>());
}

// Lists X with the registry; the read loop refers to it, so every class
// whose read loop is linked in is listed before main.
template <class X>
struct FieldTableListing
{
    static const bool listed;
};
template <class X>
const bool FieldTableListing<X>::listed = FieldTableRegistry::List(&MakeFieldTableProbe<X>);

// The generic read loop over a parsed dictionary or stream: each row in
// table order, then the entries to keep, in file order. skipKey names one
// entry that is neither modelled nor kept (a stream's /Length).
template <class X>
void ReadFieldRows(X& self, Document& document, const COS::ConstObjectPtr& source, COS::Dictionary& kept,
                   const char* skipKey = nullptr)
{
    static_cast<void>(FieldTableListing<X>::listed);
    const FieldTable<X>& table = X::Fields();
    const auto& rows = table.Rows();
    const COS::Dictionary& entries = source->dictItems;
    // Per row: whether it took its entry (an inactive row, or one that
    // turned its value down, takes nothing).
    std::vector<bool> taken(rows.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FieldDescriptor<X>& row = rows[i];
        if (!row.IsActive(self))
            continue;
        if (!row.key) {
            row.read(self, document, source, row);
            continue;
        }
        const COS::ConstObjectPtr value = entries.Get(row.key);
        if (!value) {
            FieldDetail::ReadAbsent(self, document, row);
            continue;
        }
        taken[i] = row.read(self, document, value, row);
    }
    // What each member that keeps its value as read now holds is what was read.
    for (const FieldDescriptor<X>& row : rows)
        if (row.settle)
            row.settle(self, row);
    kept.Clear();
    kept.Reserve(entries.Size());
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        const COS::Dictionary::DicItem& item = entries[i];
        if (skipKey && item.key == skipKey)
            continue;
        bool isTaken = false;
        for (std::size_t at = table.Find(item.key); at != FieldTable<X>::npos && !isTaken; at = table.NextOfKey(at))
            isTaken = taken[at];
        if (!isTaken)
            kept.Set(item.key, boost::make_shared<COS::Object>(*item.value));
    }
}

namespace FieldDetail {

// Whether a row of the key leaves its kept entry out (DropsKept, or its
// member no longer as read). Inactive rows count too: a member that a
// caller changed (a field whose widget entries moved to a widget of its
// own) no longer stands for the entry, whether or not its row is read now.
template <class X>
bool KeptDropped(const X& self, const FieldTable<X>& table, const std::string& key)
{
    for (std::size_t at = table.Find(key); at != FieldTable<X>::npos; at = table.NextOfKey(at))
        if (FieldDetail::DropsKeptNow(self, table.Rows()[at]))
            return true;
    return false;
}

// The first active row of the key, or npos where no active row models it.
template <class X>
std::size_t FirstActiveRow(const X& self, const FieldTable<X>& table, const std::string& key)
{
    for (std::size_t at = table.Find(key); at != FieldTable<X>::npos; at = table.NextOfKey(at))
        if (table.Rows()[at].IsActive(self))
            return at;
    return FieldTable<X>::npos;
}

} // namespace FieldDetail

// The generic write loop: each row in table order into out, then the kept
// entries whose keys no row wrote (or whose row wrote its member's default
// where the member is still as read), but for those a row drops. A kept entry
// of a key an active row models (a default the file spells out, a value the
// row turned down) stands where that row's entry would, so the key order is
// the table's; the others (keys no row models, or only another kind's
// group) follow the class's own entries in the order they were read.
template <class X>
void WriteFieldRows(const X& self, COS::Object& out, const COS::Dictionary& kept)
{
    const FieldTable<X>& table = X::Fields();
    const auto& rows = table.Rows();
    out.dictItems.Reserve(out.dictItems.Size() + rows.size() + kept.Size());
    // Per row: how many entries out held before it wrote.
    std::vector<std::size_t> before(rows.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        before[i] = out.dictItems.Size();
        if (rows[i].IsActive(self))
            rows[i].write(self, out, rows[i]);
    }
    // The kept entries to write: at a row's place (position, row, entry),
    // or after the rest.
    struct Placed
    {
        std::size_t position;
        std::size_t row;
        std::size_t entry;
    };
    std::vector<Placed> placed;
    std::vector<std::size_t> after;
    const auto copyOf = [&kept](std::size_t i) { return boost::make_shared<COS::Object>(*kept[i].value); };
    for (std::size_t i = 0; i < kept.Size(); ++i) {
        const COS::Dictionary::DicItem& item = kept[i];
        if (FieldDetail::KeptDropped(self, table, item.key))
            continue;
        const std::size_t at = FieldDetail::FirstActiveRow(self, table, item.key);
        if (out.dictItems.Get(item.key)) {
            // The row wrote its key although the file's entry was kept: it
            // turned the value down and wrote the default its member holds
            // instead. While that member holds what was read, the file's
            // value stands in the row's place.
            if (at != FieldTable<X>::npos && rows[at].changed)
                out.dictItems.Set(item.key, copyOf(i));
            continue;
        }
        if (at == FieldTable<X>::npos)
            after.push_back(i);
        else
            placed.push_back(Placed{std::min(before[at], out.dictItems.Size()), at, i});
    }
    if (!placed.empty()) {
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.position != b.position ? a.position < b.position : a.row < b.row;
        });
        COS::Dictionary merged;
        merged.Reserve(out.dictItems.Size() + placed.size() + after.size());
        std::size_t next = 0;
        for (std::size_t position = 0; position <= out.dictItems.Size(); ++position) {
            for (; next < placed.size() && placed[next].position == position; ++next)
                merged.Set(kept[placed[next].entry].key, copyOf(placed[next].entry));
            if (position < out.dictItems.Size())
                merged.Set(out.dictItems[position].key, out.dictItems[position].value);
        }
        out.dictItems = std::move(merged);
    }
    for (const std::size_t i : after)
        out.dictItems.Set(kept[i].key, copyOf(i));
}

// What a class's parse constructor and SaveSerialize call: the loops over
// the kept entries and the first object of its base (DictionaryBase or
// StreamBase).
template <class X>
void ReadFields(X& self, Document& document, const COS::ConstObjectPtr& source)
{
    ReadFieldRows(self, document, source, self.keptEntries, X::SkippedKey());
}

template <class X>
COS::ObjectPtr WriteFields(const X& self)
{
    COS::ObjectPtr out = self.StartObject();
    WriteFieldRows(self, *out, self.keptEntries);
    return out;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
