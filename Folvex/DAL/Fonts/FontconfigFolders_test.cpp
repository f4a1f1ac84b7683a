// Reading only the folder and cache settings of fontconfig's configuration:
// fontconfig reading the same configuration whole is the measure, on this
// machine's configuration and on configurations written for each thing the
// reader must follow or must give up on.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/DAL/Fonts/FontconfigFaces.h"
#include "Folvex/DAL/Fonts/FontconfigFolders.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

const std::string l_DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Settings
{
    std::vector<std::string> folders;
    std::vector<std::string> caches;
    bool operator==(const Settings& other) const { return folders == other.folders && caches == other.caches; }
};

std::ostream& operator<<(std::ostream& out, const Settings& settings)
{
    for (const std::string& folder : settings.folders)
        out << "dir " << folder << "\n";
    for (const std::string& cache : settings.caches)
        out << "cachedir " << cache << "\n";
    return out;
}

struct ConfigRelease
{
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigRelease>;

std::vector<std::string> Listed(FcStrList* list)
{
    std::vector<std::string> listed;
    if (list == nullptr)
        return listed;
    while (FcChar8* const item = FcStrListNext(list))
        listed.push_back(reinterpret_cast<const char*>(item));
    FcStrListDone(list);
    return listed;
}

Settings Of(FcConfig* config)
{
    return {Listed(FcConfigGetFontDirs(config)), Listed(FcConfigGetCacheDirs(config))};
}

// fontconfig reading its whole configuration itself.
Settings Whole()
{
    const ConfigPtr config(FcInitLoadConfig());
    return config ? Of(config.get()) : Settings();
}

// fontconfig handed what the reader kept; nothing when the reader gives up.
std::optional<Settings> Read()
{
    const ConfigPtr config(FcConfigCreate());
    const std::optional<std::string> document = FontconfigFolders::Document(config.get());
    if (!document)
        return std::nullopt;
    EXPECT_TRUE(FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(document->c_str()),
                                               FcTrue))
        << *document;
    return Of(config.get());
}

void ExpectSameFaces(const FontconfigFaces& read, const FontconfigFaces& whole)
{
    EXPECT_EQ(read.Folders(), whole.Folders());
    ASSERT_EQ(read.Size(), whole.Size());
    for (const auto& face : whole.Faces()) {
        const FontconfigFaces::Face* const found = read.Find(face.first);
        ASSERT_NE(found, nullptr) << face.first;
        EXPECT_EQ(found->postScriptName, face.second.postScriptName) << face.first;
        EXPECT_EQ(found->outline, face.second.outline) << face.first;
    }
}

// Sets variables of the environment for one scope and puts back what was.
class Environment
{
public:
    ~Environment()
    {
        for (auto kept = m_Kept.rbegin(); kept != m_Kept.rend(); ++kept) {
            if (kept->second)
                setenv(kept->first.c_str(), kept->second->c_str(), 1);
            else
                unsetenv(kept->first.c_str());
        }
    }
    void Set(const std::string& name, const std::optional<std::string>& value)
    {
        const char* const before = std::getenv(name.c_str());
        m_Kept.emplace_back(name, before != nullptr ? std::optional<std::string>(before) : std::nullopt);
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Kept;
};

class FontconfigFoldersTest : public COS::Testing::DocumentTest
{
};

TEST_F(FontconfigFoldersTest, TheMachinesConfigurationGivesFontconfigsOwnFoldersCachesAndFaces)
{
    const std::optional<Settings> read = Read();
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Whole());
    EXPECT_FALSE(read->folders.empty());
    ExpectSameFaces(FontconfigFaces::Load(true), FontconfigFaces::Load(true, true));
    // Most of this machine's fonts are listed from the caches.
    EXPECT_GE(FontconfigFaces::Load(true).Size(), 50u);
}

