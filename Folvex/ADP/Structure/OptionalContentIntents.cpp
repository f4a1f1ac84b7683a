#include "Folvex/ADP/Structure/OptionalContentIntents.h"

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Makers.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace OptionalContentIntents {

bool Read(Document& document, const COS::ConstObjectPtr& value, std::vector<std::string>& out)
{
    out.clear();
    if (!value)
        return false;
    const COS::ConstObjectPtr resolved = ResolveContainerValue(document, value, false);
    if (!resolved)
        return false;
    if (resolved->kind == COS::Object::Type::Name) {
        out.push_back(resolved->valueText);
        return true;
    }
    if (resolved->kind != COS::Object::Type::Array)
        return false;
    // Element by element as names, so that a name given by reference is
    // read as the name it is.
    return GetArrayOfName(document, resolved, out, false);
}

COS::ObjectPtr Make(const std::vector<std::string>& intents)
{
    if (intents.empty() || (intents.size() == 1 && intents.front() == "View"))
        return COS::ObjectPtr();
    if (intents.size() == 1)
        return MakeName(intents.front());
    return MakeArrayOfName(intents);
}

COS::ObjectPtr MakeDefault()
{
    return MakeName(std::string("View"));
}

} // namespace OptionalContentIntents
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
