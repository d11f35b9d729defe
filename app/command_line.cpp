#include "app/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// A finite number that uses the whole argument.
bool parseNumber(const std::string& text, float& out) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// "WxH" with both sides 16..8192.
bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) {
        return false;
    }
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) {
        return false;
    }
    const long h = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || w < 16 || h < 16 || w > 8192 || h > 8192) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

const char* usageText() {
    return "Usage:\n"
           "  velmorrow                          the show, after the setup dialog\n"
           "  velmorrow --shot T FILE.png        the frame at show time T seconds, rendered offscreen\n"
           "  velmorrow --bench                  the show played offscreen at fixed steps; frame times per scene\n"
           "  velmorrow --inspect FILE           what the program's readers make of a .jpg or .3ds file\n"
           "  velmorrow --gallery FILE.png       one frame of every scene on a contact sheet (half size, no bars)\n"
           "  velmorrow --help | --version\n"
           "Common options:\n"
           "  --size WxH    frame size (default 640x480)\n"
           "  --fps N       frames per second of show time (default 60)\n"
           "  --from T      start of the stretch of the show (default 0)\n"
           "  --to T        end of the stretch (default 381)\n"
           "  --json FILE   benchmark results as JSON\n"
           "data/ and music.mp3 are read from the working directory, or from the program's own\n"
           "directory when the working directory has no data/ folder.\n";
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out = CommandLine{};
    bool modeGiven = false;
    auto setMode = [&](RunMode mode, const std::string& option) {
        if (modeGiven) {
            error = "only one of --shot, --bench, --render, --inspect, --gallery, --help, --version may be given (" +
                    option + ")";
            return false;
        }
        modeGiven = true;
        out.mode = mode;
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = arg + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            if (!setMode(RunMode::Help, arg)) return false;
        } else if (arg == "--version") {
            if (!setMode(RunMode::Version, arg)) return false;
        } else if (arg == "--setup-only") {
            if (!setMode(RunMode::SetupOnly, arg)) return false;
        } else if (arg == "--shot") {
            if (!setMode(RunMode::Shot, arg)) return false;
            const std::string* t = value("a time in seconds and a file name");
            if (!t) return false;
            if (!parseNumber(*t, out.time) || out.time < 0.0f) {
                error = "--shot: '" + *t + "' is not a time in seconds";
                return false;
            }
            const std::string* file = value("a file name after the time");
            if (!file) return false;
            out.file = *file;
        } else if (arg == "--bench") {
            if (!setMode(RunMode::Bench, arg)) return false;
        } else if (arg == "--render") {
            if (!setMode(RunMode::Render, arg)) return false;
            const std::string* file = value("a file name");
            if (!file) return false;
            out.file = *file;
        } else if (arg == "--gallery") {
            if (!setMode(RunMode::Gallery, arg)) return false;
            const std::string* file = value("a file name");
            if (!file) return false;
            out.file = *file;
        } else if (arg == "--inspect") {
            if (!setMode(RunMode::Inspect, arg)) return false;
            const std::string* file = value("a file name");
            if (!file) return false;
            out.file = *file;
        } else if (arg == "--size") {
            const std::string* size = value("a size such as 640x480");
            if (!size) return false;
            if (!parseSize(*size, out.width, out.height)) {
                error = "--size: '" + *size + "' is not a size such as 640x480 (16..8192 each side)";
                return false;
            }
        } else if (arg == "--fps") {
            const std::string* fps = value("a frame rate");
            if (!fps) return false;
            if (!parseNumber(*fps, out.fps) || out.fps < 1.0f || out.fps > 1000.0f) {
                error = "--fps: '" + *fps + "' is not a frame rate between 1 and 1000";
                return false;
            }
        } else if (arg == "--from" || arg == "--to") {
            const std::string* t = value("a time in seconds");
            if (!t) return false;
            float& target = arg == "--from" ? out.from : out.to;
            if (!parseNumber(*t, target) || target < 0.0f) {
                error = arg + ": '" + *t + "' is not a time in seconds";
                return false;
            }
        } else if (arg == "--json") {
            const std::string* file = value("a file name");
            if (!file) return false;
            out.jsonFile = *file;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (out.from >= out.to) {
        error = "--from must be before --to";
        return false;
    }
    return true;
}
