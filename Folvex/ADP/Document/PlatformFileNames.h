// The five keys under which a file specification and its embedded file
// streams and related files name a file per platform, as the rows of a
// class whose members for them are fileName, unicodeFileName, dosFileName,
// macFileName and unixFileName, all handles.
#pragma once

#include "Folvex/ADP/FieldDescriptors.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

template <class X>
FieldTable<X> PlatformFileNameRows()
{
    return {
        Field::Handle<&X::fileName>("F"),
        Field::Handle<&X::unicodeFileName>("UF"),
        Field::Handle<&X::dosFileName>("DOS"),
        Field::Handle<&X::macFileName>("Mac"),
        Field::Handle<&X::unixFileName>("Unix"),
    };
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
