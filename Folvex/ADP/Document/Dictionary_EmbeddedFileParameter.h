// The parameters of an embedded file stream (its /Params): the file's size,
// dates, Mac OS information and checksum, held as found; nothing here
// computes or verifies them.
#pragma once

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Document/Dictionary_MacOS_FileInformation.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedDictionary.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_EmbeddedFileParameter : public TypedDictionary<Dictionary_EmbeddedFileParameter>
{
public:
    Dictionary_EmbeddedFileParameter();
    Dictionary_EmbeddedFileParameter(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_EmbeddedFileParameter() override;

    static const FieldTable<Dictionary_EmbeddedFileParameter>& Fields();

    AssignedValue<IntegerPtr> size;                          // Size, in bytes
    AssignedValue<DatePtr> creationDate;                     // CreationDate
    AssignedValue<DatePtr> modificationDate;                 // ModDate
    AssignedValue<Dictionary_MacOS_FileInformationPtr> mac;  // Mac
    AssignedValue<StringPtr> checkSum;                       // CheckSum, the bytes as found
};

typedef Memory::SwapablePtr<Dictionary_EmbeddedFileParameter> Dictionary_EmbeddedFileParameterPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
