/*
 * Lays out and paints the frame shared by the dialogs. The constructor prepares an empty main
 * layout, the derived constructor fills it through GetMainLayout(), and FinishLayout() then adds
 * the button row and installs the whole on the dialog, so it has to come last. The background is
 * painted independently of the layout: paintEvent() fills a bar of fixed height at the bottom and
 * relies on the row fitting there.
 */
#include "QZA/Dialogs/Dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "QZA/Common/Help.h"
#include "QZA/Common/Theme.h"
#include "QZA/Common/ThemeImages.h"
#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/UIOptions.h"

namespace Vantrelle {
namespace QZA {

Dialog::HelpButton::HelpButton(QWidget* parent)
    : ImageButton(QStringLiteral(":/Images/Dialog/HelpButton.svg"), parent)
{
    setFixedSize(GetUIScaledSize(26), GetUIScaledSize(26));
    // Keeps Tab and mouse clicks from moving the focus here from the dialog's other controls.
    setFocusPolicy(Qt::NoFocus);
}

Dialog::SettingsButton::SettingsButton(QWidget* parent)
    : ImageButton(QStringLiteral(":/Images/Dialog/SettingsButton.svg"), parent)
{
    setFixedSize(GetUIScaledSize(26), GetUIScaledSize(26));
    setFocusPolicy(Qt::NoFocus);
}

Dialog::Dialog(const char* helpAnchor, bool settingsButton, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_SettingsButton(settingsButton)
    , m_MainLayout(nullptr)
    , m_HelpAnchor(helpAnchor)
{
    const std::unique_ptr<QIcon> icon = GetSystemAreaIcon(QStringLiteral(":/Icons/QZAP"));
    if (icon)
        setWindowIcon(*icon);
    // No widget owns the layout until FinishLayout() passes it to setLayout(), so a derived
    // constructor has to get that far.
    m_MainLayout = new QVBoxLayout;
    const int margin = GetUIScaledSize(10);
    m_MainLayout->setContentsMargins(margin, margin, margin, margin);
    m_MainLayout->setSpacing(GetUIScaledSize(10));
    Dialog::OnUIThemeChanged(UIOptions::GetInstance()->GetUITheme());
}

Dialog::~Dialog() = default;

void Dialog::OnUIThemeChanged(UITheme)
{
    update();
}

// Matches a row 26 high at scale 1: 10 of spacing above it, 26 of button and 10 of bottom margin
// make 46. A change to one of those sizes has to be carried over here.
int Dialog::GetButtonBarHeight()
{
    return GetUIScaledSize(46);
}

void Dialog::FinishLayout(QWidget* extra, const QVector<StandardButton*>& buttons)
{
    m_MainLayout->addSpacing(GetUIScaledSize(10));
    auto* row = new QHBoxLayout;
    row->setSpacing(GetUIScaledSize(10));
    if (m_HelpAnchor != nullptr) {
        auto* help = new HelpButton(this);
        help->setObjectName(QStringLiteral("help"));
        connect(help, &QPushButton::clicked, this, &Dialog::OnHelpButtonClicked);
        row->addWidget(help);
    }
    if (m_SettingsButton) {
        auto* settings = new SettingsButton(this);
        settings->setObjectName(QStringLiteral("settings"));
        connect(settings, &QPushButton::clicked, this, &Dialog::SettingsButtonClicked);
        row->addWidget(settings);
    }
    if (extra != nullptr)
        row->addWidget(extra);
    row->addStretch();
    for (StandardButton* button : buttons)
        row->addWidget(button);
    m_MainLayout->addLayout(row);
    m_MainLayout->setSizeConstraint(QLayout::SetFixedSize);
    // Also makes the dialog the parent of the widgets in the layout, including the extra one and
    // the buttons passed in.
    setLayout(m_MainLayout);
}

void Dialog::FinishLayout(QWidget* extra, StandardButton* b1, StandardButton* b2, StandardButton* b3,
                          StandardButton* b4)
{
    QVector<StandardButton*> buttons;
    for (StandardButton* button : {b1, b2, b3, b4}) {
        if (button != nullptr)
            buttons.append(button);
    }
    FinishLayout(extra, buttons);
}

void Dialog::OnHelpButtonClicked()
{
    OpenHelpFile(m_HelpAnchor, UIOptions::GetInstance()->GetUILang());
}

void Dialog::paintEvent(QPaintEvent*)
{
    const UITheme theme = UIOptions::GetInstance()->GetUITheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int bar = GetButtonBarHeight();
    // At height 200 and scale 1 the body takes rows 0 to 153 and the bar rows 154 to 199, with no
    // gap or overlap.
    painter.fillRect(QRect(0, 0, width(), height() - bar), GetThemeColor(theme, static_cast<ColorType>(7)));
    painter.fillRect(QRect(0, height() - bar, width(), bar), GetThemeColor(theme, static_cast<ColorType>(8)));
}

} // namespace QZA
} // namespace Vantrelle
