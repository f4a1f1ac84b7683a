// The dialog form of the progress display, fed by the application's own
// progress monitor: a step text with animated dots, a bar with its
// percentage, a Cancel and a close button, and two empty boxes above and
// below for content the owner adds.
#pragma once

#include <QDialog>
#include <QStack>
#include <QString>

#include "QZA/Common/UIThemedWidget.h"
#include "QZA/PDFCreation/ProgressDisplay.h"

class QHBoxLayout;
class QVBoxLayout;

namespace Vantrelle {
namespace QZA {

class ProgressMonitorAdapter;

namespace Progress {
class AnimatedDotsLabel;
class CloseButton;
class ProgressBar;
class ProgressLabel;
class StandardButton;
} // namespace Progress

class ProgressDialog : public QDialog, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    // Builds the dialog without installing its layout: the owner adds its
    // content to the two boxes, then calls FinishLayout().
    ProgressDialog(const QString& message, bool cancelAtTop, QWidget* parent = nullptr);
    // A finished dialog that follows the adapter: its reports move the
    // display, the buttons abort the adapter's work (hidden without
    // allowAbortion), and Done() closes the dialog as accepted.
    ProgressDialog(const QString& message, bool allowAbortion, bool cancelAtTop, ProgressMonitorAdapter* adapter,
                   QWidget* parent = nullptr);
    ~ProgressDialog() override;

    void FinishLayout();
    // Enables both buttons again, for reuse after an abort.
    void Init();

    void OnUIThemeChanged(UITheme theme) override;

    QVBoxLayout* GetTopLayout() const { return m_topLayout; }
    QVBoxLayout* GetBottomLayout() const { return m_bottomLayout; }
    Progress::StandardButton* GetCancelButton() const { return m_cancelButton; }
    Progress::CloseButton* GetCloseButton() const { return m_closeButton; }
    Progress::ProgressBar* GetProgressBar() const { return m_progressBar; }
    Progress::ProgressLabel* GetProgressLabel() const { return m_progressLabel; }
    Progress::AnimatedDotsLabel* GetDotsLabel() const { return m_dotsLabel; }
    bool IsAborted() const { return m_aborted; }

signals:
    void Aborted();

public slots:
    void OnProgressShow();
    void OnProgressSetProgress(int value);
    void OnProgressHide();
    void OnProgressSetMessage(const QString& text);

private slots:
    void OnAbort();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Build(const QString& message, bool cancelAtTop);

    QStack<QString> m_messages;
    bool m_aborted = false;
    Progress::StandardButton* m_cancelButton = nullptr;
    QVBoxLayout* m_topLayout = nullptr;
    Progress::ProgressBar* m_progressBar = nullptr;
    Progress::ProgressLabel* m_progressLabel = nullptr;
    Progress::AnimatedDotsLabel* m_dotsLabel = nullptr;
    QVBoxLayout* m_bottomLayout = nullptr;
    Progress::CloseButton* m_closeButton = nullptr;
    QHBoxLayout* m_mainLayout = nullptr;
    Progress::Display m_display;
};

} // namespace QZA
} // namespace Vantrelle