TEST_F(FontconfigFoldersTest, WrittenConfigurationsGiveFontconfigsOwnFolders)
{
    struct Row
    {
        const char* what;
        // Files below the row's folder ("@" in a text is that folder);
        // "fonts.conf" is the main file.
        std::map<std::string, std::string> files;
        bool read; // false: the reader gives up and fontconfig reads it
        const char* configPath = nullptr;
        // XDG_CONFIG_HOME below the row's folder; unset when null.
        const char* configHome = "config";
    };
    const Row rows[] = {
        {"a folder of configuration files, those named [0-9]*.conf read in the order of their names",
         {{"fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                         "<fontconfig><dir>@/fonts/a</dir>\n<include>@/conf.d</include>"
                         "<cachedir>@/cache</cachedir></fontconfig>\n"},
          {"conf.d/10-ten.conf", "<fontconfig><dir>@/fonts/10</dir></fontconfig>"},
          {"conf.d/2-two.conf", "<fontconfig><dir>@/fonts/2</dir><include>@/conf.d/inner</include></fontconfig>"},
          {"conf.d/inner/5-five.conf", "<fontconfig><dir>@/fonts/5</dir></fontconfig>"},
          {"conf.d/skipped.conf", "<fontconfig><dir>@/fonts/not-a-number</dir></fontconfig>"},
          {"conf.d/30-thirty.txt", "<fontconfig><dir>@/fonts/not-conf</dir></fontconfig>"},
          {"fonts/a/DejaVuSans.ttf", ""}},
         true},
        {"prefix=\"xdg\", the home folder, missing includes that may be missing, and comments",
         {{"fonts.conf",
           "<!-- <dir>@/commented</dir> --><fontconfig>\n\t<description>Test</description>\n"
           "<dir prefix=\"xdg\">fonts</dir><dir>~/fonts</dir>"
           "<include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>"
           "<!-- <include>@/not-there.conf</include> -->"
           "<include ignore_missing=\"yes\">@/not-there.conf</include>"
           "<include ignore_missing=\"yes\" deprecated=\"yes\">~/.fonts.conf</include>"
           "<cachedir prefix=\"xdg\">fontconfig</cachedir><cachedir>~/.fontconfig</cachedir></fontconfig>"},
          {"config/fontconfig/fonts.conf",
           "<?xml version='1.0' encoding='UTF-8'?><fontconfig><dir>@/user fonts</dir>"
           "<match target=\"pattern\"><test name=\"family\"><string>a</string></test>"
           "<edit name=\"family\"><string>b &amp; c</string></edit></match>"
           "<alias><family>sans</family><prefer><family>DejaVu Sans</family></prefer></alias></fontconfig>"},
          {"home/.fonts.conf", "<fontconfig><dir salt=\"salted\">@/salted</dir></fontconfig>"},
          {"data/fonts/DejaVuSans.ttf", ""}},
         true},
        {"folders reset, remapped and relative to their file; listing and scanning rules",
         {{"fonts.conf",
           "<fontconfig><dir>@/gone</dir><reset-dirs /><dir prefix=\"relative\">fonts/rel</dir>"
           "<remap-dir as-path=\"/usr/share/fonts\">@/remapped</remap-dir>"
           "<selectfont><rejectfont><glob>*.pcf</glob></rejectfont></selectfont>"
           "<match target=\"scan\"><test name=\"family\"><string>DejaVu Sans</string></test>"
           "<edit name=\"foundry\"><string>ours</string></edit></match>"
           "<cachedir>~/cache</cachedir></fontconfig>"},
          {"fonts/rel/DejaVuSans.ttf", ""}},
         true},
        {"a relative include found in FONTCONFIG_PATH",
         {{"fonts.conf", "<fontconfig><include>extra.conf</include><cachedir>@/cache</cachedir></fontconfig>"},
          {"path/extra.conf", "<fontconfig><dir>@/from-path</dir></fontconfig>"}},
         true,
         "path"},
        {"prefix=\"xdg\" below the home folder when XDG_CONFIG_HOME is not set",
         {{"fonts.conf", "<fontconfig><include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>"
                         "<cachedir>@/cache</cachedir></fontconfig>"},
          {"home/.config/fontconfig/fonts.conf", "<fontconfig><dir>@/from-home</dir></fontconfig>"},
          {"config/fontconfig/fonts.conf", "<fontconfig><dir>@/not-from-here</dir></fontconfig>"}},
         true,
         nullptr,
         nullptr},
        {"a missing include fontconfig refuses",
         {{"fonts.conf", "<fontconfig><dir>@/fonts</dir><include>@/not-there.conf</include>"
                         "<cachedir>@/cache</cachedir></fontconfig>"}},
         false},
        {"markup the reader does not follow",
         {{"fonts.conf", "<fontconfig><dir><![CDATA[@/fonts]]></dir><cachedir>@/cache</cachedir></fontconfig>"}},
         false},
        {"a document cut short",
         {{"fonts.conf", "<fontconfig><dir>@/fonts</dir><cachedir>@/cache</cachedir>"}}, false},
        {"a folder taken from the working folder",
         {{"fonts.conf", "<fontconfig><dir>fonts</dir><cachedir>@/cache</cachedir></fontconfig>"}}, false},
        {"no cache folder", {{"fonts.conf", "<fontconfig><dir>@/fonts</dir></fontconfig>"}}, false},
        {"no main file", {}, false},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string root = Path("row" + std::to_string(index++));
        std::filesystem::create_directories(root);
        for (const auto& file : row.files) {
            const std::string path = root + "/" + file.first;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            if (file.second.empty()) {
                std::filesystem::copy_file(l_DejaVu, path);
                continue;
            }
            std::string text = file.second;
            for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size()))
                text.replace(at, 1, root);
            WriteBytes(path, text);
        }
        Environment environment;
        environment.Set("FONTCONFIG_FILE", root + "/fonts.conf");
        environment.Set("FONTCONFIG_PATH",
                        row.configPath != nullptr ? std::optional<std::string>(root + "/" + row.configPath)
                                                  : std::nullopt);
        environment.Set("HOME", root + "/home");
        environment.Set("XDG_CONFIG_HOME", row.configHome != nullptr
                                               ? std::optional<std::string>(root + "/" + row.configHome)
                                               : std::nullopt);
        environment.Set("XDG_DATA_HOME", root + "/data");
        environment.Set("XDG_CACHE_HOME", root + "/xdg-cache");

        const Settings whole = Whole();
        const std::optional<Settings> read = Read();
        EXPECT_EQ(read.has_value(), row.read);
        if (read)
            EXPECT_EQ(*read, whole);
        // Either way the catalogue gets fontconfig's own folders and faces.
        ExpectSameFaces(FontconfigFaces::Load(true), FontconfigFaces::Load(true, true));
        EXPECT_EQ(FontconfigFaces::Load(false).Folders(), whole.folders);
        const FontconfigFaces faces = FontconfigFaces::Load(true);
        for (const auto& file : row.files) {
            if (file.second.empty())
                EXPECT_NE(faces.Find(root + "/" + file.first), nullptr) << file.first;
        }
    }
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
