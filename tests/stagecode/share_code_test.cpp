// Share codes: every shipped stage round-trips, and every way a code can be wrong is named.
#include "stagecode/share_code.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace swapshot {
namespace {

namespace fs = std::filesystem;

// The position of a letter is its six-bit value, and the round-trip test also uses the string as
// the full set of letters a code may hold, the SW prefix included.
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A code written by hand from its parts, so that a test can make a well-formed code the game never writes.
std::string HandMade(int version, std::uint32_t length, const std::string& text, bool goodChecksum = true) {
    // The layout is one version byte, four length bytes with the lowest first, the packed text,
    // then four checksum bytes. The length is taken as given and never compared with the text,
    // which lets a test declare a false one.
    std::vector<unsigned char> bytes = {static_cast<unsigned char>(version)};
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(length >> (8 * i)));
    // Negative window bits ask zlib for a bare deflate stream, without its own header or trailing
    // checksum.
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH has room to end
    // the stream; total_out then says how much of the buffer to keep.
    std::vector<unsigned char> packed(deflateBound(&stream, text.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    bytes.insert(bytes.end(), packed.begin(), packed.begin() + static_cast<long>(stream.total_out));
    deflateEnd(&stream);
    // The checksum covers the version, the length and the packed text, so it has to be taken
    // before its own four bytes are appended.
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    // One flipped bit spoils the checksum and leaves every other part well formed.
    if (!goodChecksum) crc ^= 1;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(crc >> (8 * i)));
    std::string code = "SW";
    // Three bytes become four letters, and a tail of one or two bytes becomes two or three letters
    // without padding. For version 1 and length 24 the first bytes are 1, 24, 0: n is 0x011800,
    // its six-bit groups are 0, 17, 32, 0, and the code starts "SWARgA".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const std::uint32_t n = bytes[i] << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        code += kLetters[n >> 18 & 63];
        code += kLetters[n >> 12 & 63];
        if (left > 1) code += kLetters[n >> 6 & 63];
        if (left > 2) code += kLetters[n & 63];
    }
    return code;
}

// These are 24 bytes, so the declared lengths 5 and 25 in the table of wrong codes fall on either
// side of the truth.
const std::string kStage = "0 -5 0 0\n7 5 0 0\n2 5 0 0";

TEST(ShareCode, EveryShippedStageRoundTripsInUrlSafeLetters) {
    int stages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(SWAPSHOT_SOURCE_DIR) + "/assets/stages")) {
        if (!entry.is_regular_file()) continue;
        // Binary mode keeps line ends as stored, since the comparison is byte for byte.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string code = ShareCode::Encode(text.str());
        SCOPED_TRACE(entry.path().string());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check.
        ASSERT_EQ(code.rfind("SW", 0), 0u);
        EXPECT_EQ(code.find_first_not_of(kLetters), std::string::npos) << code;
        // Stages repeat their kinds and numbers: the code is shorter than the text it holds.
        EXPECT_LT(code.size(), text.str().size()) << code;
        std::string back, error;
        ASSERT_TRUE(ShareCode::Decode(code, back, error)) << error;
        EXPECT_EQ(back, text.str());
        ++stages;
    }
    // Without a minimum count, a folder with no files in it would pass with nothing checked.
    EXPECT_GT(stages, 30);
    // The empty text and a text of every byte value come back as they went.
    std::string bytes;
    // The zero byte comes first here, so a codec that treated the text as a null-terminated string
    // would lose all of it.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (const std::string& text : {std::string(), bytes}) {
        std::string back, error;
        ASSERT_TRUE(ShareCode::Decode(ShareCode::Encode(text), back, error)) << error;
        EXPECT_EQ(back, text);
    }
}

