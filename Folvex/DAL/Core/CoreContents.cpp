// The core's cache of editable page and form contents: one content per
// object, found through an index by the object's identity so that editing
// every page of a long document stays linear; saving and trimming.
#include <exception>

#include <boost/make_shared.hpp>

#include "Bastra/Progress.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/ReachableObjects.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The cache is trimmed down to this many contents.
constexpr std::size_t KeptContents = 10;

} // namespace

Content::Ptr Core::FindContent(const ADP::Memory::SwapableRef* object, bool form) const
{
    if (m_PageContents.size() + m_FormContents.size() != m_Contents.size()) {
        // Someone changed the cache without the index: rebuild it, the
        // oldest content of an object winning as a search from the oldest
        // would find it.
        m_PageContents.clear();
        m_FormContents.clear();
        for (const Content::Ptr& content : m_Contents) {
            if (!content->GetPage().IsEmpty())
                m_PageContents.emplace(content->GetPage().GetRef(), content);
            else
                m_FormContents.emplace(content->GetForm().GetRef(), content);
        }
    }
    const auto& index = form ? m_FormContents : m_PageContents;
    const auto found = index.find(object);
    return found == index.end() ? Content::Ptr() : found->second.lock();
}

template <class Handle>
Content::Ptr Core::GetContentOf(const Handle& owner, bool form)
{
    if (owner.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (Content::Ptr found = FindContent(owner.GetRef(), form))
        return found;
    const Content::Ptr content =
        boost::make_shared<Content>(m_Document, owner, static_cast<std::size_t>(m_Options.storeOptions.maxUndoSteps));
    m_Contents.push_back(content);
    (form ? m_FormContents : m_PageContents).emplace(owner.GetRef(), content);
    content->SetSnapshotSynchronizer(this);
    content->SetSharedStreamTest([this](const ADP::StreamPtr& stream) { return IsSharedStream(stream); });
    // A content made while an undo step is open takes part in that step.
    if (m_Document.GetUndoSteps() != 0)
        content->TakeSnapshot();
    return content;
}

Content::Ptr Core::GetContent(ADP::Dictionary_PagePtr page)
{
    return GetContentOf(page, false);
}

Content::Ptr Core::GetContent(ADP::Stream_XObject_FormPtr form)
{
    return GetContentOf(form, true);
}

bool Core::ContentExists(ADP::Dictionary_PagePtr page) const
{
    if (page.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return FindContent(page.GetRef(), false) != nullptr;
}

bool Core::ContentExists(ADP::Stream_XObject_FormPtr form) const
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return FindContent(form.GetRef(), true) != nullptr;
}

void Core::ReleaseUnrefContent()
{
    if (m_Contents.size() <= KeptContents)
        return;
    std::vector<Content::Ptr> kept;
    std::vector<Content::Ptr> released;
    kept.reserve(m_Contents.size());
    std::size_t remaining = m_Contents.size();
    std::exception_ptr failure;
    for (Content::Ptr& content : m_Contents) {
        if (!failure && remaining > KeptContents && content.use_count() == 1 && !content->HasNonEmptySnapshots()) {
            // Saved here rather than in the destructor, which could only
            // swallow a failure: a content that cannot be saved stays.
            try {
                content->Save();
                released.push_back(std::move(content));
                --remaining;
                continue;
            } catch (...) {
                failure = std::current_exception();
            }
        }
        kept.push_back(std::move(content));
    }
    m_Contents.swap(kept);
    for (const Content::Ptr& content : released) {
        if (!content->GetPage().IsEmpty())
            m_PageContents.erase(content->GetPage().GetRef());
        else
            m_FormContents.erase(content->GetForm().GetRef());
    }
    released.clear();
    if (failure)
        std::rethrow_exception(failure);
}

void Core::SaveContents(Bastra::ProgressMonitor* monitor)
{
    {
        Bastra::ProgressReporter reporter(monitor, 0, static_cast<long long>(m_Contents.size()));
        reporter.SetAbortionEnabled(false);
        for (const Content::Ptr& content : m_Contents) {
            content->Save();
            reporter.IncProgress();
        }
    }
    ReleaseUnrefContent();
}

bool Core::AnyContentModified() const
{
    for (const Content::Ptr& content : m_Contents)
        if (content->IsModified())
            return true;
    return false;
}

bool Core::IsSharedStream(const ADP::StreamPtr& stream)
{
    if (stream.IsEmpty() || !stream.IsIndirect())
        return false;
    if (!m_References) {
        std::unique_ptr<ReferenceCounts> counted(new ReferenceCounts());
        ReachableObjects(*this, counted.get());
        m_References = std::move(counted);
    }
    const auto found = m_References->find(stream.GetObjID());
    return found != m_References->end() && found->second > 1;
}

void Core::DetachContents()
{
    for (const Content::Ptr& content : m_Contents) {
        content->SetSnapshotSynchronizer(nullptr);
        content->SetSharedStreamTest(nullptr);
    }
}

Core::AutoContentRelease::AutoContentRelease(Ptr core) : m_Core(core)
{
    if (!m_Core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

Core::AutoContentRelease::~AutoContentRelease()
{
    try {
        m_Core->ReleaseUnrefContent();
    } catch (...) {
        // The content that failed to save stays cached; the document's save
        // meets it again and reports the failure.
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
