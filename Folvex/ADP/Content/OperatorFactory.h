// Every typed operator class at once: what code needs that builds operators
// with Operator::Create or copies them with Operator::Clone and then looks at
// the concrete classes.
#pragma once

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/InlineImageOperator.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Content/TextShowingOperator.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

// Whether the class that the factory builds for the type code derives from
// DrawingOperator (true for a code outside the table): a painting operator
// is found without asking every operator for its DrawingOperator part.
bool IsDrawingOperatorType(OperatorType type);

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
