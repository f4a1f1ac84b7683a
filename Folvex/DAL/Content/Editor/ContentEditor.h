// The editor of one page's (or form's) content: the content shown as
// tokens in content order. An editor and every token it hands out share
// the content and the document core; each holds a guard that lets the core
// trim its content cache when the holder goes away.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/Editor/ImageToken.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ContentEditor
{
public:
    typedef boost::shared_ptr<ContentEditor> Ptr;

    // An empty core or content is ERR_WRONG_PARAM.
    ContentEditor(Core::Ptr core, Content::Ptr content);
    // Lets go of the content first, so that the guard's trim can drop it.
    virtual ~ContentEditor();

    const Core::Ptr& GetCore() const { return m_Core; }
    const Content::Ptr& GetContent() const { return m_Content; }

private:
    Core::Ptr m_Core;
    Core::AutoContentRelease m_ContentRelease;
    Content::Ptr m_Content;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
