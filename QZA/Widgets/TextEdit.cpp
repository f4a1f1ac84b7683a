/*
 * Gives the plain and rich text fields their normal and disabled looks from one shared sheet. Each
 * constructor applies the current theme through OnUIThemeChanged, and a later theme change
 * replaces the sheet by the same path.
 */
#include "QZA/Widgets/TextEdit.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {
namespace {

// The field sheet shared by the multi-line fields; the plain one names no
// line style in its border.
QString FieldSheet(UITheme theme, const QString& className, bool solidBorder)
{
    // Used in both the normal and the disabled rule, so the two always agree on whether a line
    // style is named. The colour is appended right after it.
    const QString border = solidBorder ? QStringLiteral(";\tborder: %2px solid ") : QStringLiteral(";\tborder: %2px ");
    const QString sheet = className + QStringLiteral("{\tbackground-color: ") + SheetColor(theme, 9) + border + SheetColor(theme, 11) +
                          QStringLiteral(";\tborder-radius: %2px;\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 12) +
                          QStringLiteral(";}") + className + QStringLiteral(":disabled{\tbackground-color: ") +
                          SheetColor(theme, 10) + border + SheetColor(theme, 11) +
                          QStringLiteral(";\tborder-radius: %2px;\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 13) +
                          QStringLiteral(";}");
    // %1 is the font size; %2 is both border width and corner radius. At scale 1 they become 11
    // and 1, in the normal and disabled rules alike.
    return sheet.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(1));
}

} // namespace

PlainTextEdit::PlainTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(GetCurrentUITheme());
}

PlainTextEdit::~PlainTextEdit() = default;

void PlainTextEdit::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet(FieldSheet(theme, QStringLiteral("QPlainTextEdit"), false));
    update();
}

TextEdit::TextEdit(QWidget* parent) : QTextEdit(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(GetCurrentUITheme());
}

TextEdit::~TextEdit() = default;

void TextEdit::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet(FieldSheet(theme, QStringLiteral("QTextEdit"), true));
    update();
}

} // namespace QZA
} // namespace Vantrelle
