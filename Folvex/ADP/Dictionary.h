// A PDF dictionary that maps names chosen by the writer to typed values,
// kept by name in one std::map per value class:
//
// - Dictionary<T>, one value class, in the map values: a resource category
//   (fonts, shadings, ...), the appearance states of an annotation, the
//   colorants of a colour space, ...
// - Dictionary<T1, T2> and Dictionary<T1, T2, T3>, two or three value
//   classes, in the maps first, second and third: the patterns of a resource
//   dictionary (tiling streams or shading dictionaries), the languages and
//   users of an optional content usage dictionary, the named destinations of
//   the catalog (destination arrays, destination dictionaries, actions), the
//   XObjects and the properties of a resource dictionary, ...
//
// Each T is a handle type, Memory::SwapablePtr of the value class. The maps
// are public: callers look names up, insert, replace and erase directly; a
// name put in a map with an empty handle writes no entry.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/DictionaryBase.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace DictionaryDetail {

// The map of the class at position I of N, named after its place. By the
// name's bytes (without the solidus), in byte order.
template <std::size_t I, std::size_t N, class T>
struct ClassMap;
template <class T>
struct ClassMap<0, 1, T>
{
    std::map<std::string, T> values;
    std::map<std::string, T>& Get() { return values; }
    const std::map<std::string, T>& Get() const { return values; }
};
template <std::size_t N, class T>
struct ClassMap<0, N, T>
{
    std::map<std::string, T> first;
    std::map<std::string, T>& Get() { return first; }
    const std::map<std::string, T>& Get() const { return first; }
};
template <std::size_t N, class T>
struct ClassMap<1, N, T>
{
    std::map<std::string, T> second;
    std::map<std::string, T>& Get() { return second; }
    const std::map<std::string, T>& Get() const { return second; }
};
template <std::size_t N, class T>
struct ClassMap<2, N, T>
{
    std::map<std::string, T> third;
    std::map<std::string, T>& Get() { return third; }
    const std::map<std::string, T>& Get() const { return third; }
};

// The same objects under the same names.
template <class T>
bool SameEntries(const std::map<std::string, T>& left, const std::map<std::string, T>& right)
{
    if (left.size() != right.size())
        return false;
    for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r)
        if (l->first != r->first || !l->second.IsSameObject(r->second))
            return false;
    return true;
}

// The same keys in the same order with equal values.
inline bool SameKept(const COS::Dictionary& left, const COS::Dictionary& right)
{
    if (left.Size() != right.Size())
        return false;
    for (std::size_t i = 0; i < left.Size(); ++i)
        if (left[i].key != right[i].key || !left[i].value->IsEqual(*right[i].value))
            return false;
    return true;
}

template <class Positions, class... Ts>
struct ClassMaps;
template <std::size_t... Is, class... Ts>
struct ClassMaps<std::index_sequence<Is...>, Ts...> : ClassMap<Is, sizeof...(Ts), Ts>...
{
};

} // namespace DictionaryDetail

