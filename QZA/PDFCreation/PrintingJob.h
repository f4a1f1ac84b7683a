// One spooled print job on its way from the spool watcher to the per-job
// creation procedure: the title read from the spool file and the spool
// file's full path. Passed and stored by value; it travels through queued
// signal connections as the metatype "PrintingJob".
#pragma once

#include <QMetaType>
#include <QString>

struct PrintingJob
{
    QString docName;
    QString psFilePath;
};

Q_DECLARE_METATYPE(PrintingJob)
