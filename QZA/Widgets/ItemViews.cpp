/*
 * Builds style sheets for a header and two table classes from the theme's colours and the scaled
 * sizes. Each table first replaces Qt's own scroll bars and headers with the kit's, then styles
 * itself. A theme change rebuilds only the sheet of the object it is called on. The scale is read
 * at the same moment, so a new scale factor shows only after the next restyle.
 */
#include "QZA/Widgets/ItemViews.h"

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/ScrollBar.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Scroll bars first, then headers, each themed before it is installed.
template <typename Table>
void InstallKitChildren(Table* table)
{
    // The table takes ownership of each part it is given, and Qt drops the default one it
    // replaces, so nothing here is deleted by hand.
    table->setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, table));
    table->setVerticalScrollBar(new ScrollBar(Qt::Vertical, table));
    table->setHorizontalHeader(new HeaderView(Qt::Horizontal, table));
    table->setVerticalHeader(new HeaderView(Qt::Vertical, table));
}

} // namespace

HeaderView::HeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
    // During construction this call reaches HeaderView's own version, even if a class derived from
    // it overrides the method.
    OnUIThemeChanged(GetCurrentUITheme());
}

HeaderView::~HeaderView() = default;

void HeaderView::OnUIThemeChanged(UITheme theme)
{
    // The colours are joined in before arg() runs, so a colour text must not contain a marker such
    // as %1. The two arrow rules remove the sort indicators.
    const QString sheet =
        QStringLiteral("QHeaderView{\tbackground-color: ") + SheetColor(theme, 7) + QStringLiteral(";\tfont-size: %1px;\tcolor: ") +
        SheetColor(theme, 14) +
        QStringLiteral(";}QHeaderView::down-arrow{\timage: none;}QHeaderView::up-arrow{\timage: none;}") +
        QStringLiteral("QHeaderView::section{\tborder-top: 0px solid transparent;\tborder-right: %2px solid ") +
        SheetColor(theme, 11) + QStringLiteral(";\tborder-bottom: %2px solid ") + SheetColor(theme, 11) +
        QStringLiteral(";\tborder-left: 0px solid transparent;\tbackground-color: ") + SheetColor(theme, 7) +
        QStringLiteral(";\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 14) + QStringLiteral(";}");
    // The first arg() fills every %1, the second every %2. At scale 1 that gives 11px text and 1px
    // lines, at scale 2 it gives 22px and 2px.
    setStyleSheet(sheet.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(1)));
    update();
}

TableView::TableView(QWidget* parent) : QTableView(parent)
{
    InstallKitChildren(this);
    OnUIThemeChanged(GetCurrentUITheme());
}

TableView::~TableView() = default;

void TableView::OnUIThemeChanged(UITheme theme)
{
    const QString sheet = QStringLiteral("QTableView{\tborder: 0px solid transparent;\tfont-size: %1px;\tbackground-color:") +
                          SheetColor(theme, 16) + QStringLiteral(";\tcolor: ") + SheetColor(theme, 14) +
                          QStringLiteral(";\tgridline-color: ") + SheetColor(theme, 11) +
                          QStringLiteral(";}QTableCornerButton::section{\tborder: %2px solid ") + SheetColor(theme, 11) +
                          QStringLiteral(";\tborder-left: 0px solid transparent;\tbackground-color: ") + SheetColor(theme, 7) +
                          QStringLiteral(";}");
    setStyleSheet(sheet.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(1)));
    update();
}

TableWidget::TableWidget(QWidget* parent) : QTableWidget(parent)
{
    InstallKitChildren(this);
    OnUIThemeChanged(GetCurrentUITheme());
}

TableWidget::~TableWidget() = default;

void TableWidget::OnUIThemeChanged(UITheme theme)
{
    // Here %2 stands before %1 in the text. arg() goes by the marker's number and not by its
    // position, so the order of the two calls below stays font size first, then border width.
    const QString sheet = QStringLiteral("QTableWidget{\tbackground-color: ") + SheetColor(theme, 16) +
                          QStringLiteral(";\tborder: %2px solid ") + SheetColor(theme, 11) +
                          QStringLiteral(";\tfont-size: %1px;\tcolor: ") + SheetColor(theme, 14) + QStringLiteral(";}");
    setStyleSheet(sheet.arg(GetUIScaledSize(11)).arg(GetUIScaledSize(1)));
    update();
}

} // namespace QZA
} // namespace Vantrelle
