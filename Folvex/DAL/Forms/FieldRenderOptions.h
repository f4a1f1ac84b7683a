// The renderer switches every drawing of a field appearance uses: existing
// streams, generated ones and single entries of an option list.
#pragma once

#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

const Rendering::Renderer::Options& FieldRenderOptions();

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
