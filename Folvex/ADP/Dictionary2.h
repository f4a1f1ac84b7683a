// A PDF dictionary that maps names chosen by the writer to values of one of
// two typed classes: the patterns of a resource dictionary (tiling streams or
// shading dictionaries), the languages and users of an optional content
// usage dictionary, ...
#pragma once

#include <map>
#include <string>

#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/DictionaryBase.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

template <class T1, class T2>
class Dictionary2 : public DictionaryBase
{
public:
    Dictionary2() = default;
    // A direct COS dictionary (a null object is ERR_WRONG_PARAM, anything
    // else ERR_PDF_SYNTAX), read by Fill with throwOnError set.
    Dictionary2(Document& document, const COS::ConstObjectPtr& object) : DictionaryBase(document, object)
    {
        Fill(document, object, true);
    }
    ~Dictionary2() override = default;

    // As Dictionary::Fill, each value offered first to T1's Create with
    // check set (a reference is read to learn its kind) and, when T1 turns
    // it down, to T2's Create without check (a reference is bound unread).
    // The first class to take a value holds it; a name lands in one map.
    bool Fill(Document& document, COS::ConstObjectPtr object, bool throwOnError)
    {
        return FillEntries(document, object, throwOnError, keptEntries,
                           [&](const std::string& name, const COS::ConstObjectPtr& value) {
                               T1 handle1 = T1::element_type::Create(document, value, true);
                               if (!handle1.IsEmpty()) {
                                   first[name] = handle1;
                                   return true;
                               }
                               T2 handle2 = T2::element_type::Create(document, value, false);
                               if (!handle2.IsEmpty()) {
                                   second[name] = handle2;
                                   return true;
                               }
                               return false;
                           });
    }

    // A new COS dictionary (no /Type): the first map in name order, then the
    // second; a name a caller put in both is written once, at the place of
    // the first, with the second's value. Then the kept values of names no
    // map holds.
    COS::ObjectPtr SaveSerialize() const override
    {
        COS::ObjectPtr out = StartObject();
        for (const auto& entry : first)
            Serialize(*out, entry.first, entry.second);
        for (const auto& entry : second)
            Serialize(*out, entry.first, entry.second);
        AppendKeptEntries(*out, keptEntries);
        return out;
    }

    static Memory::SwapablePtr<Dictionary2> Create(Document& document, const COS::ConstObjectPtr& object,
                                                   bool check)
    {
        return ADP::Create<Dictionary2>(document, object, check);
    }

    // By the name's bytes (without the solidus), in byte order.
    std::map<std::string, T1> first;
    std::map<std::string, T2> second;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
