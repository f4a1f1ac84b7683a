#include "Folvex/ADP/TreeNodes.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ObjectResolution.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace TreeNodes {

void ThrowStructure(const Memory::SwapablePtrBase& node)
{
    const COS::ObjID id = node.GetObjID();
    FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
}

void VisitedNodes::Enter(const Memory::SwapablePtrBase& node, std::size_t depth)
{
    if (!entered.insert(node.GetRef()).second)
        ThrowStructure(node);
    if (depth > MaxTreeDepth)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, MaxTreeDepth);
}

COS::ConstObjectPtr RequireArray(Document& document, const COS::ConstObjectPtr& value)
{
    COS::ConstObjectPtr array = value;
    if (value->kind == COS::Object::Type::Reference) {
        array = ReadObject(document, value, true);
        if (!array || array->kind == COS::Object::Type::Null)
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    }
    if (array->kind != COS::Object::Type::Array)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return array;
}

COS::ConstObjectPtr ResolveKey(Document& document, const COS::ConstObjectPtr& element)
{
    if (element->kind != COS::Object::Type::Reference)
        return element;
    const COS::ConstObjectPtr target = ReadObject(document, element, true);
    if (!target || target->kind == COS::Object::Type::Null)
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return target;
}

COS::ObjectPtr NewArray(std::size_t room)
{
    COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    array->arrayItems.Reserve(room);
    return array;
}

} // namespace TreeNodes
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
