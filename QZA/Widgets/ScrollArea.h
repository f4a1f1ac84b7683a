// The kit's scroll area: the panel background and border, with the kit's
// scroll bars in place of Qt's.
#pragma once

#include <QScrollArea>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class ScrollArea : public QScrollArea, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit ScrollArea(QWidget* parent = nullptr);
    ~ScrollArea() override;

    // Restyles the area only; its scroll bars keep the theme they were
    // built with.
    void OnUIThemeChanged(UITheme theme) override;
};

} // namespace QZA
} // namespace Vantrelle
