// The dialogs' text label in the theme's text colours. Text that carries
// user data (paths, job titles, error texts) is best shown with
// setTextFormat(Qt::PlainText), so that it is never read as markup.
#pragma once

#include <QLabel>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class Label : public QLabel, public virtual UIThemedWidget
{
    Q_OBJECT

public:
    explicit Label(const QString& text, QWidget* parent = nullptr);
    ~Label() override;

    void OnUIThemeChanged(UITheme theme) override;
};

} // namespace QZA
} // namespace Vantrelle
