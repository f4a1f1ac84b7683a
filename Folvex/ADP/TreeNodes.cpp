#include "Folvex/ADP/TreeNodes.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/COS/Store/Document.h"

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

namespace {

// The object a reference names: one the file lacks is ERR_OBJECT_NOT_FOUND;
// a null object the file holds is an object like any other, and its kind is
// judged by the caller.
COS::ConstObjectPtr Target(Document& document, const COS::ConstObjectPtr& reference)
{
    const COS::ConstObjectPtr target = ReadObject(document, reference, true);
    if (!target || (target->kind == COS::Object::Type::Null &&
                    !document.GetCOSDocument()->CheckIfIndirectObjectExists(reference->objID)))
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return target;
}

} // namespace

COS::ConstObjectPtr RequireArray(Document& document, const COS::ConstObjectPtr& value)
{
    COS::ConstObjectPtr array = value;
    if (value->kind == COS::Object::Type::Reference)
        array = Target(document, value);
    if (array->kind != COS::Object::Type::Array)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return array;
}

COS::ConstObjectPtr ResolveKey(Document& document, const COS::ConstObjectPtr& element)
{
    if (element->kind != COS::Object::Type::Reference)
        return element;
    return Target(document, element);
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
