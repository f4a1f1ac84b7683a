// The dialogs' radio button: theme colours for its text and the themed
// state images of the application for its indicator.
#pragma once

#include <QRadioButton>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class RadioButton : public QRadioButton, public virtual UIThemedWidget
{
    Q_OBJECT

public:
    explicit RadioButton(const QString& text, QWidget* parent = nullptr);
    ~RadioButton() override;

    void OnUIThemeChanged(UITheme theme) override;
};

} // namespace QZA
} // namespace Vantrelle
