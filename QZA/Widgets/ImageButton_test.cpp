/*
 * Tests the image button and the menu. For the button, events and setters bring about a state,
 * CurrentImage tells which image was chosen, and grabbed pixels show what was painted. The image
 * names differ only in the state put before the suffix, as in HelpButton-Hover.svg. The menu tests
 * compare its style sheet per theme and scale, then open a menu and click an entry.
 */
#include "QZA/Widgets/ImageButton.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "QZA/Widgets/Menu.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZAImageButton = Testing::ThemedWidgetTest;

const QString HelpImage = QStringLiteral(":/Images/Dialog/HelpButton.svg");

QString State(const char* state)
{
    return QStringLiteral(":/Images/Dialog/HelpButton-%1.svg").arg(QLatin1String(state));
}

// sendEvent delivers at once, so the event can live on the stack and the new state can be checked
// on the next line.
void Send(QWidget& widget, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(&widget, &event);
}

TEST_F(QZAImageButton, ImageFollowsTheState)
{
    ImageButton button(HelpImage);
    button.resize(20, 20);
    EXPECT_TRUE(button.IsVector());
    EXPECT_TRUE(button.testAttribute(Qt::WA_LayoutUsesWidgetRect));
    EXPECT_EQ(State("Normal"), button.CurrentImage());
    const QImage normal = Grab(button);

    Send(button, QEvent::Enter);
    EXPECT_EQ(State("Hover"), button.CurrentImage());
    const QImage hover = Grab(button);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(State("Pressed"), button.CurrentImage());
    const QImage pressed = Grab(button);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The mouse is still over the button after the release, since no Leave has been sent, so it
    // goes back to hover and not to normal.
    EXPECT_EQ(State("Hover"), button.CurrentImage());

    // Checked under the mouse: hover wins; checked away from it: pressed.
    button.setCheckable(true);
    button.setChecked(true);
    EXPECT_EQ(State("Hover"), button.CurrentImage());
    Send(button, QEvent::Leave);
    EXPECT_EQ(State("Pressed"), button.CurrentImage());
    button.setChecked(false);

    button.setEnabled(false);
    // Sent after disabling, to show that the disabled image wins even with the mouse over the
    // button.
    Send(button, QEvent::Enter);
    EXPECT_EQ(State("Disabled"), button.CurrentImage());
    const QImage disabled = Grab(button);

    // Comparing the grabbed pictures shows that the states differ on screen and not just in the
    // file name.
    EXPECT_NE(normal, hover);
    EXPECT_NE(normal, pressed);
    EXPECT_NE(hover, pressed);
    EXPECT_NE(normal, disabled);
}

TEST_F(QZAImageButton, FocusImageFallsBackToHover)
{
    ImageButton button(HelpImage);
    button.show();
    // Only a widget in the active window can take the keyboard focus, and a platform may still
    // refuse it, hence the skip below.
    QApplication::setActiveWindow(&button);
    button.setFocus();
    if (!button.hasFocus())
        GTEST_SKIP() << "the platform gives no focus";
    // No Enter event was sent, so it is the focus that brings up the hover image here.
    EXPECT_EQ(State("Hover"), button.CurrentImage());
}

TEST_F(QZAImageButton, ClicksTextAndImageNames)
{
    ImageButton button(HelpImage);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(1, clicked.count());

    button.setText(QStringLiteral("Help"));
    EXPECT_EQ(QStringLiteral("Help"), button.text());

    // An empty name keeps the images resolved before.
    button.SetImages(QString());
    EXPECT_EQ(State("Normal"), button.CurrentImage());
    // The vector flag is kept along with the images; an empty name has no suffix to derive it
    // from.
    EXPECT_TRUE(button.IsVector());
    button.SetImages(QStringLiteral(":/Images/RadioButton/Checked.svg"));
    EXPECT_EQ(QStringLiteral(":/Images/RadioButton/Checked-Normal.svg"), button.CurrentImage());

    // A name that resolves to nothing draws nothing, without complaint.
    Testing::WarningRecorder::Messages().clear();
    Testing::WarningRecorder recorder;
    ImageButton missing(QStringLiteral(":/Images/Dialog/Missing.png"));
    missing.resize(10, 10);
    EXPECT_TRUE(missing.CurrentImage().isEmpty());
    const QImage image = Grab(missing);
    // With nothing drawn, the corner and the middle show the same background.
    EXPECT_EQ(image.pixel(0, 0), image.pixel(5, 5));
    EXPECT_TRUE(Testing::WarningRecorder::Messages().isEmpty());
}

