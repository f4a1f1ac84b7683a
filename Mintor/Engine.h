// The creation engine's reference-counted start and stop, its product name
// and its temporary folder. Conversions run only between the first
// Initialize and the last UnInitialize.
#pragma once

#include <string>
#include <vector>

#include "Bastra/Errors.h"

namespace Vantrelle {
namespace Mintor {

// The first call starts the Foundation library and the document access layer
// (with the data folders and the temporary root), stores the product name
// (empty: the engine's own) and the Ghostscript folder (empty: none; one that
// does not exist is ERR_WRONG_PARAM), and makes the engine's private
// temporary folder under the root (empty: the user's own place), removing
// there the folders that engines of ended processes left behind. Later calls
// only count. Returns the failures; never throws.
Bastra::Errors Initialize(const std::wstring& productName, const std::vector<std::wstring>& dataDirs,
                          const std::wstring& tempRootPath, const std::wstring& gsDirPath);

// Counts one start down; the last one removes the temporary folder with all
// it holds and stops the two libraries. Not started: ERR_NOT_INITIALIZED.
// Never throws.
Bastra::Errors UnInitialize();

bool IsInitialized();

std::wstring GetProductName();

// The configured Ghostscript folder with one trailing slash, or empty.
std::wstring GetGSDirPath();

// The engine's temporary folder, and a new name in it (the file is not
// created). ERR_NOT_INITIALIZED outside Initialize/UnInitialize.
std::wstring GetTempDirPath();
std::wstring GetTempFilePath(const std::wstring& prefix, const std::wstring& extension);

} // namespace Mintor
} // namespace Vantrelle
