/*
 * Builds two drop-down lists styled by one sheet of theme colours and scaled sizes. ComboBox
 * applies that sheet when built and again on a theme change. UnitsComboBox ties its item index to
 * the application-wide unit: a new index passes through UnitOfIndex to SetCommonUnit and then goes
 * out as UnitsChanged. m_Units holds the unit last applied and tells a real change from a repeat.
 */
#include "QZA/Widgets/ComboBox.h"

#include <QAbstractItemView>

#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/ScrollBar.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Index -1 (no current item), 0 and anything above 3 give inches, so the cast sees just 1 to 3.
CommonUnit UnitOfIndex(int index)
{
    return index >= 1 && index <= 3 ? static_cast<CommonUnit>(index) : CommonUnitInches;
}

QString DropDownImage(const char* state)
{
    return QStringLiteral(":/Images/OptionsDialog/drop-down-btn-%1.%2")
        .arg(QLatin1String(state), GetUIScaledResourceFormat());
}

} // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setFixedHeight(GetUIScaledSize(22));
    QAbstractItemView* list = view();
    list->setVerticalScrollBar(new ScrollBar(Qt::Vertical, list));
    // Inside a constructor this virtual call runs ComboBox's own version, not an override in a
    // derived class.
    OnUIThemeChanged(GetCurrentUITheme());
}

ComboBox::~ComboBox() = default;

void ComboBox::OnUIThemeChanged(UITheme theme)
{
    const QString sheet = QStringLiteral(
        "QComboBox{\tborder: %1px solid %2;\tborder-radius: %1px;\theight: %3px;\tfont-size: %4px;\tcolor: "
        "%5;\tbackground-color: %6;}"
        "QComboBox:disabled{\tborder: %1px solid %2;\tborder-radius: %1px;\theight: %3px;\tfont-size: "
        "%4px;\tcolor: %7;\tbackground-color: %8;}"
        "QComboBox QAbstractItemView{\tborder: %1px solid %2;\tcolor: %9;\tbackground-color: "
        "%10;\tselection-color: %5;\toutline: 0px;}"
        "QComboBox::drop-down{\tsubcontrol-origin: margin;\tsubcontrol-position: center right;\tmargin: %11; /* "
        "top right x x */\theight: %12px;\twidth: %13px;\timage: url(\"%14\");}"
        "QComboBox::drop-down:on{\timage: url(\"%15\");}"
        "QComboBox::drop-down:hover{\timage: url(\"%16\");}"
        "QComboBox::drop-down:disabled{\timage: url(\"%17\");}");
    // Each arg() fills the lowest number still left, so the order here must follow %1 to %17. The
    // values for %5 and %9, and for %6 and %10, are the same colours, passed twice.
    setStyleSheet(sheet.arg(GetUIScaledSize(1))
                      .arg(SheetColor(theme, 11))
                      .arg(GetUIScaledSize(22))
                      .arg(GetUIScaledSize(11))
                      .arg(SheetColor(theme, 12))
                      .arg(SheetColor(theme, 9))
                      .arg(SheetColor(theme, 13))
                      .arg(SheetColor(theme, 10))
                      .arg(SheetColor(theme, 12))
                      .arg(SheetColor(theme, 9))
                      .arg(PrintForStylesheet(GetUIScaledSize(1), GetUIScaledSize(1), GetUIScaledSize(1), 0))
                      .arg(GetUIScaledSize(20))
                      .arg(GetUIScaledSize(16))
                      .arg(DropDownImage("normal"))
                      .arg(DropDownImage("down"))
                      .arg(DropDownImage("hover"))
                      .arg(DropDownImage("disabled")));
    update();
}

UnitsComboBox::UnitsComboBox(QWidget* parent) : ComboBox(parent), m_Units(UnitOfIndex(GetCommonUnit()))
{
    addItem(QObject::tr("Inches"));
    addItem(QObject::tr("cm"));
    addItem(QObject::tr("mm"));
    addItem(QObject::tr("Points"));
    setMinimumWidth(GetUIScaledSize(80));
    setInsertPolicy(QComboBox::NoInsert);
    // Filling the empty box has already made item 0 current. This selects the application's unit
    // and, like the filling, comes before the connect; otherwise adding "Inches" would reach the
    // slot and overwrite a unit such as points.
    setCurrentIndex(static_cast<int>(m_Units));
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &UnitsComboBox::OnCurrentIndexChanged);
}

UnitsComboBox::~UnitsComboBox() = default;

CommonUnit UnitsComboBox::GetUnits() const
{
    return UnitOfIndex(currentIndex());
}

void UnitsComboBox::OnCurrentIndexChanged(int index)
{
    const CommonUnit unit = UnitOfIndex(index);
    // Clearing the box reports index -1, which maps to inches; if inches is already applied, it
    // stops here.
    if (unit == m_Units)
        return;
    SetCommonUnit(unit);
    const CommonUnit old = m_Units;
    // Stored before the signal goes out, so that a receiver that asks the
    // box, or changes it again, sees the unit already applied.
    m_Units = unit;
    emit UnitsChanged(old, unit);
}

} // namespace QZA
} // namespace Vantrelle
