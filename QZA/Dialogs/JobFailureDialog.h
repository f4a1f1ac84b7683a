// The box that reports failed print jobs: for each failure which job it was
// and why, in words, and below a separator the technical details. It never
// waits for the user: it is shown without a modal loop, and failures that
// come while it is open join it instead of opening another box.
#pragma once

#include <QStringList>

#include "QZA/Dialogs/Dialog.h"

class QPlainTextEdit;

namespace Vantrelle {
namespace QZA {

class JobFailureDialog : public Dialog
{
    Q_OBJECT

public:
    // The box keeps this many of the latest failures; the log has them all.
    static constexpr int MaxFailures = 100;

    explicit JobFailureDialog(QWidget* parent = nullptr);
    ~JobFailureDialog() override;

    // Adds one failure below the earlier ones.
    void AddFailure(const QString& text, const QString& details);

    int GetFailureCount() const { return m_Texts.size(); }
    // What the two areas show; "Copy" puts both on the clipboard.
    QString GetText() const;
    QString GetDetails() const;

    // Adds the failure to the open box, or opens a new one with it, and
    // returns without waiting. The box goes when it is closed.
    static JobFailureDialog* Report(const QString& text, const QString& details);
    // The open box, if any.
    static JobFailureDialog* GetOpenBox();

private:
    QStringList m_Texts;
    QStringList m_Details;
    int m_Dropped = 0;
    QPlainTextEdit* m_TextView = nullptr;
    QPlainTextEdit* m_DetailsView = nullptr;
};

} // namespace QZA
} // namespace Vantrelle
