/*
 * Checks FitBorderRect by its arithmetic and the painting helpers by the pixels they leave in a
 * grabbed widget. The painting tests hand a helper call to a Canvas, size it and grab it; the grab
 * triggers paintEvent, so the helper runs on top of a white ground and pixels it leaves alone stay
 * white. The scale factor is state shared between tests, which the fixture returns to 1 before and
 * after each.
 */
#include "QZA/Widgets/ThemePainting.h"

#include <functional>

#include <QPainter>

#include <QWidget>

#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZAThemePainting = Testing::ThemedWidgetTest;

// A widget that paints itself white and then runs one helper.
class Canvas : public QWidget
{
public:
    explicit Canvas(std::function<void(QWidget*)> paint)
        : m_Paint(std::move(paint))
    {
        // Tells Qt that paintEvent covers the whole widget, so Qt need not clear it first; the
        // white fill keeps that promise.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        {
            // The inner block ends this painter before m_Paint runs, because Qt allows just one
            // active painter on a widget at a time.
            QPainter painter(this);
            painter.fillRect(rect(), Qt::white);
        }
        m_Paint(this);
    }

private:
    std::function<void(QWidget*)> m_Paint;
};

TEST_F(QZAThemePainting, FitBorderRect)
{
    struct Row
    {
        double scale;
        int width;
        bool inclusive;
        QRect expected;
    };
    const QRect box(QPoint(0, 0), QPoint(99, 49));
    // QRect corners are inclusive, so box is 100 by 50. The pen is width times scale: 2 and 1
    // expect the same as 1 and 2. Near edges move in by half the pen, rounded down, far edges by
    // the rest, or by one less when not inclusive. A pen of 3 gives 1 and 2, so right goes from 99
    // to 97, or to 98.
    const Row rows[] = {
        {1, 1, true, QRect(QPoint(0, 0), QPoint(98, 48))},
        {1, 1, false, QRect(QPoint(0, 0), QPoint(99, 49))},
        {1, 2, true, QRect(QPoint(1, 1), QPoint(98, 48))},
        {1, 2, false, QRect(QPoint(1, 1), QPoint(99, 49))},
        {2, 1, true, QRect(QPoint(1, 1), QPoint(98, 48))},
        {2, 1, false, QRect(QPoint(1, 1), QPoint(99, 49))},
        {1, 3, true, QRect(QPoint(1, 1), QPoint(97, 47))},
        {1, 3, false, QRect(QPoint(1, 1), QPoint(98, 48))},
        {1, 0, true, box},
        {2, 0, false, box},
    };
    for (const Row& row : rows) {
        SetUIScaleFactor(row.scale);
        EXPECT_EQ(row.expected, FitBorderRect(box, row.width, row.inclusive))
            << row.scale << " " << row.width << " " << row.inclusive;
    }
    const QRect null;
    ASSERT_TRUE(null.isNull());
    EXPECT_EQ(null, FitBorderRect(null, 1, true));
    const QRect moved(QPoint(10, 20), QPoint(19, 29));
    // The last row left the factor at 2, which would make this pen 4 wide instead of 2.
    SetUIScaleFactor(1);
    EXPECT_EQ(QRect(QPoint(11, 21), QPoint(18, 28)), FitBorderRect(moved, 2, true));
}

TEST_F(QZAThemePainting, BorderLiesOnTheOuterPixels)
{
    for (double scale : {1.0, 2.0}) {
        SetUIScaleFactor(scale);
        Canvas canvas([](QWidget* w) { PaintBorder(w, Qt::red, 1); });
        canvas.resize(40, 20);
        const QImage image = canvas.grab().toImage();
        const int pen = static_cast<int>(scale);
        for (int i = 0; i < pen; ++i) {
            EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(i, 10)) << scale << " left " << i;
            EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(39 - i, 10)) << scale << " right " << i;
            EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(20, i)) << scale << " top " << i;
            EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(20, 19 - i)) << scale << " bottom " << i;
        }
        // The first pixel inside the line is still white, so the border is no thicker than the
        // pen: at factor 2, column 2 and row 17.
        EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(pen, 10)) << scale;
        EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(20, 19 - pen)) << scale;
    }
}

TEST_F(QZAThemePainting, BackgroundAndChosenSides)
{
    Canvas all([](QWidget* w) { PaintBkgBorder(w, Qt::blue, Qt::red, 1); });
    all.resize(30, 20);
    QImage image = all.grab().toImage();
    EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(29, 19));
    EXPECT_EQ(QColor(Qt::blue).rgb(), image.pixel(15, 10));

    // With all four sides off, the background reaches the very edge, corners included.
    Canvas none([](QWidget* w) { PaintBkgBorder(w, Qt::blue, Qt::red, false, false, false, false, 1); });
    none.resize(30, 20);
    image = none.grab().toImage();
    for (const QPoint& p : {QPoint(0, 0), QPoint(29, 19), QPoint(0, 10), QPoint(15, 10)})
        EXPECT_EQ(QColor(Qt::blue).rgb(), image.pixel(p)) << p.x() << "," << p.y();

    // With the exclusive fit, a one-pixel line sits on the last column and row.
    Canvas rightBottom([](QWidget* w) { PaintBkgBorder(w, Qt::blue, Qt::red, false, false, true, true, 1); });
    rightBottom.resize(30, 20);
    image = rightBottom.grab().toImage();
    EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(29, 10));
    EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(15, 19));
    EXPECT_EQ(QColor(Qt::blue).rgb(), image.pixel(0, 10));
    EXPECT_EQ(QColor(Qt::blue).rgb(), image.pixel(15, 0));
}

TEST_F(QZAThemePainting, NothingForNullWidgetZeroWidthOrEmptyWidget)
{
    PaintBorder(nullptr, Qt::red, 1);
    PaintBkgBorder(nullptr, Qt::blue, Qt::red, 1);
    PaintBkgBorder(nullptr, Qt::blue, Qt::red, true, true, true, true, 1);

    // The sampled pixels stay white, so a width of 0 must suppress the background fill too, not
    // just the line.
    Canvas zeroWidth([](QWidget* w) {
        PaintBorder(w, Qt::red, 0);
        PaintBkgBorder(w, Qt::blue, Qt::red, 0);
        PaintBkgBorder(w, Qt::blue, Qt::red, true, true, true, true, 0);
    });
    zeroWidth.resize(10, 10);
    const QImage image = zeroWidth.grab().toImage();
    for (const QPoint& p : {QPoint(0, 0), QPoint(9, 9), QPoint(5, 5)})
        EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(p));

    // A widget of no size: the helpers must not open a painter on it.
    Canvas empty([](QWidget* w) { PaintBorder(w, Qt::red, 1); });
    empty.resize(0, 0);
    EXPECT_TRUE(empty.rect().isNull());
    EXPECT_TRUE(empty.grab().isNull());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
