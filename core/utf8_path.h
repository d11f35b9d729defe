// Paths from the UTF-8 strings the program holds them in.
#pragma once

#include <filesystem>
#include <string>

// Paths are held as UTF-8 strings, the encoding of the command line, of SDL
// and (by the Windows program's manifest) of the C runtime's file calls; a
// path made from one is converted as UTF-8, not by the C locale (which on
// Windows would garble a name like "Données").
inline std::filesystem::path pathFromUtf8(const std::string& utf8) {
    try {
        return std::filesystem::u8path(utf8);
    } catch (const std::filesystem::filesystem_error&) {
        // Not UTF-8: a Windows older than the manifest's code page (before
        // 10 version 1903) passes its own. Taken byte by byte, Latin-1 names
        // still come out right, and the program goes on instead of ending.
        return std::filesystem::path(utf8);
    }
}
