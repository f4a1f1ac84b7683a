// The progress bar of the progress popups and the progress dialog: a thin,
// fixed-size bar without its own text.
#pragma once

#include <QProgressBar>
#include <QString>

namespace Vantrelle {
namespace QZA {
namespace Progress {

class ProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    // A prefix for text().
    void SetText(const QString& text) { m_text = text; }
    QString text() const override;

private:
    QString m_text;
};

} // namespace Progress
} // namespace QZA
} // namespace Vantrelle
