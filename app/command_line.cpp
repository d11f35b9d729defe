/*
 * Turns the argument list into a CommandLine, or into one line that says why it cannot.
 * parseCommandLine walks the arguments once from left to right; an option that takes values claims
 * the arguments behind it, has numbers checked by the small parsers, and stores the result.
 * Options that choose what to run go through setMode, which refuses a second choice. Rules that
 * tie two options together wait until the loop has ended, so options may come in any order. A
 * failed parse can leave the CommandLine half filled, so it is to be used only after a true
 * result.
 */
#include "app/command_line.h"

#include "app/timeline.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// A finite number that uses the whole argument.
bool parseNumber(const std::string& text, double& out) {
    // strtod turns an empty string into 0 with end already at the terminator, so the checks below
    // would let it through.
    if (text.empty()) {
        return false;
    }
    // strtod reports a range error through errno and does not clear it on success, so an old value
    // has to go first.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end test rejects trailing text such as 12s; isfinite rejects inf and nan, which strtod
    // reads as numbers.
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

// A number from `low` to `high`, checked before it narrows to a float (a
// larger one would not fit, and a time past the show means nothing).
bool parseNumberWithin(const std::string& text, double low, double high, float& out) {
    double value = 0.0;
    // Both limits are inclusive, and out is left alone on failure.
    if (!parseNumber(text, value) || value < low || value > high) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// A moment of the show: from 0 to before its end.
bool parseShowMoment(const std::string& text, float& out) {
    // The second test looks at the rounded float: with an end of 381, 380.999999999 passes as a
    // double but narrows to 381, which is no longer before the end. By then out has been written,
    // so a caller must not use it after false.
    return parseNumberWithin(text, 0.0, kShowEnd, out) && out < kShowEnd;
}

// The end of a stretch of the show: from 0 to its end.
bool parseStretchEnd(const std::string& text, float& out) {
    return parseNumberWithin(text, 0.0, kShowEnd, out);
}

// The reason given for a time the show cannot mean: a moment must come
// before the end, the end of a stretch may be the end itself.
std::string notAShowTime(const std::string& option, const std::string& text, bool endAllowed) {
    // With an end of 381, --start 400 gives: --start: '400' is not a time from 0 to under 381
    // seconds. The cast to int keeps to_string from adding six decimals.
    return option + ": '" + text + "' is not a time from 0 to " + (endAllowed ? "" : "under ") +
           std::to_string(static_cast<int>(kShowEnd)) + " seconds";
}

// "WxH" with both sides 16..8192.
bool parseSize(const std::string& text, int& width, int& height) {
    // The first x splits the text: in 640x480 it is at index 3. A missing side, as in x480 or
    // 640x, is refused here.
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) {
        return false;
    }
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    // The width has to end exactly at the x, so 64ax480 fails.
    if (end != text.c_str() + x) {
        return false;
    }
    const long h = std::strtol(text.c_str() + x + 1, &end, 10);
    // A number too big for a long comes back as the largest or smallest long, so the range test
    // catches it without errno. The range also lets both sides fit an int below.
    if (*end != '\0' || w < 16 || h < 16 || w > 8192 || h > 8192) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "A-B": frame indexes 0 <= A <= B.
bool parseFrameRange(const std::string& text, long& first, long& last) {
    // 0-599 splits at index 1 into 0 and 599. A leading minus puts the dash at index 0 and is
    // refused; plus signs are refused by hand because strtol accepts them.
    const size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= text.size() || text[0] == '+' || text[dash + 1] == '+') {
        return false;
    }
    char* end = nullptr;
    // Cleared once for both conversions: an overflow in either leaves errno set until the test
    // below.
    errno = 0;
    const long a = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + dash) {
        return false;
    }
    const long b = std::strtol(text.c_str() + dash + 1, &end, 10);
    // 5--3 gets this far with b = -3 and fails because b is below a. Equal ends are allowed: 7-7
    // is one frame.
    if (errno != 0 || *end != '\0' || a < 0 || b < a) {
        return false;
    }
    first = a;
    last = b;
    return true;
}

// The end of the arguments or an option: where the segments after --join stop.
bool isOption(const std::string& arg) {
    // Two leading dashes are needed, so -h after the segments is taken for another segment file.
    return arg.size() > 1 && arg[0] == '-' && arg[1] == '-';
}

}  // namespace

