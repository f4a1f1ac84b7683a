// The web capture information of a document (the catalog's /SpiderInfo):
// the web capture version and the commands that fetched its content.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_Command.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_WebCapture_Information : public TypedDictionary<Dictionary_WebCapture_Information>
{
public:
    Dictionary_WebCapture_Information();
    Dictionary_WebCapture_Information(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_WebCapture_Information() override;

    static const FieldTable<Dictionary_WebCapture_Information>& Fields();

    AssignedValue<NumberPtr> V;                                       // the version
    AssignedValue<Memory::SwapablePtr<Array_WebCapture_Command>> C;   // the commands
};

typedef Memory::SwapablePtr<Dictionary_WebCapture_Information> Dictionary_WebCapture_InformationPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
