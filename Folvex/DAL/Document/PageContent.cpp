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
    // The content editor transforms every operator, and the page's content
    // is written back as one stream of its own.
    if (m_Core->GetContent(page)->IsEditable()) {
        GetContentEditor()->Transform(MatrixUS2US(sx, 0, 0, sy, 0, 0));
        return;
    }
    // A content that lost a stream to damage takes no edit, yet a print
    // job's page must still be scaled: one cm put in front of its streams
    // draws what transforming every operator would, and the stream that
    // could not be read stays for the readers that can. The cm stream is
    // shared by every such page the run scales alike.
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
