// The engine before Qt: its headers use names that Qt defines as macros.
#include "Mintor/ErrorCodes.h"

#include "QZA/PDFCreation/JobReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/Message.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/FileNaming.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Words for the codes a print job meets on its way through the procedure,
// Ghostscript and the post-processing; the code text and data follow them.
struct ReasonWords
{
    // Held as text because it is compared with the code text of an error record, which lets codes
    // of the Mintor, QZA and Bastra families share one table.
    std::string code;
    // The untranslated source text. GetFailureReason() translates it at the time of use, in the
    // same "QObject" context that marks it in the table.
    const char* words;
};

// The table is filled on the first call, since its keys come from function calls, and is then kept
// for the life of the program. Several codes may share the same words, but each needs a row of its
// own to be found.
const std::vector<ReasonWords>& ReasonTable()
{
    static const std::vector<ReasonWords> table = {
        {Mintor::GetErrorCodeString(Mintor::ERR_GS_NOT_FOUND),
         QT_TRANSLATE_NOOP("QObject", "Ghostscript, which converts print jobs, cannot be found")},
        {Mintor::GetErrorCodeString(Mintor::ERR_PROC_FAILED),
         QT_TRANSLATE_NOOP("QObject", "Ghostscript could not convert the job's data and stopped with an error")},
        {Mintor::GetErrorCodeString(Mintor::ERR_PROC_GET_EXIT_CODE),
         QT_TRANSLATE_NOOP("QObject", "Ghostscript was ended by a signal")},
        {Mintor::GetErrorCodeString(Mintor::ERR_PROC_CREATE),
         QT_TRANSLATE_NOOP("QObject", "Ghostscript could not be started")},
        {Mintor::GetErrorCodeString(Mintor::ERR_FILE_OPEN),
         QT_TRANSLATE_NOOP("QObject", "A file of the job could not be opened")},
        {Mintor::GetErrorCodeString(Mintor::ERR_FILE_CREATE),
         QT_TRANSLATE_NOOP("QObject", "The PDF file could not be created")},
        {Mintor::GetErrorCodeString(Mintor::ERR_FILE_SAVE), QT_TRANSLATE_NOOP("QObject", "The PDF file could not be saved")},
        {Mintor::GetErrorCodeString(Mintor::ERR_FILE_IO),
         QT_TRANSLATE_NOOP("QObject", "Reading or writing a file of the job failed")},
        {Mintor::GetErrorCodeString(Mintor::ERR_NOT_ENOUGH_MEMORY),
         QT_TRANSLATE_NOOP("QObject", "There was not enough memory")},
        {Mintor::GetErrorCodeString(Mintor::ERR_ENCRYPT), QT_TRANSLATE_NOOP("QObject", "The PDF could not be encrypted")},
        {Mintor::GetErrorCodeString(Mintor::ERR_OBJ_NOT_SUPPORTED_OPERATION),
         QT_TRANSLATE_NOOP("QObject", "The creation options ask for something this installation cannot do")},
        {GetErrorCodeString(ERR_FILE_CREATE), QT_TRANSLATE_NOOP("QObject", "The PDF file could not be created")},
        {GetErrorCodeString(ERR_FILE_SAVE), QT_TRANSLATE_NOOP("QObject", "The PDF file could not be saved")},
        {GetErrorCodeString(ERR_FILE_IO), QT_TRANSLATE_NOOP("QObject", "Reading or writing a file of the job failed")},
        {GetErrorCodeString(ERR_FILE_ACCESS_DENIED),
         QT_TRANSLATE_NOOP("QObject", "Access to a file of the job was denied")},
        {Bastra::GetErrorCodeString(Bastra::notEnoughMemory),
         QT_TRANSLATE_NOOP("QObject", "There was not enough memory")},
    };
    return table;
}

