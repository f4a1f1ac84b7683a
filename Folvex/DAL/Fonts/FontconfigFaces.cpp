#include "Folvex/DAL/Fonts/FontconfigFaces.h"

#include <memory>
#include <string>
#include <unordered_set>

#include <fontconfig/fontconfig.h>

#include "Folvex/DAL/Fonts/FontconfigFolders.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

struct ConfigRelease
{
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// Where a face has no PostScript name, fontconfig makes one of its English
// family name, each blank and each bracket or delimiter of PostScript
// becoming a hyphen. A face whose name reads so may have none.
bool MayBeMadeFromFamily(const FcPattern* font, const std::string& name)
{
    int chosen = 0;
    FcChar8* lang = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch; ++i) {
        if (lang != nullptr && std::string(reinterpret_cast<const char*>(lang)) == "en") {
            chosen = i;
            break;
        }
    }
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, chosen, &family) != FcResultMatch || family == nullptr)
        return true;
    std::string made = reinterpret_cast<const char*>(family);
    for (char& c : made) {
        if (c == ' ' || c == '\x04' || c == '(' || c == ')' || c == '/' || c == '<' || c == '>' || c == '[' ||
            c == ']' || c == '{' || c == '}' || c == '\t' || c == '\f' || c == '\r' || c == '\n')
            c = '-';
    }
    return made == name;
}

// fontconfig configured with the settings that decide its folders, caches
// and listed files; null where the reader does not follow its
// configuration.
FcConfig* LoadFolderSettings()
{
    std::unique_ptr<FcConfig, ConfigRelease> config(FcConfigCreate());
    if (!config)
        return nullptr;
    const std::optional<std::string> document = FontconfigFolders::Document(config.get());
    if (!document ||
        !FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(document->c_str()), FcTrue))
        return nullptr;
    return config.release();
}

} // namespace

FontconfigFaces FontconfigFaces::Load(bool withFaces, bool wholeConfiguration)
{
    FontconfigFaces known;
    // Parsing every match and alias rule under /etc/fonts was most of what
    // building the catalogue cost; none of them changes a folder or a name.
    std::unique_ptr<FcConfig, ConfigRelease> config(wholeConfiguration ? nullptr : LoadFolderSettings());
    if (!config)
        config.reset(FcInitLoadConfig());
    if (!config)
        return known;
    // The folders as configured, before the fonts are loaded: loading adds
    // every folder below them, links to folders followed.
    if (FcStrList* const list = FcConfigGetFontDirs(config.get())) {
        while (FcChar8* const dir = FcStrListNext(list))
            known.m_Folders.push_back(reinterpret_cast<const char*>(dir));
        FcStrListDone(list);
    }
    // Loading the fonts maps the caches fontconfig keeps.
    if (!withFaces || !FcConfigBuildFonts(config.get()))
        return known;

    // The fonts as the caches hold them, without the copy a listing makes.
    // A file listed twice in the same way is opened, as one listed twice in
    // different ways.
    const FcFontSet* const fonts = FcConfigGetFonts(config.get(), FcSetSystem);
    if (fonts == nullptr)
        return known;
    std::unordered_set<std::string> doubtful;
    for (int i = 0; i < fonts->nfont; ++i) {
        const FcPattern* const font = fonts->fonts[i];
        FcChar8* file = nullptr;
        int index = -1;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr ||
            FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch || index != 0)
            continue;
        const std::string path = reinterpret_cast<const char*>(file);
        if (doubtful.count(path) != 0)
            continue;
        FcChar8* name = nullptr;
        FcBool outline = FcFalse;
        FcBool variable = FcFalse;
        FcPatternGetBool(font, FC_VARIABLE, 0, &variable);
        // Such a file is opened: fontconfig's pattern may not be the face
        // FreeType opens first, or its name may not be the face's own.
        if (variable || known.m_Faces.count(path) != 0 ||
            FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &name) != FcResultMatch || name == nullptr ||
            *name == 0 || FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch ||
            MayBeMadeFromFamily(font, reinterpret_cast<const char*>(name))) {
            known.m_Faces.erase(path);
            doubtful.insert(path);
            continue;
        }
        Face& face = known.m_Faces[path];
        face.postScriptName = reinterpret_cast<const char*>(name);
        face.outline = outline != FcFalse;
    }
    return known;
}

const FontconfigFaces::Face* FontconfigFaces::Find(const std::string& path) const
{
    const auto found = m_Faces.find(path);
    return found == m_Faces.end() ? nullptr : &found->second;
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
