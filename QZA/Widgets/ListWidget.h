// The kit's themed list.
#pragma once

#include <QListWidget>

#include "QZA/Common/Theme.h"

namespace Vantrelle {
namespace QZA {

class ListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ListWidget(QWidget* parent = nullptr);
    ~ListWidget() override;

    virtual void OnUIThemeChanged(UITheme theme);
};

} // namespace QZA
} // namespace Vantrelle
