#include "QZA/Common/ErrorDialog.h"

#include <QStringList>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

TEST(QZAErrorDialog, PresenterShowsThePrintedList)
{
    Testing::EnsureApplication();
    QStringList shown;
    const ErrorDialogPresenter previous =
        SetErrorDialogPresenter([&shown](const QString& text, QWidget*) { shown << text; });
    Bastra::Errors errors;
    try {
        QZA_THROW(ERR_FILE_SAVE, "/x/Options.UI.xml");
    } catch (const Bastra::Errors& thrown) {
        errors = thrown;
    }
    ShowErrorDialog(errors, nullptr);
    ShowErrorDialog(QStringLiteral("plain text"), nullptr);
    SetErrorDialogPresenter(previous);
    ASSERT_EQ(2, shown.size());
    EXPECT_EQ(QString::fromStdWString(errors.Print(false)), shown[0]);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("QZA::ERR_FILE_SAVE")));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("/x/Options.UI.xml")));
    EXPECT_EQ(QStringLiteral("plain text"), shown[1]);

    // Without a widget application the standard box only logs: no hang.
    ShowErrorDialog(QStringLiteral("no box here"), nullptr);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
