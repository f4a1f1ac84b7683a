// Reference-counted start and stop of the PDF object layer, its data folders
// and the look-up of resource files in them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Bastra/DataDirs.h"
#include "Bastra/Errors.h"
#include "ScratchBuffer.h"
#include "WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// The first call starts the Foundation library, creates the library's
// temporary folder under tempRoot (the system's when empty), installs the
// warning handler, allocates the scratch buffer (bufferSize, or the default
// for 0), switches libtiff's own reporting off and takes the data folders
// (empty entries skipped; none left is ERR_WRONG_PARAM). Later calls only
// count. A failing first call undoes the steps it completed, so that the
// next call starts afresh. Returns the failures; never throws.
Bastra::Errors Initialize(const std::vector<std::wstring>& dataDirs, const std::wstring& tempRoot,
                          Bastra::MissingResourceHandler* missingResourceHandler,
                          WarningHandler* warningHandler, size_t bufferSize);
// Counts down; the last call tears everything down, the data folders and the
// warning handler included. ERR_NOT_INITIALIZED when not initialised.
Bastra::Errors UnInitialize();
bool IsInitialized();

// The data folders, each ending with a slash, in the order given.
void GetDataDirPaths(std::vector<std::wstring>& paths);
// The full path of a resource in the first data folder that holds it; with
// askHandler the missing-resource handler may be asked to supply it (it runs
// under the layer's lock and must not call back into these functions).
// ERR_NOT_INITIALIZED when not initialised.
std::wstring GetResourceFullPath(const std::wstring& name, bool askHandler);

// Whether the object writer writes strings in literal form: always true.
bool GetWriteStringAsLiteralString();

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
