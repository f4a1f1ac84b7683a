// The base of an option set kept in an XML file of its own: one file per
// set, named once, in the per-user data folder (the default file) with a
// factory copy of the same name in the read-only data folder.
//
// The file: root "QZA" (xml:lang "en-CA"), its child "Options", the section
// element, the sub-section element when the set has one, and inside it one
// element per key whose text is the value. A file that is written replaces
// the old one only once it is complete, so a failed save keeps the old file.
//
// Options throws Bastra::Errors; NoExceptOptions never lets a failure out:
// a failed save keeps the old file, a failed load leaves the built-in
// defaults, and both are written to the log.
#pragma once

#include <QString>

#include "Bastra/XML.h"

namespace Vantrelle {
namespace QZA {

class Options
{
public:
    // Option files are a few kilobytes; anything far larger is not one of
    // ours and is refused before it is parsed.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    Options(const QString& fileName, const QString& sectionName, const QString& subSectionName);
    // A copy keeps the names; assignment and comparison leave them out, so
    // that a subclass copies and compares its keys only.
    Options(const Options& other) = default;
    Options& operator=(const Options&) { return *this; }
    Options& operator=(Options&&) { return *this; }
    virtual ~Options();

    bool operator==(const Options&) const { return true; }
    bool operator!=(const Options&) const { return false; }

    // Saves to the default file, replacing it (a failure keeps the old one).
    virtual void SaveDefault() const;
    // Writes a new option file at the path; an existing file there is
    // refused with ERR_FILE_SAVE.
    virtual void SaveTo(const QString& path) const;
    // Loads the factory file; ERR_MISSING_RESOURCE when there is none.
    virtual void Reset();
    // Loads the default file when it exists (false), else resets (true).
    virtual bool LoadDefault();
    // Puts every key to its built-in default, then reads the file's values.
    virtual void LoadFrom(const QString& path);

    // Every key to its built-in default.
    virtual void Init() = 0;
    // Every key as a child element of the node.
    virtual void Save(Bastra::XML::Node& node) const = 0;
    // The keys from the node's children; a missing or unreadable key keeps
    // its value.
    virtual void Load(const Bastra::XML::Node& node) = 0;

    // Reading one key element among the node's children; only the first
    // element of the name counts. False when it is missing. The number
    // readers store 0 and return false for a text that is not a number
    // (a number that is not finite included); the boolean reader accepts
    // "true"/"false" in any letter case and "1"/"0", and otherwise leaves
    // the value alone. An empty name is ERR_WRONG_PARAM.
    static bool GetVar(const Bastra::XML::Node& node, const QString& name, QString& value);
    static bool GetVar(const Bastra::XML::Node& node, const QString& name, int& value);
    static bool GetVar(const Bastra::XML::Node& node, const QString& name, double& value);
    static bool GetVar(const Bastra::XML::Node& node, const QString& name, bool& value);
    // Appending one key element as the node's last child. Reals are written
    // with six significant digits in the C locale; a real that is not
    // finite, and an empty name, are ERR_WRONG_PARAM.
    static void AddVar(Bastra::XML::Node& node, const QString& name, const QString& value);
    static void AddVar(Bastra::XML::Node& node, const QString& name, int value);
    static void AddVar(Bastra::XML::Node& node, const QString& name, bool value);
    static void AddVar(Bastra::XML::Node& node, const QString& name, double value);

    QString GetFileName() const { return m_FileName; }
    QString GetSectionName() const { return m_SectionName; }
    QString GetSubSectionName() const { return m_SubSectionName; }
    // The default file and the factory file of this set.
    QString GetDefaultFilePath() const;
    QString GetFactoryFilePath() const;

private:
    // The whole file, as it would be written now.
    Bastra::XML::Doc BuildDocument() const;

    QString m_FileName;
    QString m_SectionName;
    QString m_SubSectionName;
};

class NoExceptOptions : public Options
{
public:
    NoExceptOptions(const QString& fileName, const QString& sectionName, const QString& subSectionName);

    // A failure is logged and otherwise dropped; the old file stays.
    void SaveDefault() const override;
    void SaveTo(const QString& path) const override;
    // The built-in defaults; these sets have no factory file.
    void Reset() override;
    // A failure is logged and leaves the built-in defaults.
    void LoadFrom(const QString& path) override;
};

// Checks that the path names a regular file of option-file size before it
// is read: nothing there is ERR_FILE_OPEN; a folder, a device, a pipe or an
// oversized file is ERR_WRONG_FORMAT. Each with the path as data item.
void CheckOptionFileReadable(const QString& path);

} // namespace QZA
} // namespace Vantrelle
