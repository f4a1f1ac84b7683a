// What qpdf finds in the document-level entries of a saved file: the
// catalog, the objects it refers to, and link annotations, with values as
// short text for comparisons.
#pragma once

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/DAL/Actions/ActionsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

// A value of qpdf's JSON as short text: names, strings and references as
// qpdf writes them, arrays in brackets, any dictionary as "<<>>".
inline std::string JsonText(const COS::Testing::Json& value)
{
    typedef COS::Testing::Json Json;
    switch (value.kind) {
    case Json::Null:
        return "null";
    case Json::Bool:
        return value.boolean ? "true" : "false";
    case Json::Number:
        return NumberText(value.number);
    case Json::String:
        return value.text;
    case Json::Array: {
        std::string text = "[";
        for (const Json& item : value.items)
            text += (text.size() > 1 ? " " : "") + JsonText(item);
        return text + "]";
    }
    case Json::Object:
        break;
    }
    return "<<>>";
}

// qpdf's view of a saved file: its objects and its catalog.
struct QpdfCatalog
{
    typedef COS::Testing::Json Json;
    std::map<COS::ObjID, Json> objects;
    Json catalog;

    // With nearOnly, qpdf is asked for the catalog and the objects it
    // refers to, not for every object: a file of thousands of pages makes
    // megabytes of JSON. The references are taken from the catalog as
    // --show-object prints it, so that qpdf's slower JSON mode runs once.
    explicit QpdfCatalog(const std::string& path, bool nearOnly = false)
    {
        const std::string trailer = COS::Testing::CommandOutput("qpdf --show-object=trailer '" + path + "'");
        const std::size_t root = trailer.find("/Root ");
        unsigned long long number = 0;
        if (root == std::string::npos || std::sscanf(trailer.c_str() + root, "/Root %llu", &number) != 1)
            return;
        std::string options;
        if (nearOnly) {
            options = "--json-object=" + std::to_string(number);
            const std::string text = COS::Testing::CommandOutput("qpdf --show-object=" + std::to_string(number) +
                                                                 " '" + path + "'");
            const std::regex reference("([0-9]+) ([0-9]+) R");
            for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it)
                options += " --json-object='" + it->str() + "'";
        }
        objects = COS::Testing::QpdfObjects(path, options);
        const auto found = objects.find(COS::ObjID(number, 0));
        if (found != objects.end())
            catalog = found->second;
    }

    // The value under key, a reference followed once; null when absent.
    Json Get(const Json& dictionary, const std::string& key) const
    {
        const Json* value = dictionary.Get(key);
        if (value == nullptr)
            return Json();
        unsigned long long number = 0;
        unsigned generation = 0;
        if (value->kind == Json::String && std::sscanf(value->text.c_str(), "%llu %u R", &number, &generation) == 2) {
            const auto found = objects.find(COS::ObjID(number, static_cast<std::uint16_t>(generation)));
            return found == objects.end() ? Json() : found->second;
        }
        return *value;
    }

    // Every entry of the catalog's dictionary under key, as text.
    std::map<std::string, std::string> Entries(const std::string& key) const
    {
        std::map<std::string, std::string> entries;
        for (const auto& member : Get(catalog, key).members)
            entries[member.first] = JsonText(member.second);
        return entries;
    }

    // The reference of page n (counted from 1) of a flat page tree.
    std::string PageReference(std::size_t n) const
    {
        const Json kids = Get(Get(catalog, "/Pages"), "/Kids");
        return n >= 1 && n <= kids.items.size() ? kids.items[n - 1].text : std::string();
    }

    // The /Dest of every link annotation, as qpdf writes it ("/name",
    // "u:string").
    std::multiset<std::string> LinkTargets() const
    {
        std::multiset<std::string> targets;
        for (const auto& object : objects) {
            const Json* subtype = object.second.Get("/Subtype");
            const Json* dest = object.second.Get("/Dest");
            if (subtype != nullptr && subtype->text == "/Link" && dest != nullptr)
                targets.insert(dest->text);
        }
        return targets;
    }
};

// qpdf --check finds nothing to say about the file.
inline void ExpectQpdfClean(const std::string& path)
{
    std::string check;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << path << "\n" << check;
}

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
