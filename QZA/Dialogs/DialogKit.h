// The kit widgets the dialogs are built from, under one name each. Until the
// themed widget kit provides a widget, the plain Qt widget (or the small
// stand-in below) serves in its place, so that taking the kit's widget is a
// change of one line here.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

namespace Vantrelle {
namespace QZA {
namespace DialogKit {

using StandardButton = QPushButton;
using Label = QLabel;
using RadioButton = QRadioButton;
using LineEdit = QLineEdit;
using ComboBox = QComboBox;

// An image-only button: the image name's state variants ("-Normal",
// "-Hover", "-Pressed", "-Disabled" before the extension) drawn over the
// whole button.
class ImageButton : public QPushButton
{
    Q_OBJECT

public:
    ImageButton(const QString& image, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_Image;
};

// A fixed-size label showing one image drawn to its size.
class ImageLabel : public QLabel
{
    Q_OBJECT

public:
    ImageLabel(const QString& image, int width, int height, QWidget* parent);

    const QString& GetImage() const { return m_Image; }

private:
    QString m_Image;
};

// A label showing a text that opens a link: a press on it emits Clicked with
// the link; it opens nothing itself.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    LinkLabel(const QString& text, const QString& link, QWidget* parent);

    const QString& GetLink() const { return m_Link; }

signals:
    void Clicked(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_Link;
};

} // namespace DialogKit
} // namespace QZA
} // namespace Vantrelle
