// The decoded data of a stream the typed document is loading, handed to the
// typed object built from it instead of copied: an image of many megabytes
// would otherwise be held twice while it loads, once in the COS object the
// document read and once in the typed object.
#pragma once

#include <string>

#include "Folvex/COS/Object.h"
#include "Folvex/COS/ObjectPtr.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// While it lives, the data of object (a COS object the caller owns and
// reads no more) go to the first typed object on this thread that takes
// them; nested handovers (a load within the load) restore the outer one.
class StreamDataHandover
{
public:
    explicit StreamDataHandover(COS::Object& object);
    ~StreamDataHandover();
    StreamDataHandover(const StreamDataHandover&) = delete;
    StreamDataHandover& operator=(const StreamDataHandover&) = delete;

private:
    COS::Object* m_Outer;
};

// The data of a stream for the typed object being built from it: moved out
// of object when it is the one handed over (once; the object's data are
// empty afterwards), copied otherwise.
std::string TakeStreamData(const COS::ConstObjectPtr& object);

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
