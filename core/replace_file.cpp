/*
 * Chains create, write and commit of a ReplacementFile, stopping at the first failure with its
 * reason in the error string; the check for replaceability runs only the create step and never
 * commits.
 */
#include "core/replace_file.h"

#include "platform/replacement_file.h"

#include <system_error>

bool replaceFileWith(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    platform::ReplacementFile file;
    return file.create(target, error) && file.write(bytes.data(), bytes.size(), error) && file.commit(error);
}

bool canReplaceFile(const std::filesystem::path& target, std::string& error) {
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) {
        error = "it is a folder";
        return false;
    }
    platform::ReplacementFile probe;
    return probe.create(target, error);
}
