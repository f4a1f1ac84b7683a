#include "Folvex/ADP/Structure/OptionalContentIntents.h"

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
    const std::size_t count = resolved->arrayItems.Size();
    for (std::size_t i = 0; i < count; ++i) {
        const COS::ConstObjectPtr element = resolved->arrayItems[i];
        if (!element || element->kind != COS::Object::Type::Name)
            return false;
        out.push_back(element->valueText);
    }
    return true;
}

COS::ObjectPtr Make(const std::vector<std::string>& intents)
{
    if (intents.empty() || (intents.size() == 1 && intents.front() == "View"))
        return COS::ObjectPtr();
    if (intents.size() == 1)
        return MakeName(intents.front());
    return MakeArrayOfName(intents);
}

} // namespace OptionalContentIntents
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
