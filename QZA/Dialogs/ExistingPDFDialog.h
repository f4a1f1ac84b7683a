// The question when the output file already exists: replace it, or let the
// application alter the output name (the choice selected when it opens).
#pragma once

#include "QZA/Dialogs/Dialog.h"

namespace Vantrelle {
namespace QZA {

class ExistingPDFDialog : public Dialog
{
    Q_OBJECT

public:
    enum Answer
    {
        Cancel = 0,
        Replace = 1,
        AlterName = 2,
    };

    explicit ExistingPDFDialog(QWidget* parent = nullptr);

    // Runs the dialog modally: Replace or AlterName after OK with that
    // choice, Cancel after Cancel, Escape or closing the window.
    int Exec();

    DialogKit::RadioButton* GetReplaceButton() const { return m_Replace; }
    DialogKit::RadioButton* GetAlterNameButton() const { return m_AlterName; }

private slots:
    void OkClicked();
    void CancelClicked();

private:
    DialogKit::RadioButton* m_Replace;
    DialogKit::RadioButton* m_AlterName;
    StandardButton* m_Ok;
    StandardButton* m_Cancel;
};

} // namespace QZA
} // namespace Vantrelle
