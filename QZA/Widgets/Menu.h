// A context menu in the theme's panel and text colours (the tray menu and
// its submenus).
#pragma once

#include <QMenu>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class Menu : public QMenu, public virtual UIThemedWidget
{
    Q_OBJECT

public:
    explicit Menu(QWidget* parent = nullptr);
    explicit Menu(const QString& title, QWidget* parent = nullptr);
    ~Menu() override;

    void OnUIThemeChanged(UITheme theme) override;
};

} // namespace QZA
} // namespace Vantrelle
