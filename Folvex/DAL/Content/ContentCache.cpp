/*
 * Free functions that each forward to one constructor or method of Content; they keep no state and
 * add no check or lock, so an exception from Content reaches the caller unchanged.
 */
#include "Folvex/DAL/Core/ContentCache.h"

#include <boost/make_shared.hpp>

#include "Folvex/DAL/Content/Content.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace ContentCache {

boost::shared_ptr<Content> Make(ADP::Document& document, const ADP::Dictionary_PagePtr& page, std::size_t undoLimit)
{
    return boost::make_shared<Content>(document, page, undoLimit);
}

boost::shared_ptr<Content> Make(ADP::Document& document, const ADP::Stream_XObject_FormPtr& form,
                                std::size_t undoLimit)
{
    return boost::make_shared<Content>(document, form, undoLimit);
}

const ADP::Dictionary_PagePtr& PageOf(const Content& content)
{
    // Refers to the content's own member, so it must not outlive the content; the handle is empty
    // when the content belongs to a form.
    return content.GetPage();
}

const ADP::Stream_XObject_FormPtr& FormOf(const Content& content)
{
    return content.GetForm();
}

void Attach(Content& content, SnapshotSynchronizer* synchronizer,
            std::function<bool(const ADP::StreamPtr&)> sharedStreamTest)
{
    content.SetSnapshotSynchronizer(synchronizer);
    // The content's destructor saves too, so whatever the test captures must live as long as the
    // content.
    content.SetSharedStreamTest(std::move(sharedStreamTest));
}

std::size_t TakeSnapshot(Content& content)
{
    return content.TakeSnapshot();
}

std::size_t Undo(Content& content, bool keepForRedo)
{
    return content.Undo(keepForRedo);
}

std::size_t Redo(Content& content)
{
    return content.Redo();
}

void ClearRedoStack(Content& content)
{
    content.ClearRedoStack();
}

bool HasNonEmptySnapshots(const Content& content)
{
    return content.HasNonEmptySnapshots();
}

void Save(Content& content)
{
    // Drops every undo and redo step, even when the content is unmodified and nothing gets
    // written.
    content.Save();
}

bool IsModified(const Content& content)
{
    return content.IsModified();
}

} // namespace ContentCache
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
