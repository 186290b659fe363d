#pragma once
// Share codes: a stage code text made short enough to paste or put in a link. The text is compressed
// (zlib's deflate) behind a version byte and its length, closed by a CRC-32, and written in the URL-safe
// base64 alphabet (A-Z a-z 0-9 - _, no padding) after the letters "SW". Decoding checks every part and
// says in one sentence what is wrong; what it gives back is only ever handed to the stage builder.
#include <cstddef>
#include <string>
#include <string_view>

namespace swapshot {

class ShareCode {
public:
    /// The format this game writes and reads.
    static constexpr int kVersion = 1;
    /// Every share code begins with these letters.
    static constexpr std::string_view kPrefix = "SW";
    /// The longest code read: far above a stage of kMaxLines lines, short enough for any address bar.
    static constexpr std::size_t kMaxCodeChars = 64 * 1024;
    /// The largest stage code a share code may unpack to.
    static constexpr std::size_t kMaxStageBytes = 256 * 1024;

    /// The share code of a stage code text (of at most kMaxStageBytes; a longer text gives "").
    static std::string Encode(std::string_view stageCode);
    /// The stage code in `code`; false with `error` (a sentence, without a full stop, such as "the share
    /// code is cut short") for an empty, foreign, damaged, truncated, newer or oversized code.
    static bool Decode(std::string_view code, std::string& stageCode, std::string& error);
    /// The code in what an author pasted: the text without white space, or the `code=` value of a link.
    static std::string FromPasted(std::string_view pasted);
    /// Whether pasted text looks like a share code (or a link with one) rather than a file name.
    static bool LooksLikeCode(std::string_view pasted);
};

/// The CRC-32 of a stage code as eight hexadecimal digits: which stage a solution file was found for.
std::string StageCodeChecksum(std::string_view stageCode);

}  // namespace swapshot
