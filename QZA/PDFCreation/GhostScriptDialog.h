// The notice shown when Ghostscript cannot be found: what to do, a link to
// Ghostscript's download page and "Close". Run it with exec(); its result
// means nothing.
#pragma once

#include <QDialog>

namespace Vantrelle {
namespace QZA {

class GhostScriptDialog : public QDialog
{
    Q_OBJECT

public:
    // Ghostscript's download page.
    static constexpr const char* DownloadURL = "https://ghostscript.com/releases/gsdnld.html";

    explicit GhostScriptDialog(QWidget* parent = nullptr);
};

} // namespace QZA
} // namespace Vantrelle
