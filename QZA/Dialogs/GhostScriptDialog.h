// The notice shown when Ghostscript cannot be found: what to do, a link to
// Ghostscript's download page and Close. Run it with exec(); its result
// means nothing.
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

private:
    StandardButton* m_Close;
};

} // namespace QZA
} // namespace Vantrelle