TEST(ShareCode, EveryWayACodeIsWrongIsNamedAndGivesNothing) {
    const std::string good = ShareCode::Encode(kStage);
    std::string flipped = good;
    // The new letter has to differ from the old one: an A becomes B and anything else becomes A.
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    // Each row pairs a code with a fragment its error must contain. The stray "+" replaces index
    // 10 and is reported as character 11, as positions count from one. The hand-made rows keep a
    // valid checksum unless the checksum is what they test, so the refusal comes from the version,
    // the limit or the unpacking. The overlong row exceeds the limit by the two prefix letters.
    const struct {
        std::string what, code, says;
    } cases[] = {
        {"empty", "", "empty"},
        {"foreign", "https://example.org/stage", "not a swapshot share code"},
        {"foreign base64", "QUJD" + good.substr(2), "not a swapshot share code"},
        {"a letter changed", flipped, "damaged (its checksum does not match)"},
        {"a stray character", good.substr(0, 10) + "+" + good.substr(11), "\"+\" at character 11"},
        {"outside ASCII", good + "\xc3\xa9", "outside ASCII"},
        {"only the letters SW", "SW", "cut short"},
        {"half its length", good.substr(0, good.size() / 2), "cut short"},
        {"its last letters lost", good.substr(0, good.size() - 6), "cut short"},
        {"a later version", HandMade(2, static_cast<std::uint32_t>(kStage.size()), kStage),
         "version 2; this game reads version 1"},
        {"a length over the limit", HandMade(1, 1u << 30, kStage), "too large (1073741824 bytes"},
        {"a length shorter than its stream", HandMade(1, 5, kStage), "does not unpack"},
        {"a length longer than its stream", HandMade(1, static_cast<std::uint32_t>(kStage.size()) + 1, kStage),
         "does not unpack"},
        {"a bad checksum", HandMade(1, static_cast<std::uint32_t>(kStage.size()), kStage, false), "checksum"},
        {"overlong", "SW" + std::string(ShareCode::kMaxCodeChars, 'A'), "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The text starts non-empty so that the last check proves a failed Decode clears it.
        std::string text = "left over", error;
        EXPECT_FALSE(ShareCode::Decode(c.code, text, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(text, "");
    }
    // The hand-made code agrees with the game's own.
    std::string text, error;
    // If the helper built codes wrongly, the hand-made rows above could be refused for the wrong
    // reason; accepting an honest one rules that out.
    EXPECT_TRUE(ShareCode::Decode(HandMade(1, static_cast<std::uint32_t>(kStage.size()), kStage), text, error));
    EXPECT_EQ(text, kStage);
    // Encode has no error argument: a text one byte over the limit is answered with an empty code.
    EXPECT_EQ(ShareCode::Encode(std::string(ShareCode::kMaxStageBytes + 1, '0')), "");
}

TEST(ShareCode, PastedTextGivesItsCodeFromALinkOrBetweenLineBreaks) {
    const std::string code = ShareCode::Encode(kStage);
    // Text that holds no code must come back unchanged. The barcode row has "code=" inside another
    // parameter's name, and the SWAMP row starts with the prefix without being a code. In a link,
    // the code ends at the next "&".
    const struct {
        std::string pasted, code;
        bool looksLikeCode;
    } cases[] = {
        {code, code, true},
        {"  " + code.substr(0, 8) + "\n" + code.substr(8) + "\r\n", code, true},
        {"http://127.0.0.1:8765/?code=" + code, code, true},
        {"http://127.0.0.1:8765/?scene=Edit&code=" + code + "&x=1#top", code, true},
        {"http://127.0.0.1:8765/?barcode=12", "http://127.0.0.1:8765/?barcode=12", false},
        {"mystage.txt", "mystage.txt", false},
        {"SWAMP.txt", "SWAMP.txt", false},
        {"/home/me/SWstage", "/home/me/SWstage", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        // Both functions get the raw paste, so LooksLikeCode has to cope with links and line
        // breaks by itself.
        EXPECT_EQ(ShareCode::FromPasted(c.pasted), c.code);
        EXPECT_EQ(ShareCode::LooksLikeCode(c.pasted), c.looksLikeCode);
    }
}

}  // namespace
}  // namespace swapshot
