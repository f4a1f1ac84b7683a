/*
 * Keeps two spin boxes in order by letting each one limit the other: the first page is the maximum
 * of the second box's partner and the last page its minimum. The constructor normalises its input,
 * builds both boxes and only then relies on their signals. After that a change in either box
 * updates m_Range, reports it and moves the other box's limit.
 */
#include "QZA/Widgets/PageRangeWidget.h"

#include <algorithm>
#include <climits>

#include <QHBoxLayout>

#include "QZA/Common/UIScale.h"
#include "QZA/Common/UIThemedWidget.h"
#include "QZA/Widgets/Label.h"
#include "QZA/Widgets/SpinBox.h"

namespace Vantrelle {
namespace QZA {
namespace {

// The spin boxes count in int: a page beyond its range would turn
// negative there, so bounds stop at the largest int.
constexpr unsigned int LargestPage = static_cast<unsigned int>(INT_MAX);

unsigned int Clamp(unsigned int value, unsigned int lower, unsigned int upper)
{
    return std::min(std::max(value, lower), upper);
}

SpinBox* MakeBox(QWidget* parent, unsigned int minimum, unsigned int maximum, unsigned int value, bool enabled)
{
    auto* box = new SpinBox(parent);
    box->setMinimumWidth(GetUIScaledSize(50));
    // The range has to precede the value: a new QSpinBox allows 0 to 99, so page 150 would be cut
    // to 99.
    box->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
    box->setValue(static_cast<int>(value));
    box->setEnabled(enabled);
    return box;
}

} // namespace

// The members are initialised in declaration order, so m_Lower and m_Upper are ready when m_Range
// is clamped with them. Bounds {10, 1} with range {20, 5} give 1 and 10, then the range {5, 10}.
PageRangeWidget::PageRangeWidget(const PageRange& bounds, const PageRange& range, QWidget* parent)
    : QWidget(parent)
    , m_Lower(std::min({bounds.first, bounds.second, LargestPage}))
    , m_Upper(std::min(std::max(bounds.first, bounds.second), LargestPage))
    , m_Range(Clamp(std::min(range.first, range.second), m_Lower, m_Upper),
              Clamp(std::max(range.first, range.second), m_Lower, m_Upper))
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(GetUIScaledSize(10));
    layout->setContentsMargins(0, 0, 0, 0);

    const bool enabled = m_Lower != m_Upper;
    m_First = MakeBox(this, m_Lower, m_Range.second, m_Range.first, enabled);
    // Connected after MakeBox has set the value, so the handler can't run while m_Second is still
    // unset.
    connect(m_First, QOverload<int>::of(&QSpinBox::valueChanged), this, &PageRangeWidget::OnFirstChanged);
    layout->addWidget(m_First);
    layout->addWidget(new Label(QStringLiteral("-"), this));
    m_Second = MakeBox(this, m_Range.first, m_Upper, m_Range.second, enabled);
    connect(m_Second, QOverload<int>::of(&QSpinBox::valueChanged), this, &PageRangeWidget::OnSecondChanged);
    layout->addWidget(m_Second);

    setLayout(layout);
    OnUIThemeChanged(GetCurrentUITheme());
}

PageRangeWidget::~PageRangeWidget() = default;

void PageRangeWidget::OnUIThemeChanged(UITheme) {}

PageRange PageRangeWidget::GetRange() const
{
    return m_Range;
}

void PageRangeWidget::SetEnabled(bool enabled)
{
    m_First->setEnabled(enabled);
    m_Second->setEnabled(enabled);
}

void PageRangeWidget::SetFocus()
{
    m_First->setFocus(Qt::OtherFocusReason);
    m_First->selectAll();
}

void PageRangeWidget::OnFirstChanged(int value)
{
    const PageRange range(static_cast<unsigned int>(value), static_cast<unsigned int>(m_Second->value()));
    // m_Range is stored before the signal goes out, so a slot that calls GetRange sees the new
    // pages.
    if (range != m_Range) {
        m_Range = range;
        emit RangeChanged(m_Range);
    }
    // The second box's value is normally at least this new minimum, since the first box's maximum
    // follows it; moving the limit then changes no value.
    m_Second->setRange(value, static_cast<int>(m_Upper));
}

void PageRangeWidget::OnSecondChanged(int value)
{
    const PageRange range(static_cast<unsigned int>(m_First->value()), static_cast<unsigned int>(value));
    if (range != m_Range) {
        m_Range = range;
        emit RangeChanged(m_Range);
    }
    m_First->setRange(static_cast<int>(m_Lower), value);
}

} // namespace QZA
} // namespace Vantrelle
