// The kit's tab widget (pane and tab bar in the theme's panel colours) and
// the plain page its tabs are built on.
#pragma once

#include <QTabWidget>
#include <QWidget>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class TabWidget : public QTabWidget, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit TabWidget(QWidget* parent = nullptr);
    ~TabWidget() override;

    // Styles the widget and its tab bar.
    void OnUIThemeChanged(UITheme theme) override;
};

// A page with the kit's font size; it does not follow the theme, its
// children do.
class Tab : public QWidget
{
    Q_OBJECT
public:
    explicit Tab(QWidget* parent = nullptr);
    ~Tab() override;
};

} // namespace QZA
} // namespace Vantrelle