TEST_F(QZAImageButton, SuffixInCapitalsIsVector)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/Round.SVG");
    // Only the file for the normal state is written. The button gets the name without "-Normal",
    // so this also checks that the state is inserted before a suffix in capitals.
    QFile file(dir.path() + QStringLiteral("/Round-Normal.SVG"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\" "
               "fill=\"#00ff00\"/></svg>");
    // Closing writes out the buffered data before the button reads the file.
    file.close();
    ImageButton button(name);
    button.resize(10, 10);
    EXPECT_TRUE(button.IsVector());
    // The green rectangle fills the whole 10 by 10 picture, so the middle pixel is green only if
    // the file was drawn as a vector image.
    EXPECT_EQ(qRgb(0, 255, 0), Grab(button).pixel(5, 5));
}

TEST_F(QZAImageButton, WithAMenuTheButtonIsAtRestOnceTheMenuCloses)
{
    ImageButton button(HelpImage);
    Menu menu;
    menu.addAction(QStringLiteral("Open"));
    button.setMenu(&menu);
    button.show();
    Send(button, QEvent::Enter);
    bool shown = false;
    // Has to be queued before the press: pressing a button that has a menu runs the menu's own
    // event loop and does not return until the menu closes. The timer fires inside that loop,
    // notes that the menu is open and closes it.
    QTimer::singleShot(0, [&] {
        shown = menu.isVisible();
        menu.close();
    });
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(shown);
    const QString image = button.CurrentImage();
    // At rest means the normal image, or the hover image if the button kept the focus, as in
    // FocusImageFallsBackToHover.
    EXPECT_TRUE(image == State("Normal") || (button.hasFocus() && image == State("Hover"))) << image.toStdString();
}

using QZAMenu = Testing::ThemedWidgetTest;

TEST_F(QZAMenu, SheetFollowsTheThemeAndScale)
{
    struct Row
    {
        UITheme theme;
        double scale;
        const char* sheet;
    };
    // The expected text is spelled out with real colours and sizes. From scale 1 to 2 the font
    // goes from 11px to 22px and the margin from 1px to 2px, while the colour of a selected item
    // is the same in both themes.
    const Row rows[] = {
        {UIThemeLight, 1,
         "QMenu{\tfont-size: 11px;\tbackground-color: rgb(224, 224, 224);\tcolor: rgb(64, 64, 64);\tmargin: "
         "1px;}QMenu::item:selected{\tbackground: rgba(100, 100, 100, 150);}"},
        {UIThemeDark, 2,
         "QMenu{\tfont-size: 22px;\tbackground-color: rgb(66, 66, 66);\tcolor: rgb(222, 222, 222);\tmargin: "
         "2px;}QMenu::item:selected{\tbackground: rgba(100, 100, 100, 150);}"},
    };
    for (const Row& row : rows) {
        SetUIScaleFactor(row.scale);
        Testing::SetTheme(row.theme);
        Menu menu;
        EXPECT_EQ(QString::fromLatin1(row.sheet), menu.styleSheet());
        // The constructor that takes a title has to apply the same sheet.
        Menu titled(QStringLiteral("Recent"));
        EXPECT_EQ(QStringLiteral("Recent"), titled.title());
        EXPECT_EQ(QString::fromLatin1(row.sheet), titled.styleSheet());
    }
}

TEST_F(QZAMenu, ShowsItsActions)
{
    Menu menu;
    Menu* recent = new Menu(QStringLiteral("Recent results"), &menu);
    recent->addAction(QStringLiteral("first.pdf"));
    QAction* options = menu.addAction(QStringLiteral("Options..."));
    menu.addMenu(recent);
    QAction* quit = menu.addAction(QStringLiteral("Quit"));
    QSignalSpy triggered(quit, &QAction::triggered);
    // popup() returns at once, unlike exec(), so the checks below run while the menu is open.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(menu.isVisible());
    for (QAction* action : menu.actions())
        EXPECT_FALSE(menu.actionGeometry(action).isEmpty()) << action->text().toStdString();
    EXPECT_LT(menu.actionGeometry(options).top(), menu.actionGeometry(quit).top());
    EXPECT_EQ(quit, menu.actionAt(menu.actionGeometry(quit).center()));
    // The click must both trigger the action once and close the menu.
    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(quit).center());
    EXPECT_EQ(1, triggered.count());
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
