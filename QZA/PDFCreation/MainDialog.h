// The save-as prompt of one job: the output path in an editable field with
// "Browse...", and what to do with the PDF once it is created. Changes go
// into the option objects passed, which are the job's own copies.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

namespace Vantrelle {
namespace QZA {

class MintorOptions;
class PDFCreationOptions;

class MainDialog : public QDialog
{
    Q_OBJECT

public:
    MainDialog(const QString& path, MintorOptions& options, PDFCreationOptions& pdfOptions,
               QWidget* parent = nullptr);

    // Runs the dialog modally; true when the user accepted a path.
    bool Exec();
    // The confirmed path, in native separators.
    QString GetFileName() const;

    // Whether a new file can be made at the path: a file name in a folder
    // that exists and that we may write, and no folder at the path.
    static bool CanCreate(const QString& path);

    QLineEdit* GetPathEdit() const { return m_path; }
    QComboBox* GetOpenResultCombo() const { return m_openResult; }

public slots:
    // "OK": accepts only a path that can be created; otherwise an error box
    // says so and the dialog stays.
    void accept() override;

private slots:
    void OnBrowse();
    void OnOpenResultChanged(int index);

private:
    PDFCreationOptions& m_pdfOptions;
    QLineEdit* m_path;
    QComboBox* m_openResult;
};

} // namespace QZA
} // namespace Vantrelle
