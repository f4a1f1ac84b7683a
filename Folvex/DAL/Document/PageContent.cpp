#include <boost/make_shared.hpp>

#include "Folvex/ADP/Stream.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Document/PageScaling.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

boost::shared_ptr<ContentEditor> Page::GetContentEditor() const
{
    return boost::make_shared<ContentEditor>(m_Core, m_Core->GetContent(Checked()));
}

void Page::ScaleContent(double sx, double sy, LazyFormWidgetIndex& run) const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    // A content someone holds in the cache is transformed there, so that
    // its edits and the scaling are saved together; one that lost a stream
    // to damage takes no edit, and holds none, so it is scaled as below.
    if (m_Core->ContentExists(page) && m_Core->GetContent(page)->IsEditable()) {
        GetContentEditor()->Transform(MatrixUS2US(sx, 0, 0, sy, 0, 0));
        return;
    }
    // Otherwise one cm put in front of the streams draws what transforming
    // every operator would, without reading or rewriting the content (which
    // would more than double a long print job whose page size changes). The
    // cm stream is shared by every page the run scales alike, so a
    // page-size change of a long print job adds one small stream, not one
    // per page; an edit of a page later writes a stream of its own and
    // leaves the shared one as it is.
    const ADP::Memory::AutoLockPtr pin(page);
    ADP::Dictionary_Page& dict = *page;
    if (dict.contentsStream.IsEmpty() && dict.contentsArray.IsEmpty())
        return;
    ADP::Memory::SwapablePtr<ADP::Array<ADP::StreamPtr>> streams(new ADP::Array<ADP::StreamPtr>());
    streams->push_back(run.ScalingStream(sx, sy));
    if (!dict.contentsStream.IsEmpty()) {
        streams->push_back(dict.contentsStream);
    } else {
        const ADP::Memory::AutoLockPtr arrayPin(dict.contentsArray);
        for (const ADP::StreamPtr& stream : *dict.contentsArray)
            streams->push_back(stream);
    }
    page.PrepareChange();
    dict.contentsStream = ADP::StreamPtr();
    dict.contentsArray = streams;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
