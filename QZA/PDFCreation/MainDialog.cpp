/*
 * Asks for the output path of one job and for what to do with the finished PDF. The path lives in
 * the edit field: browsing rewrites it, GetFileName() reads it, and accept() lets the dialog end
 * with success only after CanCreate() has agreed to it. The combo box works differently, as each
 * change goes straight into the caller's PDFCreationOptions and a later cancel does not take it
 * back. That object is held by reference, so it must outlive the dialog.
 */
#include "QZA/PDFCreation/MainDialog.h"

#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/FileDialogs.h"
#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"

namespace Vantrelle {
namespace QZA {

MainDialog::MainDialog(const QString& path, MintorOptions& options, PDFCreationOptions& pdfOptions, QWidget* parent)
    : QDialog(parent)
    , m_pdfOptions(pdfOptions)
{
    // The creation options of the job are edited in the options dialog,
    // which this prompt does not offer yet.
    (void)options;
    setWindowTitle(tr("Save PDF File As"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(GetUIScaledSize(8));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("File name:"), this), 0, 0);
    m_path = new QLineEdit(QDir::toNativeSeparators(path), this);
    m_path->setMinimumWidth(GetUIScaledSize(360));
    grid->addWidget(m_path, 0, 1);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    connect(browse, &QPushButton::clicked, this, &MainDialog::OnBrowse);
    grid->addWidget(browse, 0, 2);

    grid->addWidget(new QLabel(tr("When the PDF is created:"), this), 1, 0);
    m_openResult = new QComboBox(this);
    m_openResult->addItem(tr("Open in %1").arg(QStringLiteral("Quiverleaf Professional")),
                          static_cast<int>(PDFCreationOptions::OpenInMainApp));
    m_openResult->addItem(tr("Open in default PDF reader"), static_cast<int>(PDFCreationOptions::OpenInDefaultViewer));
    m_openResult->addItem(tr("Open containing folder"), static_cast<int>(PDFCreationOptions::OpenContainingFolder));
    m_openResult->addItem(tr("Do nothing"), static_cast<int>(PDFCreationOptions::OpenNothing));
    const int current = m_openResult->findData(static_cast<int>(m_pdfOptions.GetOpenResultAction()));
    // findData() gives -1 for an action that is not in the list. The last entry is then chosen,
    // index 3 of the four, so "Do nothing" has to stay last.
    m_openResult->setCurrentIndex(current >= 0 ? current : m_openResult->count() - 1);
    // Connected only after the first selection is made, so that showing the fallback entry does
    // not overwrite the action stored in the options.
    connect(m_openResult, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainDialog::OnOpenResultChanged);
    grid->addWidget(m_openResult, 1, 1, 1, 2);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(ok, &QPushButton::clicked, this, &MainDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

bool MainDialog::Exec()
{
    return exec() == QDialog::Accepted;
}

QString MainDialog::GetFileName() const
{
    return QDir::toNativeSeparators(m_path->text());
}

bool MainDialog::CanCreate(const QString& path)
{
    // A zero character would end the path early once it is handed to the system as a C string, so
    // the folder tested and the file made could differ from the text shown.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    const QFileInfo info(path);
    // isDir() follows links, so without the second test a link pointing to a folder would be
    // turned down like a folder.
    if (info.fileName().isEmpty() || (info.isDir() && !info.isSymLink()))
        return false;
    const QFileInfo folder(info.absolutePath());
    // Making an entry in a folder takes both write and search permission on it. An existing file
    // at the path is not tested for its own permissions.
    return folder.isDir() && ::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK | X_OK) == 0;
}

void MainDialog::accept()
{
    const QString path = GetFileName();
    if (!CanCreate(path)) {
        ShowErrorDialog(tr("Cannot create \"%1\"").arg(path), nullptr);
        return;
    }
    // Only the base call closes the dialog, so the early return above keeps it open with the typed
    // path unchanged.
    QDialog::accept();
}

void MainDialog::OnBrowse()
{
    const QString chosen = ShowSaveAsDialog(this, GetFileName(), Filters{}, true, true);
    // A null result leaves the field alone; a chosen path still goes through the check in
    // accept().
    if (!chosen.isNull())
        m_path->setText(QDir::toNativeSeparators(chosen));
}

void MainDialog::OnOpenResultChanged(int index)
{
    // The action comes from the item's data and not from its position, so the index is never taken
    // for an enum value.
    const int action = m_openResult->itemData(index).toInt();
    m_pdfOptions.SetOpenResultAction(static_cast<PDFCreationOptions::OpenResultAction>(action));
}

} // namespace QZA
} // namespace Vantrelle
