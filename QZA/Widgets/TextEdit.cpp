#include "QZA/Widgets/TextEdit.h"

#include "QZA/Widgets/CurrentUITheme.h"
#include "QZA/Widgets/StyleSheetPieces.h"

namespace Vantrelle {
namespace QZA {
namespace {

using namespace StyleSheetPieces;

// The field sheet shared by the multi-line fields; the plain one names no
// line style in its border.
QString FieldSheet(UITheme theme, const QString& className, bool solidBorder)
{
    const QString border = solidBorder ? QStringLiteral(";\tborder: %2px solid ") : QStringLiteral(";\tborder: %2px ");
    const QString sheet = className + QStringLiteral("{\tbackground-color: ") + C(theme, 9) + border + C(theme, 11) +
                          QStringLiteral(";\tborder-radius: %2px;\tfont-size: %1px;\tcolor: ") + C(theme, 12) +
                          QStringLiteral(";}") + className + QStringLiteral(":disabled{\tbackground-color: ") +
                          C(theme, 10) + border + C(theme, 11) +
                          QStringLiteral(";\tborder-radius: %2px;\tfont-size: %1px;\tcolor: ") + C(theme, 13) +
                          QStringLiteral(";}");
    return sheet.arg(S(11)).arg(S(1));
}

} // namespace

PlainTextEdit::PlainTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    OnUIThemeChanged(CurrentUITheme());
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
    OnUIThemeChanged(CurrentUITheme());
}

TextEdit::~TextEdit() = default;

void TextEdit::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet(FieldSheet(theme, QStringLiteral("QTextEdit"), true));
    update();
}

} // namespace QZA
} // namespace Vantrelle
