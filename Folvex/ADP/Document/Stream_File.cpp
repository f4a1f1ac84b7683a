/*
 * Ties embedded file streams to typed members through one field table. The constructor throws on a
 * wrong /Type and then reads the rows, while Create puts the same question without throwing and
 * lets the answer decide whether there is a handle.
 */
#include "Folvex/ADP/Document/Stream_File.h"

#include "Folvex/ADP/DictionaryChecks.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

const char* const c_Type = "EmbeddedFile";

} // namespace

Stream_File::Stream_File() = default;

Stream_File::Stream_File(Document& document, const COS::ConstObjectPtr& object) : TypedDictionary(document, object)
{
    // The last argument accepts an absent /Type; the one before makes another value throw, before
    // the rows are read.
    CheckDictionaryType(document, object, c_Type, true, true);
    ReadFields(*this, document, object);
}

Stream_File::~Stream_File() = default;

Memory::SwapablePtr<Stream_File> Stream_File::Create(Document& document, const COS::ConstObjectPtr& object,
                                                     bool check)
{
    return ADP::Create<Stream_File>(document, object, check, [](Document& doc, const COS::ConstObjectPtr& stream) {
        return CheckDictionaryType(doc, stream, c_Type, false, true);
    });
}

const FieldTable<Stream_File>& Stream_File::Fields()
{
    using X = Stream_File;
    static const FieldTable<X> table = {
        Field::Constant<X>("Type", c_Type),
        Field::Handle<&X::Subtype>("Subtype"),
        Field::Handle<&X::Params>("Params"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
