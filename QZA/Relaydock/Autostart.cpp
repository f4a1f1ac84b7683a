/*
 * Manages one desktop entry file in the user's autostart folder. The install, remove and query
 * functions all take the path from the same function, which reads the environment on each call, so
 * they agree as long as the environment stays the same. The text is built and checked separately
 * from being written, so it can be examined without touching the disk.
 */
#include "QZA/Relaydock/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {

const char* const AutostartEntryFileName = "vantrelle-relaydock.desktop";

namespace {

QString ConfigHomePath()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value would depend on the current directory, so it is passed over like an empty
    // one.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// An Exec argument: inside double quotes, the characters ", `, $ and \ are
// escaped with a backslash; then, because the value of a desktop entry key
// takes escapes of its own, every backslash is doubled once more.
QString QuoteExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // This pass must come last, as it also doubles the backslashes just added: $ becomes \$ and
    // then \\$, while a single backslash becomes two and then four.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

} // namespace

QString GetAutostartEntryPath()
{
    return ConfigHomePath() + QStringLiteral("/autostart/") + QLatin1String(AutostartEntryFileName);
}

QString BuildAutostartEntry(const QString& executablePath)
{
    if (!QDir::isAbsolutePath(executablePath))
        QZA_THROW(ERR_WRONG_PARAM, executablePath.toStdWString());
    for (const QChar c : executablePath) {
        // A line break in the path would end the Exec line and let the rest of the path stand as a
        // line of its own in the entry.
        if (c.category() == QChar::Other_Control)
            QZA_THROW(ERR_WRONG_PARAM, executablePath.toStdWString());
    }
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Relaydock\n"
                          "Comment=Turns jobs of the virtual PDF printer into PDF files\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(QuoteExecArgument(executablePath));
}

void InstallAutostartEntry(const QString& executablePath)
{
    // Built first, so a refused path throws before any folder or file is created.
    const QString text = BuildAutostartEntry(executablePath);
    const QString path = GetAutostartEntryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        QZA_THROW(ERR_FILE_SAVE, path.toStdWString());
    // Written beside the old entry and renamed over it once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        QZA_THROW(ERR_FILE_SAVE, path.toStdWString());
    const QByteArray bytes = text.toUtf8();
    // A short write or a failed commit leaves the earlier entry as it was, because the new bytes
    // reach the final name only through commit().
    if (file.write(bytes) != bytes.size() || !file.commit())
        QZA_THROW(ERR_FILE_SAVE, path.toStdWString());
}

void RemoveAutostartEntry()
{
    const QString path = GetAutostartEntryPath();
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone; the second test catches
    // that link, so it is removed too.
    if (!info.exists() && !info.isSymLink())
        return;
    if (!QFile::remove(path))
        QZA_THROW(ERR_FILE_IO, path.toStdWString());
}

bool IsAutostartEntryInstalled()
{
    // Links are followed here: a link to a missing target, or a folder of that name, counts as not
    // installed.
    return QFileInfo(GetAutostartEntryPath()).isFile();
}

} // namespace QZA
} // namespace Vantrelle
