// The kit's single-line text field: a flat field in the theme's field
// colours, S(22) high.
#pragma once

#include <QLineEdit>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class LineEdit : public QLineEdit, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);
    ~LineEdit() override;

    void OnUIThemeChanged(UITheme theme) override;
};

} // namespace QZA
} // namespace Vantrelle
