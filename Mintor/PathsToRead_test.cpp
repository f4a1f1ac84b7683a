// Every road of the engine that opens a caller's path for reading refuses at
// once what is no regular file: a FIFO never waits for a writer and a folder
// is never read as a file. The roads: the file object opened to read (direct
// creation tests its inputs with it), content detection, the copies of a
// conversion's input and of the merge files.
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Mintor/DirectCreation.h"
#include "Mintor/EngineTesting.h"
#include "Mintor/ErrorCodes.h"
#include "Mintor/File.h"
#include "Mintor/FileType.h"
#include "Mintor/FileUtils.h"
#include "Mintor/GSExecution.h"
#include "Mintor/PS2PDF.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using namespace Testing;

TEST(MintorPathsToRead, WhatIsNoRegularFileFailsAtOnce)
{
    EngineScope engine;
    ScratchDir dir;
    const std::wstring fifo = dir.Path() + L"fifo.pdf";
    ASSERT_EQ(::mkfifo(Bastra::ToU8Sys(fifo).c_str(), 0600), 0);
    const std::wstring folder = dir.Path() + L"folder.pdf";
    Bastra::DirCreate(folder);
    const struct {
        std::wstring path;
        int error;
    } kinds[] = {{fifo, ESPIPE}, {folder, EISDIR}};

    const std::string open = GetErrorCodeString(ERR_FILE_OPEN);
    for (const auto& kind : kinds) {
        const std::wstring& path = kind.path;
        const std::wstring error = std::to_wstring(kind.error);
        Options merging;
        merging.GetMisc().SetMergeAfterList(L"\"" + path + L"\"");
        const struct {
            const char* road;
            std::function<void()> call;
            std::string code;
            std::vector<std::wstring> data; // the first items of the record
        } roads[] = {
            {"file to read", [&] { File(path, false, true, false, true); }, open, {error, path}},
            {"content detection", [&] { DetectFileTypeByContent(path); }, open, {}},
            {"copy to a new file", [&] { FileCopyToNew(path, dir.Path() + L"new.pdf"); }, open, {error, path}},
            {"copy to a temporary file", [&] { FileCopyToTemp(path, dir.Path() + L"temp.ps"); }, open, {error, path}},
            {"direct creation", [&] { Create(Options(), path, dir.Path() + L"direct.pdf", nullptr); }, open,
             {error, path}},
            {"conversion", [&] { PS2PDF(Options(), path, dir.Path() + L"converted.pdf", L"", nullptr); }, open,
             {error, path}},
            {"merge file", [&] { ExecuteGS(merging, dir.Path() + L"in.ps", dir.Path() + L"merged.pdf", nullptr); },
             "C++::std::exception", {}},
        };
        for (const auto& road : roads) {
            const Bastra::Errors errors = Bastra::CaughtErrors(road.call);
            const std::string where = std::string(road.road) + " of " + Bastra::ToU8Sys(path);
            if (errors.empty()) {
                ADD_FAILURE() << "no failure: " << where;
                continue;
            }
            EXPECT_EQ(errors.front().code, road.code) << where;
            const std::vector<std::wstring> data(errors.front().data.begin(), errors.front().data.end());
            if (data.size() < road.data.size()) {
                ADD_FAILURE() << "too few data items: " << where;
                continue;
            }
            EXPECT_EQ(std::vector<std::wstring>(data.begin(), data.begin() + road.data.size()), road.data) << where;
        }
        // Nothing was made, the engine's temporary folder holds nothing.
        for (const wchar_t* made : {L"new.pdf", L"temp.ps", L"direct.pdf", L"converted.pdf", L"merged.pdf"})
            EXPECT_FALSE(Bastra::FileDirExists(dir.Path() + made)) << Bastra::ToU8Sys(made);
        EXPECT_TRUE(boost::filesystem::is_empty(Bastra::ToU8Sys(GetTempDirPath())));
    }
    // The descriptor form: -1 with the errno.
    for (const auto& kind : kinds) {
        errno = 0;
        EXPECT_EQ(Bastra::FileOpenDescriptorToRead(Bastra::ToU8Sys(kind.path)), -1);
        EXPECT_EQ(errno, kind.error);
    }
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
