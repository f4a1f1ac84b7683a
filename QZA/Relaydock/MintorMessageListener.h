// The application's receiver of print jobs: the spool watcher calls it on
// the watcher's thread, and it passes each job on as a Qt signal, which a
// receiver on the GUI thread gets through a queued connection.
#pragma once

#include <string>

#include <QObject>
#include <QString>

#include "Mintor/PortMon/MessageTransport.h"

namespace Vantrelle {
namespace QZA {

class MintorMessageListener : public QObject, public Mintor::PortMon::MessageTransport
{
    Q_OBJECT

public:
    // Starts the spool watcher on `watchDir` once the listener is whole, so
    // that no job reaches a half-built object. With `start` false the
    // caller connects first and then calls Start() itself.
    explicit MintorMessageListener(QObject* parent = nullptr, const std::string& watchDir = "/tmp/",
                                   bool start = true);
    // Stops and joins the watcher before anything of the listener goes.
    ~MintorMessageListener() override;

    void OnNewJob(const std::wstring& docName, const std::wstring& psFilePath) override;

public slots:
    virtual void OnQuit();

signals:
    void MessageReceivedToListener(QString docName, QString psFileName);
};

} // namespace QZA
} // namespace Vantrelle
