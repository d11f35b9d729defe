// Files replaced whole: written under a temporary name beside their target and
// renamed over it once complete, so a failed write leaves the earlier file as
// it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The name a file is written under before it replaces `target`: in the same
// folder, so the final rename never crosses file systems.
std::filesystem::path replacementPath(const std::filesystem::path& target);

// Writes `bytes` to `target` through its replacement path. On failure returns
// false with the reason in `error`, removes the temporary file and leaves
// `target` as it was.
bool replaceFileWith(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// Renames `from` to `target`, replacing a file there. False with the reason in
// `error`, and `from` is left where it was.
bool moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& target, std::string& error);

// Whether a replacement for `target` can be made: it is no folder, and the
// temporary file can be created in its folder (it is removed again). False
// with the reason in `error`.
bool canReplaceFile(const std::filesystem::path& target, std::string& error);