template <class... Ts>
class Dictionary : public DictionaryBase,
                   public DictionaryDetail::ClassMaps<std::index_sequence_for<Ts...>, Ts...>
{
    static_assert(sizeof...(Ts) >= 1, "a dictionary holds values of at least one class");
    static constexpr std::size_t Classes = sizeof...(Ts);

public:
    Dictionary() = default;
    // A direct COS dictionary (a null object is ERR_WRONG_PARAM, anything
    // else ERR_PDF_SYNTAX), read by Fill with throwOnError set.
    Dictionary(Document& document, const COS::ConstObjectPtr& object) : DictionaryBase(document, object)
    {
        Fill(document, object, true);
    }
    ~Dictionary() override = default;

    // Adds the entries of a COS dictionary, direct or given by reference,
    // never clearing the maps; an entry of a name already held replaces it.
    // Each value is offered to the classes in order, every one but the last
    // with check set (a reference is read to learn its kind), the last
    // without (a reference it takes is bound unread, even one that cannot be
    // read); the first class to take a value holds it, so a name lands in
    // one map. A value no class takes is left out of the maps but kept as it
    // was, and written back after them unless a map then holds the name.
    // Read leniently (throwOnError clear, as the categories of a resource
    // dictionary are), a direct value its class finds damaged is passed on
    // to the next class, and kept so when none takes it, with a warning
    // (OfferElement): one damaged entry never costs the others. Read strictly
    // (the parse constructor), its class's error passes on. A
    // null pointer or a reference to nothing gives false; a value that is not
    // a dictionary is ERR_PDF_SYNTAX with throwOnError set, else false.
    bool Fill(Document& document, COS::ConstObjectPtr object, bool throwOnError)
    {
        return FillEntries(document, object, throwOnError, keptEntries,
                           [&](const std::string& name, const COS::ConstObjectPtr& value) {
                               return Take<0>(document, name, value, throwOnError);
                           });
    }

    // A new COS dictionary (no /Type): each map in class order, its entries
    // in name order; a name a caller put in two maps is written once, at the
    // place of the earlier map, with the later map's value. Then the kept
    // values of names no map holds: a name a caller put in a map replaces
    // the value kept for it, also with an empty handle (which writes no
    // entry).
    COS::ObjectPtr SaveSerialize() const override
    {
        COS::ObjectPtr out = StartObject();
        WriteMaps(*out, std::index_sequence_for<Ts...>());
        AppendKeptEntries(*out, keptEntries,
                          [this](const std::string& name) { return HoldsName(name, std::index_sequence_for<Ts...>()); });
        return out;
    }

    // No map holds a name and no value was kept.
    bool Empty() const { return EmptyMaps(std::index_sequence_for<Ts...>()) && keptEntries.Empty(); }

    // The same objects under the same names in every map, and the same
    // values kept: a member holding a dictionary tells so whether a caller
    // changed it since it was read.
    friend bool operator==(const Dictionary& left, const Dictionary& right)
    {
        return left.SameMaps(right, std::index_sequence_for<Ts...>()) &&
               DictionaryDetail::SameKept(left.keptEntries, right.keptEntries);
    }
    friend bool operator!=(const Dictionary& left, const Dictionary& right) { return !(left == right); }

    static Memory::SwapablePtr<Dictionary> Create(Document& document, const COS::ConstObjectPtr& object,
                                                  bool check)
    {
        return ADP::Create<Dictionary>(document, object, check);
    }

private:
    template <std::size_t I>
    using ClassAt = std::tuple_element_t<I, std::tuple<Ts...>>;

    template <std::size_t I>
    std::map<std::string, ClassAt<I>>& MapAt()
    {
        return static_cast<DictionaryDetail::ClassMap<I, Classes, ClassAt<I>>&>(*this).Get();
    }
    template <std::size_t I>
    const std::map<std::string, ClassAt<I>>& MapAt() const
    {
        return static_cast<const DictionaryDetail::ClassMap<I, Classes, ClassAt<I>>&>(*this).Get();
    }

    template <std::size_t I>
    bool Take(Document& document, const std::string& name, const COS::ConstObjectPtr& value, bool strict)
    {
        constexpr bool check = I + 1 < Classes;
        const ClassAt<I> handle = strict ? ClassAt<I>::element_type::Create(document, value, check)
                                         : OfferElement<ClassAt<I>>(document, value, check);
        if (!handle.IsEmpty()) {
            MapAt<I>()[name] = handle;
            return true;
        }
        if constexpr (I + 1 < Classes)
            return Take<I + 1>(document, name, value, strict);
        else
            return false;
    }

    template <std::size_t... Is>
    bool SameMaps(const Dictionary& other, std::index_sequence<Is...>) const
    {
        return (DictionaryDetail::SameEntries(MapAt<Is>(), other.template MapAt<Is>()) && ...);
    }

    template <std::size_t... Is>
    bool HoldsName(const std::string& name, std::index_sequence<Is...>) const
    {
        return ((MapAt<Is>().count(name) != 0) || ...);
    }

    template <std::size_t... Is>
    bool EmptyMaps(std::index_sequence<Is...>) const
    {
        return (MapAt<Is>().empty() && ...);
    }

    template <std::size_t... Is>
    void WriteMaps(COS::Object& out, std::index_sequence<Is...>) const
    {
        const auto write = [&out](const auto& map) {
            for (const auto& entry : map)
                Serialize(out, entry.first, entry.second);
        };
        (write(MapAt<Is>()), ...);
    }
};

// The names of the two- and three-class forms.
template <class T1, class T2>
using Dictionary2 = Dictionary<T1, T2>;
template <class T1, class T2, class T3>
using Dictionary3 = Dictionary<T1, T2, T3>;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
