// The buttons of the progress popups and the progress dialog: the Cancel
// button and the small close button drawn from its state images.
#pragma once

#include <QString>

#include "QZA/Widgets/Button.h"
#include "QZA/Widgets/ImageButton.h"

namespace Vantrelle {
namespace QZA {
namespace Progress {

// A themed text button of fixed scaled size that never takes the focus.
class StandardButton : public Button
{
    Q_OBJECT
public:
    explicit StandardButton(const QString& text, QWidget* parent = nullptr);
};

// A themed image button of fixed scaled size, drawn from the state images
// of ":/Images/Widgets/CloseButton" in the current theme.
class CloseButton : public ImageButton
{
    Q_OBJECT
public:
    explicit CloseButton(QWidget* parent = nullptr);

    // ":/Images/Widgets/CloseButton.svg" or ".png", as the UI scale asks.
    QString GetResourceName() const { return m_resource; }
    // The image for the button's present state; empty when none exists.
    QString GetStateImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_resource;
};

} // namespace Progress
} // namespace QZA
} // namespace Vantrelle
