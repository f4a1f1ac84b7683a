#include "Folvex/DAL/Fonts/FontconfigFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "Bastra/Files.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

// Includes nest a few levels (fonts.conf, conf.d, a user's file); deeper
// is a loop or a configuration not worth following by hand.
const int l_MaxIncludeDepth = 16;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == ':';
}

bool AllSpace(const std::string& text, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        if (!IsSpace(text[i]))
            return false;
    }
    return true;
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.size() >= at && text.substr(at, prefix.size()) == prefix;
}

bool ReadWhole(const std::string& path, std::string& bytes)
{
    std::FILE* const file = Bastra::FileOpenToRead(path);
    if (file == nullptr)
        return false;
    char buffer[16384];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

struct Tag
{
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    bool closing = false;
    bool empty = false; // <name/>
    std::size_t begin = 0;
    std::size_t end = 0; // just past '>'

    const std::string_view* Attribute(std::string_view wanted) const
    {
        for (const auto& attribute : attributes) {
            if (attribute.first == wanted)
                return &attribute.second;
        }
        return nullptr;
    }
    // Every attribute is one of the given names.
    bool OnlyAttributes(std::initializer_list<const char*> known) const
    {
        return std::all_of(attributes.begin(), attributes.end(), [&](const auto& attribute) {
            return std::any_of(known.begin(), known.end(), [&](const char* k) { return attribute.first == k; });
        });
    }
};

// The tag at text[at] == '<', with its attributes when they are wanted.
// Values holding a reference or a '<' are not taken: fontconfig would read
// them differently or refuse them.
bool ReadTag(const std::string& text, std::size_t at, Tag& tag, bool withAttributes)
{
    tag.name = std::string_view();
    tag.attributes.clear();
    tag.closing = false;
    tag.empty = false;
    tag.begin = at;
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameBegin = i;
    while (i < text.size() && IsNameChar(text[i]))
        ++i;
    if (i == nameBegin)
        return false;
    tag.name = std::string_view(text).substr(nameBegin, i - nameBegin);
    for (;;) {
        const std::size_t before = i;
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size())
            return false;
        if (text[i] == '>') {
            tag.end = i + 1;
            return true;
        }
        if (text[i] == '/' && !tag.closing && i + 1 < text.size() && text[i + 1] == '>') {
            tag.empty = true;
            tag.end = i + 2;
            return true;
        }
        if (tag.closing || i == before)
            return false;
        const std::size_t attributeBegin = i;
        while (i < text.size() && IsNameChar(text[i]))
            ++i;
        if (i == attributeBegin)
            return false;
        const std::string_view name = std::string_view(text).substr(attributeBegin, i - attributeBegin);
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size() || text[i] != '=')
            return false;
        ++i;
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
            return false;
        const std::size_t close = text.find(text[i], i + 1);
        if (close == std::string::npos)
            return false;
        const std::string_view value = std::string_view(text).substr(i + 1, close - i - 1);
        if (value.find_first_of("<&\"'") != std::string_view::npos)
            return false;
        if (withAttributes) {
            if (tag.Attribute(name) != nullptr)
                return false;
            tag.attributes.emplace_back(name, value);
        }
        i = close + 1;
    }
}

std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

// A path fontconfig makes absolute itself, the same way in any document:
// an absolute one or one below the home folder.
bool IsPlaced(const std::string& path)
{
    return IsAbsolute(path) || path == "~" || path.compare(0, 2, "~/") == 0;
}

class Reader
{
public:
    explicit Reader(FcConfig* config) : m_Config(config) {}

