// The kit's number fields: integer and decimal spin boxes with the
// options dialog's spin-button images, and the page spin box whose largest
// value reads "End of Document".
#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class SpinBox : public QSpinBox, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit SpinBox(QWidget* parent = nullptr);
    ~SpinBox() override;

    void OnUIThemeChanged(UITheme theme) override;
};

class DoubleSpinBox : public QDoubleSpinBox, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit DoubleSpinBox(QWidget* parent = nullptr);
    ~DoubleSpinBox() override;

    void OnUIThemeChanged(UITheme theme) override;

    // Qt's own setters, except that a value or bound that is not a finite
    // number is refused: the box keeps what it had rather than showing
    // "nan" or clamping everything to an infinite bound.
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setRange(double minimum, double maximum);

public slots:
    void setValue(double value);
};

class BeforePageSpinBox : public SpinBox
{
    Q_OBJECT
public:
    explicit BeforePageSpinBox(QWidget* parent = nullptr);
    ~BeforePageSpinBox() override;

protected:
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    // The maximum's text, and any start of it, may be typed besides
    // numbers; without this the field could not take back its own text.
    QValidator::State validate(QString& text, int& pos) const override;
};

} // namespace QZA
} // namespace Vantrelle
