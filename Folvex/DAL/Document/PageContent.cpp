#include <boost/make_shared.hpp>

#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

boost::shared_ptr<ContentEditor> Page::GetContentEditor() const
{
    return boost::make_shared<ContentEditor>(m_Core, m_Core->GetContent(Checked()));
}

void Page::ScaleContent(double sx, double sy) const
{
    GetContentEditor()->Transform(MatrixUS2US(sx, 0, 0, sy, 0, 0));
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
