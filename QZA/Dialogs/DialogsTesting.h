// Test helpers of the dialogs: an offscreen application with a temporary
// home at UI scale 1, and a driver that acts on each modal box as it comes
// up, the way a user answers it.
#pragma once

#include <functional>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/ThemeImages.h"
#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/UIOptions.h"

namespace Vantrelle {
namespace QZA {
namespace Testing {

// Runs one step for each modal widget that becomes active, in order, from
// inside its event loop; a box shown again after a step counts as a new one.
class ModalDriver : public QObject
{
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalDriver(std::vector<Step> steps)
        : m_Steps(std::move(steps))
    {
        m_Timer.setInterval(5);
        connect(&m_Timer, &QTimer::timeout, this, [this] { Poll(); });
        m_Timer.start();
    }

    bool Done() const { return m_Next == m_Steps.size(); }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || (m_Last != nullptr && m_Last == modal) || Done())
            return;
        m_Last = modal;
        // Run apart from the polling timer: a step that opens a nested box
        // waits inside it, and Qt never fires a timer within its own slot.
        Step step = m_Steps[m_Next++];
        QPointer<QWidget> target = modal;
        QTimer::singleShot(0, this, [step, target] {
            if (target != nullptr)
                step(target);
        });
    }

    std::vector<Step> m_Steps;
    size_t m_Next = 0;
    QPointer<QWidget> m_Last;
    QTimer m_Timer;
};

class DialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        InitThemeResources();
        SetUIScaleFactor(1);
    }

    TempHome m_Home;
};

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle
