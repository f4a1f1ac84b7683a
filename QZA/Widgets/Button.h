// Push buttons that draw their own thin border in a colour that follows
// their state (rest, hover, pressed or checked, focus, disabled), with the
// text styled by the theme: the standard buttons of the dialogs and the
// primary (green) variant.
#pragma once

#include <cstdint>
#include <unordered_set>

#include <QColor>
#include <QPushButton>

#include "QZA/Widgets/StatePushButton.h"

#include "QZA/Common/UIThemedWidget.h"
#include "QZA/Kindra/EnumClassHasher.h"

namespace Vantrelle {
namespace QZA {

class Button : public StatePushButton, public virtual UIThemedWidget
{
    Q_OBJECT

public:
    // The border look.
    enum Color : std::int32_t
    {
        Standard = 0,
        Primary = 1,
    };
    enum class Flag : int
    {
        NoBorderWhenDisabled = 0,
        NoBorderWhenNormal = 1,
    };
    using Flags = std::unordered_set<Flag, Kindra::EnumClassHasher>;

    Button(const QString& text, QWidget* parent = nullptr, Color color = Standard, const Flags& flags = Flags());
    ~Button() override;

    void OnUIThemeChanged(UITheme theme) override;

    // The border colour the button paints in its present state.
    QColor BorderColor(UITheme theme) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Color m_Color;
    const Flags m_Flags;
};

// OK, Cancel, Browse and the like: the standard look, S(140) x S(26).
class StandardButton : public Button
{
    Q_OBJECT

public:
    explicit StandardButton(const QString& text, QWidget* parent = nullptr);
    ~StandardButton() override;
};

// The same size in the primary look.
class ConvertPrimaryButton : public Button
{
    Q_OBJECT

public:
    explicit ConvertPrimaryButton(const QString& text, QWidget* parent = nullptr);
    ~ConvertPrimaryButton() override;
};

} // namespace QZA
} // namespace Vantrelle
