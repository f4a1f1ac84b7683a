#include "Folvex/DAL/Content/Editor/ContentEditor.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

ContentEditor::ContentEditor(Core::Ptr core, Content::Ptr content)
    : m_Core(core), m_ContentRelease(core), m_Content(content)
{
    if (!m_Content)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

ContentEditor::~ContentEditor()
{
    m_Content.reset();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