// One line of text: line breaks and other controls become blanks.
QString OneLine(QString text)
{
    // The text was passed by value, so the caller's string stays as it was. Each control character
    // gives one blank: "Two\nlines" becomes "Two lines", and "\r\n" would leave two blanks.
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

QString GetJobNumber(const QString& spoolPath)
{
    // Tied to the end of the file name, so underscores in the user part do no harm:
    // "jean_marc_7.ps" gives 7, while "anna_x.ps" and "anna_12.ps.part" give nothing.
    static const QRegularExpression number(QStringLiteral("_([0-9]+)\\.ps$"));
    const QRegularExpressionMatch match = number.match(QFileInfo(spoolPath).fileName());
    return match.hasMatch() ? match.captured(1) : QString();
}

QString GetJobLabel(const PrintingJob& job)
{
    const QString name = OneLine(QString::fromStdWString(GetJobDocumentName(job.docName.toStdWString())));
    const QString number = GetJobNumber(job.psFilePath);
    // The form of arg() that takes both values fills them in one pass, so a "%2" inside a document
    // name stays as it is and is not taken for a place to fill.
    if (!number.isEmpty())
        return QObject::tr("\"%1\" (job %2)").arg(name, number);
    const QString file = QFileInfo(job.psFilePath).fileName();
    if (!file.isEmpty())
        return QObject::tr("\"%1\" (spool file %2)").arg(name, OneLine(file));
    return QStringLiteral("\"%1\"").arg(name);
}

QString GetFailureReason(const Bastra::Errors& errors)
{
    if (errors.empty())
        return QObject::tr("The reason is unknown.");
    // back() needs a list that is not empty, which the test above ensures.
    const Bastra::Error& error = errors.back();
    QString codeAndData = QString::fromStdString(error.code);
    QStringList data;
    for (const std::wstring& item : error.data)
        data << OneLine(QString::fromStdWString(item)).trimmed();
    // A null QString equals an empty one, so this drops the items that were blank after trimming.
    // A record left with no items then gets no colon after its code.
    data.removeAll(QString());
    if (!data.isEmpty())
        codeAndData += QStringLiteral(": ") + data.join(QStringLiteral(", "));
    // The first row with the same code text decides. For Mintor::ERR_PROC_FAILED with the item 1,
    // the row's words are followed by "(Mintor::ERR_PROC_FAILED: 1)."
    for (const ReasonWords& row : ReasonTable()) {
        if (row.code == error.code)
            return QObject::tr("%1 (%2).").arg(QObject::tr(row.words), codeAndData);
    }
    return codeAndData + QLatin1Char('.');
}

JobFailureReport MakeJobFailureReport(const PrintingJob& job, const Bastra::Errors& errors)
{
    JobFailureReport report;
    const QString label = GetJobLabel(job);
    // The reason is joined on after arg() has run, so percent signs in its data are not read as
    // places to fill. The details below are put together in the same order.
    report.text = QObject::tr("The print job %1 could not be converted.").arg(label) + QLatin1Char('\n') +
                  GetFailureReason(errors);
    report.details = QObject::tr("The print job %1:").arg(label) + QLatin1Char('\n') +
                     QString::fromStdWString(errors.Print(false));
    return report;
}

void ReportJobFailure(const PrintingJob& job, const Bastra::Errors& errors)
{
    const JobFailureReport report = MakeJobFailureReport(job, errors);
    // The text holds a line break between its two sentences; OneLine() turns it into a blank so
    // that the log gets a single line. Both log entries are written before the box is asked for.
    QZA_LOG << OneLine(report.text);
    QZA_LOG << Message(errors);
    ShowJobFailure(report.text, report.details);
}

// Only logs: removing the file is the work of RemoveSpoolFile(), which is not called from here.
void ReportJobCancelled(const PrintingJob& job)
{
    QZA_LOG << QStringLiteral("The print job %1 was cancelled by the user; its spool file is removed.")
                   .arg(GetJobLabel(job));
}

bool RemoveSpoolFile(const QString& path)
{
    if (path.isEmpty())
        return true;
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone, so isSymLink() is asked as
    // well; otherwise such a link would be left behind and reported as removed.
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    QZA_LOG << "Cannot remove the spool file" << path << ":" << file.errorString();
    return false;
}

} // namespace QZA
} // namespace Vantrelle
