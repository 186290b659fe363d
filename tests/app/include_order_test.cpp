// The folders of src/ keep the order the README declares: a file includes its own folder and the folders
// before it, never one after it, so the game has no include cycles between folders. The libraries under the
// engine stay behind it: its headers show the engine only, and the game includes a library where it needs it.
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

// Every `#include "…"` (or, with `angled`, every `#include <…>`) of the .h and .cpp files under `src`.
std::vector<Include> Includes(const fs::path& src, bool angled = false) {
    std::vector<Include> out;
    const std::regex include(angled ? R"(^\s*#\s*include\s*<([^>]+)>)" : R"(^\s*#\s*include\s*"([^"]+)\")");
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

    const std::vector<Include> includes = Includes(kRepo / "src");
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

// The engine's own wrapper headers: each opens one library to the engine's .cpp files, and nothing else.
const std::map<std::string, std::string> kWrappers = {{"engine/box2d_access.h", "box2d/"},
                                                      {"engine/json_value.h", "nlohmann/"}};

// The folders that use a library directly; the engine's headers never do, its wrappers aside.
const std::map<std::string, std::set<std::string>> kLibraryUsers = {
    {"box2d/", {"engine"}},
    {"SDL", {"engine", "app"}},                     // app opens the window, the renderer and the event loop
    {"nlohmann/", {"engine", "stagecode", "app"}},  // the catalogues are JSON; app writes --dump and reads layers
    {"imgui", {"engine", "stagecode", "tools"}},    // the engine's host, the trial-play button, editor and panels
};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Every include of a library (or of a wrapper) outside its users, and every engine header showing one.
std::vector<std::string> LibraryLeaks(const std::vector<Include>& angled, const std::vector<Include>& quoted) {
    std::vector<std::string> out;
    for (const Include& inc : angled)
        for (const auto& [prefix, users] : kLibraryUsers) {
            if (!StartsWith(inc.target, prefix)) continue;
            const std::string folder = FolderOf(inc.file), where = inc.file + ":" + std::to_string(inc.line);
            if (!users.count(folder))
                out.push_back(where + " includes <" + inc.target + "> (" + folder + " does not use it)");
            else if (folder == "engine" && inc.file.ends_with(".h") && !kWrappers.count(inc.file))
                out.push_back(where + " includes <" + inc.target + "> in an engine header");
        }
    for (const Include& inc : quoted)
        if (kWrappers.count(inc.target) && FolderOf(inc.file) != "engine")
            out.push_back(inc.file + ":" + std::to_string(inc.line) + " includes the engine's own " + inc.target);
    return out;
}

TEST(IncludeOrder, LibrariesStayBehindTheEngineAndWhereTheGameUsesThem) {
    std::string report;
    for (const std::string& leak : LibraryLeaks(Includes(kRepo / "src", true), Includes(kRepo / "src")))
        report += "  " + leak + "\n";
    EXPECT_TRUE(report.empty()) << "library includes out of place:\n" << report;
}

TEST(IncludeOrder, FindsALibraryInAnEngineHeaderAndAWrapperInTheGame) {
    const std::vector<std::string> leaks = LibraryLeaks(
        {
            {"engine/physics.h", 6, "box2d/box2d.h"},       // an engine header showing Box2D
            {"engine/physics.cpp", 3, "box2d/box2d.h"},     // fine: engine code
            {"engine/box2d_access.h", 4, "box2d/box2d.h"},  // fine: the wrapper
            {"objects/player.cpp", 2, "box2d/b2_world.h"},  // a game folder that does not use it
            {"app/app.cpp", 3, "SDL.h"},                    // fine: the app's window
        },
        {{"objects/rock.cpp", 4, "engine/box2d_access.h"}, {"engine/world.cpp", 5, "engine/box2d_access.h"}});
    ASSERT_EQ(leaks.size(), 3u);
    EXPECT_EQ(leaks[0], "engine/physics.h:6 includes <box2d/box2d.h> in an engine header");
    EXPECT_EQ(leaks[1], "objects/player.cpp:2 includes <box2d/b2_world.h> (objects does not use it)");
    EXPECT_EQ(leaks[2], "objects/rock.cpp:4 includes the engine's own engine/box2d_access.h");
}

}  // namespace
}  // namespace swapshot::test
