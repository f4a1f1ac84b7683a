// A PDF dictionary that maps names chosen by the writer to values of one of
// three typed classes: the named destinations of the catalog (destination
// arrays, destination dictionaries, actions), the XObjects and the
// properties of a resource dictionary, ...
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

template <class T1, class T2, class T3>
class Dictionary3 : public DictionaryBase
{
public:
    Dictionary3() = default;
    // A direct COS dictionary (a null object is ERR_WRONG_PARAM, anything
    // else ERR_PDF_SYNTAX), read by Fill with throwOnError set.
    Dictionary3(Document& document, const COS::ConstObjectPtr& object) : DictionaryBase(document, object)
    {
        Fill(document, object, true);
    }
    ~Dictionary3() override = default;

    // As Dictionary::Fill, each value offered to T1's and then T2's Create
    // with check set (a reference is read to learn its kind) and last to
    // T3's Create without check, so a reference neither of the first two
    // takes, even one that cannot be read, becomes a lazy T3 handle. The
    // first class to take a value holds it; a name lands in one map.
    bool Fill(Document& document, COS::ConstObjectPtr object, bool throwOnError)
    {
        return FillEntries(document, object, throwOnError, keptEntries,
                           [&](const std::string& name, const COS::ConstObjectPtr& value) {
                               T1 handle1 = T1::element_type::Create(document, value, true);
                               if (!handle1.IsEmpty()) {
                                   first[name] = handle1;
                                   return true;
                               }
                               T2 handle2 = T2::element_type::Create(document, value, true);
                               if (!handle2.IsEmpty()) {
                                   second[name] = handle2;
                                   return true;
                               }
                               T3 handle3 = T3::element_type::Create(document, value, false);
                               if (!handle3.IsEmpty()) {
                                   third[name] = handle3;
                                   return true;
                               }
                               return false;
                           });
    }

    // A new COS dictionary (no /Type): the first map in name order, then the
    // second, then the third; a name a caller put in two maps is written
    // once, at the place of the earlier map, with the later map's value.
    // Then the kept values of names no map holds.
    COS::ObjectPtr SaveSerialize() const override
    {
        COS::ObjectPtr out = StartObject();
        for (const auto& entry : first)
            Serialize(*out, entry.first, entry.second);
        for (const auto& entry : second)
            Serialize(*out, entry.first, entry.second);
        for (const auto& entry : third)
            Serialize(*out, entry.first, entry.second);
        AppendKeptEntries(*out, keptEntries);
        return out;
    }

    static Memory::SwapablePtr<Dictionary3> Create(Document& document, const COS::ConstObjectPtr& object,
                                                   bool check)
    {
        return ADP::Create<Dictionary3>(document, object, check);
    }

    // By the name's bytes (without the solidus), in byte order.
    std::map<std::string, T1> first;
    std::map<std::string, T2> second;
    std::map<std::string, T3> third;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
