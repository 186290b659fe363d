// Giving back the program's code and constant data once the start-up check has passed.
#include "app/startup_code.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/options.h"

namespace {

// The kilobytes of this program's own code mapped into the process now (its r-xp mapping in /proc/self/smaps).
long CodeKilobytes() {
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::ifstream smaps("/proc/self/smaps");
    bool code = false;
    long total = 0;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string first, second;
        fields >> first >> second;
        if (first.find('-') != std::string::npos && first.find(':') == std::string::npos) {
            std::string offset, device, inode, path;
            fields >> offset >> device >> inode >> path;
            code = second == "r-xp" && path == exe;
        } else if (code && first == "Rss:") {
            total += std::stol(second);
        }
    }
    return total;
}

int counter = 0;  // written data: must come through whole

TEST(StartupCodeTest, CodeIsGivenBackAndReadAgainWhileWrittenDataStays) {
    static const char kWords[] = "the start-up check has passed";
    counter = 41;
    const long before = CodeKilobytes();  // every test of this binary so far, at least this one's code
    ASSERT_GT(before, 0);

    swapshot::ReleaseCheckCode();
    EXPECT_LT(CodeKilobytes(), before / 2);
    // Code and constants read again where touched; written data untouched.
    EXPECT_STREQ(kWords, "the start-up check has passed");
    EXPECT_NE(std::string(swapshot::UsageText()).find("--stage"), std::string::npos);
    EXPECT_EQ(++counter, 42);
}

}  // namespace
