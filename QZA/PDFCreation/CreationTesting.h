// Test helpers of real conversions: the document library and the creation
// engine started for one test (the engine's temporary folder under a
// scratch root), PostScript print jobs written by the test, what qpdf and
// pdftotext make of a result, and the Ghostscript children still alive.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <dirent.h>
#include <unistd.h>

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Bastra/StringKinds.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Mintor/Engine.h"

namespace Vantrelle {
namespace QZA {
namespace Testing {

// The libraries a conversion needs, for the life of the object.
class ConversionLibraries
{
public:
    ConversionLibraries()
    {
        const std::wstring data = Bastra::ToWStr(std::string(VANTRELLE_DATA_DIR), 0);
        EXPECT_TRUE(Folvex::DAL::Initialize({data}, L"", nullptr, nullptr, Folvex::DAL::ColorSpace::Gray18,
                                            Folvex::DAL::ColorSpace::SRGB, Folvex::DAL::ColorSpace::CMYK, true, 0)
                        .empty());
        const Bastra::Errors errors =
            Mintor::Initialize(L"Test Product", {data}, m_Root.path().toStdWString() + L"/", std::wstring());
        EXPECT_TRUE(errors.empty()) << Bastra::ToU8Sys(errors.Print(true));
    }
    ~ConversionLibraries()
    {
        EXPECT_TRUE(Mintor::UnInitialize().empty());
        EXPECT_TRUE(Folvex::DAL::UnInitialize().empty());
    }
    ConversionLibraries(const ConversionLibraries&) = delete;
    ConversionLibraries& operator=(const ConversionLibraries&) = delete;

private:
    QTemporaryDir m_Root;
};

inline bool HaveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string CommandOutput(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, got);
        ::pclose(pipe);
    }
    return text;
}

// A print job of `pages` Letter pages, each with the line "Page <n> of
// <tag>", as the backend leaves it (title line after the first line).
inline void WritePostScriptJob(const QString& path, int pages, const std::string& tag = "job")
{
    std::ofstream(path.toStdString(), std::ios::binary)
        << "%!PS-Adobe-3.0\n%%Vorix: " << tag << "\n<< /PageSize [612 792] >> setpagedevice\n"
        << "/Helvetica findfont 12 scalefont setfont\n"
        << "1 1 " << pages << " { /n exch def 72 700 moveto (Page ) show n 8 string cvs show ( of " << tag
        << ") show showpage } for\n%%EOF\n";
}

// A job that prints one page and then stops with a PostScript error.
inline void WriteBrokenPostScriptJob(const QString& path)
{
    std::ofstream(path.toStdString(), std::ios::binary)
        << "%!PS-Adobe-3.0\n/Helvetica findfont 12 scalefont setfont\n72 700 moveto (First) show showpage\n"
        << "thisoperatordoesnotexist\n72 700 moveto (Second) show showpage\n%%EOF\n";
}

// A job that keeps Ghostscript busy far longer than any test waits for it.
inline void WriteEndlessPostScriptJob(const QString& path)
{
    std::ofstream(path.toStdString(), std::ios::binary)
        << "%!PS-Adobe-3.0\n1 1 2000000000 { pop } for\nshowpage\n%%EOF\n";
}

// qpdf --check finds the file clean.
inline bool QpdfChecks(const QString& path, const std::string& password = std::string())
{
    const std::string command = "qpdf --check " + (password.empty() ? std::string() : "--password='" + password + "' ") +
                                "'" + path.toStdString() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline std::string PdfText(const QString& path)
{
    return CommandOutput("pdftotext '" + path.toStdString() + "' - 2>/dev/null");
}

// Child processes of this process that are still there (zombies included).
inline int ChildProcessCount()
{
    int count = 0;
    const std::string self = std::to_string(::getpid());
    if (DIR* dir = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(dir)) {
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string line;
            if (!std::getline(stat, line))
                continue;
            // pid (comm) state ppid ...; comm may hold blanks.
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos || close + 4 > line.size())
                continue;
            std::size_t at = close + 4;
            const std::size_t end = line.find(' ', at);
            if (line.substr(at, end - at) == self)
                ++count;
        }
        ::closedir(dir);
    }
    return count;
}

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle
