// What fontconfig knows of this machine's font files without opening them:
// the folders it is configured to scan, and, from the caches it keeps of
// those folders, the PostScript name of each listed file's first face and
// whether that face has scalable outlines. The system-font catalogue takes
// a file's name from here instead of opening every installed font through
// FreeType each time a program starts; a file fontconfig does not list, or
// lists in a way that leaves its first face's name in doubt, is still
// opened.
//
// fontconfig reads its names of a file through the same FreeType, so a file
// listed here gives the name opening it would give. Its caches are checked
// against their folders' times when they are loaded, and a folder whose
// cache is out of date is read again, as every program using fontconfig
// does.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

class FontconfigFaces
{
public:
    struct Face
    {
        std::string postScriptName;
        bool outline = false;
    };

    // Knows no file and no folder.
    FontconfigFaces() = default;
    // Knows the given files (for the tests).
    explicit FontconfigFaces(std::unordered_map<std::string, Face> faces) : m_Faces(std::move(faces)) {}

    // fontconfig's configured folders and, when withFaces holds, the faces
    // of its caches. Knows nothing when fontconfig cannot load its
    // configuration. fontconfig is handed only the settings that decide
    // folders, caches and listed files (FontconfigFolders), or reads its
    // whole configuration itself where those cannot be told apart, or when
    // wholeConfiguration asks for it.
    static FontconfigFaces Load(bool withFaces, bool wholeConfiguration = false);

    // The folders fontconfig is configured to scan, in its order.
    const std::vector<std::string>& Folders() const { return m_Folders; }
    // The first face of the file at this path; null when fontconfig does
    // not list the file, or lists more than one first face for it, a
    // variable first face, or one without a name.
    const Face* Find(const std::string& path) const;
    std::size_t Size() const { return m_Faces.size(); }
    const std::unordered_map<std::string, Face>& Faces() const { return m_Faces; }

private:
    std::vector<std::string> m_Folders;
    std::unordered_map<std::string, Face> m_Faces;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
