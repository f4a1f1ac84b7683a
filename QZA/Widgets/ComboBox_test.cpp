/*
 * Checks the combo box's style sheet and key handling, the units box's link to the
 * application-wide unit, and the sheet of a list widget. The sheet tests set scale and theme first
 * and build the widget afterwards, because the sizes and colours are read during construction.
 * Expected sheets are written out in full with colour marks such as {C11}, which
 * Testing::WithColors fills in for the theme.
 */
#include "QZA/Widgets/ComboBox.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

#include "QZA/Widgets/ListWidget.h"
#include "QZA/Widgets/ScrollBar.h"
#include "QZA/Widgets/SheetTesting.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Saves the application-wide unit before each test and puts it back afterwards, so that a test
// that picks another unit does not affect the next one. The base fixture is set up first and torn
// down last, around the save and the restore.
class QZAComboBox : public Testing::ThemedWidgetTest
{
protected:
    void SetUp() override
    {
        Testing::ThemedWidgetTest::SetUp();
        m_SavedUnit = GetCommonUnit();
    }
    void TearDown() override
    {
        SetCommonUnit(m_SavedUnit);
        Testing::ThemedWidgetTest::TearDown();
    }

private:
    CommonUnit m_SavedUnit = CommonUnitInches;
};

// Builds the expected sheet from plain multiples of s, independently of the scaling functions: s =
// 2 gives a height of 44px, a font of 22px and a drop-down of 40px by 32px. The numbers go in
// first, then the colour marks are replaced.
QString ComboSheet(UITheme theme, int s, const char* format)
{
    const QString image = QStringLiteral(":/Images/OptionsDialog/drop-down-btn-%1.") + QLatin1String(format);
    return Testing::WithColors(
        QString::fromLatin1(
            "QComboBox{\tborder: %1px solid {C11};\tborder-radius: %1px;\theight: %2px;\tfont-size: %3px;\tcolor: "
            "{C12};\tbackground-color: {C9};}"
            "QComboBox:disabled{\tborder: %1px solid {C11};\tborder-radius: %1px;\theight: %2px;\tfont-size: "
            "%3px;\tcolor: {C13};\tbackground-color: {C10};}"
            "QComboBox QAbstractItemView{\tborder: %1px solid {C11};\tcolor: {C12};\tbackground-color: "
            "{C9};\tselection-color: {C12};\toutline: 0px;}"
            "QComboBox::drop-down{\tsubcontrol-origin: margin;\tsubcontrol-position: center right;\tmargin: %1px "
            "%1px %1px 0px; /* top right x x */\theight: %4px;\twidth: %5px;\timage: url(\"%6\");}"
            "QComboBox::drop-down:on{\timage: url(\"%7\");}"
            "QComboBox::drop-down:hover{\timage: url(\"%8\");}"
            "QComboBox::drop-down:disabled{\timage: url(\"%9\");}")
            .arg(s)
            .arg(22 * s)
            .arg(11 * s)
            .arg(20 * s)
            .arg(16 * s)
            .arg(image.arg(QStringLiteral("normal")))
            .arg(image.arg(QStringLiteral("down")))
            .arg(image.arg(QStringLiteral("hover")))
            .arg(image.arg(QStringLiteral("disabled"))),
        theme);
}

TEST_F(QZAComboBox, SheetCarriesThemeColoursScaledSizesAndItsListScrollBar)
{
    InitScaleValues();
    for (const int scale : {1, 2}) {
        SetUIScaleFactor(scale);
        for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
            Testing::SetTheme(theme);
            ComboBox box;
            // The drop-down images are expected as png at scale 1 and as svg at scale 2.
            EXPECT_EQ(ComboSheet(theme, scale, scale == 1 ? "png" : "svg"), box.styleSheet());
            EXPECT_EQ(22 * scale, box.maximumHeight());
            // The cast gives null for a plain QScrollBar, so the assertion below also proves that
            // the box replaced the list's default bar.
            auto* bar = qobject_cast<ScrollBar*>(box.view()->verticalScrollBar());
            ASSERT_NE(nullptr, bar);
            EXPECT_TRUE(box.view()->isAncestorOf(bar));
            EXPECT_TRUE(bar->styleSheet().contains(SheetColor(theme, 26)));
        }
    }
}

