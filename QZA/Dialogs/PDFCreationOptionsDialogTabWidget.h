// The base of every page of the PDF-creation options dialog: a page edits the
// dialog's own copy of the creation options, fills its controls from it and
// writes them back. Only a page that can hold values the engine refuses
// validates.
#pragma once

#include "QZA/Dialogs/OptionsDialogKit.h"

namespace Vantrelle {
namespace QZA {

class MintorOptions;

class PDFCreationOptionsDialogTabWidget : public OptionsDialogKit::Tab
{
    Q_OBJECT

public:
    PDFCreationOptionsDialogTabWidget(MintorOptions& options, QWidget* parent);

    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;
    // True when the values may be saved; a page that refuses says why itself.
    virtual bool IsValuesValid();
    virtual void UnitsChanged();

protected:
    MintorOptions& m_Options;
};

} // namespace QZA
} // namespace Vantrelle
