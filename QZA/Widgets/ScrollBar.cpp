/*
 * Generates the style sheet of a scroll bar from one template for both orientations. An Axis table
 * supplies the words that differ, ScrollBarSheet joins them with the theme colours, and ArrowRules
 * adds the image rules of the two arrows. Sizes stay as numbered markers until the whole text is
 * joined and are filled in last. The constructor and each theme change run this path and replace
 * the sheet.
 */
#include "QZA/Widgets/ScrollBar.h"

#include "QZA/Common/ThemeImages.h"
#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/StyleSheet.h"
#include "QZA/Widgets/WidgetsResources.h"

namespace Vantrelle {
namespace QZA {
namespace {

// The words one orientation puts into the shared template. They go into the sheet as they are, so
// each must be a valid style sheet term.
struct Axis
{
    const char* name;       // "horizontal" or "vertical"
    const char* thickness;  // "height" or "width"
    // The %1 here is filled together with the bar's thickness, so the room left at each end equals
    // the length of an arrow button: 16px at scale 1.
    const char* margin;     // the margin clause that leaves room for the arrows
    const char* side1;      // the handle's long sides
    const char* side2;
    const char* end1;       // its short ends
    const char* end2;
    const char* minLength;  // "min-width" or "min-height"
    const char* lineLength; // the arrow buttons' length: "width" or "height"
    const char* addPosition;
    const char* subPosition;
    const char* arrow1; // sub-line arrow, then add-line arrow
    const char* arrow2;
    const char* image1;
    const char* image2;
};

// Entries are matched to the fields by position alone. Keep the sub-line arrow (left) before the
// add-line arrow (right), in the arrow names as well as in the images.
const Axis Horizontal = {"horizontal", "height", "0 %1px 0 %1px", "border-top", "border-bottom", "border-left",
                         "border-right", "min-width", "width", "right", "left", "left-arrow", "right-arrow",
                         ":/Images/ScrollBar/Left.%1", ":/Images/ScrollBar/Right.%1"};
const Axis Vertical = {"vertical", "width", "%1px 0 %1px 0", "border-left", "border-right", "border-top",
                       "border-bottom", "min-height", "height", "bottom", "top", "up-arrow", "down-arrow",
                       ":/Images/ScrollBar/Up.%1", ":/Images/ScrollBar/Down.%1"};

// Returns a fragment, not complete rules: it begins inside an open url(" when first is true, and
// it always ends inside the open url(" of the disabled rule. Whatever is appended next must close
// that with ");}, which the second arrow's text and the page rules in ScrollBarSheet both do.
QString ArrowRules(UITheme theme, const Axis& axis, const char* arrow, const char* image, bool first)
{
    // The image's %1 is the file extension and must be replaced here. Left in, it would be filled
    // with the bar's thickness at the end of ScrollBarSheet.
    const QString path = QLatin1String(image).arg(GetUIScaledResourceFormat());
    const QString rule = QStringLiteral("QScrollBar::") + QLatin1String(arrow) + QLatin1Char(':') +
                         QLatin1String(axis.name);
    // The first arrow's base rule is opened by the text before it.
    QString text = first ? QString() : QStringLiteral("\");}") + rule + QStringLiteral("{\timage: url(\"");
    text += GetThemeImage(theme, ImageTypeNormal, path);
    text += QStringLiteral("\");}") + rule + QStringLiteral(":hover{\timage: url(\"") +
            GetThemeImage(theme, ImageTypeHover, path);
    text += QStringLiteral("\");}") + rule + QStringLiteral(":pressed{\timage: url(\"") +
            GetThemeImage(theme, ImageTypePressed, path);
    text += QStringLiteral("\");}") + rule + QStringLiteral(":disabled{\timage: url(\"") +
            GetThemeImage(theme, ImageTypeDisabled, path);
    return text;
}

QString ScrollBarSheet(UITheme theme, const Axis& axis)
{
    const QString name = QLatin1String(axis.name);
    // Borders on the handle's long sides only. The text is used twice, for the plain and for the
    // hovered handle, so the two differ in background but not in shape.
    const QString sides = QStringLiteral(";\t") + QLatin1String(axis.side1) + QStringLiteral(": %2px solid ") +
                          SheetColor(theme, 29) + QStringLiteral(";\t") + QLatin1String(axis.side2) +
                          QStringLiteral(": %2px solid ") + SheetColor(theme, 29) + QStringLiteral(";\t") +
                          QLatin1String(axis.end1) + QStringLiteral(": 0px;\t") + QLatin1String(axis.end2) +
                          QStringLiteral(": 0px;");
    // The add-line and sub-line buttons are positioned from the margin box, which puts them into
    // the space the margin clause keeps free. The text stops inside the first arrow's url(", ready
    // for ArrowRules.
    QString sheet = QStringLiteral("QScrollBar::") + name + QStringLiteral("{\tborder: 0px;\tbackground: ") +
                    SheetColor(theme, 26) + QStringLiteral(";\t") + QLatin1String(axis.thickness) +
                    QStringLiteral(": %1px;\tmargin: ") + QLatin1String(axis.margin) +
                    QStringLiteral(";}QScrollBar::handle:") + name + QStringLiteral("{\tbackground: ") + SheetColor(theme, 27) +
                    sides + QStringLiteral("\t") + QLatin1String(axis.minLength) +
                    QStringLiteral(": %3px;}QScrollBar::handle:") + name + QStringLiteral(":hover{\tbackground: ") +
                    SheetColor(theme, 28) + sides + QStringLiteral("}QScrollBar::add-line:") + name +
                    QStringLiteral("{\tborder: 0px;\tbackground: ") + SheetColor(theme, 26) + QStringLiteral(";\t") +
                    QLatin1String(axis.lineLength) + QStringLiteral(": %1px;\tsubcontrol-position: ") +
                    QLatin1String(axis.addPosition) + QStringLiteral(";\tsubcontrol-origin: margin;}QScrollBar::sub-line:") +
                    name + QStringLiteral("{\tborder: 0px;\tbackground: ") + SheetColor(theme, 26) + QStringLiteral(";\t") +
                    QLatin1String(axis.lineLength) + QStringLiteral(": %1px;\tsubcontrol-position: ") +
                    QLatin1String(axis.subPosition) + QStringLiteral(";\tsubcontrol-origin: margin;}QScrollBar::") +
                    QLatin1String(axis.arrow1) + QLatin1Char(':') + name + QStringLiteral("{\timage: url(\"");
    sheet += ArrowRules(theme, axis, axis.arrow1, axis.image1, true);
    sheet += ArrowRules(theme, axis, axis.arrow2, axis.image2, false);
    // Starts by closing the disabled rule that the second ArrowRules call left open.
    sheet += QStringLiteral("\");}QScrollBar::add-page:") + name + QStringLiteral(", QScrollBar::sub-page:") + name +
             QStringLiteral("{\tbackground: none;}");
    // An arg() call replaces every copy of its marker, so %1 sets thickness, margins and button
    // length at once. At scale 1 the values are 16 for that, 4 for the handle's side borders and
    // 20 for its minimum length.
    return sheet.arg(GetUIScaledSize(16)).arg(GetUIScaledSize(4)).arg(GetUIScaledSize(20));
}

} // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    InitWidgetsResources();
    // The base constructor has already set the orientation, which the sheet depends on.
    OnUIThemeChanged(GetCurrentUITheme());
}

ScrollBar::~ScrollBar() = default;

void ScrollBar::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet(ScrollBarSheet(theme, orientation() == Qt::Horizontal ? Horizontal : Vertical));
    update();
}

} // namespace QZA
} // namespace Vantrelle
