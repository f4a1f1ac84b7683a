// A plain reading of encoding CMap files for the tests: the cidchar,
// cidrange and notdefrange entries, found by a text scan and answered by a
// linear search in read order, to check the loaded maps against.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class ScannedCMap
{
public:
    struct Entry
    {
        std::string low, high; // equal for a cidchar
        std::uint32_t cid = 0;
        bool isChar = false;
    };

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::string Hex(const std::string& digits)
    {
        std::string bytes;
        for (size_t i = 0; i + 1 < digits.size(); i += 2)
            bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
        return bytes;
    }

    // The file of name in folder, with the maps its "usecmap" names.
    static boost::shared_ptr<ScannedCMap> Scan(const std::string& folder, const std::string& name)
    {
        auto map = boost::make_shared<ScannedCMap>();
        // Whitespace-separated words, comments left out: the layout of the
        // predefined CMap files.
        std::istringstream lines(ReadFile(folder + "/" + name));
        std::vector<std::string> words;
        for (std::string line; std::getline(lines, line);)
        {
            std::istringstream in(line.substr(0, line.find('%')));
            for (std::string word; in >> word;)
                words.push_back(word);
        }
        std::vector<Entry>* list = nullptr;
        size_t fields = 0;
        for (size_t i = 0; i < words.size(); ++i)
        {
            const std::string& word = words[i];
            if (word == "usecmap" && i > 0)
                map->m_Base = Scan(folder, words[i - 1].substr(1));
            else if (word == "/WMode" && i + 1 < words.size())
                map->m_Vertical = words[i + 1] == "1";
            else if (word == "begincidchar" || word == "begincidrange" || word == "beginnotdefrange")
            {
                list = word == "beginnotdefrange" ? &map->m_NotDef : &map->m_Entries;
                fields = word == "begincidchar" ? 2 : 3;
            }
            else if (word.compare(0, 3, "end") == 0)
                list = nullptr;
            else if (list != nullptr && i + fields <= words.size())
            {
                Entry entry;
                entry.low = Hex(word.substr(1, word.size() - 2));
                entry.high = fields == 2 ? entry.low : Hex(words[i + 1].substr(1, words[i + 1].size() - 2));
                entry.cid = static_cast<std::uint32_t>(std::stoul(words[i + fields - 1]));
                entry.isChar = fields == 2;
                list->push_back(entry);
                i += fields - 1;
            }
        }
        return map;
    }

    // The CID of a code by a scan of every entry in read order (cidchars
    // before ranges, notdef ranges last), then the base; false for none.
    bool Lookup(const std::string& code, std::uint32_t& cid) const
    {
        for (const bool chars : {true, false})
            for (const Entry& entry : m_Entries)
                if (entry.isChar == chars && Holds(entry, code, cid))
                    return true;
        for (const Entry& entry : m_NotDef)
            if (Holds(entry, code, cid))
                return true;
        return m_Base && m_Base->Lookup(code, cid);
    }

    // Codes to try: the bounds and a middle code of every entry.
    std::vector<std::string> Samples() const
    {
        std::vector<std::string> codes;
        for (const auto* list : {&m_Entries, &m_NotDef})
            for (const Entry& entry : *list)
            {
                std::string middle = entry.low;
                for (size_t i = 0; i < middle.size(); ++i)
                    middle[i] = static_cast<char>((static_cast<std::uint8_t>(entry.low[i]) +
                                                   static_cast<std::uint8_t>(entry.high[i])) / 2);
                codes.insert(codes.end(), {entry.low, middle, entry.high});
            }
        return codes;
    }

    bool m_Vertical = false;
    std::vector<Entry> m_Entries;
    std::vector<Entry> m_NotDef;
    boost::shared_ptr<ScannedCMap> m_Base;

private:
    static bool Holds(const Entry& entry, const std::string& code, std::uint32_t& cid)
    {
        if (code.size() < entry.low.size())
            return false;
        std::uint32_t offset = 0;
        for (size_t i = 0; i < entry.low.size(); ++i)
        {
            const auto c = static_cast<std::uint8_t>(code[i]);
            if (c < static_cast<std::uint8_t>(entry.low[i]) || c > static_cast<std::uint8_t>(entry.high[i]))
                return false;
            offset = offset * 256 + (c - static_cast<std::uint8_t>(entry.low[i]));
        }
        cid = entry.cid + offset;
        return true;
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
