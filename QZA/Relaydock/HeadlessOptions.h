// The application options of a machine without a display: results are saved
// without a prompt into a fixed folder, a free name taken when the file
// exists, so that no job waits for an answer nobody can give.
#pragma once

#include <QString>

namespace Vantrelle {
namespace QZA {

// Writes the user's "Options.PDFCreation.xml" for unattended work into the
// output folder (created when missing) unless the user already has that
// file, which is never changed. True when the file was written, false when
// one existed. A folder or file that cannot be made throws ERR_FILE_CREATE
// or ERR_FILE_SAVE with the path.
bool WriteHeadlessCreationOptions(const QString& outputDirPath);

} // namespace QZA
} // namespace Vantrelle
