/*
 * Tests the sound annotation against real files: bytes that go in by import must come out
 * unchanged through the getter, qpdf and an export. The first test follows one annotation from
 * creation through import, changes and saving to a reopened copy, so its steps depend on their
 * order. The second starts from hand-written PDF objects and checks how entries are read, when /AP
 * and /M change and what a setter creates. Both inspect the saved file with qpdf, so the result
 * does not rest on the library reading its own output.
 */
#include "Folvex/DAL/Annotations/Sound.h"

#include <csignal>
#include <fstream>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Values/FileExportTesting.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class SoundTest : public Testing::AnnotationsTest
{
protected:
    static Sound::Ptr SoundOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Sound>(core, number);
    }
    static COS::NameString NameOf(const char* text)
    {
        return COS::NameConvert(text);
    }
};

// A new sound annotation takes its samples from a read-only file byte for
// byte; qpdf extracts exactly those bytes from the saved file, and the
// export writes them back over a longer file.
TEST_F(SoundTest, CreatedImportedExportedAndSaved)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    Sound sound(core, dict, PageOf(core), RectAltUS(10, 10, 30, 30), L"tune");
    EXPECT_EQ(sound.GetIcon(), NameOf("Speaker"));
    EXPECT_EQ(FailureCode([&] { sound.GetSampleRate(); }), CodeOf(ERR_INCONSISTENCY));
    const std::wstring target = COS::Testing::Wide(Path("out.raw"));
    // The file holds known bytes before the failing export, so the check after it can tell an
    // untouched file from an emptied one.
    WriteBytes(Path("out.raw"), "keep me");
    EXPECT_EQ(FailureCode([&] { sound.ExportSound(target); }), CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(ReadBytes(Path("out.raw")), "keep me");

    // A program that is running cannot be opened for writing, not even by
    // root: the import of its bytes shows that the file is only read.
    const std::string busy = Path("busy");
    // The test runs its own copy of sleep, so the path is unique enough to search for in the
    // process map.
    ASSERT_TRUE(COS::Testing::RunCommand("cp /bin/sleep '" + busy + "'"));
    const std::string program = ReadBytes(busy);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child does nothing but exec; if that fails it leaves by _exit, which skips the exit
    // handlers and stream buffers inherited from the test process.
    if (child == 0) {
        execl(busy.c_str(), "sleep", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    // fork returns before the child has replaced its program, and until then the file is not busy.
    // The loop waits for the path to appear in the child's memory map, at most 1000 times 10 ms,
    // about 10 seconds.
    bool running = false;
    for (int i = 0; i < 1000 && !running; ++i) {
        std::ifstream maps("/proc/" + std::to_string(child) + "/maps");
        running = std::string(std::istreambuf_iterator<char>(maps), {}).find(busy) != std::string::npos;
        if (!running)
            usleep(10000);
    }
    // A check that does not end the test, so the child is still killed and reaped below. The
    // import must come before the kill, while the program runs.
    EXPECT_TRUE(running);
    sound.SetFile(COS::Testing::Wide(busy), Bastra::U8String());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(sound.GetSoundStreamContent(), program);

    std::string samples;
    // 37 is odd, so i * 37 modulo 256 takes all 256 byte values in 256 steps; the samples thus
    // include zero bytes and line ends, which a text-mode copy could damage.
    for (int i = 0; i < 1000; ++i)
        samples += static_cast<char>((i * 37) & 0xff);
    // The bytes now begin like a WAV file, yet these four must be kept as samples too.
    samples.replace(0, 4, "RIFF");
    const std::string source = Path("in.wav");
    WriteBytes(source, samples);
    sound.SetFile(COS::Testing::Wide(source), Bastra::U8String());
    EXPECT_EQ(sound.GetSoundStreamContent(), samples);
    EXPECT_EQ(sound.GetSampleRate(), 44100);
    EXPECT_EQ(sound.GetNumberOfSoundChannels(), 1);
    EXPECT_EQ(sound.GetBitRate(), 8);
    EXPECT_EQ(sound.GetEncoding(), ADP::Stream_Sound::E::Raw);
    EXPECT_EQ(FailureCode([&] { sound.GetSoundCompressionFormat(); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    // Any error will do here. The failed import must also leave the earlier stream alone: the
    // samples compared after saving are still those of in.wav.
    EXPECT_NE(FailureCode([&] { sound.SetFile(COS::Testing::Wide(Path("missing.wav")), Bastra::U8String()); }),
              std::string());

    sound.SetColor(Annotation::ColorRGB(0, 0, 255));
    sound.SetOpacity(0.5);
    sound.SetIcon(NameOf("Mic"));
    sound.SetBitRate(16);
    sound.SetEncoding(ADP::Stream_Sound::E::Signed);
    sound.SetSoundCompressionFormat("none");
    EXPECT_EQ(FailureCode([&] { sound.SetEncoding(static_cast<ADP::Stream_Sound::E>(7)); }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(sound.GetEncoding(), ADP::Stream_Sound::E::Signed);

    const std::string path = SaveCopy(core, "sound.pdf");
    const auto objects = COS::Testing::QpdfObjects(path);
    const COS::Testing::Json& saved = objects.at(COS::ObjID(dict.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/Subtype")->text, "/Sound");
    EXPECT_EQ(saved.Get("/Name")->text, "/Mic");
    EXPECT_EQ(saved.Get("/CA")->number, 0.5);
    EXPECT_EQ(saved.Get("/C")->items.size(), 3u);
    // A reference arrives as text such as "12 0 R"; stoul stops at the first space and yields the
    // object number 12.
    const COS::ObjNo stream = static_cast<COS::ObjNo>(std::stoul(saved.Get("/Sound")->text));
    const COS::Testing::Json& dictionary = *objects.at(COS::ObjID(stream, 0)).Get("stream")->Get("dict");
    EXPECT_EQ(dictionary.Get("/Type")->text, "/Sound");
    EXPECT_EQ(dictionary.Get("/R")->number, 44100);
    EXPECT_EQ(dictionary.Get("/B")->number, 16);
    EXPECT_EQ(dictionary.Get("/E")->text, "/Signed");
    EXPECT_EQ(dictionary.Get("/CO")->text, "/none");
    // qpdf undoes the filters here, so the comparison holds whether or not the stream was
    // compressed on saving.
    EXPECT_EQ(COS::Testing::CommandOutput("qpdf --show-object=" + std::to_string(stream) +
                                          " --filtered-stream-data '" + path + "'"),
              samples);

    // 3000 bytes against 1000 samples: an export that wrote over the start without shortening the
    // file would leave a tail of x.
    WriteBytes(Path("out.raw"), std::string(3000, 'x'));
    const Sound::Ptr reopened = SoundOf(OpenCore(path), dict.GetObjID().number);
    reopened->ExportSound(target);
    EXPECT_EQ(ReadBytes(Path("out.raw")), samples);
    Testing::ExpectExportReplaces(Path("replaced"), [&](const std::wstring& to) { reopened->ExportSound(to); },
                                  samples);
    Testing::ExpectExportFailsAsOpeningWould(Path("refused"),
                                             [&](const std::wstring& to) { reopened->ExportSound(to); });
}

// The stream entries of a sound from a file; setters create the stream
// when there is none; the icon falls back to Speaker and is not written.
TEST_F(SoundTest, StreamEntriesAndIcon)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    // Object 4 carries a stream and an appearance, 5 has no stream, and 8 is a circle outside the
    // page's list, kept for the refused constructor.
    pdf.Add(4, "<< /Type /Annot /Subtype /Sound /Rect [0 0 20 20] /Name /Mic /Sound 6 0 R "
               "/AP << /N 7 0 R >> /AS /On /M (D:20200101000000Z) >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Sound /Rect [0 0 20 20] >>");
    // Rounding would turn this rate into 11026, so the 11025 expected below proves truncation.
    pdf.Add(6, "<< /Type /Sound /R 11025.9 /C 2 /E /muLaw /CO /Snd /Length 3 >>\nstream\nabc\nendstream");
    pdf.Add(7, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream");
    pdf.Add(8, "<< /Type /Annot /Subtype /Circle /Rect [0 0 20 20] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Sound::Ptr sound = SoundOf(core, 4);
    EXPECT_EQ(sound->GetSampleRate(), 11025);
    EXPECT_EQ(sound->GetNumberOfSoundChannels(), 2);
    EXPECT_EQ(sound->GetEncoding(), ADP::Stream_Sound::E::muLaw);
    EXPECT_EQ(sound->GetSoundCompressionFormat(), Bastra::U8String(reinterpret_cast<const unsigned char*>("Snd")));
    EXPECT_EQ(sound->GetSoundStreamContent(), "abc");

    // The same icon changes neither /AP nor /M; another drops /AP only.
    Date before, after;
    std::wstring text;
    // /M is fixed in 2020, so a setter that stamped the current time would make the two dates
    // differ.
    sound->GetModificationDate(before, text);
    sound->SetIcon(NameOf("Mic"));
    sound->SetEncoding(ADP::Stream_Sound::E::ALaw);
    sound->GetModificationDate(after, text);
    EXPECT_TRUE(before == after);
    EXPECT_FALSE(sound->GetAppStmADP(Annotation::Normal).IsEmpty());
    EXPECT_EQ(FailureCode([&] { sound->SetIcon(COS::NameString()); }), CodeOf(ERR_WRONG_PARAM));
    sound->SetIcon(NameOf("Speaker"));
    EXPECT_TRUE(sound->GetAppStmADP(Annotation::Normal).IsEmpty());

    const Sound::Ptr empty = SoundOf(core, 5);
    // Annotation 5 has no /Sound, so this call creates the stream; its content then reads as empty
    // instead of failing.
    empty->SetSampleRate(22050);
    EXPECT_EQ(empty->GetSoundStreamContent(), "");
    EXPECT_EQ(FailureCode([&] { Sound(Handle<ADP::Dictionary_Annotation>(core, 8), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "entries.pdf"));
    // The file came with /Mic, so a missing /Name shows that setting the default icon removes the
    // entry.
    EXPECT_EQ(objects.at(COS::ObjID(4, 0)).Get("/Name"), nullptr);
    ASSERT_NE(objects.at(COS::ObjID(4, 0)).Get("/AS"), nullptr);
    EXPECT_EQ(objects.at(COS::ObjID(4, 0)).Get("/AS")->text, "/On");
    EXPECT_EQ(objects.at(COS::ObjID(6, 0)).Get("stream")->Get("dict")->Get("/E")->text, "/ALaw");
    const COS::ObjNo fresh = static_cast<COS::ObjNo>(std::stoul(objects.at(COS::ObjID(5, 0)).Get("/Sound")->text));
    EXPECT_EQ(objects.at(COS::ObjID(fresh, 0)).Get("stream")->Get("dict")->Get("/R")->number, 22050);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
