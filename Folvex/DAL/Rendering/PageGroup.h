// The page as an isolated group over its background on a target without
// alpha: while a PageGroup lives, the renderer paints into a layer of the
// target's model with alpha, which starts with the target's colours at
// alpha 0 (as a target with alpha starts), and the layer is composited once
// (Normal) onto the target when it ends. A painting under a blend mode then
// blends where nothing was painted yet with a clear backdrop rather than
// with the background itself, as it does on a target with alpha (a red
// fill under Screen on a blank page stays red).
#pragma once

#include <memory>

#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class TargetSave;

class PageGroup
{
public:
    // Switches the renderer to the layer when needed and its target has no
    // alpha (a target with alpha, or a renderer already painting into a
    // group or layer, is left alone), and it can draw.
    PageGroup(Renderer& renderer, bool needed);
    // Composites what was painted, also after a failure, and switches back.
    ~PageGroup();
    PageGroup(const PageGroup&) = delete;
    PageGroup& operator=(const PageGroup&) = delete;

    // Whether the layer is in force.
    bool Active() const { return m_Target != nullptr; }

private:
    Renderer& m_Renderer;
    Renderer::GroupPlane m_Layer;
    std::unique_ptr<TargetSave> m_Target;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
