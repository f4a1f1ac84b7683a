/*
 * Tests the check box and the radio button from two sides. The sheet tests read the generated
 * style sheets, pull out the image addresses and ask the resource system for each file, so a
 * misspelt name is found without drawing that state. The other tests draw the widgets in several
 * states, watch for warnings and click them.
 */
#include "QZA/Widgets/CheckBox.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "QZA/Widgets/RadioButton.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZACheckBox = Testing::ThemedWidgetTest;

// Every url("...") of a style sheet.
QStringList Urls(const QString& sheet)
{
    QStringList urls;
    // The capture is the part between the quotes. Matches come in sheet order, which the radio
    // button test relies on when it picks addresses by index.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("url\\(\"([^\"]*)\"\\)")).globalMatch(sheet);
    while (it.hasNext())
        urls << it.next().captured(1);
    return urls;
}

TEST_F(QZACheckBox, CheckBoxSheetAndItsImages)
{
    struct Row
    {
        UITheme theme;
        double scale;
        const char* text;
        const char* disabledText;
        const char* size;
        // Includes the quote that closes the address, so chopped(1) cuts it off before the
        // comparison with a bare address.
        const char* format;
    };
    const Row rows[] = {
        {UIThemeLight, 1, "color: rgb(64, 64, 64);", "color: rgba(64, 64, 64, 102);", "\twidth: 14px;\theight: 14px;",
         ".png\""},
        {UIThemeDark, 2, "color: rgb(222, 222, 222);", "color: rgba(222, 222, 222, 102);",
         "\twidth: 28px;\theight: 28px;", ".svg\""},
    };
    for (const Row& row : rows) {
        // The sheet is built in the constructor, so scale and theme have to be in force before the
        // box exists.
        SetUIScaleFactor(row.scale);
        Testing::SetTheme(row.theme);
        CheckBox box(QStringLiteral("Embed fonts"));
        const QString sheet = box.styleSheet();
        // The product is a double, but arg prints it without decimals: 11 * 2.0 gives 22.
        EXPECT_TRUE(sheet.startsWith(QStringLiteral("QCheckBox{\tfont-size: %1px;\t").arg(11 * row.scale))) << row.scale;
        EXPECT_TRUE(sheet.contains(QLatin1String(row.text)));
        EXPECT_TRUE(sheet.contains(QLatin1String(row.disabledText)));
        EXPECT_TRUE(sheet.contains(QLatin1String(row.size)));
        // A percent sign left in the sheet would be a marker that no arg filled.
        EXPECT_FALSE(sheet.contains(QLatin1Char('%')));
        const QStringList urls = Urls(sheet);
        // Three check states times four interaction states.
        EXPECT_EQ(12, urls.size());
        for (const QString& url : urls) {
            EXPECT_TRUE(QFile::exists(url)) << url.toStdString();
            EXPECT_TRUE(url.endsWith(QLatin1String(row.format).chopped(1))) << url.toStdString();
        }
        // This image stands in the last rule of the sheet, so the ending was filled in right to
        // the end.
        EXPECT_TRUE(urls.contains(QStringLiteral(":/Images/OptionsDialog/check-box-indeterminate-pressed") +
                                  QLatin1String(row.format).chopped(1)));
    }
}

TEST_F(QZACheckBox, RadioButtonSheetUsesThemedStateImages)
{
    struct Row
    {
        UITheme theme;
        double scale;
        const char* checkedNormal;
    };
    // The image ending follows the scale and not the theme: png at scale 1 in both themes, svg at
    // scale 2.
    const Row rows[] = {
        {UIThemeLight, 1, ":/Images/RadioButton/Checked-Normal.png"},
        {UIThemeLight, 2, ":/Images/RadioButton/Checked-Normal.svg"},
        {UIThemeDark, 1, ":/Images/RadioButton/Checked-Normal.png"},
    };
    for (const Row& row : rows) {
        SetUIScaleFactor(row.scale);
        Testing::SetTheme(row.theme);
        RadioButton radio(QStringLiteral("Replace"));
        const QString sheet = radio.styleSheet();
        EXPECT_FALSE(sheet.contains(QLatin1Char('%')));
        // One arg fills both markers, giving 14 or 28 for width and height alike.
        EXPECT_TRUE(sheet.contains(QStringLiteral("QRadioButton::indicator{\twidth: %1px;\theight: %1px;}")
                                       .arg(14 * row.scale)));
        EXPECT_TRUE(sheet.contains(QStringLiteral("QRadioButton:disabled{\tcolor: ") +
                                   PrintForStylesheet(GetThemeColor(row.theme, static_cast<ColorType>(15))) +
                                   QStringLiteral(";}")));
        const QStringList urls = Urls(sheet);
        ASSERT_EQ(8, urls.size());
        // The indices fix the order of the rules: checked normal comes fifth, unchecked hover
        // second.
        EXPECT_EQ(QLatin1String(row.checkedNormal), urls[4]);
        // The last four characters are the ending with its dot, .png or .svg.
        EXPECT_EQ(QStringLiteral(":/Images/RadioButton/Unchecked-Hover") + QLatin1String(row.checkedNormal).right(4),
                  urls[1]);
        for (const QString& url : urls) {
            EXPECT_FALSE(url.isEmpty());
            EXPECT_TRUE(QFile::exists(url)) << url.toStdString();
        }
    }
}

TEST_F(QZACheckBox, IndicatorsDrawWithoutWarningsAndShowTheState)
{
    for (double scale : {1.0, 2.0}) {
        SetUIScaleFactor(scale);
        // The message list is shared and outlives a single recorder, so it is emptied to keep one
        // pass from failing for the warnings of another.
        Testing::WarningRecorder::Messages().clear();
        Testing::WarningRecorder recorder;
        CheckBox box(QStringLiteral("Box"));
        box.setTristate(true);
        // No layout sizes the box here, so it takes the size it asks for, with room for indicator
        // and text.
        box.resize(box.sizeHint());
        std::vector<QImage> shots;
        for (Qt::CheckState state : {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked}) {
            box.setCheckState(state);
            shots.push_back(Grab(box));
        }
        box.setEnabled(false);
        shots.push_back(Grab(box));
        // Neighbouring shots are compared: unchecked with checked, checked with partial, and
        // partial with the same state disabled. The last pair differs only in being enabled or
        // not.
        EXPECT_NE(shots[0], shots[1]);
        EXPECT_NE(shots[1], shots[2]);
        EXPECT_NE(shots[2], shots[3]);

        RadioButton radio(QStringLiteral("Radio"));
        radio.resize(radio.sizeHint());
        const QImage off = Grab(radio);
        radio.setChecked(true);
        EXPECT_NE(off, Grab(radio));
        // Read at the end, so it covers the building and drawing of both widgets at this scale.
        EXPECT_TRUE(Testing::WarningRecorder::Messages().isEmpty())
            << Testing::WarningRecorder::Messages().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(QZACheckBox, ClicksToggle)
{
    CheckBox box(QStringLiteral("Box"));
    box.resize(box.sizeHint());
    QSignalSpy clicked(&box, &QAbstractButton::clicked);
    // Five pixels from the left at half height aims at the indicator, not the text.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box.height() / 2));
    EXPECT_EQ(1, clicked.count());
    EXPECT_TRUE(box.isChecked());

    RadioButton radio(QStringLiteral("Radio"));
    radio.resize(radio.sizeHint());
    QTest::mouseClick(&radio, Qt::LeftButton, Qt::NoModifier, QPoint(5, radio.height() / 2));
    EXPECT_TRUE(radio.isChecked());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
