// Entry point of a fuzz target built into the test suite: instead of
// fuzzing, it feeds the target every file of the folders and files named on
// the command line (the seed corpus), once each, in name order, so that the
// harnesses keep compiling with the libraries and every seed stays clean
// under the sanitizers. Without arguments it feeds a few fixed inputs.
// A crash or sanitizer report ends the process as it would under the fuzzer.
#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

void Feed(const std::string& bytes)
{
    // A copy of exactly the input's size, so that a read past its end is
    // caught as under the fuzzer.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

bool FeedFile(const boost::filesystem::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Feed(bytes);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    namespace fs = boost::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i)
    {
        const fs::path arg(argv[i]);
        boost::system::error_code error;
        if (fs::is_directory(arg, error))
        {
            for (fs::directory_iterator it(arg, error), end; !error && it != end; it.increment(error))
                if (fs::is_regular_file(it->path()))
                    files.push_back(it->path());
        }
        else if (fs::is_regular_file(arg, error))
            files.push_back(arg);
        else
        {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(files.begin(), files.end());

    if (argc < 2)
    {
        const char* fixed[] = {"", "0", "%PDF-1.7\n", "<< /Length 0 >> stream\nendstream", "(\\", "[<<", "\xff\xfe\x00\x01"};
        for (const char* input : fixed)
            Feed(input);
        Feed(std::string(1, '\0'));
        std::printf("fed %zu fixed inputs\n", std::size(fixed) + 1);
        return 0;
    }
    for (const fs::path& file : files)
        if (!FeedFile(file))
            return 2;
    std::printf("fed %zu inputs\n", files.size());
    return 0;
}
