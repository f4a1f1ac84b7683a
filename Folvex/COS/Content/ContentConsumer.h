// The receiving end of a content pipeline: a stage that takes operators one
// at a time, such as the content writer or an inline-image stage.
#pragma once

#include "Folvex/COS/Content/ContentOperator.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {

class Consumer
{
public:
    // Takes one operator. The operator is lent for the duration of the call
    // only; a stage copies what it wants to keep. A chained stage passes the
    // operator (or its own changed copy) on and returns the next stage's
    // answer. True asks the sender to go on, false to stop.
    virtual bool Consume(const Operator& op) = 0;

protected:
    // Stages are owned by their concrete type, never deleted through here.
    ~Consumer() = default;
};

} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
