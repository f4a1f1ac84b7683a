// The dialogs' check box: theme colours for its text and the state images
// of the application for its indicator (off, on, indeterminate, each
// normal, disabled, hover and pressed).
#pragma once

#include <QCheckBox>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class CheckBox : public QCheckBox, public virtual UIThemedWidget
{
    Q_OBJECT

public:
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);
    ~CheckBox() override;

    void OnUIThemeChanged(UITheme theme) override;
};

} // namespace QZA
} // namespace Vantrelle
