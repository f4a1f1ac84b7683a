// The texts of the progress popups and the progress dialog: a themed label,
// the percentage next to the bar, and the step text with its cycling dots.
#pragma once

#include <QLabel>
#include <QString>

#include "QZA/Common/UIThemedWidget.h"

class QTimer;

namespace Vantrelle {
namespace QZA {
namespace Progress {

// A label in the theme's text colour at the scaled small font size. Its
// text is always plain: document titles and paths are shown as they are,
// never read as markup.
class Label : public QLabel, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit Label(const QString& text, QWidget* parent = nullptr);

    void OnUIThemeChanged(UITheme theme) override;

    // The style sheet for the theme.
    static QString StyleSheet(UITheme theme);
};

// "N%" for a value within a range; starts as "0%".
class ProgressLabel : public Label
{
    Q_OBJECT
public:
    explicit ProgressLabel(QWidget* parent = nullptr);

    void SetRange(int min, int max);
    // value * 100 / (max - min), truncated; nothing happens over an empty
    // range, so the last text stays.
    void SetValue(int value);

private:
    int m_min = 0;
    int m_max = 0;
};

// A step text followed by a blank and one to five dots that cycle every
// quarter of a second while the animation runs.
class AnimatedDotsLabel : public Label
{
    Q_OBJECT
public:
    explicit AnimatedDotsLabel(const QString& text, QWidget* parent = nullptr);

    // Stores the text without its trailing dots; the next tick shows it.
    void SetText(const QString& text);
    QString GetText() const { return m_text; }

    void StartAnimation();
    void StopAnimation();
    bool IsAnimating() const;

    void setText(const QString& text) { QLabel::setText(text); }
    QString text() const { return QLabel::text(); }

protected slots:
    void OnTimer();

private:
    QString m_text;
    int m_dotCount = 0;
    QTimer* m_timer = nullptr;
};

} // namespace Progress
} // namespace QZA
} // namespace Vantrelle
