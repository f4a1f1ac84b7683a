#include "QZA/Dialogs/MainDialog.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/FileDialogs.h"
#include "QZA/Common/Message.h"
#include "QZA/Common/UIScale.h"
#include "QZA/Dialogs/PDFCreationOptionsDialog.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/Widgets/Label.h"

namespace Vantrelle {
namespace QZA {

MainDialog::MainDialog(const QString& path, MintorOptions& options, PDFCreationOptions& pdfOptions, QWidget* parent)
    : Dialog("h.agiecdr7g9qw", false, parent)
    , m_Options(options)
    , m_PDFOptions(pdfOptions)
{
    setWindowTitle(tr("Quiverleaf Professional Relaydock"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);

    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(GetUIScaledSize(10));
    pathRow->addWidget(new Label(QStringLiteral("Save PDF As:"), this));
    m_PathEdit = new LineEdit(this);
    m_PathEdit->setObjectName(QStringLiteral("path"));
    m_PathEdit->setMinimumWidth(GetUIScaledSize(250));
    m_PathEdit->setText(path);
    pathRow->addWidget(m_PathEdit);
    m_Browse = new StandardButton(QStringLiteral("&Browse..."), this);
    m_Browse->setObjectName(QStringLiteral("browse"));
    connect(m_Browse, &QPushButton::clicked, this, &MainDialog::BrowseClicked);
    pathRow->addWidget(m_Browse);
    GetMainLayout()->addLayout(pathRow);

    auto* resultRow = new QHBoxLayout;
    resultRow->setSpacing(GetUIScaledSize(10));
    resultRow->addWidget(new Label(QStringLiteral("When PDF Is Created:"), this));
    m_OpenResult = new ComboBox(this);
    m_OpenResult->setObjectName(QStringLiteral("openResult"));
    m_OpenResult->setMinimumWidth(GetUIScaledSize(200));
    m_OpenResult->setEditable(false);
    // In the order of the open-result values: an item's index is its value.
    m_OpenResult->addItem(QStringLiteral("Open in Quiverleaf Professional"));
    m_OpenResult->addItem(QStringLiteral("Open in Default PDF Reader"));
    m_OpenResult->addItem(QStringLiteral("Open Containing Folder"));
    m_OpenResult->addItem(QStringLiteral("Do Nothing"));
    resultRow->addWidget(m_OpenResult);
    m_OptionsButton = new StandardButton(QStringLiteral("O&ptions..."), this);
    m_OptionsButton->setObjectName(QStringLiteral("options"));
    connect(m_OptionsButton, &QPushButton::clicked, this, &MainDialog::OptionsClicked);
    resultRow->addWidget(m_OptionsButton);
    GetMainLayout()->addLayout(resultRow);

    const int action = static_cast<int>(m_PDFOptions.GetOpenResultAction());
    m_OpenResult->setCurrentIndex(action >= 0 && action <= 3 ? action : 3);
    // Only now: the first selection writes nothing back.
    connect(m_OpenResult, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainDialog::OpenResultActionChanged);

    m_Ok = new StandardButton(QStringLiteral("&OK"), this);
    m_Ok->setObjectName(QStringLiteral("ok"));
    connect(m_Ok, &QPushButton::clicked, this, &MainDialog::OkClicked);
    m_Cancel = new StandardButton(QStringLiteral("&Cancel"), this);
    m_Cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_Cancel, &QPushButton::clicked, this, &MainDialog::CancelClicked);
    FinishLayout(nullptr, m_Ok, m_Cancel);
    m_Ok->setDefault(true);
    m_Ok->setFocus(Qt::OtherFocusReason);
}

bool MainDialog::Exec()
{
    m_Ok->setFocus(Qt::OtherFocusReason);
    return exec() != 0;
}

QString MainDialog::GetFileName() const
{
    return QDir::toNativeSeparators(m_PathEdit->text());
}

void MainDialog::BrowseClicked()
{
    const QString text = m_PathEdit->text();
    showMinimized();
    const QString chosen = ShowSaveAsDialog(nullptr, text, Filters{Filter::PDF}, false, false);
    showNormal();
    if (!chosen.isEmpty())
        m_PathEdit->setText(QDir::toNativeSeparators(chosen));
}

void MainDialog::OptionsClicked()
{
    // The job's own options, edited in a dialog of their own; it stays a
    // child of this prompt until the prompt goes.
    auto* dialog = new PDFCreationOptionsDialog(PDFCreationOptionsDialog::Appearance::PerJob, m_Options,
                                                m_PDFOptions, this);
    if (dialog->exec() != 1)
        return;
    // Restore Standard there also resets the job's open-result action.
    const int action = static_cast<int>(m_PDFOptions.GetOpenResultAction());
    if (action >= 0 && action <= 3)
        m_OpenResult->setCurrentIndex(action);
}

void MainDialog::OpenResultActionChanged()
{
    const int index = m_OpenResult->currentIndex();
    if (index >= 0 && index <= 3)
        m_PDFOptions.SetOpenResultAction(static_cast<PDFCreationOptions::OpenResultAction>(index));
}

void MainDialog::OkClicked()
{
    if (IsValidPath()) {
        done(1);
        return;
    }
    ShowErrorDialog(QObject::tr("Cannot create \"%1\"").arg(m_PathEdit->text()), this);
}

void MainDialog::CancelClicked()
{
    done(0);
}

bool MainDialog::IsValidPath() const
{
    const QString path = m_PathEdit->text();
    // No C path can hold a NUL; the name would be cut short where it stands.
    if (path.contains(QChar(0)))
        return false;
    // Only the folder matters: an empty or relative path counts from the
    // current folder, and the name part is left to the job's own checks.
    const QString folder = path.isEmpty() ? QDir::currentPath() : QFileInfo(path).absolutePath();
    QZA_LOG << folder;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    // A folder we may not write into cannot hold the PDF either, and
    // saying so here lets the user pick another while the prompt is open.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace QZA
} // namespace Vantrelle
