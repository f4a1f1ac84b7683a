// The notice shown when Ghostscript cannot be found: what to do, a link to
// Ghostscript's download page and Close. Jobs show it through Show, which
// never waits for the user; its result means nothing.
#pragma once

#include "QZA/Dialogs/Dialog.h"

namespace Vantrelle {
namespace QZA {

class GhostScriptDialog : public Dialog
{
    Q_OBJECT

public:
    // Ghostscript's download page: shown and opened by the link.
    static constexpr const char* DownloadURL = "https://ghostscript.com/releases/gsdnld.html";

    explicit GhostScriptDialog(QWidget* parent = nullptr);

    // Shows the notice without a modal loop and returns at once, so that it
    // holds up neither the interface nor the jobs behind it; while one is
    // open it is raised instead of opening another. It goes when closed.
    static GhostScriptDialog* Show();

private:
    StandardButton* m_Close;
};

} // namespace QZA
} // namespace Vantrelle
