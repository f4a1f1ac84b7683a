// Marks, while it lives, whether what paints takes its alpha from a stencil
// (the renderer's m_StencilShape), and puts the flag back as it was when it
// ends, also through an error.
#pragma once

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class StencilShapeScope
{
public:
    StencilShapeScope(bool& flag, bool stencil) : m_Flag(flag), m_Outer(flag) { flag = stencil; }
    ~StencilShapeScope() { m_Flag = m_Outer; }
    StencilShapeScope(const StencilShapeScope&) = delete;
    StencilShapeScope& operator=(const StencilShapeScope&) = delete;

private:
    bool& m_Flag;
    bool m_Outer;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
