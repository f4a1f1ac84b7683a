// The kit's multi-line text fields, rich and plain, in the theme's field
// colours.
#pragma once

#include <QPlainTextEdit>
#include <QTextEdit>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class PlainTextEdit : public QPlainTextEdit, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit PlainTextEdit(QWidget* parent = nullptr);
    ~PlainTextEdit() override;

    void OnUIThemeChanged(UITheme theme) override;
};

class TextEdit : public QTextEdit, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit TextEdit(QWidget* parent = nullptr);
    ~TextEdit() override;

    void OnUIThemeChanged(UITheme theme) override;
};

} // namespace QZA
} // namespace Vantrelle
