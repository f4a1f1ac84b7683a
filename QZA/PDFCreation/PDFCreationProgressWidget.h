// The small frameless popup that shows one conversion's progress by itself:
// the document name and the output path, a bar with its percentage, the
// current step with animated dots, and a Cancel and a close button, both of
// which ask the conversion to abort. It closes when the conversion ends.
#pragma once

#include <QStack>
#include <QString>
#include <QWidget>

#include "QZA/PDFCreation/ProgressDisplay.h"

namespace Vantrelle {
namespace QZA {

class ProgressMonitorMintor;

namespace Progress {
class AnimatedDotsLabel;
class CloseButton;
class Label;
class ProgressBar;
class ProgressLabel;
class StandardButton;
} // namespace Progress

class PDFCreationProgressWidget : public QWidget
{
    Q_OBJECT
public:
    // An empty detail leaves a single text line above the bar.
    PDFCreationProgressWidget(const QString& name, const QString& detail, QWidget* parent = nullptr);

    // Follows the monitor's signals (queued, as the monitor emits on the
    // creation thread) and hands the abort request to the monitor directly.
    void Connect2Monitor(ProgressMonitorMintor* monitor);

    // What the widgets show, for the owner and for tests.
    QString GetShownStep() const;
    QString GetStepText() const;
    int GetMessageDepth() const { return m_messages.size(); }
    bool IsAborted() const { return m_aborted; }
    Progress::StandardButton* GetCancelButton() const { return m_cancelButton; }
    Progress::CloseButton* GetCloseButton() const { return m_closeButton; }
    Progress::Label* GetNameLabel() const { return m_nameLabel; }
    Progress::Label* GetDetailLabel() const { return m_detailLabel; }
    Progress::ProgressBar* GetProgressBar() const { return m_progressBar; }
    Progress::ProgressLabel* GetProgressLabel() const { return m_progressLabel; }
    Progress::AnimatedDotsLabel* GetDotsLabel() const { return m_dotsLabel; }

signals:
    void Aborted();
    void CloseRequestSignal(PDFCreationProgressWidget* widget);

public slots:
    void OnProgressShow();
    void OnProgressSetProgress(int value);
    void OnProgressSetMessage(const QString& text);
    void OnProgressHide();
    void OnPDFCreationFinished();
    void OnAbort();
    // Shows the popup with its animation running; hides it with the
    // animation stopped.
    void Show();
    void Hide();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStack<QString> m_messages;
    bool m_aborted = false;
    Progress::CloseButton* m_closeButton = nullptr;
    Progress::StandardButton* m_cancelButton = nullptr;
    Progress::Label* m_nameLabel = nullptr;
    Progress::Label* m_detailLabel = nullptr;
    Progress::ProgressBar* m_progressBar = nullptr;
    Progress::ProgressLabel* m_progressLabel = nullptr;
    Progress::AnimatedDotsLabel* m_dotsLabel = nullptr;
    Progress::Display m_display;
};

} // namespace QZA
} // namespace Vantrelle
