#include "QZA/Common/ErrorDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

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

    // The standard box is modal, shows its text plainly and returns once
    // closed.
    QString boxText;
    Qt::TextFormat boxFormat = Qt::AutoText;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            boxFormat = box->textFormat();
            box->close();
        }
    });
    closer.start(10);
    ShowErrorDialog(QStringLiteral("<b>not bold</b>"), nullptr);
    EXPECT_EQ(QStringLiteral("<b>not bold</b>"), boxText);
    EXPECT_EQ(Qt::PlainText, boxFormat);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
