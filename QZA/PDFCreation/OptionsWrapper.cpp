/*
 * Finds the default and factory files of a set and chooses between them, while the subclass's
 * SaveTo and LoadFrom do the reading and writing. Errors from those calls pass straight through,
 * and KeepDefaultFileAside can then move the bad file away.
 */
#include "QZA/PDFCreation/OptionsWrapper.h"

#include <QFile>
#include <QFileInfo>

#include "Bastra/Errors.h"
#include "QZA/Common/Paths.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {

OptionsWrapper::OptionsWrapper(const QString& fileName)
    : m_FileName(fileName)
{
}

OptionsWrapper::~OptionsWrapper() = default;

QString OptionsWrapper::GetDefaultFilePath() const
{
    return GetUserDataDirPath(true) + m_FileName;
}

QString OptionsWrapper::GetFactoryFilePath() const
{
    return GetDataDirPath(true) + m_FileName;
}

void OptionsWrapper::SaveDefault() const
{
    SaveTo(GetDefaultFilePath());
}

void OptionsWrapper::Reset()
{
    const QString path = GetFactoryFilePath();
    if (!QFileInfo::exists(path))
        QZA_THROW(ERR_MISSING_RESOURCE, path.toStdWString());
    LoadFrom(path);
}

QString OptionsWrapper::KeepDefaultFileAside() const
{
    const QString path = GetDefaultFilePath();
    if (!QFileInfo::exists(path))
        return QString();
    // A rename never replaces an existing file, so an earlier damaged copy
    // stays too.
    for (int number = 1; number <= 100; ++number) {
        const QString aside = path + QStringLiteral(".damaged") +
                              (number == 1 ? QString() : QStringLiteral("-%1").arg(number));
        if (QFile::rename(path, aside))
            return aside;
        // The rename failed although the name is free, so the cause lies elsewhere, such as a
        // folder without write permission, and further numbers would not help.
        if (!QFileInfo::exists(aside))
            break;
    }
    return QString();
}

bool OptionsWrapper::LoadDefault()
{
    const QString path = GetDefaultFilePath();
    if (QFileInfo::exists(path)) {
        LoadFrom(path);
        return false;
    }
    Reset();
    return true;
}

} // namespace QZA
} // namespace Vantrelle
