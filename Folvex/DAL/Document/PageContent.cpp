#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

boost::shared_ptr<ContentEditor> Page::GetContentEditor() const
{
    return boost::make_shared<ContentEditor>(m_Core, m_Core->GetContent(Checked()));
}

void Page::ScaleContent(double sx, double sy) const
{
    const ADP::Dictionary_PagePtr& page = Checked();
    // A content someone holds in the cache is transformed there, so that
    // its edits and the scaling are saved together.
    if (m_Core->ContentExists(page)) {
        GetContentEditor()->Transform(MatrixUS2US(sx, 0, 0, sy, 0, 0));
        return;
    }
    // Otherwise one cm put in front of the streams draws what transforming
    // every operator would, without reading or rewriting the content: a
    // page-size change of a long print job costs a small stream per page.
    const ADP::Memory::AutoLockPtr pin(page);
    ADP::Dictionary_Page& dict = *page;
    if (dict.contentsStream.IsEmpty() && dict.contentsArray.IsEmpty())
        return;
    ADP::Content::Operators ops;
    ops.push_back(new ADP::Content::Operator_cm(sx, 0, 0, sy, 0, 0));
    const ADP::StreamPtr prefix(new ADP::Stream());
    ADP::Document& document = m_Core->m_Document;
    ADP::Content::Save(ops, document.GetFormat().version, COS::Compression(),
                       boost::make_shared<IO::StringBuffer>(prefix->data));
    prefix->data += '\n';
    document.AddNewObject(prefix);

    ADP::Memory::SwapablePtr<ADP::Array<ADP::StreamPtr>> streams(new ADP::Array<ADP::StreamPtr>());
    streams->push_back(prefix);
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
