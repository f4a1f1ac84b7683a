// The kit's slider, drawn from images whatever the theme.
#pragma once

#include <QSlider>

namespace Vantrelle {
namespace QZA {

class Slider : public QSlider
{
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);
    ~Slider() override;
};

} // namespace QZA
} // namespace Vantrelle
