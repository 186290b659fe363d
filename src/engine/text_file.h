#pragma once
// Reading the text files the game is handed (stage codes, input scripts, assets, preferences) so that no
// file can stop it: only regular files under a size limit, opened without blocking.
#include <cstddef>
#include <string>

namespace engine {

/// The largest file the game reads: far above any authored or saved file (the largest is a few KB).
inline constexpr std::size_t kMaxTextFileBytes = 4 * 1024 * 1024;

/// Reads a whole regular file of at most `maxBytes` into `out`, with a leading UTF-8 byte-order mark
/// dropped. Returns "" on success, else what is wrong ("is a directory", "is larger than 4 MB"…).
/// A FIFO, a device or a socket is refused without reading from it, so the call never blocks.
/// `missing` is set when the file is not there at all.
std::string ReadTextFile(const std::string& path, std::string& out, bool* missing = nullptr,
                         std::size_t maxBytes = kMaxTextFileBytes);

/// Drops a UTF-8 byte-order mark at the start of `text`, as editors on some systems write one.
void SkipByteOrderMark(std::string& text);

}  // namespace engine
