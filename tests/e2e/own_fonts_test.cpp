// The program draws its windows and the pictures of its graphs in the fonts it carries
// (fonts/ next to it), whatever fonts the system has and whatever family it gives for "Sans":
// the runs here see the system's fonts through a fontconfig configuration of the test's own,
// which holds some of the carried files, or none, so that every machine gives one verdict.
// A run under a memory limit writes no font cache where another run would read it.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace zktest;

namespace {

const char* const kSans = "DejaVu Sans";
const char* const kMono = "DejaVu Sans Mono";

// A fontconfig configuration of the test's own, as a system could have it: its fonts are
// copies of the carried files named (none when empty), its rules `rules` (fontconfig's
// elements), its cache a folder "system-cache" of its own, empty until fontconfig writes one.
struct SystemFonts {
    std::string folder, config;   // the configuration file
    std::string cache() const { return folder + "/system-cache"; }
};
SystemFonts systemFontsOf(const std::vector<std::string>& files, const std::string& rules = "") {
    SystemFonts s;
    s.folder = makeTempDir();
    std::filesystem::create_directory(s.folder + "/fonts");
    std::filesystem::create_directory(s.cache());
    for (const std::string& f : files)
        std::filesystem::copy_file(sourcePath("fonts/" + f), s.folder + "/fonts/" + f);
    s.config = s.folder + "/fonts.conf";
    writeFile(s.config, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                        "<fontconfig>\n  <dir>" + s.folder + "/fonts</dir>\n  <cachedir>" + s.cache() +
                        "</cachedir>\n" + rules + "</fontconfig>\n");
    return s;
}

const std::vector<std::string> kCarried = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"};

// A rule of a system's font configuration: every font hinted so.
std::string hinting(const std::string& edits) {
    return "  <match target=\"pattern\">" + edits + "</match>\n";
}

// The graphs whose JPEG images the runs compare: a 2-D graph with its title, axis labels and
// legend, and a 3-D graph.
const char* const kPictures = "SAVE GRAPHS TO JPEG: ON\nGRAPHS LEGEND: ON\n%\n%\n%\n%\nGRAPHS\n"
                              "Cumulative count of received packets at node,CN: 4\n"
                              "Node pair matrix of sent packets,\n";
const std::vector<std::string> kImages = {
    "sample.tr-Cumulative count of received packets at node X_time CN_4.jpg",
    "sample.tr-Node pair matrix of sent packets X_source node Y_destination node.jpg"};

// The sample trace with kPictures, its windows' controls dumped at the end, the system's fonts
// those of `fonts`, with the other options given.
RunResult picturesWith(const SystemFonts& fonts, RunOptions o = startOnly()) {
    o.copies.push_back(sourcePath("examples/sample.tr"));
    o.inputs["run.zks"] = kPictures;
    o.env["FONTCONFIG_FILE"] = fonts.config;
    return runZelkorn({"sample.tr", "-script", "run.zks"}, o);
}

} // namespace

TEST(OwnFonts, WindowsAndPicturesAreDrawnInTheCarriedFontsWhateverTheSystemHas) {
    // a system with exactly the carried fonts and fontconfig's defaults: the pictures every
    // other system must give
    const RunResult reference = picturesWith(systemFontsOf(kCarried));
    ASSERT_EQ(reference.exitCode, 0) << reference.out;
    struct Case {
        const char* what;
        std::vector<std::string> files;   // the system's fonts, of the carried ones
        std::string rules = "";           // and its rules
    };
    const Case cases[] = {
        {"a system without any font", {}},
        {"a system whose only font, and so its \"Sans\", is a monospaced family", {"DejaVuSansMono.ttf"}},
        {"a system whose only font, and so its monospaced one, is a proportional family", {"DejaVuSans.ttf"}},
        {"a system that hints its fonts lightly (Debian's default)", kCarried,
         hinting("<edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>")},
        {"a system that does not hint its fonts", kCarried,
         hinting("<edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = picturesWith(systemFontsOf(c.files, c.rules));
        ASSERT_EQ(r.exitCode, 0) << r.out;
        for (const std::string& image : kImages) {
            ASSERT_TRUE(r.hasFile(image)) << image;
            EXPECT_TRUE(r.file(image) == reference.file(image)) << image << " differs from the reference run's";
        }
        // the lists in the carried monospaced family, every other text in the proportional one
        std::map<std::string, ControlState> dump = controlsDump(r, kControlsDump);
        for (const char* list : {"zelkorn.listapak", "zelkorn.psize"}) EXPECT_EQ(dump[list].font, kMono) << list;
        for (const char* box : {"zelkorn.aktwez", "zelkorn.figure1", "graphs.xlabel", "graphs.tytul", "graphs.axes1",
                                "stats.text1", "stats.figure1"})
            EXPECT_EQ(dump[box].font, kSans) << box;
    }
}

// A program whose fonts folder lacks a face (the bold one here) does not open its windows with
// a face of the system: it says which file it cannot load, and the run ends with status 1.
TEST(OwnFonts, AFontFileThatCannotBeLoadedIsNamedAndNoWindowOpens) {
    const std::string home = makeTempDir();
    const std::filesystem::path built = ZELKORN_BIN;
    std::filesystem::copy(built.parent_path() / "ui", home + "/ui");
    std::filesystem::create_directory(home + "/fonts");
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSansMono.ttf"})
        std::filesystem::copy_file(sourcePath(std::string("fonts/") + f), home + "/fonts/" + f);
    writeFile(home + "/fonts/DejaVuSans-Bold.ttf", "no font\n");
    std::error_code linked;
    std::filesystem::create_hard_link(built, home + "/zelkorn", linked);
    if (linked) std::filesystem::copy_file(built, home + "/zelkorn");

    RunOptions o;
    o.program = home + "/zelkorn";
    o.copies.push_back(sourcePath("examples/sample.tr"));
    o.inputs["run.zks"] = kPictures;
    const RunResult r = runZelkorn({"sample.tr", "-script", "run.zks"}, o);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("Cannot load the font file " + home + "/fonts/DejaVuSans-Bold.ttf of the program"),
              std::string::npos)
        << r.out;
    for (const std::string& image : kImages) EXPECT_FALSE(r.hasFile(image)) << image;
}

// Fontconfig writes the cache of a font folder it had to read where it can. A run under a
// memory limit (tests/support/run.h) writes it into a folder of its own, never into the
// system's cache folder, where a cache written while memory ran short (of no fonts) would
// make every later run draw with another family.
TEST(FontCache, ARunUnderAMemoryLimitLeavesTheSystemsFontCacheAlone) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps terabytes of shadow memory: no address-space limit can be set on it";
#endif
    const SystemFonts system = systemFontsOf(kCarried);
    // room to spare, on two processors with one malloc arena: what the run takes does not grow
    // with the machine
    RunOptions o = startOnly();
    o.addressSpaceLimit = 1ul << 30;
    o.processors = 2;
    o.env["MALLOC_ARENA_MAX"] = "1";
    const RunResult r = picturesWith(system, o);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const std::string& image : kImages) EXPECT_TRUE(r.hasFile(image)) << image;
    EXPECT_TRUE(std::filesystem::is_empty(system.cache()));

    // without the limit the run is the system's own, which writes the cache as it would
    const RunResult unlimited = picturesWith(system);
    ASSERT_EQ(unlimited.exitCode, 0) << unlimited.out;
    EXPECT_FALSE(std::filesystem::is_empty(system.cache()));
}
