#include "Folvex/DAL/Rendering/NestedContent.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

NestedContent::NestedContent(Renderer& renderer, const ADP::Memory::RefPtr& object)
    : m_Renderer(renderer), m_Object(object.GetRef())
{
    if (renderer.m_ContentInProgress.size() >= MaxDepth)
    {
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, MaxDepth)));
        return;
    }
    if (m_Object != nullptr && renderer.m_ContentInProgress.count(m_Object) != 0)
    {
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE)));
        return;
    }
    renderer.m_ContentInProgress.insert(m_Object);
    m_Entered = true;
}

NestedContent::~NestedContent()
{
    if (!m_Entered)
        return;
    // One entry per running content; several anonymous ones share the null
    // key, so only one of them is removed.
    const auto found = m_Renderer.m_ContentInProgress.find(m_Object);
    if (found != m_Renderer.m_ContentInProgress.end())
        m_Renderer.m_ContentInProgress.erase(found);
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
