// Files replaced whole: written under a temporary name of their own beside
// their target (platform/replacement_file.h) and renamed over it once
// complete and on disk, so a failed write leaves the earlier file as it was
// and two runs writing the same target never share a temporary file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Writes `bytes` to `target` through a replacement file. On failure returns
// false with the reason in `error`, removes the temporary file and leaves
// `target` as it was. A target that is a symbolic link is replaced by the
// file; what it pointed to stays as it was.
bool replaceFileWith(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// Whether a replacement for `target` can be made: it is no folder, and a
// temporary file can be created in its folder (it is removed again). False
// with the reason in `error`.
bool canReplaceFile(const std::filesystem::path& target, std::string& error);
