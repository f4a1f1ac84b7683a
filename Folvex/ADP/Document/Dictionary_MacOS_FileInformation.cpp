/*
 * Reads and writes three entries through one field table. The rows for file type and creator
 * tolerate a value that is no integer: /Subtype /TEXT leaves its handle empty and the entry is
 * written back as found. The base constructor gets no type names, so /Type is not checked here.
 */
#include "Folvex/ADP/Document/Dictionary_MacOS_FileInformation.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_MacOS_FileInformation::Dictionary_MacOS_FileInformation() = default;

Dictionary_MacOS_FileInformation::Dictionary_MacOS_FileInformation(Document& document,
                                                                   const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_MacOS_FileInformation::~Dictionary_MacOS_FileInformation() = default;

const FieldTable<Dictionary_MacOS_FileInformation>& Dictionary_MacOS_FileInformation::Fields()
{
    using X = Dictionary_MacOS_FileInformation;
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::fileType>("Subtype"),
        Field::TolerantHandle<&X::creator>("Creator"),
        Field::Handle<&X::resourceFork>("ResFork"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