// The text is one string literal, so the pointer stays valid for the whole run. The defaults named
// in it (640x480, 60, 0, 381, 18) are typed by hand and have to follow the initial values in
// CommandLine.
const char* usageText() {
    return "Usage:\n"
           "  velmorrow                          the show, after the setup dialog\n"
           "  velmorrow --start T                the show, beginning at show time T seconds\n"
           "  velmorrow --shot T FILE.png        the frame at show time T seconds, rendered offscreen\n"
           "  velmorrow --render FILE.mp4        the show captured to video (H.264) with its soundtrack\n"
           "  velmorrow --render SEG.mp4 --frames A-B\n"
           "                                     frames A to B of that capture (0 = its first), video\n"
           "                                     only: a segment, to be joined with the others\n"
           "  velmorrow --join FILE.mp4 SEG.mp4...\n"
           "                                     segments of one capture (same --size --fps --from --to\n"
           "                                     --crf) joined without re-encoding, with the soundtrack\n"
           "  velmorrow --list-segments N        the frame ranges of the capture's segments of N frames\n"
           "  velmorrow --check-segments SEG.mp4...\n"
           "                                     whether each segment is whole and of this capture\n"
           "  velmorrow --bench                  the show played offscreen at fixed steps; frame times per scene\n"
           "  velmorrow --inspect FILE           what the program's readers make of a .jpg or .3ds file\n"
           "  velmorrow --gallery FILE.png       one frame of every scene on a contact sheet (half size, no bars)\n"
           "  velmorrow --setup-only             the setup dialog alone; prints the settings it decodes\n"
           "  velmorrow --help | --version\n"
           "Common options:\n"
           "  --size WxH    frame size (default 640x480)\n"
           "  --fps N       frames per second of show time (default 60)\n"
           "  --from T      start of the stretch of the show (default 0)\n"
           "  --to T        end of the stretch (default 381)\n"
           "  --crf Q       video quality of --render, 0 (best) to 51 (default 18)\n"
           "  --frames A-B  with --render: a segment of frames A to B (both included)\n"
           "  --json FILE   benchmark results as JSON\n"
           "  --in DIR      with --shot: render it in show directory DIR (its data/, FILE there)\n"
           "--shot and --in may be repeated: every shot in every directory, in turn, in one\n"
           "process, each from a fresh start-up, with a line on stderr before and after each.\n"
           "Times are seconds of the show, from 0 to 381. Output files are written under a\n"
           "name of their own beside FILE (FILE.XXXXXX.partial) and renamed when complete:\n"
           "a failure leaves an earlier FILE as it was. Ctrl+C, SIGTERM, SIGHUP or SIGQUIT\n"
           "ends --render early with a shorter, playable video, and the other modes with\n"
           "nothing written; the exit status is then 128 + the signal's number.\n"
           "\n"
           "data/ and music.mp3 are read from the first of these with the show's data/: the\n"
           "working directory, the program's own directory, and the installed data of the\n"
           "program's prefix (PREFIX/share/velmorrow for PREFIX/bin/velmorrow,\n"
           "PREFIX/share/games/velmorrow for PREFIX/games/velmorrow).\n";
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    // Starts from the defaults, because the segment, shot and directory lists are only appended to
    // below.
    out = CommandLine{};
    bool modeGiven = false;
    // A separate flag, since --start 0 leaves the same value as no --start at all.
    bool startGiven = false;
    // Accepts the first mode option and refuses the next, even the same one again: --bench --bench
    // fails.
    auto setMode = [&](RunMode mode, const std::string& option) {
        if (modeGiven) {
            error = "only one of --shot, --bench, --render, --join, --list-segments, --check-segments, --inspect, --gallery, --help, --version may be given (" +
                    option + ")";
            return false;
        }
        modeGiven = true;
        out.mode = mode;
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Steps i onto the next argument and returns it, so the loop does not read it as an
        // option. It takes whatever comes next: --json --bench names a file called --bench. At the
        // end of the list it sets error and returns null.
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
            // Repeated, it asks for more frames, each from a start-up of its own.
            if (out.shots.empty() && !setMode(RunMode::Shot, arg)) return false;
            // The two values are claimed one after the other: after --shot 12 a.png, i stands on
            // a.png.
            const std::string* t = value("a time in seconds and a file name");
            if (!t) return false;
            CommandLine::Shot shot;
            if (!parseShowMoment(*t, shot.time)) {
                error = notAShowTime(arg, *t, false);
                return false;
            }
            const std::string* file = value("a file name after the time");
            if (!file) return false;
            shot.file = *file;
            out.shots.push_back(shot);
            // front() stays the first shot, so repeating --shot does not change these two.
            out.time = out.shots.front().time;
            out.file = out.shots.front().file;
        } else if (arg == "--bench") {
            if (!setMode(RunMode::Bench, arg)) return false;
        } else if (arg == "--render") {
            if (!setMode(RunMode::Render, arg)) return false;
            const std::string* file = value("a file name");
            if (!file) return false;
            out.file = *file;
        } else if (arg == "--join") {
            if (!setMode(RunMode::Join, arg)) return false;
            const std::string* file = value("a file name");
            if (!file) return false;
            out.file = *file;
            // Takes file names up to the next option; i ends on the last one and the loop's own
            // step moves past it. An empty list is caught after the loop.
            while (i + 1 < args.size() && !isOption(args[i + 1])) {
                out.segments.push_back(args[++i]);
            }
        } else if (arg == "--check-segments") {
            if (!setMode(RunMode::CheckSegments, arg)) return false;
            while (i + 1 < args.size() && !isOption(args[i + 1])) {
                out.segments.push_back(args[++i]);
            }
        } else if (arg == "--list-segments") {
            if (!setMode(RunMode::ListSegments, arg)) return false;
            const std::string* n = value("a number of frames");
            if (!n) return false;
            char* end = nullptr;
            errno = 0;
            out.segmentFrames = std::strtol(n->c_str(), &end, 10);
            // Zero is refused too, so an accepted segment length is at least one frame.
            if (n->empty() || *end != '\0' || errno != 0 || out.segmentFrames < 1) {
                error = "--list-segments: '" + *n + "' is not a number of frames";
                return false;
            }
        } else if (arg == "--frames") {
            const std::string* range = value("a range of frames such as 0-599");
            if (!range) return false;
            // A range that parses has firstFrame at 0 or more, which is how the check after the
            // loop tells that --frames was given.
            if (!parseFrameRange(*range, out.firstFrame, out.lastFrame)) {
                error = "--frames: '" + *range + "' is not a range of frames such as 0-599";
                return false;
            }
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
            if (!parseNumberWithin(*fps, 1.0, 1000.0, out.fps)) {
                error = "--fps: '" + *fps + "' is not a frame rate between 1 and 1000";
                return false;
            }
        } else if (arg == "--from" || arg == "--to") {
            const std::string* t = value("a time in seconds");
            if (!t) return false;
            const bool parsed = arg == "--from" ? parseShowMoment(*t, out.from) : parseStretchEnd(*t, out.to);
            if (!parsed) {
                error = notAShowTime(arg, *t, arg == "--to");
                return false;
            }
        } else if (arg == "--crf") {
            const std::string* q = value("a quality from 0 to 51");
            if (!q) return false;
            char* end = nullptr;
            const long crf = std::strtol(q->c_str(), &end, 10);
            // The empty test matters here: strtol reads an empty string as 0, which would be a
            // valid quality.
            if (q->empty() || *end != '\0' || crf < 0 || crf > 51) {
                error = "--crf: '" + *q + "' is not a quality from 0 to 51";
                return false;
            }
            out.crf = static_cast<int>(crf);
        } else if (arg == "--start") {
            const std::string* t = value("a time in seconds");
            if (!t) return false;
            if (!parseShowMoment(*t, out.start)) {
                error = notAShowTime(arg, *t, false);
                return false;
            }
            startGiven = true;
        } else if (arg == "--in") {
            const std::string* dir = value("a show directory");
            if (!dir) return false;
            out.showDirectories.push_back(*dir);
        } else if (arg == "--json") {
            const std::string* file = value("a file name");
            if (!file) return false;
            out.jsonFile = *file;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // Compared with the defaults included: --to 0 on its own fails against the default --from of
    // 0.
    if (out.from >= out.to) {
        error = "--from must be before --to";
        return false;
    }
    // The mode is still Show when no mode option was given, so --start together with --shot or
    // --bench ends here.
    if (startGiven && out.mode != RunMode::Show) {
        error = "--start only goes with the show itself";
        return false;
    }
    if (!out.showDirectories.empty() && out.mode != RunMode::Shot) {
        error = "--in only goes with --shot";
        return false;
    }
    if (out.firstFrame >= 0 && out.mode != RunMode::Render) {
        error = "--frames only goes with --render";
        return false;
    }
    if (out.mode == RunMode::Join && out.segments.empty()) {
        error = "--join needs the segments after the file name";
        return false;
    }
    if (out.mode == RunMode::CheckSegments && out.segments.empty()) {
        error = "--check-segments needs the segments";
        return false;
    }
    // Other modes may use odd sizes: 641x480 is accepted for --bench and refused for --render.
    if (out.mode == RunMode::Render || out.mode == RunMode::Join) {
        // yuv420p keeps one colour sample per 2x2 pixels: both sides even.
        if (out.width % 2 != 0 || out.height % 2 != 0) {
            error = "--size: a video needs an even width and height";
            return false;
        }
    }
    return true;
}
