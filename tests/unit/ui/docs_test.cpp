// The user documents: every document the README names exists, and the counting rules and the
// guide to reading the files written are reachable from the README and from each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Reads a whole file under the source tree; a missing file gives an empty string, so the checks
// below fail rather than crash.
std::string source(const std::string& rel) {
    std::ifstream in(std::string(ZK_SOURCE_DIR) + "/" + rel);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

TEST(Docs, EveryDocumentTheReadmeNamesExists) {
    const std::string readme = source("README.md");
    ASSERT_FALSE(readme.empty());
    // Matches docs/ paths with a .md, .png or .jpg ending, e.g. docs/measures.md; each match must
    // exist on disk.
    const std::regex named(R"(docs/[A-Za-z0-9_.-]+\.(md|png|jpg))");
    size_t count = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), named); it != std::sregex_iterator(); ++it, ++count)
        EXPECT_TRUE(std::filesystem::exists(std::string(ZK_SOURCE_DIR) + "/" + it->str())) << it->str();
    // More than three matches are required, so a README that lost its links cannot pass with
    // nothing checked.
    EXPECT_GT(count, 3u);
}

TEST(Docs, TheCountingRulesAreLinked) {
    EXPECT_NE(source("README.md").find("docs/measures.md"), std::string::npos);
    // Links between documents inside docs/ are checked in their relative form "(measures.md)".
    EXPECT_NE(source("docs/families.md").find("(measures.md)"), std::string::npos);
    const std::string rules = source("docs/measures.md");
    for (const char* part : {"## Nodes", "## Sent, generated, forwarded, received, dropped", "### Processing times"})
        EXPECT_NE(rules.find(part), std::string::npos) << part;
}

TEST(Docs, TheGuideToTheFilesWrittenIsLinked) {
    EXPECT_NE(source("README.md").find("docs/outputs.md"), std::string::npos);
    EXPECT_NE(source("docs/measures.md").find("(outputs.md)"), std::string::npos);
    const std::string guide = source("docs/outputs.md");
    EXPECT_NE(guide.find("(measures.md)"), std::string::npos);
    // Each heading is matched as exact text, so rewording any of them breaks this test.
    for (const char* part : {"## Graph data files", "### Throughput: per interval of TIL seconds, not per second",
                             "### Frequency distributions", "## Graph statistics files", "## Information files",
                             "### How the simulation panel counts"})
        EXPECT_NE(guide.find(part), std::string::npos) << part;
}
