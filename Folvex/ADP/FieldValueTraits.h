// How a plain member of a typed class is read from and written to COS: one
// Get (the typed getter) and one Make (the maker) per member type. A row may
// name traits of its own for a type with another reading.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/COS/NameString.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Document;

// Integers of every width, bool, double, COS::NameString (a name) and
// std::string (a string's bytes; a name held as bytes needs NameBytes).
template <class M, class = void>
struct ValueTraits;

template <>
struct ValueTraits<bool>
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, bool& out, bool strict)
    {
        return GetBoolean(document, value, out, strict);
    }
    static COS::ObjectPtr Make(bool value) { return MakeBoolean(value); }
};

template <class M>
struct ValueTraits<M, std::enable_if_t<std::is_integral<M>::value && !std::is_same<M, bool>::value &&
                                       !std::is_same<M, char>::value>>
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, M& out, bool strict)
    {
        return GetInteger(document, value, out, strict);
    }
    static COS::ObjectPtr Make(M value) { return MakeInteger(value); }
    // A number given in another text than the integer's (a real, a sign,
    // leading zeros) is kept as read while the member holds what was read.
    static bool InWrittenForm(Document&, const COS::ConstObjectPtr& value, M)
    {
        return !value || value->kind != COS::Object::Type::Numeric || IsPlainDecimal(value->valueText);
    }
};

template <>
struct ValueTraits<double>
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, double& out, bool strict)
    {
        return GetDouble(document, value, out, strict);
    }
    static COS::ObjectPtr Make(double value) { return MakeDouble(value); }
};

template <>
struct ValueTraits<COS::NameString>
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, COS::NameString& out, bool strict)
    {
        return GetName(document, value, out, strict);
    }
    static COS::ObjectPtr Make(const COS::NameString& value) { return MakeName(value); }
};

template <>
struct ValueTraits<std::string>
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, std::string& out, bool strict)
    {
        return GetString(document, value, out, strict);
    }
    static COS::ObjectPtr Make(const std::string& value) { return MakeString(value); }
};

template <>
struct ValueTraits<std::vector<double>>
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, std::vector<double>& out, bool strict)
    {
        return GetArrayOfDouble(document, value, out, strict);
    }
    static COS::ObjectPtr Make(const std::vector<double>& value) { return MakeArrayOfDouble(value); }
};

// A name held in a std::string member.
struct NameBytes
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, std::string& out, bool strict)
    {
        return GetName(document, value, out, strict);
    }
    static COS::ObjectPtr Make(const std::string& value) { return MakeName(value); }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
