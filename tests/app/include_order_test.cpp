// The folders of src/ keep the order the README declares: a file includes its own folder and the folders
// before it, never one after it, so the game has no include cycles between folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRepo = fs::path(SWAPSHOT_TEST_DIR).parent_path();

// The declared order: the README's line of folder names joined by "←", earliest first.
std::vector<std::string> DeclaredOrder(const std::string& readme) {
    std::istringstream in(readme);
    std::string line;
    bool inLayout = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inLayout = line == "## Layout";
        if (!inLayout || line.find("←") == std::string::npos) continue;
        std::vector<std::string> order;
        const std::regex name("[a-z_]+");
        for (std::sregex_iterator it(line.begin(), line.end(), name), end; it != end; ++it) order.push_back(it->str());
        return order;
    }
    return {};
}

struct Include {
    std::string file;  // relative to src/
    int line = 0;
    std::string target;
};

std::vector<Include> QuotedIncludes(const fs::path& src) {
    std::vector<Include> out;
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (std::regex_search(text, m, include))
                out.push_back({fs::relative(entry.path(), src).generic_string(), n, m[1].str()});
        }
    }
    return out;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Every include against the order, one line each ("objects/player.cpp:5 includes camera/move_camera.h").
std::vector<std::string> BackEdges(const std::vector<std::string>& order, const std::vector<Include>& includes) {
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
    std::vector<std::string> out;
    for (const Include& inc : includes) {
        const std::string from = FolderOf(inc.file), to = FolderOf(inc.target);
        const std::string where = inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target;
        if (!rank.count(from)) {
            out.push_back(where + " (folder \"" + from + "\" is not in the README's order)");
        } else if (!rank.count(to)) {
            out.push_back(where + " (\"" + inc.target + "\" is not under a folder of the order)");
        } else if (rank[to] > rank[from]) {
            out.push_back(where + " (" + to + " comes after " + from + ")");
        }
    }
    return out;
}

TEST(IncludeOrder, EveryIncludeUnderSrcFollowsTheReadmesFolderOrder) {
    std::ifstream readme(kRepo / "README.md");
    ASSERT_TRUE(readme) << "cannot read README.md";
    std::stringstream text;
    text << readme.rdbuf();
    const std::vector<std::string> order = DeclaredOrder(text.str());
    ASSERT_GE(order.size(), 2u) << "the README's layout section declares no folder order";
    EXPECT_EQ(order.front(), "engine");

    const std::vector<Include> includes = QuotedIncludes(kRepo / "src");
    ASSERT_FALSE(includes.empty());
    std::string report;
    for (const std::string& edge : BackEdges(order, includes)) report += "  " + edge + "\n";
    EXPECT_TRUE(report.empty()) << "includes against the folder order:\n" << report;
}

TEST(IncludeOrder, FindsABackEdgeAndAFolderOutsideTheOrder) {
    const std::vector<std::string> order = {"engine", "objects", "play"};
    const std::vector<Include> includes = {
        {"objects/player.cpp", 5, "play/main.h"},   // later folder
        {"play/main.cpp", 3, "objects/player.h"},   // earlier folder
        {"play/main.cpp", 4, "play/main.h"},        // own folder
        {"editor/panel.cpp", 1, "engine/world.h"},  // folder not declared
        {"objects/item.cpp", 2, "stage_object.h"},  // no folder at all
    };
    const std::vector<std::string> edges = BackEdges(order, includes);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0], "objects/player.cpp:5 includes play/main.h (play comes after objects)");
    EXPECT_NE(edges[1].find("\"editor\" is not in the README's order"), std::string::npos);
    EXPECT_NE(edges[2].find("not under a folder of the order"), std::string::npos);
}

}  // namespace
}  // namespace swapshot::test
