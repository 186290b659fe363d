/*
 * Packs a stage code text into a short string of letters and reads such a string back, with zlib
 * doing the deflate and the CRC. Encoding fills one byte vector (header, stream, checksum) and
 * spells it in letters. Decoding undoes the letters, then compares the checksum before it judges
 * version, length or stream, so that a cut code and a damaged one get different messages. Decode
 * accepts neither white space nor a link, so pasted text has to go through FromPasted first.
 */
#include "stagecode/share_code.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <vector>

namespace swapshot {

namespace {

// Layout of the bytes under the base64: version (1), stage code length (4, little-endian), the raw deflate
// stream, CRC-32 of everything before it (4, little-endian).
constexpr std::size_t kHeaderBytes = 5;
constexpr std::size_t kCrcBytes = 4;

// A letter's position is its six-bit value, and DecodeTable is derived from it. Reordering the
// letters would make codes already shared unreadable.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Maps a byte to its six-bit value, with -1 for a byte outside the alphabet. All 256 entries
// exist, so any unsigned char can index it without a range check.
constexpr std::array<int, 256> DecodeTable() {
    std::array<int, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<int, 256> kDecode = DecodeTable();

// Three bytes become four letters; a rest of one byte gives two letters and a rest of two gives
// three. The bytes 01 05 make n = 0x010500, whose top groups are 0, 16 and 20: "AQU".
std::string ToBase64(const std::vector<unsigned char>& bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const std::uint32_t n = (static_cast<std::uint32_t>(bytes[i]) << 16) |
                                (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                (left > 2 ? static_cast<std::uint32_t>(bytes[i + 2]) : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        if (left > 1) out += kAlphabet[(n >> 6) & 63];
        if (left > 2) out += kAlphabet[n & 63];
    }
    return out;
}

// Built byte by byte, so neither the machine's byte order nor alignment matters: Decode reads the
// length at offset 1.
std::uint32_t ReadLittle32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void PutLittle32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint32_t Crc(const unsigned char* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

enum class Inflated { Whole, CutShort, Bad };

// Unpacks a raw deflate stream into exactly `expected` bytes; never writes more.
Inflated Inflate(const unsigned char* data, std::size_t size, std::size_t expected, std::string& out) {
    z_stream stream{};
    // Negative window bits select raw deflate, without zlib's own header and trailer. Encode must
    // use the same setting.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return Inflated::Bad;
    // Both calls in Decode check the length against kMaxStageBytes first, which bounds this
    // allocation.
    out.assign(expected, '\0');
    // One spare byte shows a stream that holds more than its length said.
    char spare = 0;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(expected);
    int status = inflate(&stream, Z_FINISH);
    // Taken before the spare byte is offered, because that step overwrites avail_out.
    const std::size_t produced = expected - stream.avail_out;
    if (status == Z_BUF_ERROR && stream.avail_out == 0 && stream.avail_in > 0) {
        // The output is full: what is left may only be the stream's end, which writes nothing.
        stream.next_out = reinterpret_cast<Bytef*>(&spare);
        stream.avail_out = 1;
        status = inflate(&stream, Z_FINISH);
        // A stream one byte too long would otherwise end normally with produced equal to expected
        // and count as Whole.
        if (stream.avail_out == 0) status = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    if (status == Z_STREAM_END && produced == expected) return Inflated::Whole;
    // Input used up before the stream's end: the code lost its tail.
    if (status == Z_BUF_ERROR && stream.avail_in == 0) return Inflated::CutShort;
    return Inflated::Bad;
}

bool IsShareSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// Also gives "" when deflate does not reach the end of its stream. An empty text is not refused.
std::string ShareCode::Encode(std::string_view stageCode) {
    if (stageCode.size() > kMaxStageBytes) return "";
    std::vector<unsigned char> bytes;
    bytes.push_back(static_cast<unsigned char>(kVersion));
    PutLittle32(bytes, static_cast<std::uint32_t>(stageCode.size()));

    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // deflateBound covers the worst case for this size, so a single call with Z_FINISH is enough
    // and no output loop is needed.
    const uLong bound = deflateBound(&stream, static_cast<uLong>(stageCode.size()));
    bytes.resize(kHeaderBytes + bound);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stageCode.data()));
    stream.avail_in = static_cast<uInt>(stageCode.size());
    stream.next_out = bytes.data() + kHeaderBytes;
    stream.avail_out = static_cast<uInt>(bound);
    const int status = deflate(&stream, Z_FINISH);
    // Cuts the buffer back to what deflate wrote, so that the checksum follows the stream
    // directly.
    bytes.resize(kHeaderBytes + stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return "";
    // The checksum covers the version and length bytes as well as the stream.
    PutLittle32(bytes, Crc(bytes.data(), bytes.size()));
    return std::string(kPrefix) + ToBase64(bytes);
}

// stageCode is emptied first and filled at the very end, so it is empty after a failure. error is
// left as it was on success.
bool ShareCode::Decode(std::string_view code, std::string& stageCode, std::string& error) {
    stageCode.clear();
    // The comma form, used for the failures below, assigns the message and then returns false.
    if (code.empty()) return error = "the share code is empty", false;
    if (code.size() > kMaxCodeChars)
        return error = "the share code is too long (" + std::to_string(code.size()) + " characters; at most " +
                       std::to_string(kMaxCodeChars) + ")",
               false;
    if (code.substr(0, kPrefix.size()) != kPrefix)
        return error = "this is not a swapshot share code (those begin with \"" + std::string(kPrefix) + "\")", false;
    const std::string_view body = code.substr(kPrefix.size());
    std::vector<unsigned char> bytes;
    bytes.reserve(body.size() * 3 / 4 + 1);
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const int v = kDecode[static_cast<unsigned char>(body[i])];
        if (v < 0) {
            const unsigned char c = static_cast<unsigned char>(body[i]);
            const std::string shown = c >= 0x20 && c < 0x7f ? "\"" + std::string(1, body[i]) + "\"" : "a control byte";
            if (c >= 0x80) return error = "the share code is damaged (it holds a character outside ASCII)", false;
            return error = "the share code is damaged (" + shown + " at character " +
                           std::to_string(i + 1 + kPrefix.size()) + " is not one of its letters)",
                   false;
        }
        // Collects six bits a letter; four letters make 24 bits, which are written out as three
        // bytes.
        bits = bits << 6 | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            bytes.push_back(static_cast<unsigned char>(bits >> 16));
            bytes.push_back(static_cast<unsigned char>(bits >> 8));
            bytes.push_back(static_cast<unsigned char>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A last group of 2 or 3 letters holds 1 or 2 bytes; a lone letter holds none.
    if (count == 2) bytes.push_back(static_cast<unsigned char>(bits >> 4));
    // Three letters carry 18 bits, of which the last two are filler. "AQU" gives 1044: shifted by
    // 10 that is 1, and shifted by 2 its low byte is 5, the bytes 01 05 again.
    if (count == 3) {
        bytes.push_back(static_cast<unsigned char>(bits >> 10));
        bytes.push_back(static_cast<unsigned char>(bits >> 2));
    }
    // At least 10 bytes from here on, which keeps the reads of the length and the checksum inside
    // the vector and packed at 1 or more.
    if (bytes.size() < kHeaderBytes + kCrcBytes + 1) return error = "the share code is cut short", false;

    const std::size_t packed = bytes.size() - kHeaderBytes - kCrcBytes;
    const std::uint32_t length = ReadLittle32(bytes.data() + 1);
    const bool whole = Crc(bytes.data(), bytes.size() - kCrcBytes) == ReadLittle32(bytes.data() + bytes.size() - 4);
    if (!whole) {
        // Without its checksum's match a code is either cut short (its stream ends early) or damaged.
        std::string scratch;
        // The header is unconfirmed here, so the length is checked before it sizes a buffer. In a
        // cut code the last four bytes belong to the stream, so the trial run below gets them too.
        const bool plausible = bytes[0] == kVersion && length <= kMaxStageBytes;
        if (plausible &&
            Inflate(bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes, length, scratch) == Inflated::CutShort)
            return error = "the share code is cut short", false;
        return error = "the share code is damaged (its checksum does not match)", false;
    }
    // The checksum matched, so a different version byte is reported as a version and not as
    // damage.
    if (bytes[0] != kVersion)
        return error = "the share code is of version " + std::to_string(bytes[0]) + "; this game reads version " +
                       std::to_string(kVersion),
               false;
    if (length > kMaxStageBytes)
        return error = "the stage in the share code is too large (" + std::to_string(length) + " bytes; at most " +
                       std::to_string(kMaxStageBytes) + ")",
               false;
    std::string text;
    if (Inflate(bytes.data() + kHeaderBytes, packed, length, text) != Inflated::Whole)
        return error = "the share code is damaged (its stage does not unpack)", false;
    stageCode = std::move(text);
    return true;
}

// Dropping white space first lets a code or link that was wrapped over several lines read as one.
std::string ShareCode::FromPasted(std::string_view pasted) {
    std::string text;
    for (char c : pasted)
        if (!IsShareSpace(c)) text += c;
    // A link: the value of its code= parameter, up to the next parameter or fragment.
    for (std::size_t at = text.find("code="); at != std::string::npos; at = text.find("code=", at + 1)) {
        // A match counts at the very start or right after ? or &, so the end of a longer name such
        // as "barcode=" is passed over.
        if (at > 0 && text[at - 1] != '?' && text[at - 1] != '&') continue;
        const std::size_t start = at + 5;
        const std::size_t end = text.find_first_of("&#", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return text;
}

// Checks the prefix, at least two more characters and the alphabet, but not the checksum: "SWORD"
// passes here and Decode may still refuse it. A name with a dot, such as "SWim.txt", does not
// pass.
bool ShareCode::LooksLikeCode(std::string_view pasted) {
    const std::string code = FromPasted(pasted);
    if (code.size() < kPrefix.size() + 2 || code.substr(0, kPrefix.size()) != kPrefix) return false;
    for (char c : code.substr(kPrefix.size()))
        if (kDecode[static_cast<unsigned char>(c)] < 0) return false;
    return true;
}

// Hashes the text exactly as given, so different line ends give a different result. Nine
// characters hold the eight zero-padded digits and the terminator.
std::string StageCodeChecksum(std::string_view stageCode) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x",
                  static_cast<unsigned>(Crc(reinterpret_cast<const unsigned char*>(stageCode.data()), stageCode.size())));
    return text;
}

}  // namespace swapshot
