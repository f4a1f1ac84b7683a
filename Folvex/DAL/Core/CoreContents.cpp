// The core's cache of editable page and form contents: one content per
// object, found through an index by the object's identity so that editing
// every page of a long document stays linear; saving and trimming.
#include <exception>

#include <boost/make_shared.hpp>

#include "Bastra/Progress.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/ContentCache.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/DocumentReferences.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// The cache is trimmed down to this many contents.
constexpr std::size_t KeptContents = 10;

} // namespace

boost::shared_ptr<Content> Core::FindContent(const ADP::Memory::SwapableRef* object, bool form) const
{
    if (m_PageContents.size() + m_FormContents.size() != m_Contents.size()) {
        // Someone changed the cache without the index: rebuild it, the
        // oldest content of an object winning as a search from the oldest
        // would find it.
        m_PageContents.clear();
        m_FormContents.clear();
        for (const boost::shared_ptr<Content>& content : m_Contents) {
            if (!ContentCache::PageOf(*content).IsEmpty())
                m_PageContents.emplace(ContentCache::PageOf(*content).GetRef(), content);
            else
                m_FormContents.emplace(ContentCache::FormOf(*content).GetRef(), content);
        }
    }
    const auto& index = form ? m_FormContents : m_PageContents;
    const auto found = index.find(object);
    return found == index.end() ? boost::shared_ptr<Content>() : found->second.lock();
}

template <class Handle>
boost::shared_ptr<Content> Core::GetContentOf(const Handle& owner, bool form)
{
    if (owner.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (boost::shared_ptr<Content> found = FindContent(owner.GetRef(), form))
        return found;
    const boost::shared_ptr<Content> content =
        ContentCache::Make(m_Document, owner, static_cast<std::size_t>(m_Options.storeOptions.maxUndoSteps));
    m_Contents.push_back(content);
    (form ? m_FormContents : m_PageContents).emplace(owner.GetRef(), content);
    ContentCache::Attach(*content, this, [this](const ADP::StreamPtr& stream) { return IsSharedStream(stream); });
    // A content made while an undo step is open takes part in that step.
    if (m_Document.GetUndoSteps() != 0)
        ContentCache::TakeSnapshot(*content);
    return content;
}

boost::shared_ptr<Content> Core::GetContent(ADP::Dictionary_PagePtr page)
{
    return GetContentOf(page, false);
}

boost::shared_ptr<Content> Core::GetContent(ADP::Stream_XObject_FormPtr form)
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
    std::vector<boost::shared_ptr<Content>> kept;
    std::vector<boost::shared_ptr<Content>> released;
    kept.reserve(m_Contents.size());
    std::size_t remaining = m_Contents.size();
    std::exception_ptr failure;
    for (boost::shared_ptr<Content>& content : m_Contents) {
        if (!failure && remaining > KeptContents && content.use_count() == 1 && !ContentCache::HasNonEmptySnapshots(*content)) {
            // Saved here rather than in the destructor, which could only
            // swallow a failure: a content that cannot be saved stays.
            try {
                ContentCache::Save(*content);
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
    for (const boost::shared_ptr<Content>& content : released) {
        if (!ContentCache::PageOf(*content).IsEmpty())
            m_PageContents.erase(ContentCache::PageOf(*content).GetRef());
        else
            m_FormContents.erase(ContentCache::FormOf(*content).GetRef());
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
        for (const boost::shared_ptr<Content>& content : m_Contents) {
            ContentCache::Save(*content);
            reporter.IncProgress();
        }
        // The cache is trimmed before the reporter ends, so the whole step
        // lies within the save's reported range.
        ReleaseUnrefContent();
    }
}

bool Core::AnyContentModified() const
{
    for (const boost::shared_ptr<Content>& content : m_Contents)
        if (ContentCache::IsModified(*content))
            return true;
    return false;
}

bool Core::IsSharedStream(const ADP::StreamPtr& stream)
{
    if (stream.IsEmpty() || !stream.IsIndirect())
        return false;
    return ReferencesOf(*this).ReferencesTo(stream.GetObjID()) > 1;
}

void Core::DetachContents()
{
    for (const boost::shared_ptr<Content>& content : m_Contents) {
        ContentCache::Attach(*content, nullptr, nullptr);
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
