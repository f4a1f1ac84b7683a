// Whether a stream's /Filter entry names a lossy image codec (DCTDecode,
// JPXDecode): data under such a codec lose quality each time they are
// decoded and encoded again, so they are best kept as their own bytes.
#pragma once

#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The entry as a name or as an array of names (direct ones; a reference is
// not followed); null and other kinds name none.
bool NamesLossyCodec(const ConstObjectPtr& filter);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
