/*
 * Styles the integer and decimal spin boxes from one sheet builder, guards the decimal box against
 * non-finite numbers, and lets the page box show its maximum as words. SpinSheet joins the field
 * rules and two sets of button rules, then fills their shared numbered markers in one pass.
 * Constructors and theme changes both go through OnUIThemeChanged, which replaces the whole sheet.
 * In the page box, parsing, display and validation must agree on the same end text.
 */
#include "QZA/Widgets/SpinBox.h"

#include <cmath>

#include <QStringList>

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {
namespace {

QString FieldRules(UITheme theme, const QString& className)
{
    // The text stops inside the :disabled block, without its closing brace; SpinSheet adds ";}"
    // before the button rules. %1 is the font size, and %3 serves as both border width and corner
    // radius.
    return className + QStringLiteral("{\tbackground-color: ") + SheetColor(theme, 9) + QStringLiteral(";\tborder: %3px solid ") +
           SheetColor(theme, 11) + QStringLiteral(";\tborder-radius: %3px;\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 12) +
           QStringLiteral(";}") + className + QStringLiteral(":disabled{\tbackground-color: ") + SheetColor(theme, 10) +
           QStringLiteral(";\tborder: %3px solid ") + SheetColor(theme, 11) +
           QStringLiteral(";\tborder-radius: %3px;\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 13);
}

// One spin button's rules: the base rule, then the three state rules in the
// given order of "hover", "pressed" and "disabled".
QString ButtonRules(const QString& className, const char* button, const char* image, const char* position,
                    const char* edge, const char* edgePlaceholder, const QStringList& states)
{
    // The markers stay unfilled here. The edge marker differs by button (%4 for down, %6 for up),
    // while %2, %5, %7 and %8 are common to both.
    const QString prefix = className + QStringLiteral("::") + QLatin1String(button);
    QString rules = prefix + QStringLiteral("{\tsubcontrol-origin: padding;\tsubcontrol-position: ") +
                    QLatin1String(position) +
                    QStringLiteral(";\timage: url(\":/Images/OptionsDialog/") + QLatin1String(image) +
                    QStringLiteral("-normal.%2\") 1;\t") + QLatin1String(edge) + QStringLiteral(": ") +
                    QLatin1String(edgePlaceholder) +
                    QStringLiteral("px solid #00000000;\tborder-right: %5px solid #00000000;\twidth: %7px;\theight: %8px;}");
    // Later rules win over earlier ones of equal specificity, so the order of the states decides
    // which image shows when two apply at once.
    for (const QString& state : states)
        rules += prefix + QLatin1Char(':') + state + QStringLiteral("{\timage: url(\":/Images/OptionsDialog/") +
                 QLatin1String(image) + QLatin1Char('-') + state + QStringLiteral(".%2\");}");
    return rules;
}

QString SpinSheet(UITheme theme, const QString& className, const QStringList& stateOrder)
{
    const QString sheet =
        FieldRules(theme, className) + QStringLiteral(";}") +
        ButtonRules(className, "down-button", "spin-down", "bottom right", "border-bottom", "%4", stateOrder) +
        ButtonRules(className, "up-button", "spin-up", "top right", "border-top", "%6", stateOrder);
    // Each arg call replaces the lowest-numbered marker still in the text, so the calls must run
    // in marker order and all eight markers must occur; dropping %4 would shift the later values
    // by one. At scale 1 they are 11, the image format, 1, 1, 1, 1, 12 and 8.
    return sheet.arg(GetUIScaledSize(11))
        .arg(GetUIScaledResourceFormat())
        .arg(GetUIScaledSize(1))
        .arg(GetUIScaledSize(1))
        .arg(GetUIScaledSize(1))
        .arg(GetUIScaledSize(1))
        .arg(GetUIScaledSize(12))
        .arg(GetUIScaledSize(8));
}

} // namespace

SpinBox::SpinBox(QWidget* parent) : QSpinBox(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setFixedHeight(GetUIScaledSize(22));
    // During construction this virtual call runs SpinBox's own version, even when a derived box is
    // being built.
    OnUIThemeChanged(GetCurrentUITheme());
}

SpinBox::~SpinBox() = default;

void SpinBox::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet(SpinSheet(theme, QStringLiteral("QSpinBox"),
                            {QStringLiteral("hover"), QStringLiteral("pressed"), QStringLiteral("disabled")}));
    update();
}

DoubleSpinBox::DoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setFixedHeight(GetUIScaledSize(22));
    OnUIThemeChanged(GetCurrentUITheme());
}

DoubleSpinBox::~DoubleSpinBox() = default;

void DoubleSpinBox::OnUIThemeChanged(UITheme theme)
{
    // Unlike the integer box, disabled comes first here, so hover and pressed rules take
    // precedence over it.
    setStyleSheet(SpinSheet(theme, QStringLiteral("QDoubleSpinBox"),
                            {QStringLiteral("disabled"), QStringLiteral("hover"), QStringLiteral("pressed")}));
    update();
}

void DoubleSpinBox::setMinimum(double minimum)
{
    // Qt's setter is not virtual, so this one hides it: the check applies to calls made on a
    // DoubleSpinBox or through its meta-object.
    if (std::isfinite(minimum))
        QDoubleSpinBox::setMinimum(minimum);
}

void DoubleSpinBox::setMaximum(double maximum)
{
    if (std::isfinite(maximum))
        QDoubleSpinBox::setMaximum(maximum);
}

void DoubleSpinBox::setRange(double minimum, double maximum)
{
    // One bad bound refuses both: with 0.5 to 10 set, a NaN minimum and a maximum of 20 leave 0.5
    // to 10.
    if (std::isfinite(minimum) && std::isfinite(maximum))
        QDoubleSpinBox::setRange(minimum, maximum);
}

void DoubleSpinBox::setValue(double value)
{
    if (std::isfinite(value))
        QDoubleSpinBox::setValue(value);
}

BeforePageSpinBox::BeforePageSpinBox(QWidget* parent) : SpinBox(parent) {}

BeforePageSpinBox::~BeforePageSpinBox() = default;

namespace {

QString EndOfDocumentText()
{
    // Translated afresh on each call, under the QObject context because this is a free function.
    return QObject::tr("End of Document");
}

} // namespace

int BeforePageSpinBox::valueFromText(const QString& text) const
{
    if (text.compare(EndOfDocumentText(), Qt::CaseInsensitive) == 0)
        return maximum();
    return QSpinBox::valueFromText(text);
}

QString BeforePageSpinBox::textFromValue(int value) const
{
    // Compares with the present maximum: in a range of 1 to 100, typing 100 also ends up shown as
    // the end text, while 99 stays a number.
    if (value == maximum())
        return EndOfDocumentText();
    return QSpinBox::textFromValue(value);
}

QValidator::State BeforePageSpinBox::validate(QString& text, int& pos) const
{
    const QString endText = EndOfDocumentText();
    if (text.compare(endText, Qt::CaseInsensitive) == 0)
        return QValidator::Acceptable;
    // Partial text must be Intermediate, or the first letter typed would be refused. Empty text is
    // left to Qt, which also keeps at(0) valid, and text starting with a digit is judged as a
    // number even if a translation begins with one.
    if (!text.isEmpty() && endText.startsWith(text, Qt::CaseInsensitive) && !text.at(0).isDigit())
        return QValidator::Intermediate;
    return QSpinBox::validate(text, pos);
}

} // namespace QZA
} // namespace Vantrelle
