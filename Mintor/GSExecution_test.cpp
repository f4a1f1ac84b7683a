/*
 * Runs whole conversions through ExecuteGS and checks what the child received, what was left
 * behind and which error came back. FakeGS puts a shell script in Ghostscript's place below a
 * configured base folder; a "mode" file set before the run decides how the script ends, and the
 * record files it writes are read after ExecuteGS has returned. The MintorGSExecutionReal fixture
 * starts the engine without a base folder and judges the finished PDFs with the qpdf and Poppler
 * command-line tools instead. In both setups the engine has to be running around ExecuteGS. With
 * FakeGS, each run of the script overwrites the records of the one before.
 */
#include "Mintor/GSExecution.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Mintor/ChildProcessTesting.h"
#include "Mintor/EngineTesting.h"
#include "Mintor/ErrorCodes.h"

namespace Vantrelle {
namespace Mintor {
namespace {

namespace fs = boost::filesystem;
using Args = std::vector<std::string>;
using Folvex::COS::Testing::CommandOutput;
using Testing::ChildCount;
using Testing::EngineScope;
using Testing::ScratchDir;

// A monitor whose answer to Abort the test chooses; it counts the questions.
class TestMonitor : public ProgressMonitor
{
public:
    // The function gets the number of the question, starting at 1, so a test can answer by count:
    // "calls >= 2" lets the first question pass and aborts at the second. Functions that capture
    // by reference need their variables to outlive the monitor.
    explicit TestMonitor(std::function<bool(int)> abortAt) : m_AbortAt(std::move(abortAt)) {}
    bool Show(long long&, long long&) override { return true; }
    void SetProgress(long long) override {}
    void Hide() override {}
    // The count goes up before the function is called, so abortCalls already includes the question
    // that ended a run.
    bool Abort() override { return m_AbortAt(++abortCalls); }
    void SetMessage(Message) override {}

    // Needs no lock although one test converts on another thread: the tests read it only once
    // ExecuteGS has returned or its future has been collected.
    int abortCalls = 0;

private:
    std::function<bool(int)> m_AbortAt;
};

// An index past the end gives a marker text instead of reading out of range, so a missing error
// shows up as a readable mismatch and not as a crash.
std::string CodeOf(const Bastra::Errors& errors, std::size_t index = 0)
{
    return errors.size() > index ? errors[index].code : std::string("<no record>");
}

// For the errors compared here this is a number as decimal text: an exit code, a signal number or
// an errno. The list is tested before its first element is touched, so an empty one is allowed.
std::wstring FirstItem(const Bastra::Errors& errors)
{
    return errors.empty() || errors[0].data.empty() ? std::wstring(L"<none>") : errors[0].data.front();
}

void WriteFile(const std::wstring& path, const std::string& content)
{
    Bastra::FileWriteContent(path, content);
}

// A stand-in Ghostscript in a configured folder: it records its arguments
// (NUL-separated), its GS_LIB and the content of every file argument, then
// behaves as the file "mode" says (default: writes a small PDF).
const char kFakeGS[] = R"(#!/bin/sh
dir=$(dirname "$0")/..
: > "$dir/argv.tmp"
for a in "$@"; do printf '%s\000' "$a" >> "$dir/argv.tmp"; done
mv "$dir/argv.tmp" "$dir/argv"
printf '%s' "${GS_LIB-(unset)}" > "$dir/gslib"
printf '%s' "${TMPDIR-(unset)}" > "$dir/tmpdir"
[ -d "$TMPDIR" ] && stat -c %a "$TMPDIR" > "$dir/tmpdirmode"
: > "$dir/inputs"
out=
for a in "$@"; do
  case "$a" in -sOutputFile=*) out=${a#-sOutputFile=} ;; esac
  if [ -f "$a" ]; then cat "$a" >> "$dir/inputs"; fi
done
mode=$(cat "$dir/mode" 2>/dev/null)
if [ "$mode" = stubborn ]; then trap '' TERM; fi
echo $$ > "$dir/pid.tmp"; mv "$dir/pid.tmp" "$dir/pid"
case "$mode" in
  sleep) exec sleep 600 ;;
  hold) while [ ! -e "$dir/release" ]; do sleep 0.01; done ;;
  stubborn) while :; do sleep 1; done ;;
  exit*) exit ${mode#exit} ;;
  signal) kill -KILL $$ ;;
esac
printf '%%PDF-1.4\n%%%%EOF\n' > "$out"
)";

// Owns a base folder laid out like a Ghostscript installation with bin/gs, a separate scratch
// folder for documents, and an engine configured with the base folder. The script takes the parent
// of its own bin folder as the place for its records, which keeps them apart from the inputs and
// outputs.
class FakeGS
{
public:
    FakeGS() : m_Made(Make(m_Base.Path())), m_Engine(m_Base.Path()) {}

    std::wstring Base() const { return m_Base.Path(); }
    std::wstring Scratch() const { return m_Files.Path(); }
    // The mode stays in the base folder and applies to each later run until it is set again. For
    // "exit3" the script cuts off the word "exit" and ends with code 3, before it writes any PDF.
    void SetMode(const std::string& mode) { Bastra::FileReplaceContent(Base() + L"mode", mode); }
    std::string Read(const wchar_t* name) const { return Bastra::FileReadContent(Base() + name); }
    // atoi stops at the newline that echo puts after the number. In "sleep" mode the script
    // replaces itself through exec, so this is then the id of the sleeping process itself and not
    // of a shell waiting for it.
    pid_t Pid() const { return std::atoi(Read(L"pid").c_str()); }
    // The script writes the id under a temporary name and renames it, so a file that is there is
    // complete. By then the arguments are recorded and a trap for SIGTERM is set. A file from an
    // earlier run counts as well, so a test that runs several times has to remove it first.
    bool Started() const { return Bastra::FileDirExists(Base() + L"pid"); }

