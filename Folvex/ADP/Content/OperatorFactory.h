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
