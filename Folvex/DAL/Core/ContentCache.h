// What the core's cache of editable contents asks of them. The content class
// (Folvex/DAL/Content/Content.h) is built on the core, which knows it by name
// only: these are defined with it (Folvex/DAL/Content/ContentCache.cpp), each
// doing what the content's member of the same name does.
#pragma once

#include <cstddef>
#include <functional>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Content;

namespace ContentCache {

// A new content of the page or form XObject, with the undo limit.
boost::shared_ptr<Content> Make(ADP::Document& document, const ADP::Dictionary_PagePtr& page, std::size_t undoLimit);
boost::shared_ptr<Content> Make(ADP::Document& document, const ADP::Stream_XObject_FormPtr& form,
                                std::size_t undoLimit);
const ADP::Dictionary_PagePtr& PageOf(const Content& content);
const ADP::Stream_XObject_FormPtr& FormOf(const Content& content);
// Gives the content its synchroniser and shared-stream test (none: null and
// an empty test).
void Attach(Content& content, SnapshotSynchronizer* synchronizer,
            std::function<bool(const ADP::StreamPtr&)> sharedStreamTest);
std::size_t TakeSnapshot(Content& content);
std::size_t Undo(Content& content, bool keepForRedo);
std::size_t Redo(Content& content);
void ClearRedoStack(Content& content);
bool HasNonEmptySnapshots(const Content& content);
void Save(Content& content);
bool IsModified(const Content& content);

} // namespace ContentCache
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
