// Reference-counted start and stop of the typed object model, and the count
// of typed documents alive, which keeps the last stop from running while
// any document exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/thread/mutex.hpp>

#include "Bastra/DataDirs.h"
#include "Bastra/Errors.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The size of the shared scratch buffer the object layer is started with.
constexpr std::size_t ScratchBufferSize = 52428800;

// The typed object model's own lock: it guards the two counts and serialises
// start, stop and document registration. It is taken after the document
// access layer's lock and before the object layer's; never the other way.
// Non-recursive.
extern boost::mutex s_Lock;

// The first call starts the object layer with the data folders, the
// temporary root, the two handlers and ScratchBufferSize; later calls only
// count (their arguments are not used). A failed start returns the object
// layer's list and leaves the model stopped. Never throws: running out of
// memory is ERR_NOT_ENOUGH_MEMORY, anything else unexpected ERR_UNKNOWN.
Bastra::Errors Initialize(const std::vector<std::wstring>& dataDirs, const std::wstring& tempPath,
                          Bastra::MissingResourceHandler* missingResourceHandler,
                          COS::WarningHandler* warningHandler);

// Counts one start down; the last one stops the object layer, but only when
// no typed document is registered (ERR_OBJECT_BUSY otherwise). Not started:
// ERR_NOT_INITIALIZED. A failed stop of the object layer returns its list and
// stays started, so that it can be tried again. Never throws.
Bastra::Errors UnInitialize();

// True while the model is started; false also when the lock fails.
bool IsInitialized();

// Called by every typed document as the last step of construction and the
// first of destruction. Not started: ERR_NOT_INITIALIZED (checked first);
// unregistering with no document counted: ERR_OBJECT_NOT_FOUND.
void RegisterDocument();
void UnregisterDocument();

// The number of typed documents registered and not yet unregistered.
std::uint64_t GetDocumentCount();

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
