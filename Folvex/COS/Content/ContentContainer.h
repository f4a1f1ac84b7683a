// The sending end of a content pipeline: a source that pushes its operators,
// one at a time, into a consumer.
#pragma once

#include "Folvex/COS/Content/ContentConsumer.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

class Container
{
public:
    // Hands every operator, in order, to the consumer until the consumer
    // answers false or the operators run out.
    virtual void Enumerate(Consumer& consumer) = 0;

protected:
    ~Container() = default;
};

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
