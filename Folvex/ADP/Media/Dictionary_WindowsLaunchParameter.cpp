/*
 * Maps the Windows launch parameters to members through one table and reads /O leniently: a value
 * outside the two known strings raises no error and leaves the operation at its default.
 */
#include "Folvex/ADP/Media/Dictionary_WindowsLaunchParameter.h"

#include <string>

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_WindowsLaunchParameter::O Operation;

const Bimap<std::string, Operation>& Operations()
{
    static const Bimap<std::string, Operation> table = {
        {"open", Operation::open},
        {"print", Operation::print},
    };
    return table;
}

} // namespace

Dictionary_WindowsLaunchParameter::Dictionary_WindowsLaunchParameter() = default;

Dictionary_WindowsLaunchParameter::Dictionary_WindowsLaunchParameter(Document& document,
                                                                     const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_WindowsLaunchParameter::~Dictionary_WindowsLaunchParameter() = default;

const FieldTable<Dictionary_WindowsLaunchParameter>& Dictionary_WindowsLaunchParameter::Fields()
{
    typedef Dictionary_WindowsLaunchParameter X;
    // The member for /O is called operation because O already names the enum. Its row matches
    // strings exactly: (print) gives print, while (Print), or the name /print, leaves the
    // operation open and stays in the dictionary as found.
    static const FieldTable<X> table = {
        Field::Handle<&X::F>("F"),
        Field::Handle<&X::D>("D"),
        Field::TolerantEnum<&X::operation, std::string>("O", Operations()),
        Field::Handle<&X::P>("P"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
