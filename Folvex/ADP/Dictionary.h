// A PDF dictionary that maps names chosen by the writer to values of one
// typed class: a resource category (fonts, shadings, ...), the appearance
// states of an annotation, the colorants of a colour space, ...
//
// T is a handle type, Memory::SwapablePtr of the value class. The map is
// public: callers look names up, insert, replace and erase directly, and
// keep every handle they insert non-empty.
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

template <class T>
class Dictionary : public DictionaryBase
{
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
    // never clearing the map; an entry of a name already held replaces it.
    // Every value goes to T's Create without check, so a reference is bound
    // unread. A value it turns down is left out of the map but kept as it
    // was, and written back after the map unless the map then holds the
    // name. A null pointer or a reference to nothing gives false; a value
    // that is not a dictionary is ERR_PDF_SYNTAX with throwOnError set, else
    // false.
    bool Fill(Document& document, COS::ConstObjectPtr object, bool throwOnError)
    {
        return FillEntries(document, object, throwOnError, keptEntries,
                           [&](const std::string& name, const COS::ConstObjectPtr& value) {
                               T handle = T::element_type::Create(document, value, false);
                               if (handle.IsEmpty())
                                   return false;
                               values[name] = handle;
                               return true;
                           });
    }

    // A new COS dictionary of the map's entries in name order (no /Type),
    // then the kept values of names the map does not hold.
    COS::ObjectPtr SaveSerialize() const override
    {
        COS::ObjectPtr out = StartObject();
        for (const auto& entry : values)
            Serialize(*out, entry.first, entry.second);
        AppendKeptEntries(*out, keptEntries);
        return out;
    }

    static Memory::SwapablePtr<Dictionary> Create(Document& document, const COS::ConstObjectPtr& object,
                                                  bool check)
    {
        return ADP::Create<Dictionary>(document, object, check);
    }

    // By the name's bytes (without the solidus), in byte order.
    std::map<std::string, T> values;
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
