// The kit's flat scroll bar in the theme's greys, with arrow images; its
// rules follow the orientation it had when it was last styled.
#pragma once

#include <QScrollBar>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class ScrollBar : public QScrollBar, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~ScrollBar() override;

    void OnUIThemeChanged(UITheme theme) override;
};

} // namespace QZA
} // namespace Vantrelle
