// Test helpers: a fresh folder per test, and a stream of each of the six
// kinds holding given bytes.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/Errors.h"
#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/TempFolder.h"
#include "Folvex/IO/ConstMemBuffer.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/File.h"
#include "Folvex/IO/MemBuffer.h"
#include "Folvex/IO/StringBuffer.h"
#include "Folvex/IO/TempFile.h"

namespace Vantrelle {
namespace Folvex {
namespace IO {
namespace Testing {

// Bytes of the size that do not repeat within a block: a read from the wrong
// place shows.
inline std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
    return bytes;
}

// The code text of a library error code.
inline std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// The code of the first record of what the action throws; "" when it
// throws nothing.
template <typename Action>
std::string FirstCode(Action action)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(action);
    return errors.empty() ? std::string() : errors.front().code;
}

// A fresh folder in the system's temporary folder, removed with its content.
class ScratchDir
{
public:
    ScratchDir()
        : m_Path(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("folvex-io-%%%%-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(m_Path);
    }
    ~ScratchDir()
    {
        boost::system::error_code error;
        boost::filesystem::remove_all(m_Path, error);
    }
    // The folder, ending with a slash.
    std::wstring Path() const { return m_Path.wstring() + L"/"; }

private:
    boost::filesystem::path m_Path;
};

// The library's temporary folder set up in a scratch folder for one test.
class TempFolderScope
{
public:
    TempFolderScope() { InitFileSystem(m_Dir.Path()); }
    ~TempFolderScope() { UnInitFileSystem(); }
    std::wstring Path() const { return m_Dir.Path(); }

private:
    ScratchDir m_Dir;
};

// A stream of one kind together with whatever keeps its bytes alive.
struct Holder
{
    std::string text;
    std::vector<char> block;
    std::unique_ptr<ScratchDir> dir;
    std::unique_ptr<TempFolderScope> tempFolder;
    Stream::Ptr stream;
};

enum class Kind
{
    ConstMem,
    Mem,
    ConstString,
    String,
    File,
    TempFile
};

inline const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::ConstMem: return "ConstMemBuffer";
    case Kind::Mem: return "MemBuffer";
    case Kind::ConstString: return "ConstStringBuffer";
    case Kind::String: return "StringBuffer";
    case Kind::File: return "File";
    case Kind::TempFile: return "TempFile";
    }
    return "";
}

inline void PrintTo(Kind kind, std::ostream* os)
{
    *os << KindName(kind);
}

const Kind c_AllKinds[] = {Kind::ConstMem, Kind::Mem, Kind::ConstString, Kind::String, Kind::File, Kind::TempFile};

// A stream of the kind over the bytes. Memory buffers need at least one byte.
inline std::unique_ptr<Holder> MakeStream(Kind kind, const std::string& bytes)
{
    std::unique_ptr<Holder> holder(new Holder);
    holder->text = bytes;
    holder->block.assign(bytes.begin(), bytes.end());
    switch (kind) {
    case Kind::ConstMem:
        holder->stream.reset(new ConstMemBuffer(holder->block.data(), holder->block.size()));
        break;
    case Kind::Mem:
        holder->stream.reset(new MemBuffer(holder->block.data(), holder->block.size()));
        break;
    case Kind::ConstString:
        holder->stream.reset(new ConstStringBuffer(holder->text));
        break;
    case Kind::String:
        holder->stream.reset(new StringBuffer(holder->text));
        break;
    case Kind::File: {
        holder->dir.reset(new ScratchDir);
        const std::wstring path = holder->dir->Path() + L"data.bin";
        File::Ptr file(new File(path, true, false));
        file->PutChars(0, bytes);
        file->Close();
        holder->stream.reset(new File(path, false, true));
        break;
    }
    case Kind::TempFile: {
        holder->tempFolder.reset(new TempFolderScope);
        TempFile::Ptr file(new TempFile(L"t", L"bin"));
        file->PutChars(0, bytes);
        holder->stream = file;
        break;
    }
    }
    return holder;
}

} // namespace Testing
} // namespace IO
} // namespace Folvex
} // namespace Vantrelle
