#include "QZA/PDFCreation/OptionsWrapper.h"

#include <QFileInfo>

#include "Bastra/Errors.h"
#include "QZA/Common/Message.h"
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

bool OptionsWrapper::LoadDefault()
{
    const QString path = GetDefaultFilePath();
    if (QFileInfo::exists(path)) {
        try {
            LoadFrom(path);
            return false;
        } catch (const Bastra::Errors& errors) {
            QZA_LOG << "Option file not loaded, factory options used:" << path << errors;
        }
    }
    Reset();
    return true;
}

} // namespace QZA
} // namespace Vantrelle