    bool Main()
    {
        // A root of its own moves every path fontconfig reads.
        if (std::getenv("FONTCONFIG_SYSROOT") != nullptr)
            return false;
        const char* const named = std::getenv("FONTCONFIG_FILE");
        const std::string name = named != nullptr ? named : "fonts.conf";
        if (name.empty())
            return false;
        std::string path;
        struct stat status;
        if (!Find(name, path) || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return false;
        // Without a cache folder fontconfig adds folders of its own choice.
        return File(path, 0) && m_CacheFolders;
    }

    std::string m_Elements;

private:
    // The file fontconfig takes for a name (relative names are looked for
    // in its configuration folders, "~" is the home folder).
    bool Find(const std::string& name, std::string& path) const
    {
        FcChar8* const found = FcConfigGetFilename(m_Config, reinterpret_cast<const FcChar8*>(name.c_str()));
        if (found == nullptr)
            return false;
        path = reinterpret_cast<const char*>(found);
        FcStrFree(found);
        return true;
    }

    static bool ConfigHome(std::string& home)
    {
        if (const char* const xdg = std::getenv("XDG_CONFIG_HOME")) {
            home = xdg;
            return IsAbsolute(home);
        }
        const char* const user = std::getenv("HOME");
        if (user == nullptr || !IsAbsolute(user))
            return false;
        home = std::string(user) + "/.config";
        return true;
    }

    bool File(const std::string& path, int depth)
    {
        char real[PATH_MAX];
        if (depth > l_MaxIncludeDepth || realpath(path.c_str(), real) == nullptr ||
            !m_Read.insert(real).second)
            return false;
        std::string text;
        if (!ReadWhole(path, text))
            return false;
        // A folder of a relative path is the file's own as fontconfig names
        // it; taken only where no link makes the two names differ.
        const std::string folder = path == real ? path.substr(0, path.rfind('/')) : std::string();
        std::size_t at = StartsWith(text, 0, "\xEF\xBB\xBF") ? 3 : 0;
        std::vector<std::string_view> open;
        Tag tag;
        bool rooted = false;
        std::size_t copied = std::string::npos; // start of an element kept whole
        for (;;) {
            const std::size_t lt = text.find('<', at);
            // Text outside the settings' own content is blank.
            if (open.size() <= 1 && !AllSpace(text, at, lt == std::string::npos ? text.size() : lt))
                return false;
            if (lt == std::string::npos)
                break;
            const char kind = lt + 1 < text.size() ? text[lt + 1] : 0;
            if (kind == '!' && StartsWith(text, lt, "<!--")) {
                const std::size_t end = text.find("--", lt + 4);
                if (end == std::string::npos || !StartsWith(text, end, "-->"))
                    return false;
                at = end + 3;
                continue;
            }
            if (kind == '?') {
                const std::size_t end = text.find("?>", lt + 2);
                if (end == std::string::npos)
                    return false;
                const std::string instruction = text.substr(lt, end - lt);
                if (StartsWith(text, lt, "<?xml") && instruction.find("encoding") != std::string::npos &&
                    instruction.find("\"UTF-8\"") == std::string::npos &&
                    instruction.find("\"utf-8\"") == std::string::npos &&
                    instruction.find("'UTF-8'") == std::string::npos && instruction.find("'utf-8'") == std::string::npos)
                    return false;
                at = end + 2;
                continue;
            }
            if (kind == '!' && StartsWith(text, lt, "<!DOCTYPE")) {
                const std::size_t end = text.find('>', lt);
                // An internal subset may define entities of its own.
                if (rooted || end == std::string::npos || text.find('[', lt) < end)
                    return false;
                at = end + 1;
                continue;
            }
            // Attributes count only in the settings themselves.
            if (!ReadTag(text, lt, tag, open.size() == 1))
                return false;
            at = tag.end;
            if (tag.closing) {
                if (open.empty() || open.back() != tag.name)
                    return false;
                open.pop_back();
                if (copied != std::string::npos && open.size() == 1) {
                    m_Elements.append(text, copied, tag.end - copied);
                    copied = std::string::npos;
                }
                continue;
            }
            if (open.empty()) {
                if (rooted || tag.name != "fontconfig")
                    return false;
                rooted = true;
            } else if (open.size() == 1) {
                if (tag.name == "dir" || tag.name == "cachedir" || tag.name == "remap-dir" || tag.name == "include") {
                    if (tag.empty)
                        return false;
                    const std::size_t close = text.find('<', tag.end);
                    Tag end;
                    if (close == std::string::npos || !ReadTag(text, close, end, false) || !end.closing ||
                        end.name != tag.name)
                        return false;
                    const std::string content = text.substr(tag.end, close - tag.end);
                    const std::string whole = text.substr(lt, end.end - lt);
                    if (!Setting(tag, content, whole, folder, depth))
                        return false;
                    at = end.end;
                    continue;
                }
                if (tag.name == "reset-dirs") {
                    if (!tag.attributes.empty())
                        return false;
                    if (!tag.empty) {
                        const std::size_t close = text.find('<', tag.end);
                        Tag end;
                        if (close == std::string::npos || !AllSpace(text, tag.end, close) ||
                            !ReadTag(text, close, end, false) || !end.closing || end.name != tag.name)
                            return false;
                        at = end.end;
                    }
                    m_Elements += "<reset-dirs/>";
                    continue;
                }
                const std::string_view* const target = tag.Attribute("target");
                if (tag.name == "selectfont" || (tag.name == "match" && target != nullptr && *target == "scan")) {
                    if (tag.empty)
                        m_Elements.append(text, lt, tag.end - lt);
                    else
                        copied = lt;
                }
            }
            if (!tag.empty)
                open.push_back(tag.name);
        }
        return rooted && open.empty();
    }

    // One <dir>, <cachedir>, <remap-dir> or <include> with its text.
    bool Setting(const Tag& tag, const std::string& content, const std::string& whole, const std::string& folder,
                 int depth)
    {
        // fontconfig takes the text as it stands; blanks around a path or
        // references in it are left to a reader that decodes them.
        if (content.empty() || content.find('&') != std::string::npos || IsSpace(content.front()) ||
            IsSpace(content.back()))
            return false;
        const std::string_view* const prefix = tag.Attribute("prefix");
        const bool xdg = prefix != nullptr && *prefix == "xdg";
        const bool plain = prefix == nullptr || *prefix == "default" || *prefix == "cwd";
        if (tag.name == "include") {
            const std::string_view* const ignore = tag.Attribute("ignore_missing");
            if (!tag.OnlyAttributes({"ignore_missing", "prefix", "deprecated"}) || !(xdg || prefix == nullptr) ||
                (ignore != nullptr && *ignore != "yes" && *ignore != "no"))
                return false;
            std::string name = content;
            if (xdg) {
                std::string home;
                if (IsPlaced(content) || !ConfigHome(home))
                    return false;
                name = home + "/" + content;
            }
            return Include(name, ignore != nullptr && *ignore == "yes", depth);
        }
        if (tag.name == "dir" && prefix != nullptr && *prefix == "relative") {
            // The path is the including file's; the document handed on has
            // no file of its own, so the folder is written out.
            const std::string_view* const salt = tag.Attribute("salt");
            if (!tag.OnlyAttributes({"prefix", "salt"}) || folder.empty() || IsPlaced(content))
                return false;
            m_Elements += "<dir";
            if (salt != nullptr)
                m_Elements.append(" salt=\"").append(*salt).append("\"");
            m_Elements += ">" + Escaped(folder) + "/" + content + "</dir>";
            return true;
        }
        if (tag.name == "dir" && !tag.OnlyAttributes({"prefix", "salt"}))
            return false;
        if (tag.name == "cachedir" && !tag.OnlyAttributes({"prefix"}))
            return false;
        if (tag.name == "remap-dir" && !tag.OnlyAttributes({"prefix", "as-path", "salt"}))
            return false;
        // Relative to the data or cache home, or placed by fontconfig the
        // same way in any document.
        if (!(xdg && !IsPlaced(content)) && !(plain && IsPlaced(content)))
            return false;
        m_CacheFolders = m_CacheFolders || tag.name == "cachedir";
        m_Elements += whole;
        return true;
    }

    // A file, or a folder whose files named [0-9]*.conf are read in the
    // order of their names.
    bool Include(const std::string& name, bool ignoreMissing, int depth)
    {
        std::string path;
        if (!Find(name, path))
            return ignoreMissing;
        struct stat status;
        if (stat(path.c_str(), &status) != 0)
            return false;
        if (S_ISREG(status.st_mode))
            return File(path, depth + 1);
        if (!S_ISDIR(status.st_mode))
            return false;
        DIR* const listing = opendir(path.c_str());
        if (listing == nullptr)
            return false;
        std::vector<std::string> names;
        while (const dirent* const entry = readdir(listing)) {
            const std::string file = entry->d_name;
            if (file[0] >= '0' && file[0] <= '9' && file.size() > 5 && file.compare(file.size() - 5, 5, ".conf") == 0)
                names.push_back(file);
        }
        closedir(listing);
        std::sort(names.begin(), names.end());
        for (const std::string& file : names) {
            const std::string inner = path + "/" + file;
            if (stat(inner.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || !File(inner, depth + 1))
                return false;
        }
        return true;
    }

    FcConfig* m_Config;
    std::set<std::string> m_Read;
    bool m_CacheFolders = false;
};

} // namespace

std::optional<std::string> FontconfigFolders::Document(FcConfig* config)
{
    Reader reader(config);
    if (config == nullptr || !reader.Main())
        return std::nullopt;
    return "<?xml version=\"1.0\"?>\n<fontconfig>" + reader.m_Elements + "</fontconfig>\n";
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
