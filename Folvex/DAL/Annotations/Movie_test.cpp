// A movie annotation created, given a file, saved and read back; qpdf
// checks the file and extracts the embedded movie.
#include "Folvex/DAL/Annotations/Movie.h"

#include <cmath>
#include <limits>

#include <csignal>
#include <fstream>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Values/FileExportTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
typedef ADP::Dictionary_MovieActivation::Mode Mode;
typedef COS::Testing::Json Json;

// The length is given because the bytes begin with zeros, at which a plain C string would end. The
// literal is split after \x18 since a hex escape takes in every hex digit that follows, and the f
// of ftyp is one. Four bytes and sixteen make the 20.
const std::string movieBytes("\x00\x00\x00\x18" "ftypmp42 movie \xff", 20);

class MovieTest : public Testing::AnnotationsTest
{
};

TEST_F(MovieTest, CreatedGivenAFileSavedAndReadBack)
{
    if (!COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const std::string source = Path("film.mov");
    WriteBytes(source, movieBytes);
    ::chmod(source.c_str(), 0444); // only ever read
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    // The handle is kept beside the movie, as its object number is needed to find the annotation
    // in the saved file.
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    Movie movie(core, dict, PageOf(core), RectAltUS(10, 10, 210, 160), L"film");
    EXPECT_FALSE(movie.IsActivationDictionaryPresent());
    // A new annotation has no title, activation or movie, so one getter of each kind must report
    // the missing entry.
    for (const auto& call : std::vector<std::function<void()>>{[&] { movie.GetMovieTitle(); },
                                                               [&] { movie.IsBooleanActivated(); },
                                                               [&] { movie.GetRate(); },
                                                               [&] { movie.GetMovieStreamContent(); }})
        EXPECT_EQ(FailureCode(call), CodeOf(ERR_INCONSISTENCY));

    movie.SetMovieTitle(u"A film");
    movie.SetRate(1.5);
    // The dictionary now exists because the rate was set, yet the volume is still absent, which
    // gives the same code as having no dictionary.
    EXPECT_EQ(FailureCode([&] { movie.GetVolume(); }), CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(movie.GetPlayMode(), Mode::Once);
    // Any finite volume is stored; the range is checked when it is read.
    movie.SetVolume(2.0);
    EXPECT_EQ(FailureCode([&] { movie.GetVolume(); }), CodeOf(ERR_PDF_SYNTAX));
    // Replaces the 2.0 with the lowest value allowed, which the saved file is expected to hold
    // below.
    movie.SetVolume(-1.0);
    // Numbers that cannot be written are refused and change nothing.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(FailureCode([&] { movie.SetRate(bad); }), CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(FailureCode([&] { movie.SetVolume(bad); }), CodeOf(ERR_WRONG_PARAM));
    }
    // 7 lies beyond the last mode that has a name.
    EXPECT_EQ(FailureCode([&] { movie.SetPlayMode(static_cast<Mode>(7)); }), CodeOf(ERR_WRONG_PARAM));
    movie.SetPlayMode(Mode::Palindrome);
    movie.SetShowControls(true);
    movie.SetSynchronous(false);
    // A program that is running cannot be opened for writing, not even by
    // root: taking its bytes shows that the movie file is only read.
    const std::string busy = Path("busy");
    ASSERT_TRUE(COS::Testing::RunCommand("cp /bin/sleep '" + busy + "'"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child turns into the copied program. If that fails it leaves through _exit, which skips
    // the exit handlers and buffered output inherited from the test.
    if (child == 0) {
        execl(busy.c_str(), "sleep", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    bool running = false;
    // Right after the fork the child still runs the test's own image. Its memory map names the
    // copy only once exec has taken effect, so the map is polled, for at most 1000 times 10 ms,
    // about ten seconds.
    for (int i = 0; i < 1000 && !running; ++i) {
        std::ifstream maps("/proc/" + std::to_string(child) + "/maps");
        running = std::string(std::istreambuf_iterator<char>(maps), {}).find(busy) != std::string::npos;
        if (!running)
            usleep(10000);
    }
    // EXPECT and not ASSERT, which would return here and leave the child running.
    EXPECT_TRUE(running);
    // The result is only stored, and checked after the child has been killed and reaped, so a
    // failure cannot leave the process behind.
    const std::string failure = FailureCode([&] { movie.SetFile(COS::Testing::Wide(busy)); });
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(movie.GetMovieStreamContent(), ReadBytes(busy));

    // Replaces a movie that is already set, so the path that keeps the /Movie dictionary and
    // exchanges its file is taken.
    movie.SetFile(COS::Testing::Wide(source));
    EXPECT_EQ(movie.GetMovieStreamContent(), movieBytes);
    EXPECT_EQ(FailureCode([&] { movie.SetFile(COS::Testing::Wide(Path("missing.mov"))); }).empty(), false);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // What follows the error name is left open.
    EXPECT_EQ(FailureCode([&] { movie.SetFile(L""); }).rfind("C::ENOENT", 0), 0u);
    // Neither failed call may have disturbed the movie set before.
    EXPECT_EQ(movie.GetMovieStreamContent(), movieBytes);

    const std::string saved = SaveCopy(core, "movie.pdf");
    const auto objects = COS::Testing::QpdfObjects(saved);
    const Json& annot = objects.at(dict.GetObjID());
    EXPECT_EQ(annot.Get("/Subtype")->text, "/Movie");
    // qpdf's JSON marks text strings with a leading "u:".
    EXPECT_EQ(annot.Get("/T")->text, "u:A film");
    const Json* activation = annot.Get("/A");
    ASSERT_NE(activation, nullptr);
    // Still 1.5, which shows that the refused values above did not get in.
    EXPECT_EQ(activation->Get("/Rate")->number, 1.5);
    EXPECT_EQ(activation->Get("/Volume")->number, -1.0);
    EXPECT_EQ(activation->Get("/Mode")->text, "/Palindrome");
    EXPECT_TRUE(activation->Get("/ShowControls")->boolean);
    EXPECT_FALSE(activation->Get("/Synchronous")->boolean);
    const Json* movieJson = annot.Get("/Movie");
    ASSERT_NE(movieJson, nullptr);
    unsigned long long spec = 0, stream = 0;
    // The entry is a reference such as "12 0 R"; reading one number from it gives the object to
    // look up.
    ASSERT_EQ(std::sscanf(movieJson->Get("/F")->text.c_str(), "%llu", &spec), 1);
    const Json& specJson = objects.at(COS::ObjID(spec, 0));
    EXPECT_EQ(specJson.Get("/F")->text, "u:film.mov");
    EXPECT_EQ(specJson.Get("/UF")->text, "u:film.mov");
    ASSERT_EQ(std::sscanf(specJson.Get("/EF")->Get("/F")->text.c_str(), "%llu", &stream), 1);
    // Equal references mean one shared stream, not two copies of the bytes.
    EXPECT_EQ(specJson.Get("/EF")->Get("/UF")->text, specJson.Get("/EF")->Get("/F")->text);
    // qpdf decodes the stream by itself, so the bytes are confirmed without the library's own
    // reader.
    EXPECT_EQ(COS::Testing::CommandOutput("qpdf --show-object=" + std::to_string(stream) +
                                          " --filtered-stream-data '" + saved + "'"),
              movieBytes);
    // No empty attachments tree is left in the catalog.
    for (const auto& object : objects)
        if (const Json* type = object.second.Get("/Type"))
            if (type->text == "/Catalog")
                EXPECT_EQ(object.second.Get("/Names"), nullptr);

    const Core::Ptr again = OpenCore(saved);
    // Goes through the general factory, so this also checks that a saved /Movie comes back as this
    // class.
    const Movie::Ptr read = boost::dynamic_pointer_cast<Movie>(
        Annotation::Create(again, PageOf(again), Handle<ADP::Dictionary_Annotation>(again, dict.GetObjID().number)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetMovieTitle(), u"A film");
    EXPECT_EQ(read->GetRate(), 1.5);
    EXPECT_EQ(read->GetVolume(), -1.0);
    EXPECT_EQ(read->GetPlayMode(), Mode::Palindrome);
    EXPECT_TRUE(read->GetShowControls());
    EXPECT_FALSE(read->IsSynchronous());
    EXPECT_EQ(read->GetMovieStreamContent(), movieBytes);
}

// A hand-written movie annotation: another subtype is refused; the export
// writes a new file or replaces one whole (never through a link, never
// half), and a movie without bytes leaves nothing behind.
TEST_F(MovieTest, ExportReplacesWholeAndLeavesNothingPartial)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 7 0 R");
    // Object 4 leads to its bytes through objects 6 and 8, and its /A is the boolean form. Its /EF
    // has only /F, so the stream must be found without /UF.
    pdf.Add(4, "<< /Type /Annot /Subtype /Movie /Rect [0 0 10 10] /NM (m) /P 3 0 R /A true "
               "/Movie << /F 6 0 R >> >>");
    // A file specification that names a file but embeds nothing: it has no /EF.
    pdf.Add(5, "<< /Type /Annot /Subtype /Movie /Rect [0 0 10 10] /NM (n) /P 3 0 R "
               "/Movie << /F << /Type /Filespec /F (none.mov) >> >> >>");
    pdf.Add(6, "<< /Type /Filespec /F (x.mov) /EF << /F 8 0 R >> >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /NM (l) /P 3 0 R >>");
    // The length is computed from the bytes, so changing movieBytes keeps the stream valid.
    pdf.Add(8, "<< /Type /EmbeddedFile /Length " + std::to_string(movieBytes.size()) + " >>\nstream\n" + movieBytes +
                   "\nendstream");
    const Core::Ptr core = CoreOf(pdf);
    EXPECT_EQ(FailureCode([&] { Movie(Handle<ADP::Dictionary_Annotation>(core, 7), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));
    Movie movie(Handle<ADP::Dictionary_Annotation>(core, 4), PageOf(core), core);
    EXPECT_TRUE(movie.IsBooleanActivated());
    // The boolean /A must not be taken for a dictionary.
    EXPECT_FALSE(movie.IsActivationDictionaryPresent());
    const std::string target = Path("out.mov");
    movie.ExportMovie(COS::Testing::Wide(target));
    EXPECT_EQ(ReadBytes(target), movieBytes);

    Testing::ExpectExportReplaces(Path("replaced"), [&](const std::wstring& path) { movie.ExportMovie(path); },
                                  movieBytes);
    Testing::ExpectExportFailsAsOpeningWould(Path("refused"),
                                             [&](const std::wstring& path) { movie.ExportMovie(path); });

    Movie empty(Handle<ADP::Dictionary_Annotation>(core, 5), PageOf(core), core);
    const std::string none = Path("none.mov");
    // Fetching the bytes fails before the target is opened, so no empty file may appear.
    EXPECT_EQ(FailureCode([&] { empty.ExportMovie(COS::Testing::Wide(none)); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_FALSE(boost::filesystem::exists(none));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
