// The application's file and folder choosers: save a file, open one or
// several files, choose a folder. Each starts in the folder last chosen in
// any of them, remembers the folder of a new choice, returns paths in native
// separators and uses the platform's dialogs or Qt's own as the UI option
// "UseNativeFileDialogs" says. Modal, GUI thread only.
#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "QZA/Common/Filter.h"

class QWidget;

namespace Vantrelle {
namespace QZA {

// The chosen path, or a null string when the user cancels. allFiles adds
// "All Files (*.*)"; noOverwritePrompt turns off the question before an
// existing file is replaced. A relative fileName is placed in the last
// folder, an absolute one is used as it is.
QString ShowSaveAsDialog(QWidget* parent, const QString& fileName, const Filters& filters, bool allFiles,
                         bool noOverwritePrompt);
// The chosen file, or a null string. Two or more filters get an
// "All Supported Files" entry first.
QString ShowOpenFileDialog(QWidget* parent, const Filters& filters, bool allFiles);
// The chosen files, empty when the user cancels.
QList<QString> ShowOpenFilesDialog(QWidget* parent, const Filters& filters, bool allFiles);
// The chosen folder, or a null string. A null dir starts in the last folder;
// any other value (an empty one included) is handed to the dialog as it is.
QString ShowOpenDirDialog(QWidget* parent, QString dir);

// Where the dialogs read the UI option "UseNativeFileDialogs" from, asked
// afresh for every dialog. The application's UI options install their
// getter when the process-wide set is first asked for; until then (and
// after an empty function) the option's default, true, holds.
void SetUseNativeFileDialogsQuery(std::function<bool()> query);

} // namespace QZA
} // namespace Vantrelle
