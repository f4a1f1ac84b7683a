/*
 * Shows a text that reports a stored link when it is pressed, and a variant for file paths that
 * displays only a shortened name. The text and the link are held apart, so shortening the name
 * never changes what Clicked reports. The file variant starts with the whole path as its text and
 * replaces it in showEvent, when the real width is known.
 */
#include "QZA/Widgets/LinkLabel.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QTextDocument>

#include "QZA/Common/UIThemedWidget.h"
#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {

LinkLabel::LinkLabel(const QString& text, const QString& link, QWidget* parent)
    : QLabel(text, parent)
    , m_Link(link)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
    // The class name makes it plain that this version runs; an override in a derived class is not
    // reached from this constructor.
    LinkLabel::OnUIThemeChanged(GetCurrentUITheme());
}

LinkLabel::~LinkLabel() = default;

void LinkLabel::SetContent(const QString& text, const QString& link)
{
    setText(text);
    m_Link = link;
}

void LinkLabel::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet(QStringLiteral("QLabel{\tfont-size: ") + SheetSize(11) + QStringLiteral(";\tcolor: ") +
                  SheetColor(theme, 0) +
                  QStringLiteral(";\tbackground-color: transparent;}QLabel:hover{\tcolor: ") + SheetColor(theme, 1) +
                  QStringLiteral(";}"));
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    // An empty link makes the label inert, but the press still goes on to QLabel below.
    if (!m_Link.isEmpty()) {
        const QString link = m_Link;
        emit Clicked(link);
    }
    QLabel::mousePressEvent(event);
}

FilePathLinkLabel::FilePathLinkLabel(const QString& path, QWidget* parent)
    : LinkLabel(path, path, parent)
{
    // A file name is the user's text, never markup.
    setTextFormat(Qt::PlainText);
}

FilePathLinkLabel::~FilePathLinkLabel() = default;

void FilePathLinkLabel::SetFilePath(QString path)
{
    // The result depends on the font and width at the time of the call, and nothing here follows a
    // later resize; call this again after changing the width. For a path ending in a slash
    // fileName() is empty, so the text is empty while link and tooltip keep the path.
    const QFontMetrics metrics = fontMetrics();
    const QString name = QFileInfo(path).fileName();
    setText(metrics.elidedText(name, Qt::ElideMiddle, width()));
    m_Link = path;
    // Tooltips guess their format; a path that looks like markup is shown
    // escaped.
    setToolTip(Qt::mightBeRichText(path) ? QStringLiteral("<qt>") + path.toHtmlEscaped() + QStringLiteral("</qt>")
                                         : path);
}

void FilePathLinkLabel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The path is taken by value, so passing m_Link, which the method assigns to, does no harm.
    SetFilePath(m_Link);
}

} // namespace QZA
} // namespace Vantrelle
