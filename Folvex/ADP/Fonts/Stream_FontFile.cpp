#include "Folvex/ADP/Fonts/Stream_FontFile.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Stream_FontFile::Stream_FontFile() = default;

Stream_FontFile::Stream_FontFile(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Stream_FontFile::~Stream_FontFile() = default;

const FieldTable<Stream_FontFile>& Stream_FontFile::Fields()
{
    using X = Stream_FontFile;
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::Length1>("Length1"),
        Field::TolerantHandle<&X::Length2>("Length2"),
        Field::TolerantHandle<&X::Length3>("Length3"),
        Field::Handle<&X::Subtype>("Subtype"),
        // Checked: a reference to nothing, or to another kind, leaves the
        // handle empty and the entry kept, so that it never fails a use of
        // the object that holds it.
        Field::Handle<&X::Metadata>("Metadata").Check(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
