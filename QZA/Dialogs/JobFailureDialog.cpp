/*
 * Collects job failures in one non-modal box. Report looks for a visible box, creates one if there
 * is none, and hands the failure to AddFailure, which stores it and refills both text areas. The
 * areas and the clipboard take their content from the same two lists through GetText and
 * GetDetails. Once closed, the box deletes itself.
 */
#include "QZA/Dialogs/JobFailureDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTextCursor>
#include <QVBoxLayout>

#include "QZA/Common/UIScale.h"
#include "QZA/Dialogs/MessageDialog.h"
#include "QZA/Widgets/ImageLabel.h"
#include "QZA/Widgets/Label.h"
#include "QZA/Widgets/Separators.h"
#include "QZA/Widgets/TextEdit.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Turns null when the box is deleted; the box owns itself and this pointer merely finds it.
QPointer<JobFailureDialog> l_OpenBox;

// A read-only plain-text area: job titles and error texts are never markup.
PlainTextEdit* MakeView(const char* name, int width, int height, QWidget* parent)
{
    // The height is fixed, so long content scrolls instead of growing the box. Line wrapping is
    // left to the caller, as the two areas differ in it.
    auto* view = new PlainTextEdit(parent);
    view->setObjectName(QLatin1String(name));
    view->setReadOnly(true);
    view->setMinimumWidth(width);
    view->setFixedHeight(height);
    return view;
}

} // namespace

JobFailureDialog::JobFailureDialog(QWidget* parent)
    : Dialog(nullptr, false, parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QObject::tr("Error"));
    setWindowModality(Qt::NonModal);

    auto* row = new QHBoxLayout;
    row->setSpacing(GetUIScaledSize(10));
    auto* iconColumn = new QVBoxLayout;
    auto* icon = new ImageLabel(MessageDialog::GetIconPath(MessageDialog::Error, false), GetUIScaledSize(46),
                                GetUIScaledSize(45), this);
    icon->setObjectName(QStringLiteral("icon"));
    iconColumn->addWidget(icon);
    iconColumn->addStretch();
    row->addLayout(iconColumn);

    auto* column = new QVBoxLayout;
    column->setSpacing(GetUIScaledSize(6));
    m_TextView = MakeView("text", GetUIScaledSize(480), GetUIScaledSize(110), this);
    m_TextView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    column->addWidget(m_TextView);
    column->addWidget(new HSeparator(this));
    auto* detailsLabel = new Label(QObject::tr("Details:"), this);
    detailsLabel->setTextFormat(Qt::PlainText);
    column->addWidget(detailsLabel);
    m_DetailsView = MakeView("details", GetUIScaledSize(480), GetUIScaledSize(130), this);
    m_DetailsView->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(m_DetailsView);
    row->addLayout(column, 1);
    GetMainLayout()->addLayout(row);

    auto* ok = new StandardButton(QObject::tr("&OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* copy = new StandardButton(QObject::tr("Co&py"), this);
    copy->setObjectName(QStringLiteral("copy"));
    connect(copy, &QPushButton::clicked, this, [this] {
        // Both strings are built at the click, so failures that joined after the box opened are
        // copied too.
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(GetText() + QStringLiteral("\n\n") + GetDetails());
    });
    FinishLayout(nullptr, ok, copy);
    ok->setFocus(Qt::OtherFocusReason);
    // Closed by OK, Escape or the window frame: the box goes, and the next
    // failure opens a new one.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

JobFailureDialog::~JobFailureDialog() = default;

void JobFailureDialog::AddFailure(const QString& text, const QString& details)
{
    // The two lists run in parallel: entry i of both belongs to the same failure, so they must
    // grow and shrink together.
    m_Texts << text;
    m_Details << details;
    // With 100 failures held, the 101st removes the oldest from both lists and makes m_Dropped 1;
    // the text then opens with the line about 1 earlier failure.
    while (m_Texts.size() > MaxFailures) {
        m_Texts.removeFirst();
        m_Details.removeFirst();
        ++m_Dropped;
    }
    m_TextView->setPlainText(GetText());
    m_DetailsView->setPlainText(GetDetails());
    // The newest failure in sight.
    m_TextView->moveCursor(QTextCursor::End);
    // Setting the text afresh puts the cursor back at the start, so it has to be moved after both
    // areas are filled.
    m_DetailsView->moveCursor(QTextCursor::End);
}

QString JobFailureDialog::GetText() const
{
    QString text = m_Texts.join(QStringLiteral("\n\n"));
    // Qt replaces %n with m_Dropped and uses it to choose the plural form in a translation. The
    // line is added here and not stored in m_Texts, so it neither counts as a failure nor gets
    // dropped.
    if (m_Dropped > 0)
        text.prepend(QObject::tr("%n earlier failure(s) are in the log only.", nullptr, m_Dropped) +
                     QStringLiteral("\n\n"));
    return text;
}

QString JobFailureDialog::GetDetails() const
{
    return m_Details.join(QStringLiteral("\n"));
}

JobFailureDialog* JobFailureDialog::GetOpenBox()
{
    // A box that was closed but not yet deleted is hidden and counts as not open; a failure added
    // to it would not be seen.
    return l_OpenBox != nullptr && l_OpenBox->isVisible() ? l_OpenBox.data() : nullptr;
}

JobFailureDialog* JobFailureDialog::Report(const QString& text, const QString& details)
{
    // The returned pointer is good until the box is closed and the event loop deletes it, so
    // callers should not keep it.
    JobFailureDialog* box = GetOpenBox();
    if (box == nullptr) {
        box = new JobFailureDialog(nullptr);
        l_OpenBox = box;
        // Filled before it is shown, so the box does not come up empty.
        box->AddFailure(text, details);
        box->show();
    } else {
        box->AddFailure(text, details);
    }
    return box;
}

} // namespace QZA
} // namespace Vantrelle
