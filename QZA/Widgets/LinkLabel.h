// Texts that act as links: a click anywhere on the label (on the press, any
// mouse button) reports the link. FilePathLinkLabel shows only the file
// name of a path, shortened in the middle to the label's width, with the
// whole path as its tooltip.
#pragma once

#include <QLabel>

#include "QZA/Common/Theme.h"

namespace Vantrelle {
namespace QZA {

class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    LinkLabel(const QString& text, const QString& link, QWidget* parent = nullptr);
    ~LinkLabel() override;

    // Replaces the shown text and the link.
    void SetContent(const QString& text, const QString& link);
    QString Link() const { return m_Link; }

    virtual void OnUIThemeChanged(UITheme theme);

signals:
    void Clicked(QString text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

    QString m_Link;
};

class FilePathLinkLabel : public LinkLabel
{
    Q_OBJECT

public:
    explicit FilePathLinkLabel(const QString& path, QWidget* parent = nullptr);
    ~FilePathLinkLabel() override;

    // Shows the path's file name elided to the label's current width; the
    // link and the tooltip become the path.
    void SetFilePath(QString path);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace QZA
} // namespace Vantrelle
