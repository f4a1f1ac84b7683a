// The base of an option set whose file belongs to a wrapped object: only the
// file-name logic (default file in the per-user data folder, factory file in
// the data folder) lives here; the subclass saves and loads.
#pragma once

#include <QString>

namespace Vantrelle {
namespace QZA {

class OptionsWrapper
{
public:
    explicit OptionsWrapper(const QString& fileName);
    // A copy keeps the file name; assignment and comparison leave it out.
    OptionsWrapper(const OptionsWrapper& other) = default;
    OptionsWrapper& operator=(const OptionsWrapper&) { return *this; }
    OptionsWrapper& operator=(OptionsWrapper&&) { return *this; }
    virtual ~OptionsWrapper();

    bool operator==(const OptionsWrapper&) const { return true; }
    bool operator!=(const OptionsWrapper&) const { return false; }

    // Saves to the default file; SaveTo replaces an existing file only once
    // the new one is complete.
    virtual void SaveDefault() const;
    virtual void SaveTo(const QString& path) const = 0;
    // Loads the factory file; ERR_MISSING_RESOURCE (with its path) when
    // there is none.
    virtual void Reset();
    // Loads the default file when it exists and returns false; a file that
    // cannot be loaded fails as LoadFrom does (the factory options are not
    // put in its place: they would convert jobs with settings the user did
    // not choose). Without one, resets from the factory file and returns
    // true.
    virtual bool LoadDefault();
    virtual void LoadFrom(const QString& path) = 0;

    // Moves a default file that could not be loaded out of the way, to the
    // first free sibling name "<file>.damaged", "<file>.damaged-2", ...,
    // so that it is kept for the user and no later save overwrites it.
    // Returns the new path, or an empty string when there is no default
    // file or it cannot be moved.
    QString KeepDefaultFileAside() const;

    QString GetFileName() const { return m_FileName; }
    QString GetDefaultFilePath() const;
    QString GetFactoryFilePath() const;

private:
    QString m_FileName;
};

} // namespace QZA
} // namespace Vantrelle
