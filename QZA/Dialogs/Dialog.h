// The base of every dialog of the application: the window icon, a vertical
// main layout the derived dialog fills, a two-colour background (a body and
// a darker bar behind the buttons) and the closing button row with an
// optional help button, all at a size fixed to the layout.
#pragma once

#include <QDialog>
#include <QVBoxLayout>
#include <QVector>

#include "QZA/Common/UIThemedWidget.h"
#include "QZA/Widgets/Button.h"
#include "QZA/Widgets/ImageButton.h"

namespace Vantrelle {
namespace QZA {

class Dialog : public QDialog, public virtual UIThemedWidget
{
    Q_OBJECT

public:
    // The round button that opens the help file at the dialog's anchor.
    // Qt's meta-object compiler takes no nested classes, so the two buttons
    // carry their base's meta-object.
    class HelpButton : public ImageButton
    {
    public:
        explicit HelpButton(QWidget* parent);
    };

    // The settings button of the button row (no dialog asks for it). No
    // artwork ships for it, so it is a blank square that still relays clicks.
    class SettingsButton : public ImageButton
    {
    public:
        explicit SettingsButton(QWidget* parent);
    };

    // helpAnchor: the anchor in the help file, a static literal; null means
    // no help button. settingsButton: whether the row gets the settings
    // button.
    Dialog(const char* helpAnchor, bool settingsButton, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Dialog() override;

    // The paint reads the theme itself; a change only needs a repaint.
    void OnUIThemeChanged(UITheme theme) override;

    // The height of the button bar at the bottom, S(46).
    static int GetButtonBarHeight();

signals:
    void SettingsButtonClicked();

protected slots:
    void OnHelpButtonClicked();

protected:
    // The last layout step of a derived constructor: the button row (help,
    // settings, the extra widget, a stretch, then the buttons in order) goes
    // under the content, and the dialog's size is fixed to the layout's.
    void FinishLayout(QWidget* extra, const QVector<StandardButton*>& buttons);
    // The same with up to four buttons; null ones are left out.
    void FinishLayout(QWidget* extra, StandardButton* b1, StandardButton* b2 = nullptr, StandardButton* b3 = nullptr,
                      StandardButton* b4 = nullptr);

    void paintEvent(QPaintEvent* event) override;

    QVBoxLayout* GetMainLayout() const { return m_MainLayout; }

private:
    bool m_SettingsButton;
    QVBoxLayout* m_MainLayout;
    const char* m_HelpAnchor;
};

} // namespace QZA
} // namespace Vantrelle
