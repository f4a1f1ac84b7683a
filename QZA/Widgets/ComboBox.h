// The kit's drop-down list with a themed pop-up scroll bar, and the
// drop-down of the four display units bound to the application-wide unit.
#pragma once

#include <QComboBox>

#include "QZA/Common/UIScale.h"
#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class ComboBox : public QComboBox, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
    ~ComboBox() override;

    // Restyles the box; its list's scroll bar keeps the theme it was built
    // with.
    void OnUIThemeChanged(UITheme theme) override;
};

// Lists "Inches", "cm", "mm" and "Points" (item i stands for the unit of
// value i), starts on the application's display unit and sets that unit
// whenever the user picks another one. A change of the unit made elsewhere
// is not reflected in an existing box.
class UnitsComboBox : public ComboBox
{
    Q_OBJECT
public:
    explicit UnitsComboBox(QWidget* parent = nullptr);
    ~UnitsComboBox() override;

    // The current item's unit; inches when no item is current.
    CommonUnit GetUnits() const;

signals:
    // After the application-wide unit has been set.
    void UnitsChanged(Vantrelle::QZA::CommonUnit oldCU, Vantrelle::QZA::CommonUnit newCU);

private:
    void OnCurrentIndexChanged(int index);

    CommonUnit m_Units;
};

} // namespace QZA
} // namespace Vantrelle
