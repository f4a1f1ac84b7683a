// A first and a last page as two spin boxes, kept in order and within
// fixed bounds.
#pragma once

#include <QPair>
#include <QWidget>

#include "QZA/Common/Theme.h"

namespace Vantrelle {
namespace QZA {

class SpinBox;

// The first and the last page.
using PageRange = QPair<unsigned int, unsigned int>;

class PageRangeWidget : public QWidget
{
    Q_OBJECT
public:
    // Bounds and range may come in either order; the range is clamped into
    // the bounds. The boxes are enabled only when the bounds differ.
    PageRangeWidget(const PageRange& bounds, const PageRange& range, QWidget* parent = nullptr);
    ~PageRangeWidget() override;

    // Does nothing: the boxes and the label style themselves.
    virtual void OnUIThemeChanged(UITheme theme);

    PageRange GetRange() const;
    // Enables or disables both boxes; the widget itself keeps its state.
    void SetEnabled(bool enabled);
    // Focuses the first box and selects its text.
    void SetFocus();

signals:
    void RangeChanged(Vantrelle::QZA::PageRange range);

private:
    void OnFirstChanged(int value);
    void OnSecondChanged(int value);

    unsigned int m_Lower;
    unsigned int m_Upper;
    PageRange m_Range;
    SpinBox* m_First;
    SpinBox* m_Second;
};

} // namespace QZA
} // namespace Vantrelle

Q_DECLARE_METATYPE(Vantrelle::QZA::PageRange)
