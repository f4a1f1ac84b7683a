// The kit's framed, titled panel.
#pragma once

#include <QGroupBox>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class GroupBox : public QGroupBox, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit GroupBox(const QString& title, QWidget* parent = nullptr);
    ~GroupBox() override;

    void OnUIThemeChanged(UITheme theme) override;
};

} // namespace QZA
} // namespace Vantrelle
