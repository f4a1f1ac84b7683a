// The question when the output file exists: replace it, or let the name be
// numbered (the preselected choice).
#pragma once

#include <QDialog>

class QRadioButton;

namespace Vantrelle {
namespace QZA {

class ExistingPDFDialog : public QDialog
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

    // Runs the dialog modally: Replace or AlterName after "OK" with that
    // choice, Cancel after "Cancel" or closing.
    int Exec();

    QRadioButton* GetReplaceButton() const { return m_replace; }
    QRadioButton* GetAlterNameButton() const { return m_alterName; }

private:
    QRadioButton* m_replace;
    QRadioButton* m_alterName;
};

} // namespace QZA
} // namespace Vantrelle
