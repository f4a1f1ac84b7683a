// The frame of the media dictionaries that carry one /Type name: the name is
// written first by every save, a dictionary read without /Type is accepted,
// and one whose /Type is another name (or no name) fails its parse with
// ERR_PDF_SYNTAX while Create turns it down with an empty handle.
//
//   class Dictionary_X : public MediaTypedDictionary<Dictionary_X> {
//   public:
//       static constexpr const char* typeName = "X";
//       ...
//   };
#pragma once

#include <vector>

#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

template <class X>
class MediaTypedDictionary : public TypedDictionary<X>
{
public:
    static const std::vector<COS::NameString>& TypeNames()
    {
        static const std::vector<COS::NameString> names = {COS::NameConvert(X::typeName)};
        return names;
    }

    static Memory::SwapablePtr<X> Create(Document& document, const COS::ConstObjectPtr& object, bool check)
    {
        return ADP::Create<X>(document, object, check, AcceptTypeNames{TypeNames(), true});
    }

protected:
    MediaTypedDictionary() : TypedDictionary<X>(TypeNames(), true) {}
    MediaTypedDictionary(Document& document, const COS::ConstObjectPtr& object)
        : TypedDictionary<X>(document, object, TypeNames(), true)
    {
    }
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
