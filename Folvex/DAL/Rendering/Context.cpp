#include "Folvex/DAL/Rendering/Context.h"

#include <utility>

#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

Context::Context(Renderer& renderer)
    : m_Renderer(renderer), m_BaseMatrix(renderer.m_BaseMatrix), m_TextLineMatrix(renderer.m_TextLineMatrix),
      m_TextMatrix(renderer.m_TextMatrix), m_InTextObject(renderer.m_InTextObject),
      m_PathOpen(renderer.m_PathOpen), m_ClipPending(renderer.m_ClipPending),
      m_ClipBeforePath(renderer.m_ClipBeforePath),
      m_StackFloor(renderer.m_StackFloor), m_IgnoredSaves(renderer.m_IgnoredSaves),
      m_MarkedContent(std::move(renderer.m_MarkedContent)), m_HiddenSequences(renderer.m_HiddenSequences)
{
    renderer.m_MarkedContent.clear();
    renderer.m_HiddenSequences = 0;
    renderer.m_ColorCache.clear();
    renderer.m_TextLineMatrix.reset();
    renderer.m_TextMatrix.reset();
    renderer.m_InTextObject = false;
    renderer.m_PathOpen = false;
    renderer.m_ClipPending = false;
    renderer.m_ClipBeforePath = false;
    renderer.m_StateStack.push_back(renderer.m_State);
    renderer.m_StackFloor = renderer.m_StateStack.size();
    renderer.m_IgnoredSaves = 0;
}

Context::~Context()
{
    Renderer& r = m_Renderer;
    r.m_InTextObject = false;
    r.m_PathOpen = false;
    r.m_ClipPending = false;
    while (r.m_StateStack.size() > r.m_StackFloor)
        r.m_StateStack.pop_back();
    r.m_StackFloor = m_StackFloor;
    r.m_IgnoredSaves = 0;
    try
    {
        r.ProcessOperator_Q();
    }
    catch (...)
    {
        // Q only fails when memory runs out while colours are copied; the
        // outer state is then the one the nested content left, and the
        // state saved here is dropped so that the stack stays balanced.
        if (r.m_StateStack.size() > r.m_StackFloor)
            r.m_StateStack.pop_back();
    }
    r.m_IgnoredSaves = m_IgnoredSaves;
    r.m_InTextObject = m_InTextObject;
    r.m_PathOpen = m_PathOpen;
    r.m_ClipPending = m_ClipPending;
    r.m_ClipBeforePath = m_ClipBeforePath;
    r.m_TextLineMatrix = m_TextLineMatrix;
    r.m_TextMatrix = m_TextMatrix;
    r.m_BaseMatrix = m_BaseMatrix;
    r.m_ColorCache.clear();
    r.m_MarkedContent = std::move(m_MarkedContent);
    r.m_HiddenSequences = m_HiddenSequences;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