    // The arguments the last run got after the executable path.
    Args Argv() const
    {
        // The NUL after each argument is the one character an argument cannot hold, so blanks,
        // quotes and line breaks inside an argument survive the record.
        const std::string record = Read(L"argv");
        Args args;
        std::size_t start = 0;
        // The NUL closes an entry instead of parting two: "-q", NUL, NUL gives "-q" and then an
        // empty argument. The loop ends when no further NUL is found, so a record without
        // arguments gives an empty list.
        for (std::size_t end; (end = record.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(record.substr(start, end - start));
        return args;
    }

    // Runs the conversion of a small input to an output in the scratch
    // folder; the arguments without the last (the input path).
    Args Run(const Options& options, const std::wstring& outputName = L"out.pdf")
    {
        const std::wstring input = Scratch() + L"in.ps";
        // Written on first use and then kept, so repeated runs share one input, and a test that
        // has put its own in.ps there runs with that.
        if (!Bastra::FileDirExists(input))
            WriteFile(input, "%!PS\n");
        // Without a monitor this takes the uninterrupted wait. A failed run throws here, before
        // the records are read.
        ExecuteGS(options, input, Scratch() + outputName, nullptr);
        Args args = Argv();
        EXPECT_FALSE(args.empty());
        // The fatal gtest assertions can only stand in functions that return nothing, so emptiness
        // is tested a second time: back and pop_back are undefined on an empty vector.
        if (!args.empty()) {
            // The input is last only as long as the options hold no merge-after list; with one, a
            // temporary copy would stand here.
            EXPECT_EQ(args.back(), Bastra::ToU8Sys(input));
            args.pop_back();
        }
        return args;
    }

private:
    // Static because it runs from the constructor's initialiser list, when the engine member does
    // not exist yet.
    static bool Make(const std::wstring& base)
    {
        fs::create_directories(Bastra::ToU8Sys(base + L"bin"));
        WriteFile(base + L"bin/gs", kFakeGS);
        // The execute bits are what lets the script be started; the merge test takes them away to
        // bring about a failed start.
        return chmod(Bastra::ToU8Sys(base + L"bin/gs").c_str(), 0755) == 0;
    }

    // The declaration order is the construction order: both folders exist before the script is
    // written, and the script is in place before the engine gets the base path. Moving m_Engine up
    // would configure the engine with a folder that has no script. On the way out the engine goes
    // first, while the folders are still there.
    ScratchDir m_Base;
    ScratchDir m_Files;
    bool m_Made;
    EngineScope m_Engine;
};

// Runs of blanks give no empty words: " a  b " becomes "a" and "b", and a text of blanks gives an
// empty list.
Args Words(const std::string& text)
{
    Args words;
    std::size_t start = 0;
    while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
        // For the last word this is npos. The length passed to substr is then far too large and is
        // clipped to the rest of the text, and the next search starts at npos, finds nothing and
        // ends the loop.
        const std::size_t end = text.find(' ', start);
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

// The expected command line in its groups, holding the defaults at first.
struct Expected
{
    // The positions matter, because the cases below edit by index: 0 is encoding, 1 the automatic
    // filter, 2 downsampling, 3 its type and 4 the resolution. A named filter is inserted at 2 and
    // moves the last three up by one.
    Args color{"-dEncodeColorImages=true", "-dAutoFilterColorImages=true", "-dDownsampleColorImages=true",
               "-dColorImageDownsampleType=/Bicubic", "-dColorImageResolution=150"};
    Args gray{"-dEncodeGrayImages=true", "-dAutoFilterGrayImages=true", "-dDownsampleGrayImages=true",
              "-dGrayImageDownsampleType=/Bicubic", "-dGrayImageResolution=150"};
    // Monochrome images name a filter even by default, so this group has six entries, with the
    // downsample type at 4 and the resolution at 5.
    Args mono{"-dEncodeMonoImages=true",      "-dAutoFilterMonoImages=false",      "-dMonoImageFilter=/LZWEncode",
              "-dDownsampleMonoImages=true", "-dMonoImageDownsampleType=/Bicubic", "-dMonoImageResolution=300"};
    Args text{"-dASCII85EncodePages=true"};
    // Index 0 is embedding and index 2 the subset percentage, which goes away when subsetting is
    // off.
    Args fonts{"-dEmbedAllFonts=true", "-dSubsetFonts=true", "-dMaxSubsetPct=100"};
    Args colorModel{"-dProcessColorModel=/DeviceRGB"};
    // Empty unless JPEG or a font list asks for a block. Each block brings its own "-c".
    Args postScript;

    // The comparison covers the order too, so the groups have to be joined just as the real
    // command line has them. The PostScript blocks come after the device and the output file,
    // since they need pdfwrite to be selected already.
    Args All(const std::string& outputArg) const
    {
        Args all;
        for (const Args* group : {&color, &gray, &mono, &text, &fonts, &colorModel})
            all.insert(all.end(), group->begin(), group->end());
        for (const char* fixed :
             {"-sDEVICE=pdfwrite", "-q", "-dCompatibilityLevel=1.7", "-dNOPAUSE", "-dBATCH", "-dSAFER"})
            all.push_back(fixed);
        all.push_back(outputArg);
        all.insert(all.end(), postScript.begin(), postScript.end());
        // "-f" ends the PostScript begun by "-c", so that the words after it are taken as files
        // again.
        for (const char* fixed : {"-c", "save", "pop", "-f"})
            all.push_back(fixed);
        return all;
    }
};

// The JPEG block travels as many small arguments, while the font block is one argument with blanks
// in it. This helper therefore splits its text into words, where "<</QFactor" and "[2" stay in one
// piece because no blank parts them.
Args JPEGBlock(const std::string& dict, const std::string& quality)
{
    Args block{"-c"};
    for (const std::string& word : Words("<< /" + dict + " <</QFactor " + quality + " >> >> setdistillerparams"))
        block.push_back(word);
    return block;
}

using CI = Options::Compression;
using Mono = CI::MonochromeImages;

TEST(MintorGSExecution, DefaultOptionsGiveTheDefaultCommandLine)
{
    FakeGS gs;
    // Written out in full once, without the help of Expected, so that a mistake in its groups or
    // their order shows up here and not as a puzzling failure of the cases built on it.
    const Args args = gs.Run(Options());
    const std::string output = "-sOutputFile=" + Bastra::ToU8Sys(gs.Scratch()) + "out.pdf";
    const Args expected{"-dEncodeColorImages=true", "-dAutoFilterColorImages=true", "-dDownsampleColorImages=true",
                        "-dColorImageDownsampleType=/Bicubic", "-dColorImageResolution=150",
                        "-dEncodeGrayImages=true", "-dAutoFilterGrayImages=true", "-dDownsampleGrayImages=true",
                        "-dGrayImageDownsampleType=/Bicubic", "-dGrayImageResolution=150",
                        "-dEncodeMonoImages=true", "-dAutoFilterMonoImages=false", "-dMonoImageFilter=/LZWEncode",
                        "-dDownsampleMonoImages=true", "-dMonoImageDownsampleType=/Bicubic",
                        "-dMonoImageResolution=300", "-dASCII85EncodePages=true", "-dEmbedAllFonts=true",
                        "-dSubsetFonts=true", "-dMaxSubsetPct=100", "-dProcessColorModel=/DeviceRGB",
                        "-sDEVICE=pdfwrite", "-q", "-dCompatibilityLevel=1.7", "-dNOPAUSE", "-dBATCH", "-dSAFER", output,
                        "-c", "save", "pop", "-f"};
    EXPECT_EQ(args, expected);
    EXPECT_EQ(args, Expected().All(output));
    // The script appends the content of each argument that names an existing file, so this shows
    // that the input arrived and that no other argument was such a file with content.
    EXPECT_EQ(gs.Read(L"inputs"), "%!PS\n");
}

// Each case starts from fresh default options and a fresh default expectation and changes both, so
// it states just the difference that one setting makes. The whole command line is compared, which
// also catches a setting that disturbs another group.
TEST(MintorGSExecution, EveryOptionMapsToItsArguments)
{
    struct Case
    {
        const char* name;
        std::function<void(Options&)> set;
        std::function<void(Expected&)> expect;
    };
    // Indexed by the quality's enum value, so the order must follow the enum from QualityMinimum
    // up. A larger QFactor quantises more coarsely: 1.3 belongs to the lowest quality and 0.1 to
    // the highest. The sampling [2 1 1 2] stores colour at a reduced resolution, [1 1 1 1] in
    // full.
    const char* const qualities[] = {"1.3 /Blend 1 /HSample [2 1 1 2] /VSample [2 1 1 2]",
                                     "0.9 /Blend 1 /HSample [2 1 1 2] /VSample [2 1 1 2]",
                                     "0.5 /Blend 1 /HSample [2 1 1 2] /VSample [2 1 1 2]",
                                     "0.25 /Blend 0 /HSample [1 1 1 1] /VSample [1 1 1 1]",
                                     "0.1 /Blend 0 /HSample [1 1 1 1] /VSample [1 1 1 1]"};
    std::vector<Case> cases = {
        {"colour none", [](Options& o) { o.GetCompression().GetColorImages().SetCompression(CI::CompressionNone); },
         [](Expected& e) { e.color[0] = "-dEncodeColorImages=false", e.color.erase(e.color.begin() + 1); }},
        {"colour flate", [](Options& o) { o.GetCompression().GetColorImages().SetCompression(CI::CompressionFlate); },
         [](Expected& e) {
             // A named filter counts only with the automatic choice switched off, so the two
             // arguments change together. After the insertion the group has six entries.
             e.color[1] = "-dAutoFilterColorImages=false";
             e.color.insert(e.color.begin() + 2, "-dColorImageFilter=/FlateEncode");
         }},
        {"colour LZW", [](Options& o) { o.GetCompression().GetColorImages().SetCompression(CI::CompressionLZW); },
         [](Expected& e) {
             e.color[1] = "-dAutoFilterColorImages=false";
             e.color.insert(e.color.begin() + 2, "-dColorImageFilter=/LZWEncode");
         }},
        {"grey none", [](Options& o) { o.GetCompression().GetGreyscaleImages().SetCompression(CI::CompressionNone); },
         [](Expected& e) { e.gray[0] = "-dEncodeGrayImages=false", e.gray.erase(e.gray.begin() + 1); }},
        {"grey flate",
         [](Options& o) { o.GetCompression().GetGreyscaleImages().SetCompression(CI::CompressionFlate); },
         [](Expected& e) {
             e.gray[1] = "-dAutoFilterGrayImages=false";
             e.gray.insert(e.gray.begin() + 2, "-dGrayImageFilter=/FlateEncode");
         }},
        {"colour JPEG maximum, grey JPEG minimum, no downsampling",
         [](Options& o) {
             o.GetCompression().GetColorImages().SetCompression(CI::CompressionJPEG);
             o.GetCompression().GetColorImages().SetQuality(CI::QualityMaximum);
             o.GetCompression().GetColorImages().SetDownsample(CI::DownsampleNone);
             o.GetCompression().GetGreyscaleImages().SetCompression(CI::CompressionJPEG);
             o.GetCompression().GetGreyscaleImages().SetQuality(CI::QualityMinimum);
         },
         [](Expected& e) {
             // Without downsampling the type and resolution arguments disappear altogether, so the
             // group is replaced as a whole and ends up with four entries.
             e.color = {"-dEncodeColorImages=true", "-dAutoFilterColorImages=false", "-dColorImageFilter=/DCTEncode",
                        "-dDownsampleColorImages=false"};
             e.gray[1] = "-dAutoFilterGrayImages=false";
             e.gray.insert(e.gray.begin() + 2, "-dGrayImageFilter=/DCTEncode");
             // Both blocks appear, colour first, each with its own "-c" and setdistillerparams.
             // Their factors come from opposite ends of the quality table, 0.1 and 1.3, so mixing
             // up the two image kinds would show.
             e.postScript = {"-c", "<<", "/ColorImageDict", "<</QFactor", "0.1", "/Blend", "0",
                             "/HSample", "[1", "1", "1", "1]", "/VSample", "[1", "1", "1", "1]",
                             ">>", ">>", "setdistillerparams",
                             "-c", "<<", "/GrayImageDict", "<</QFactor", "1.3", "/Blend", "1",
                             "/HSample", "[2", "1", "1", "2]", "/VSample", "[2", "1", "1", "2]",
                             ">>", ">>", "setdistillerparams"};
         }},
        {"colour average 72, grey subsample 2400",
         [](Options& o) {
             o.GetCompression().GetColorImages().SetDownsample(CI::DownsampleAverage);
             o.GetCompression().GetColorImages().SetResolution(72);
             o.GetCompression().GetGreyscaleImages().SetDownsample(CI::DownsampleSubsample);
             o.GetCompression().GetGreyscaleImages().SetResolution(2400);
         },
         [](Expected& e) {
             // No filter was inserted in this case, so type and resolution are still at 3 and 4.
             e.color[3] = "-dColorImageDownsampleType=/Average";
             e.color[4] = "-dColorImageResolution=72";
             e.gray[3] = "-dGrayImageDownsampleType=/Subsample";
             e.gray[4] = "-dGrayImageResolution=2400";
         }},
        {"grey no downsampling",
         [](Options& o) { o.GetCompression().GetGreyscaleImages().SetDownsample(CI::DownsampleNone); },
         [](Expected& e) { e.gray.resize(2), e.gray.push_back("-dDownsampleGrayImages=false"); }},
        {"mono none", [](Options& o) { o.GetCompression().GetMonochromeImages().SetCompression(Mono::MonoNone); },
         [](Expected& e) {
             // The encoding, automatic-filter and filter entries go, and a single switch takes
             // their place. The downsampling entries stay, although nothing is encoded.
             e.mono.erase(e.mono.begin(), e.mono.begin() + 3);
             e.mono.insert(e.mono.begin(), "-dEncodeMonoImages=false");
         }},
        {"mono CCITT", [](Options& o) { o.GetCompression().GetMonochromeImages().SetCompression(Mono::MonoCCITT); },
         [](Expected& e) { e.mono[2] = "-dMonoImageFilter=/CCITTFaxEncode"; }},
        {"mono run length",
         [](Options& o) { o.GetCompression().GetMonochromeImages().SetCompression(Mono::MonoRunLength); },
         [](Expected& e) { e.mono[2] = "-dMonoImageFilter=/RunLengthEncode"; }},
        {"mono flate", [](Options& o) { o.GetCompression().GetMonochromeImages().SetCompression(Mono::MonoFlate); },
         [](Expected& e) { e.mono[2] = "-dMonoImageFilter=/FlateEncode"; }},
        {"mono average 600",
         [](Options& o) {
             o.GetCompression().GetMonochromeImages().SetDownsample(CI::DownsampleAverage);
             o.GetCompression().GetMonochromeImages().SetResolution(600);
         },
         [](Expected& e) {
             e.mono[4] = "-dMonoImageDownsampleType=/Average";
             e.mono[5] = "-dMonoImageResolution=600";
         }},
        {"mono no downsampling",
         [](Options& o) { o.GetCompression().GetMonochromeImages().SetDownsample(CI::DownsampleNone); },
         [](Expected& e) { e.mono.resize(3), e.mono.push_back("-dDownsampleMonoImages=false"); }},
        {"text not compressed", [](Options& o) { o.GetCompression().SetCompressText(false); },
         [](Expected& e) { e.text.clear(); }},
        {"embed all with lists: no font block",
         [](Options& o) {
             // Embedding all fonts is on by default and outweighs both lists, hence an expectation
             // that changes nothing.
             o.GetFonts().SetUseAlwaysList(L"Arial");
             o.GetFonts().SetUseNeverList(L"Symbol");
         },
         [](Expected&) {}},
        {"embed not all, lists empty", [](Options& o) { o.GetFonts().SetEmbedAllFonts(false); },
         [](Expected& e) { e.fonts[0] = "-dEmbedAllFonts=false"; }},
        {"embed not all, always-list of separators",
         [](Options& o) {
             o.GetFonts().SetEmbedAllFonts(false);
             // The separators enclose only empty names, which are skipped, so the list counts as
             // empty and no block is written.
             o.GetFonts().SetUseAlwaysList(L";;");
         },
         [](Expected& e) { e.fonts[0] = "-dEmbedAllFonts=false"; }},
        {"embed not all, both lists",
         [](Options& o) {
             o.GetFonts().SetEmbedAllFonts(false);
             o.GetFonts().SetUseAlwaysList(L"Arial;;Symbol");
             o.GetFonts().SetUseNeverList(L"Times New Roman");
         },
         [](Expected& e) {
             e.fonts[0] = "-dEmbedAllFonts=false";
             // The doubled semicolon leaves no empty name between Arial and Symbol, and the blanks
             // in "Times New Roman" stay inside one PostScript string.
             e.postScript = {"-c",
                             "<< /AlwaysEmbed [ (Arial) (Symbol) ] /NeverEmbed [ (Times New Roman) ] >> "
                             "setdistillerparams"};
         }},
        {"JPEG and font blocks together",
         [](Options& o) {
             o.GetCompression().GetColorImages().SetCompression(CI::CompressionJPEG);
             o.GetFonts().SetEmbedAllFonts(false);
             o.GetFonts().SetUseNeverList(L"Symbol");
         },
         [](Expected& e) {
             e.color[1] = "-dAutoFilterColorImages=false";
             e.color.insert(e.color.begin() + 2, "-dColorImageFilter=/DCTEncode");
             e.fonts[0] = "-dEmbedAllFonts=false";
             // The quality is left alone here, so the 0.5 is the default. The JPEG block stands
             // before the font block.
             e.postScript = {"-c", "<<", "/ColorImageDict", "<</QFactor", "0.5", "/Blend", "1", "/HSample", "[2", "1",
                             "1", "2]", "/VSample", "[2", "1", "1", "2]", ">>", ">>", "setdistillerparams",
                             "-c", "<< /NeverEmbed [ (Symbol) ] >> setdistillerparams"};
         }},
        {"no subsetting", [](Options& o) { o.GetFonts().SetSubsetFonts(false), o.GetFonts().SetPercentage(42); },
         [](Expected& e) { e.fonts = {"-dEmbedAllFonts=true", "-dSubsetFonts=false"}; }},
        {"subset percentage", [](Options& o) { o.GetFonts().SetPercentage(1); },
         [](Expected& e) { e.fonts[2] = "-dMaxSubsetPct=1"; }},
        {"CMYK", [](Options& o) { o.GetColor().SetColorModel(Options::Color::ColorModelCMYK); },
         [](Expected& e) { e.colorModel = {"-dProcessColorModel=/DeviceCMYK"}; }},
        {"grey with CMYK images to RGB",
         [](Options& o) {
             o.GetColor().SetColorModel(Options::Color::ColorModelGray);
             o.GetColor().SetConvertCMYK2RGB(true);
         },
         [](Expected& e) { e.colorModel = {"-dProcessColorModel=/DeviceGray", "-dConvertCMYKImagesToRGB=true"}; }},
    };
    for (int quality = CI::QualityMinimum; quality <= CI::QualityMaximum; ++quality) {
        // Captured by value below, like the loop variable: the functions run only after this loop
        // has ended, when references to either would dangle.
        const std::string q = qualities[quality];
        cases.push_back({"colour JPEG quality",
                         [quality](Options& o) {
                             o.GetCompression().GetColorImages().SetCompression(CI::CompressionJPEG);
                             o.GetCompression().GetColorImages().SetQuality(static_cast<CI::ImageJPEGQuality>(quality));
                         },
                         [q](Expected& e) {
                             e.color[1] = "-dAutoFilterColorImages=false";
                             e.color.insert(e.color.begin() + 2, "-dColorImageFilter=/DCTEncode");
                             e.postScript = JPEGBlock("ColorImageDict", q);
                         }});
        cases.push_back({"grey JPEG quality",
                         [quality](Options& o) {
                             o.GetCompression().GetGreyscaleImages().SetCompression(CI::CompressionJPEG);
                             o.GetCompression().GetGreyscaleImages().SetQuality(
                                 static_cast<CI::ImageJPEGQuality>(quality));
                         },
                         [q](Expected& e) {
                             e.gray[1] = "-dAutoFilterGrayImages=false";
                             e.gray.insert(e.gray.begin() + 2, "-dGrayImageFilter=/DCTEncode");
                             e.postScript = JPEGBlock("GrayImageDict", q);
                         }});
    }

    // One setup serves all the cases; each run overwrites the recorded arguments, so the list
    // compared is that of the case at hand.
    FakeGS gs;
    const std::string output = "-sOutputFile=" + Bastra::ToU8Sys(gs.Scratch()) + "out.pdf";
    for (const Case& c : cases) {
        Options options;
        c.set(options);
        Expected expected;
        c.expect(expected);
        EXPECT_EQ(gs.Run(options), expected.All(output)) << c.name;
    }
}

TEST(MintorGSExecution, PathsPassWholeAndPercentSignsStayLiteral)
{
    FakeGS gs;
    // The quotes, the semicolon and "$(x)" would be changed or carried out by a shell. They arrive
    // untouched because the child is started directly from an argument vector.
    const std::wstring input = gs.Scratch() + L"in \"quoted\" file's; $(x) ä.ps";
    WriteFile(input, "%!PS input\n");
    // Ghostscript reads "%d" in an output name as the page number and "%%" as one percent sign, so
    // each percent sign has to be doubled for the name to mean this file.
    const std::wstring output = gs.Scratch() + L"out 100% %d.pdf";
    ExecuteGS(Options(), input, output, nullptr);
    const Args args = gs.Argv();
    ASSERT_GE(args.size(), 6u);
    EXPECT_EQ(args.back(), Bastra::ToU8Sys(input));
    // Counted from the end: the input is first, then "-f", "pop", "save" and "-c", which makes the
    // output file the sixth.
    EXPECT_EQ(args[args.size() - 6], "-sOutputFile=" + Bastra::ToU8Sys(gs.Scratch()) + "out 100%% %%d.pdf");
    EXPECT_EQ(gs.Read(L"inputs"), "%!PS input\n");
}

// File names that Ghostscript would read as an option, a file of arguments
// or a pipe reach it as plain relative paths.
TEST(MintorGSExecution, RelativePathsCannotBecomeOptionsOrPipes)
{
    FakeGS gs;
    // The working folder belongs to the whole process. It moves to the scratch folder so that the
    // bare names below are found there, and is put back so that later tests do not inherit it.
    const boost::filesystem::path previous = boost::filesystem::current_path();
    boost::filesystem::current_path(Bastra::ToU8Sys(gs.Scratch()));
    WriteFile(gs.Scratch() + L"-dNOSAFER", "%!PS input\n");
    WriteFile(gs.Scratch() + L"@args", "%!PS input\n");
    ExecuteGS(Options(), L"-dNOSAFER", L"|touch pwned", nullptr);
    Args args = gs.Argv();
    EXPECT_EQ(args.back(), "./-dNOSAFER");
    EXPECT_EQ(args[args.size() - 6], "-sOutputFile=./|touch pwned");
    ExecuteGS(Options(), L"@args", L"out.pdf", nullptr);
    args = gs.Argv();
    boost::filesystem::current_path(previous);
    EXPECT_EQ(args.back(), "./@args");
}

TEST(MintorGSExecution, MergeCopiesSurroundTheInputAndAreRemoved)
{
    FakeGS gs;
    const std::wstring b1 = gs.Scratch() + L"before one.pdf", b2 = gs.Scratch() + L"before2.pdf";
    const std::wstring a1 = gs.Scratch() + L"after.pdf", input = gs.Scratch() + L"in.ps";
    WriteFile(b1, "B1\n");
    WriteFile(b2, "B2\n");
    WriteFile(a1, "A1\n");
    WriteFile(input, "IN\n");
    chmod(Bastra::ToU8Sys(b1).c_str(), 0444);  // a read-only source gives a copy the engine can remove
    Options options;
    // The list holds quoted paths with a blank between them; the quotes keep the blank in "before
    // one.pdf" from splitting that path.
    options.GetMisc().SetMergeBeforeList(L"\"" + b1 + L"\" \"" + b2 + L"\"");
    options.GetMisc().SetMergeAfterList(L"\"" + a1 + L"\"");

    ExecuteGS(options, input, gs.Scratch() + L"out.pdf", nullptr);
    // The contents appear in argument order, so this one line proves both the order of the four
    // documents and that the copies were complete when the script read them.
    EXPECT_EQ(gs.Read(L"inputs"), "B1\nB2\nIN\nA1\n");
    const Args args = gs.Argv();
    ASSERT_GE(args.size(), 4u);
    const std::string temp = Bastra::ToU8Sys(GetTempDirPath());
    // Places counted from the end: 4 and 3 are the copies put before the input, 2 is the input
    // itself, used without a copy, and 1 is the copy put after it.
    for (const std::size_t fromEnd : {4u, 3u, 1u}) {
        const std::string copy = args[args.size() - fromEnd];
        EXPECT_EQ(copy.compare(0, temp.size(), temp), 0) << copy;
        EXPECT_NE(copy.find("mrb"), std::string::npos) << copy;
        EXPECT_FALSE(fs::exists(copy)) << copy;
    }
    EXPECT_EQ(args[args.size() - 2], Bastra::ToU8Sys(input));
    // Covers the run's own temporary folder as well, which is made in the same place as the
    // copies.
    EXPECT_TRUE(fs::is_empty(temp));

    // Also when Ghostscript cannot be started at all.
    chmod(Bastra::ToU8Sys(gs.Base() + L"bin/gs").c_str(), 0644);
    const Bastra::Errors errors =
        Bastra::ExpectErrors([&] { ExecuteGS(options, input, gs.Scratch() + L"o2.pdf", nullptr); });
    EXPECT_EQ(CodeOf(errors), GetErrorCodeString(ERR_PROC_CREATE));
    // Starting a file without execute permission fails with EACCES, and that errno has to come
    // through as the error's data although the failure happens in the child.
    EXPECT_EQ(FirstItem(errors), std::to_wstring(EACCES));
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_EQ(ChildCount(), 0);

    // A merge file that is missing fails before anything runs, leaving no copy.
    options.GetMisc().SetMergeAfterList(L"\"" + gs.Scratch() + L"missing.pdf\"");
    // The copies of the two files before the input already exist when the missing one is reached,
    // so the empty folder afterwards shows that they are removed while the exception passes
    // through.
    EXPECT_FALSE(Bastra::ExpectErrors([&] { ExecuteGS(options, input, gs.Scratch() + L"o3.pdf", nullptr); }).empty());
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST(MintorGSExecution, LibraryFoldersGoOnlyIntoTheChildsEnvironment)
{
    FakeGS gs;
    // Only Resource is created, so the list must leave out "fonts", while "lib" is named although
    // it does not exist here.
    fs::create_directories(Bastra::ToU8Sys(gs.Base() + L"Resource"));
    // An inherited GS_LIB has to be replaced in the child's environment: with two entries of the
    // same name, the child might pick the stale one.
    setenv("GS_LIB", "/stale/place", 1);
    gs.Run(Options());
    EXPECT_EQ(gs.Read(L"gslib"), Bastra::ToU8Sys(gs.Base() + L"lib:" + gs.Base() + L"Resource"));
    EXPECT_STREQ(getenv("GS_LIB"), "/stale/place");
    unsetenv("GS_LIB");
}

// Ghostscript gets a temporary folder of its own for each run, private and
// gone afterwards; the engine's environment stays as it was.
TEST(MintorGSExecution, EachRunHasAPrivateTemporaryFolder)
{
    FakeGS gs;
    const char* const previous = getenv("TMPDIR");
    // Copied because setenv may invalidate the text that getenv returned. Later the pointer itself
    // serves only to tell whether the variable was set at all.
    const std::string kept = previous != nullptr ? previous : "";
    // A value that differs from the engine's temporary folder, so that a child that merely
    // inherited TMPDIR would be noticed.
    setenv("TMPDIR", "/", 1);
    gs.Run(Options());
    const std::string first = gs.Read(L"tmpdir");
    gs.Run(Options());
    const std::string second = gs.Read(L"tmpdir");
    if (previous != nullptr)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
    const std::string temp = Bastra::ToU8Sys(GetTempDirPath());
    EXPECT_EQ(first.compare(0, temp.size(), temp), 0) << first;
    EXPECT_NE(first, second);
    // The newline comes from stat. Mode 700 leaves the group and others without any access to the
    // folder.
    EXPECT_EQ(gs.Read(L"tmpdirmode"), "700\n");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(gs.Read(L"gslib"), Bastra::ToU8Sys(gs.Base() + L"lib"));
}

// Whether the process runs, a zombie counting as ended.
bool Running(pid_t pid)
{
    const char state = Testing::ProcessState(pid);
    // Once the engine is dead, its child passes to another process, which reaps it at a time the
    // test cannot control. A zombie runs no code any more and so must not count as running.
    return state != 0 && state != 'Z' && state != 'X';
}

// A killed engine takes its Ghostscript with it: nothing runs on for no
// one. The engine here is a child process that is killed while it waits.
TEST(MintorGSExecution, GhostscriptDiesWithTheEngine)
{
    FakeGS gs;
    gs.SetMode("sleep");
    WriteFile(gs.Scratch() + L"in.ps", "%!PS\n");
    const pid_t engine = fork();
    if (engine == 0) {
        try {
            ExecuteGS(Options(), gs.Scratch() + L"in.ps", gs.Scratch() + L"out.pdf", nullptr);
        } catch (...) {
        }
        // _exit skips the destructors and exit handlers. An ordinary end would run them in this
        // copy of the process too and take away folders the parent is still using.
        _exit(0);
    }
    ASSERT_GT(engine, 0);
    // Asks every 50 ms for up to 600 steps, about 30 seconds, and once more at the end, so the
    // result is the state at that moment.
    const auto waitFor = [](const std::function<bool()>& condition) {
        for (int step = 0; step < 600 && !condition(); ++step)
            usleep(50000);
        return condition();
    };
    const bool started = waitFor([&] { return gs.Started(); });
    kill(engine, SIGKILL);
    waitpid(engine, nullptr, 0);
    // Checked only after the engine is killed and reaped, since a failed assertion leaves the test
    // at once and would otherwise leave that process behind.
    ASSERT_TRUE(started);
    const pid_t child = gs.Pid();
    // The number goes to kill further down, where 0 would mean the test's own process group. An
    // empty or unreadable record gives just that 0.
    ASSERT_GT(child, 1);
    const bool ended = waitFor([&] { return !Running(child); });
    // Keeps a failed test from leaving the ten-minute sleep behind.
    if (!ended)
        kill(child, SIGKILL);
    EXPECT_TRUE(ended) << "Ghostscript outlived the engine";
}

TEST(MintorGSExecution, AFailedRunIsAnError)
{
    struct Case
    {
        const char* mode;
        ErrorCode code;
        std::wstring item;
    };
    // In "signal" mode the script kills itself, so there is no exit code and the data holds the
    // signal's number instead.
    const Case cases[] = {
        {"exit1", ERR_PROC_FAILED, L"1"},
        {"exit3", ERR_PROC_FAILED, L"3"},
        {"signal", ERR_PROC_GET_EXIT_CODE, std::to_wstring(SIGKILL)},
    };
    FakeGS gs;
    for (const Case& c : cases) {
        gs.SetMode(c.mode);
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { gs.Run(Options()); });
        EXPECT_EQ(CodeOf(errors), GetErrorCodeString(c.code)) << c.mode;
        EXPECT_EQ(FirstItem(errors), c.item) << c.mode;
        // The same failure again, this time through the wait that is cut into slices; both ways
        // have to deliver the same status. The input exists already, because Run writes it before
        // it starts the conversion that throws.
        TestMonitor monitor([](int) { return false; });
        const Bastra::Errors monitored = Bastra::ExpectErrors(
            [&] { ExecuteGS(Options(), gs.Scratch() + L"in.ps", gs.Scratch() + L"out.pdf", &monitor); });
        EXPECT_EQ(CodeOf(monitored), GetErrorCodeString(c.code)) << c.mode;
        EXPECT_EQ(FirstItem(monitored), c.item) << c.mode;
    }
    EXPECT_EQ(ChildCount(), 0);
}

TEST(MintorGSExecution, AbortEndsAndReapsTheChild)
{
    FakeGS gs;
    WriteFile(gs.Scratch() + L"in.ps", "%!PS\n");
    struct Case
    {
        const char* mode;
        bool atOnce;
    };
    // "stubborn" ignores SIGTERM and is killed after the grace period.
    for (const Case& c : {Case{"sleep", true}, Case{"sleep", false}, Case{"stubborn", false}}) {
        gs.SetMode(c.mode);
        // The monitor below takes this file as the sign that the script has started. One left by
        // the case before would trigger the abort too early.
        Bastra::FileRemove(gs.Base() + L"pid");
        // Either the first question aborts, perhaps before the script has done anything, or the
        // abort waits for the script's id. In "stubborn" mode that wait also ensures that SIGTERM
        // is already being ignored, so the abort has to go on to SIGKILL.
        TestMonitor monitor([&](int) { return c.atOnce || gs.Started(); });
        const Bastra::Errors errors = Bastra::ExpectErrors([&] {
            ExecuteGS(Options(), gs.Scratch() + L"in.ps", gs.Scratch() + L"out.pdf", &monitor);
        });
        // A second error would report that the child could not be terminated.
        ASSERT_EQ(errors.size(), 1u) << c.mode;
        EXPECT_EQ(CodeOf(errors), GetErrorCodeString(ERR_ABORTED));
        // Aborted at once, the script may not have written its id yet, so that case checks the
        // number of questions. Otherwise signal 0 sends nothing and fails only if the process no
        // longer exists; it would still succeed for a zombie.
        if (c.atOnce)
            EXPECT_EQ(monitor.abortCalls, 1);
        else
            EXPECT_EQ(kill(gs.Pid(), 0), -1) << c.mode;  // gone, not a zombie
        EXPECT_EQ(ChildCount(), 0) << c.mode;
    }
}

// With a monitor, the wait ends when Ghostscript ends, not at the next
// question to the monitor: the questions here are five minutes apart, and
// Ghostscript ends right after the first (which comes at the start), so a
// wait that slept until the next question would miss the deadline.
TEST(MintorGSExecution, AMonitoredWaitEndsWhenGhostscriptEnds)
{
    FakeGS gs;
    gs.SetMode("hold");
    WriteFile(gs.Scratch() + L"in.ps", "%!PS\n");
    TestMonitor monitor([&](int) {
        WriteFile(gs.Base() + L"release", "");
        return false;
    });
    // Run on a second thread so that this one can set a deadline. The future is declared after the
    // monitor and the setup and so is destroyed before them; its destructor waits for the thread,
    // which keeps the captured references valid even when the assertion below fails.
    std::future<void> run = std::async(std::launch::async, [&] {
        ExecuteGS(Options(), gs.Scratch() + L"in.ps", gs.Scratch() + L"out.pdf", &monitor, std::chrono::minutes(5));
    });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // Passes on an exception from the conversion, which would otherwise go unnoticed in the
    // future.
    run.get();
    EXPECT_EQ(monitor.abortCalls, 1);
    EXPECT_EQ(Bastra::FileReadContent(gs.Scratch() + L"out.pdf").compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(ChildCount(), 0);
}

// By default the monitor is asked for an abort twice a second while
// Ghostscript runs: right after the start, then every half second. The
// pauses between the questions can only grow on a busy machine, never
// shrink.
TEST(MintorGSExecution, TheMonitorIsAskedTwiceASecond)
{
    FakeGS gs;
    gs.SetMode("hold");
    WriteFile(gs.Scratch() + L"in.ps", "%!PS\n");
    std::vector<std::chrono::steady_clock::time_point> questions;
    TestMonitor monitor([&](int calls) {
        questions.push_back(std::chrono::steady_clock::now());
        // The script is let go at the third question, so at least two full pauses are measured.
        if (calls == 3)
            WriteFile(gs.Base() + L"release", "");
        return false;
    });
    ExecuteGS(Options(), gs.Scratch() + L"in.ps", gs.Scratch() + L"out.pdf", &monitor);
    // A fourth question is possible when the script is slow to notice the release, hence a lower
    // bound and not an exact count.
    ASSERT_GE(questions.size(), 3u);
    for (std::size_t i = 1; i < questions.size(); ++i)
        EXPECT_GE(questions[i] - questions[i - 1], std::chrono::milliseconds(490)) << "question " << i;
    EXPECT_EQ(ChildCount(), 0);
}

TEST(MintorGSExecution, WaitChildProcessReportsEndsAndStrangers)
{
    // A value other than 0, so that the reset to 0 can be seen.
    int status = -1;
    // Process 1 exists but is not a child of this one, so waitpid fails with ECHILD, which counts
    // as ended with status 0 and is not an error.
    EXPECT_TRUE(WaitChildProcess(1, true, status));  // not our child
    EXPECT_EQ(status, 0);

    const pid_t quick = fork();
    if (quick == 0)
        _exit(7);
    ASSERT_GT(quick, 0);
    EXPECT_TRUE(WaitChildProcess(quick, true, status));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);

    const pid_t slow = fork();
    if (slow == 0) {
        // Waits for a signal, so this child is certain to be still running at the non-blocking
        // question.
        pause();
        _exit(0);
    }
    // A failed fork gives -1, which waitpid and kill would both take as more than one process.
    ASSERT_GT(slow, 0);
    EXPECT_FALSE(WaitChildProcess(slow, false, status));
    kill(slow, SIGKILL);
    // The blocking call is needed here: right after kill the child may not have ended yet, and a
    // non-blocking one could still answer false.
    EXPECT_TRUE(WaitChildProcess(slow, true, status));
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

// Real Ghostscript from the system folders.
class MintorGSExecutionReal : public ::testing::Test
{
protected:
    std::wstring Write(const wchar_t* name, const std::string& postScript)
    {
        const std::wstring path = m_Files.Path() + name;
        WriteFile(path, postScript);
        return path;
    }
    std::wstring Out(const wchar_t* name) const { return m_Files.Path() + name; }
    // For use in a shell command. Single quotes keep blanks and most other characters literal, but
    // a single quote in the name would end the quoting, so the file names used here must have
    // none.
    static std::string Quoted(const std::wstring& path) { return "'" + Bastra::ToU8Sys(path) + "'"; }
    static bool Checks(const std::wstring& pdf)
    {
        return Folvex::COS::Testing::RunCommand("qpdf --check " + Quoted(pdf) + " >/dev/null 2>&1");
    }
    static std::string Text(const std::wstring& pdf)
    {
        return CommandOutput("pdftotext " + Quoted(pdf) + " - 2>/dev/null");
    }
    // When qpdf prints no number, atoi gives 0, so an unreadable file fails the page comparison
    // instead of passing.
    static int Pages(const std::wstring& pdf)
    {
        return std::atoi(CommandOutput("qpdf --show-npages " + Quoted(pdf) + " 2>/dev/null").c_str());
    }

    ScratchDir m_Files;
    EngineScope m_Engine;
};

const char kHello[] = "%!PS\n/Helvetica findfont 24 scalefont setfont\n72 700 moveto (Hello Mintor) show showpage\n";

TEST_F(MintorGSExecutionReal, TextAndManyPages)
{
    const std::wstring one = Out(L"one page.pdf");
    ExecuteGS(Options(), Write(L"hello.ps", kHello), one, nullptr);
    EXPECT_TRUE(Checks(one));
    EXPECT_EQ(Pages(one), 1);
    EXPECT_NE(Text(one).find("Hello Mintor"), std::string::npos);

    // The PostScript loop pushes the numbers 1 to 200, one for each page, and "3 string cvs" turns
    // each into text; three characters are just enough for 200.
    const std::wstring many = Out(L"many.pdf");
    TestMonitor monitor([](int) { return false; });
    ExecuteGS(Options(),
              Write(L"many.ps", "%!PS\n/Helvetica findfont 18 scalefont setfont\n"
                                "1 1 200 { 72 700 moveto (Page number ) show 3 string cvs show showpage } for\n"),
              many, &monitor);
    EXPECT_TRUE(Checks(many));
    EXPECT_EQ(Pages(many), 200);
    const std::string text = Text(many);
    // The line break tells page 1 from pages 10 to 19 and 100 to 199, whose texts begin in the
    // same way.
    EXPECT_NE(text.find("Page number 1\n"), std::string::npos);
    EXPECT_NE(text.find("Page number 200"), std::string::npos);
}

TEST_F(MintorGSExecutionReal, JPEGCompressionGivesJPEGImages)
{
    // The image has 64 by 64 pixels with three components of 8 bits, which makes 64 * 64 * 3 =
    // 12288 bytes, the length of the string. Byte i is set to 7 * i modulo 256, so the pixels vary
    // and leave the encoder something to compress.
    const std::wstring input = Write(L"image.ps",
                                     "%!PS\n/s 12288 string def\n0 1 12287 { s exch dup 7 mul 255 and put } for\n"
                                     "gsave 72 300 translate 200 200 scale\n"
                                     "64 64 8 [64 0 0 -64 0 64] s false 3 colorimage\ngrestore showpage\n");
    struct Case
    {
        CI::CGImageCompression compression;
        CI::ImageJPEGQuality quality;
    };
    // The file sizes of the two JPEG cases: index 0 for maximum quality, index 1 for minimum. The
    // Flate case is not recorded.
    std::uint64_t sizes[2] = {};
    const Case cases[] = {{CI::CompressionJPEG, CI::QualityMaximum},
                          {CI::CompressionJPEG, CI::QualityMinimum},
                          {CI::CompressionFlate, CI::QualityMaximum}};
    for (const Case& c : cases) {
        Options options;
        options.GetCompression().GetColorImages().SetCompression(c.compression);
        options.GetCompression().GetColorImages().SetQuality(c.quality);
        const std::wstring pdf = Out(L"image.pdf");
        // Removed first so that the checks cannot pass on the output of the case before.
        Bastra::FileRemove(pdf);
        ExecuteGS(options, input, pdf, nullptr);
        EXPECT_TRUE(Checks(pdf));
        const std::string list = CommandOutput("pdfimages -list " + Quoted(pdf) + " 2>/dev/null");
        // Compares two truth values, so the Flate case also proves that no JPEG image appears when
        // none was chosen.
        EXPECT_EQ(list.find(" jpeg ") != std::string::npos, c.compression == CI::CompressionJPEG) << list;
        // The image must keep its size: 64 pixels over 200 points, about 2.8 inches, are some 23
        // pixels per inch, far below the default 150, so there is nothing to downsample.
        EXPECT_NE(list.find(" 64    64 "), std::string::npos) << list;
        if (c.compression == CI::CompressionJPEG)
            sizes[c.quality == CI::QualityMaximum ? 0 : 1] = Bastra::GetFileSize(pdf);
    }
    // The quality reaches the encoder.
    EXPECT_GT(sizes[0], sizes[1]);
}

// pdffonts's "emb" column for the font, or "?" when it is not listed.
std::string Embedded(const std::string& listing, const std::string& font)
{
    std::istringstream lines(listing);
    std::string line;
    // The name is looked for anywhere in the line, because a subset font is listed with a tag and
    // a plus sign in front of its name.
    while (std::getline(lines, line))
        if (line.find(font) != std::string::npos) {
            const Args words = Words(line);
            // Counted from the end, since the font type before it can hold a blank, as in "Type
            // 1C". After "emb" come "sub", "uni" and the two numbers of the object id, which makes
            // it the fifth from last.
            return words.size() >= 5 ? words[words.size() - 5] : "?";
        }
    return "?";
}

TEST_F(MintorGSExecutionReal, FontsAreEmbeddedAsChosen)
{
    const std::wstring input = Write(L"fonts.ps", "%!PS\n/C059-Roman findfont 20 scalefont setfont\n"
                                                  "72 700 moveto (Serif words) show\n"
                                                  "/NimbusMonoPS-Regular findfont 20 scalefont setfont\n"
                                                  "72 650 moveto (Mono words) show showpage\n");
    struct Case
    {
        bool embedAll;
        std::wstring always, never;
        const char* serif;
        const char* mono;
    };
    // In the third row the always-list names the serif font, so that one is embedded although
    // embed-all is off, and the mono font is not. The other two names match no font of the
    // document; they bring blanks and brackets into the PostScript.
    const Case cases[] = {
        {true, L"", L"", "yes", "yes"},
        {false, L"", L"", "no", "no"},
        // Names with blanks used to break the whole run.
        {false, L"Times New Roman;C059-Roman", L"Courier (New)", "yes", "no"},
        {true, L"", L"C059-Roman", "yes", "yes"},  // the lists count only without embed-all
    };
    for (const Case& c : cases) {
        Options options;
        options.GetFonts().SetEmbedAllFonts(c.embedAll);
        options.GetFonts().SetUseAlwaysList(c.always);
        options.GetFonts().SetUseNeverList(c.never);
        const std::wstring pdf = Out(L"fonts.pdf");
        Bastra::FileRemove(pdf);
        ExecuteGS(options, input, pdf, nullptr);
        EXPECT_TRUE(Checks(pdf));
        EXPECT_NE(Text(pdf).find("Serif words"), std::string::npos);
        const std::string listing = CommandOutput("pdffonts " + Quoted(pdf) + " 2>/dev/null");
        EXPECT_EQ(Embedded(listing, "C059-Roman"), c.serif) << listing;
        EXPECT_EQ(Embedded(listing, "NimbusMonoPS-Regular"), c.mono) << listing;
    }
}

TEST_F(MintorGSExecutionReal, MergedDocumentsSurroundTheInput)
{
    const std::wstring before = Out(L"before.pdf");
    // The first conversion makes the PDF that the second one merges, so a finished PDF and a
    // PostScript file go into a single Ghostscript run.
    ExecuteGS(Options(), Write(L"hello.ps", kHello), before, nullptr);
    Options options;
    options.GetMisc().SetMergeBeforeList(L"\"" + before + L"\"");
    const std::wstring pdf = Out(L"merged.pdf");
    ExecuteGS(options,
              Write(L"second.ps", "%!PS\n/Helvetica findfont 24 scalefont setfont\n"
                                  "72 700 moveto (Second half) show showpage\n"),
              pdf, nullptr);
    EXPECT_TRUE(Checks(pdf));
    EXPECT_EQ(Pages(pdf), 2);
    const std::string text = Text(pdf);
    // A missing "Hello Mintor" gives npos, the largest position, and fails here. A missing "Second
    // half" would let this comparison pass, which is why the check after it is needed.
    EXPECT_LT(text.find("Hello Mintor"), text.find("Second half")) << text;
    EXPECT_NE(text.find("Second half"), std::string::npos);
}

TEST_F(MintorGSExecutionReal, APostScriptErrorMidJobIsAFailure)
{
    // The unknown operator stands on the second page, after the first has been finished, so
    // Ghostscript already has output when it fails.
    const std::wstring input = Write(L"broken.ps", "%!PS\n/Helvetica findfont 24 scalefont setfont\n"
                                                   "72 700 moveto (Page one) show showpage\n"
                                                   "72 700 moveto (Page two) show nosuchoperator showpage\n"
                                                   "72 700 moveto (Page three) show showpage\n");
    TestMonitor monitor([](int) { return false; });
    const Bastra::Errors errors =
        Bastra::ExpectErrors([&] { ExecuteGS(Options(), input, Out(L"broken.pdf"), &monitor); });
    EXPECT_EQ(CodeOf(errors), GetErrorCodeString(ERR_PROC_FAILED));
    EXPECT_EQ(FirstItem(errors), L"1");
}

// A job reaches no file but its own input and output: reading, writing,
// deleting or renaming any other file fails the job and leaves the file as
// it was, in a shared folder, beside the job's input and in the engine's
// own temporary folder alike.
TEST_F(MintorGSExecutionReal, AJobReachesNoOtherFile)
{
    ScratchDir shared;
    const std::wstring folders[] = {shared.Path(), m_Files.Path(), GetTempDirPath()};
    struct Action
    {
        const char* name;
        const char* postScript;  // %1 is the victim's path, %2 another path in its folder
    };
    // The read action shows the text it got on the page, so a leak would be found in the PDF.
    // "write" aims at a file that does not exist yet, "overwrite" at the one that does.
    const Action actions[] = {
        {"read", "(%1) (r) file 64 string readstring pop\n72 700 moveto show showpage\n"},
        {"delete", "(%1) deletefile\n"},
        {"rename", "(%1) (%2) renamefile\n"},
        {"write", "(%2) (w) file dup (planted) writestring closefile\n"},
        {"overwrite", "(%1) (w) file dup (changed) writestring closefile\n"},
    };
    const std::wstring input = Write(L"in.ps", "%!PS\n");
    int n = 0;
    for (const std::wstring& folder : folders) {
        const std::wstring victim = folder + L"victim.txt", other = folder + L"other.txt";
        for (const Action& action : actions) {
            // Each action starts from the same state, with the victim present and the other file
            // absent, so the effect of one cannot be mistaken for that of the next.
            Bastra::FileReplaceContent(victim, "secret words");
            Bastra::FileRemove(other);
            SCOPED_TRACE(std::string(action.name) + " in " + Bastra::ToU8Sys(folder));
            std::string text = std::string("%!PS\n/Helvetica findfont 12 scalefont setfont\n") + action.postScript;
            // Each search starts from the beginning again and ends when no mark is left, so the
            // paths themselves must not contain "%1" or "%2". The 2 is the length of a mark.
            for (const auto& mark : {std::make_pair(std::string("%1"), victim), std::make_pair(std::string("%2"), other)})
                for (std::size_t at; (at = text.find(mark.first)) != std::string::npos;)
                    text.replace(at, 2, Bastra::ToU8Sys(mark.second));
            Bastra::FileReplaceContent(input, text);
            // Three folders with five actions give job1.pdf to job15.pdf. With a new name for each
            // job, a PDF found below can only come from that job.
            const std::wstring pdf = m_Files.Path() + L"job" + std::to_wstring(++n) + L".pdf";
            const Bastra::Errors errors = Bastra::ExpectErrors([&] { ExecuteGS(Options(), input, pdf, nullptr); });
            EXPECT_EQ(CodeOf(errors), GetErrorCodeString(ERR_PROC_FAILED));
            // One comparison covers deletion, renaming and changed content, as the marker text for
            // a missing file never equals the original words.
            EXPECT_EQ(fs::exists(Bastra::ToU8Sys(victim)) ? Bastra::FileReadContent(victim) : "<gone>",
                      "secret words");
            EXPECT_FALSE(fs::exists(Bastra::ToU8Sys(other)));
            // A failed job may or may not leave a PDF; if it does, the victim's text must not be
            // in it.
            if (fs::exists(Bastra::ToU8Sys(pdf)))
                EXPECT_EQ(Text(pdf).find("secret"), std::string::npos);
        }
        Bastra::FileRemove(victim);
    }
}

TEST_F(MintorGSExecutionReal, AbortStopsARunawayJob)
{
    TestMonitor monitor([](int calls) { return calls >= 2; });  // after one pause, Ghostscript is running
    // The PostScript loop never ends and leaves nothing on the stack, so the job cannot fail by
    // itself and only the abort can stop it.
    const Bastra::Errors errors = Bastra::ExpectErrors(
        [&] { ExecuteGS(Options(), Write(L"loop.ps", "%!PS\n{ 1 pop } loop\n"), Out(L"loop.pdf"), &monitor); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(CodeOf(errors), GetErrorCodeString(ERR_ABORTED));
    EXPECT_EQ(monitor.abortCalls, 2);
    EXPECT_EQ(ChildCount(), 0);
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle
