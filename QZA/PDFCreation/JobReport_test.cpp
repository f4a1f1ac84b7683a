// The engine before Qt: its headers use names that Qt defines as macros.
#include "Mintor/ErrorCodes.h"

#include "QZA/PDFCreation/JobReport.h"

#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

TEST(JobReport, NumberAndLabelSayWhichJobItWas)
{
    struct Row
    {
        QString title;
        QString spool;
        QString number;
        QString label;
    };
    // The blank titles and "a/b/" cover names that fall back to "Document". The two "Odd" rows
    // have spool names without a number, one for want of digits and one because ".ps" is not at
    // the end, and "Bare" has no spool file to name.
    const Row rows[] = {
        {"Quarterly", "/tmp/anna_12.ps", "12", "\"Quarterly\" (job 12)"},
        {"Quarterly report.docx", "/tmp/x/jean_marc_7.ps", "7", "\"Quarterly report.docx\" (job 7)"},
        {"", "/tmp/anna_3.ps", "3", "\"Document\" (job 3)"},
        {"  ", "/tmp/anna_4.ps", "4", "\"Document\" (job 4)"},
        {"a/b/", "/tmp/anna_5.ps", "5", "\"Document\" (job 5)"},
        {"Two\nlines", "/tmp/anna_6.ps", "6", "\"Two lines\" (job 6)"},
        {"Odd", "/tmp/anna_x.ps", "", "\"Odd\" (spool file anna_x.ps)"},
        {"Odd", "/tmp/anna_12.ps.part", "", "\"Odd\" (spool file anna_12.ps.part)"},
        {"Bare", "", "", "\"Bare\""},
    };
    for (const Row& row : rows) {
        // The streamed input tells which row failed, since all the rows share these two checks.
        EXPECT_EQ(GetJobNumber(row.spool), row.number) << row.spool.toStdString();
        EXPECT_EQ(GetJobLabel({row.title, row.spool}), row.label) << row.title.toStdString();
    }
}

using Bastra::ExpectErrors;

TEST(JobReport, ReasonIsTheLastRecordInWordsWithItsCodeAndData)
{
    // ExpectErrors() runs the function and hands back the error list it threw, so the reason is
    // tested on a list made by a real throw.
    const Bastra::Errors gsFailed = ExpectErrors([] { MINTOR_THROW(ERR_PROC_FAILED, 1); });
    EXPECT_EQ(GetFailureReason(gsFailed),
              "Ghostscript could not convert the job's data and stopped with an error (Mintor::ERR_PROC_FAILED: 1).");
    EXPECT_EQ(GetFailureReason(ExpectErrors([] { MINTOR_THROW(ERR_GS_NOT_FOUND); })),
              "Ghostscript, which converts print jobs, cannot be found (Mintor::ERR_GS_NOT_FOUND).");

    // Codes without words of their own: the code and its data items.
    EXPECT_EQ(GetFailureReason(ExpectErrors([] { QZA_THROW(ERR_INCONSISTENCY, "Output file name is empty"); })),
              "QZA::ERR_INCONSISTENCY: Output file name is empty.");
    // With no data items the colon is left out too, and the full stop follows the code directly.
    EXPECT_EQ(GetFailureReason(ExpectErrors([] { QZA_THROW(ERR_INCONSISTENCY); })), "QZA::ERR_INCONSISTENCY.");

    // The outermost record counts; line breaks in data stay out of the line.
    Bastra::Errors wrapped = gsFailed;
    // A record added at the end is how SaveTo() in MintorOptions adds context before it throws
    // again. The earlier ERR_PROC_FAILED must not show up in the reason.
    wrapped.push_back(QZA_ERROR(ERR_FILE_SAVE, "/home/a/Out/x.pdf", "line one\nline two"));
    EXPECT_EQ(GetFailureReason(wrapped),
              "The PDF file could not be saved (QZA::ERR_FILE_SAVE: /home/a/Out/x.pdf, line one line two).");
    EXPECT_EQ(GetFailureReason(Bastra::Errors()), "The reason is unknown.");
}

// The job and the reason first, the technical print below; the same goes
// to the presenter once, and a job with no number still says which it was.
TEST(JobReport, ReportNamesTheJobAndKeepsTheDetails)
{
    Testing::EnsureApplication();
    const Bastra::Errors errors = ExpectErrors([] { MINTOR_THROW(ERR_PROC_FAILED, 1); });
    const JobFailureReport report = MakeJobFailureReport({"Quarterly", "/tmp/anna_12.ps"}, errors);
    EXPECT_EQ(report.text, "The print job \"Quarterly\" (job 12) could not be converted.\n"
                           "Ghostscript could not convert the job's data and stopped with an error "
                           "(Mintor::ERR_PROC_FAILED: 1).");
    // The expected text calls Print() on the same list, so the print's layout is not fixed here;
    // the next check asks only that it contains "Function:".
    EXPECT_EQ(report.details,
              "The print job \"Quarterly\" (job 12):\n" + QString::fromStdWString(errors.Print(false)));
    EXPECT_TRUE(report.details.contains("Function:"));

    // Each presented failure adds two strings, so the list shows how often the presenter was
    // called as well as what it was given.
    QStringList shown;
    // The lambda refers to the local list, so the presenter that was set before must be put back
    // before this test ends.
    const JobFailurePresenter saved = SetJobFailurePresenter(
        [&shown](const QString& text, const QString& details) { shown << text << details; });
    ReportJobFailure({"Quarterly", "/tmp/anna_12.ps"}, errors);
    ReportJobCancelled({"Quarterly", "/tmp/anna_13.ps"});
    SetJobFailurePresenter(saved);
    // Two strings in all: the failure was presented once, and the cancelled job did not reach the
    // presenter.
    EXPECT_EQ(shown, QStringList({report.text, report.details}));
}

TEST(JobReport, RemovingTheSpoolFileLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("anna_1.ps");
    // The temporary QFile is destroyed at the end of the statement, which closes it and leaves an
    // empty file on disk.
    QFile(file).open(QIODevice::WriteOnly);
    const QString link = dir.filePath("anna_2.ps");
    // The target does not exist, so exists() is false for this link and only the isSymLink() test
    // gets it removed.
    ASSERT_EQ(::symlink("/nonexistent/target", link.toLocal8Bit().constData()), 0);
    EXPECT_TRUE(RemoveSpoolFile(file));
    EXPECT_TRUE(RemoveSpoolFile(link));
    // A file that was never there and an empty path both count as success, since nothing is left
    // in either case.
    EXPECT_TRUE(RemoveSpoolFile(dir.filePath("anna_3.ps")));
    EXPECT_TRUE(RemoveSpoolFile(QString()));
    // QDir::System is needed for a link with a missing target to be listed; without it a link left
    // behind would go unnoticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());

    // A spool file in a folder that keeps it is reported as staying.
    if (::geteuid() != 0) {
        // Root is left out because folder permissions do not stop it from deleting.
        const QString kept = dir.filePath("kept");
        ASSERT_TRUE(QDir().mkdir(kept));
        QFile(kept + "/anna_4.ps").open(QIODevice::WriteOnly);
        // Deleting a file takes write permission on its folder, not on the file. Read and search
        // permission stay, so the file can still be found and the removal itself is what fails.
        QFile::setPermissions(kept, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(RemoveSpoolFile(kept + "/anna_4.ps"));
        // Write permission comes back so that QTemporaryDir can clear the folder away at the end.
        QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace
} // namespace QZA
} // namespace Vantrelle
