// Whether content can paint under a blend mode other than Normal, found
// before it is drawn: a bounded walk over the graphics-state parameter
// dictionaries its resources reach (through forms, tiling patterns, Type 3
// fonts and soft masks' groups), reading no image.
#pragma once

#include <cstddef>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/DAL/Rendering/LoadedForDrawing.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

// Content with these resources (empty: none). Damaged objects on the way
// count as naming no blend mode, as drawing leaves them out; a walk that
// meets more than MaxBlendModeWalk objects answers true, which costs a
// drawing only a layer of its own. The forms and pattern cells the walk
// loads are kept for drawing by loaded until its Render call ends (null:
// they stay in memory).
bool BlendModesInUse(ADP::Document& document, const ADP::Dictionary_ResourcePtr& resources,
                     LoadedForDrawing* loaded = nullptr);
// The normal appearances of the page's annotations (every state of each),
// as BlendModesInUse reads resources; their dictionaries are read without
// stream data, and the appearances stay in memory for their drawing.
bool AnnotationBlendModesInUse(ADP::Document& document, const ADP::Dictionary_PagePtr& page);

constexpr std::size_t MaxBlendModeWalk = 20000;

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