TEST_F(QZAComboBox, SelectsByKeyAndReportsTheChoice)
{
    ComboBox box;
    box.addItems({QStringLiteral("Single page"), QStringLiteral("Continuous"), QStringLiteral("Facing")});
    box.show();
    // The spy starts after the items are added, since the first item added to an empty box becomes
    // current and would be counted too. Two presses of Down then go from 0 to 1 to 2, giving two
    // signals.
    QSignalSpy spy(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(2, box.currentIndex());
    EXPECT_EQ(QStringLiteral("Facing"), box.currentText());
    ASSERT_EQ(2, spy.count());
    EXPECT_EQ(2, spy.last().at(0).toInt());
    // The last item stays chosen.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(2, box.currentIndex());
    EXPECT_EQ(2, spy.count());

    Testing::WarningRecorder recorder;
    Testing::WarningRecorder::Messages().clear();
    // Painting once enabled and once disabled puts both groups of style rules to use while the
    // recorder collects warnings.
    Grab(box);
    box.setEnabled(false);
    Grab(box);
    EXPECT_TRUE(Testing::WarningRecorder::Messages().isEmpty());
}

TEST_F(QZAComboBox, UnitsBoxFollowsAndSetsTheDisplayUnit)
{
    // Must come before the box is built, which reads the unit once, in its constructor.
    SetCommonUnit(CommonUnitPoints);
    UnitsComboBox box;
    ASSERT_EQ(4, box.count());
    EXPECT_EQ(QStringLiteral("Points"), box.currentText());
    EXPECT_EQ(CommonUnitPoints, box.GetUnits());
    EXPECT_EQ(QStringLiteral("Inches"), box.itemText(0));
    EXPECT_EQ(QStringLiteral("cm"), box.itemText(1));
    EXPECT_EQ(QStringLiteral("mm"), box.itemText(2));
    EXPECT_EQ(QComboBox::NoInsert, box.insertPolicy());
    // This is the unscaled width, so the test relies on a scale of 1.
    EXPECT_EQ(80, box.minimumWidth());

    // The spy can store the signal's arguments only if their type is registered, under the same
    // qualified name as in the signal's declaration.
    qRegisterMetaType<CommonUnit>("Vantrelle::QZA::CommonUnit");
    QSignalSpy spy(&box, &UnitsComboBox::UnitsChanged);
    box.setCurrentIndex(1);
    EXPECT_EQ(CommonUnitCentimeters, GetCommonUnit());
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(CommonUnitPoints, spy.at(0).at(0).value<CommonUnit>());
    EXPECT_EQ(CommonUnitCentimeters, spy.at(0).at(1).value<CommonUnit>());
    // Choosing the current index again emits no currentIndexChanged, so the count stays at 1.
    box.setCurrentIndex(1);
    EXPECT_EQ(1, spy.count());

    box.setCurrentIndex(0);
    EXPECT_EQ(CommonUnitInches, box.GetUnits());
    EXPECT_EQ(CommonUnitInches, GetCommonUnit());
    // An emptied box counts as inches and changes nothing more.
    box.clear();
    // The index is now -1, which maps to inches. That equals the unit already applied, so the slot
    // returns early and the count stays at the two real changes: points to centimetres, then
    // centimetres to inches.
    EXPECT_EQ(CommonUnitInches, box.GetUnits());
    EXPECT_EQ(2, spy.count());
}

TEST_F(QZAComboBox, ListTakesTheThemeWhenBuilt)
{
    for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
        Testing::SetTheme(theme);
        ListWidget list;
        EXPECT_EQ(Testing::WithColors(QStringLiteral("QListWidget{\tfont-size: 11px;\tbackground-color:{C16};\tborder: "
                                                     "1px solid {C11};}QListWidget:enabled{\tcolor: "
                                                     "{C14};}QListWidget:disabled{\tcolor: {C15};}"),
                                      theme),
                  list.styleSheet());
        EXPECT_TRUE(list.testAttribute(Qt::WA_LayoutUsesWidgetRect));
    }
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
