// Reading and writing the numbers of a stage code line.
#include "stagecode/stage_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace swapshot {
namespace {

// Each text is either read whole or refused, so one stray character after the number, as in "1x"
// or "1.0", gives nullopt and not 1. The carriage return counts as white space because lines cut
// from a CRLF text still carry it.
TEST(StageCodeNumbers, IntegersAcceptSurroundingWhiteSpaceAndNothingElse) {
    // The table holds both ends of the int range and their first neighbours outside. The lower end
    // is spelled -2147483647 - 1 because 2147483648 alone does not fit an int.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"12", 12},
        {"-3", -3},
        {"+5", 5},
        {"007", 7},
        {" 7 ", 7},
        {"4\r", 4},
        {"\t-0\t", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"1x", std::nullopt},
        {"1 2", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (auto& [text, expected] : cases) EXPECT_EQ(ParseStageInt(text), expected) << '"' << text << '"';
}

TEST(StageCodeNumbers, DecimalsAcceptSurroundingWhiteSpaceAndNothingElse) {
    // A value that leaves the float range is refused, not clamped. 3.4028236E+38 would round to
    // infinity and 1E-50 to zero, so both give nullopt, while 1E-40 is still a subnormal float and
    // is read.
    const std::vector<std::pair<std::string, std::optional<float>>> cases = {
        {"3", 3.0f},
        {"-2.5", -2.5f},
        {" 0.25\r", 0.25f},
        {".5", 0.5f},
        {"1E-05", 1e-05f},
        {"1.234568E+07", 1.234568e+07f},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1,5", std::nullopt},
        {"2.5.1", std::nullopt},
        {"1E", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1E+40", std::nullopt},
        // The ends of the float range, where a reader could round or refuse differently.
        {"0", 0.0f},
        {"0.1", 0.1f},
        {"3.4028235E+38", 3.4028235e+38f},
        {"3.4028236E+38", std::nullopt},
        {"1E-40", 1e-40f},
        {"1E-50", std::nullopt},
    };
    // Float equality treats -0 and 0 as the same, so this check cannot tell them apart; the
    // bitwise comparison in the next test does.
    for (auto& [text, expected] : cases) EXPECT_EQ(ParseStageFloat(text), expected) << '"' << text << '"';
}

// Short decimals are read by a quicker path than long ones; both must give the float nearest the text.
TEST(StageCodeNumbers, ShortAndLongDecimalsRoundToTheNearestFloatAlike) {
    // Chosen around the limits of float precision. 16777216 is 2^24, above which odd integers have
    // no float: 16777217 lies halfway between two floats and goes to the even one, 16777216. The
    // last text is just under halfway between 1 and the next float.
    std::vector<std::string> texts = {"16777216", "16777217", "16777218", "1677721.7", "0.16777217",
                                      "-0", "-0.0", "+0.5", "0.0000000001", "0.00000000001", "123456789.125",
                                      "9.999999", "99999999", "0.30000001", "1.00000005960464477539"};
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int n = 0; n < 20000; ++n) {
        // Up to nine digits with the point anywhere among them, and sometimes a sign.
        const int length = 1 + static_cast<int>(random() % 9), point = static_cast<int>(random() % (length + 1));
        std::string text = random() % 3 == 0 ? "-" : "";
        for (int d = 0; d < length; ++d) {
            // A point drawn as 0 or as length is never written, so no text starts or ends with
            // one. With length 3 and point 1 the result looks like 4.07.
            if (d == point && d > 0) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::string plain = text[0] == '+' ? text.substr(1) : text;
        float expected = 0;
        // The standard stream serves as the independent reference for the nearest float.
        std::istringstream(plain) >> expected;
        const std::optional<float> read = ParseStageFloat(text);
        // The test ends at the first refused text, since read is dereferenced below.
        ASSERT_TRUE(read) << '"' << text << '"';
        uint32_t readBits = 0, expectedBits = 0;  // bit for bit: -0 and 0 differ
        std::memcpy(&readBits, &*read, sizeof readBits);
        std::memcpy(&expectedBits, &expected, sizeof expectedBits);
        EXPECT_EQ(readBits, expectedBits) << '"' << text << '"';
    }
}

// The exponent form starts at 1E+07 and below 0.0001: 9999999 stays plain, 1e7 becomes 1E+07.
// 12345678 has eight digits, so it is rounded to 1.234568 with a two-digit exponent.
TEST(StageCodeNumbers, DecimalsAreWrittenWithSevenSignificantDigits) {
    const std::vector<std::pair<float, std::string>> cases = {
        {3.0f, "3"},
        {-2.5f, "-2.5"},
        {0.25f, "0.25"},
        {1e-05f, "1E-05"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},  // as a float a hair below 1E-04: the form follows the rounded value
        {0.00012345678f, "0.0001234568"},
        {0.1f, "0.1"},
        {123456.7f, "123456.7"},
        {9999999.0f, "9999999"},
        {1e7f, "1E+07"},
        {-0.5f, "-0.5"},
        {0.0f, "0"},
    };
    for (auto& [value, expected] : cases) EXPECT_EQ(FormatStageFloat(value), expected) << value;
}

}  // namespace
}  // namespace swapshot
