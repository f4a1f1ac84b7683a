// The Windows-specific parameters of a launch action: the application or
// document to launch, its default directory, whether to open or print it,
// and the parameter string handed to the application. No /Type and no
// errors of its own.
#pragma once

#include <cstdint>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_WindowsLaunchParameter : public TypedDictionary<Dictionary_WindowsLaunchParameter>
{
public:
    // The operations, spelt as the strings of /O.
    enum class O : std::uint32_t
    {
        open = 0,
        print = 1
    };

    // Every handle empty, the operation open.
    Dictionary_WindowsLaunchParameter();
    // /O is taken only as the exact string open or print; anything else
    // leaves the operation open and is kept as it was found.
    Dictionary_WindowsLaunchParameter(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_WindowsLaunchParameter() override;

    static const FieldTable<Dictionary_WindowsLaunchParameter>& Fields();

    // Written in this order, each when set; the operation when not open.
    AssignedValue<ByteStringPtr> F; // the application or document
    AssignedValue<ByteStringPtr> D; // the default directory
    AssignedValue<O> operation{O::open};
    AssignedValue<ByteStringPtr> P; // the parameter string
};

typedef Memory::SwapablePtr<Dictionary_WindowsLaunchParameter> Dictionary_WindowsLaunchParameterPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
