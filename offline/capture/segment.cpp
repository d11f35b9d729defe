/*
 * Turns a segment description into one line of text and back. Parsing reads the fields into a
 * local copy, checks them and then formats that copy again, so the two format strings must be
 * changed together.
 */
#include "offline/capture/segment.h"

#include <cstdio>

namespace {

// Nine significant digits are enough to bring a float back unchanged.
constexpr const char* kTagFormat =
    "velmorrow segment: frames %ld-%ld of the capture from %.9g to %.9g s at %d/%d fps, %dx%d, crf %d, preset %s";

}  // namespace

std::string formatSegmentTag(const SegmentTag& tag) {
    char text[256];
    std::snprintf(text, sizeof text, kTagFormat, tag.first, tag.last, static_cast<double>(tag.from),
                  static_cast<double>(tag.to), tag.fpsNum, tag.fpsDen, tag.width, tag.height, tag.crf,
                  tag.preset.c_str());
    return text;
}

bool parseSegmentTag(const std::string& text, SegmentTag& tag) {
    SegmentTag parsed;
    double from = 0.0, to = 0.0;
    // Holds 31 characters and the terminator, matching %31s; a longer preset, or one with a space,
    // fails the comparison below.
    char preset[32] = {};
    const int fields = std::sscanf(text.c_str(),
                                   "velmorrow segment: frames %ld-%ld of the capture from %lf to %lf s at %d/%d fps, "
                                   "%dx%d, crf %d, preset %31s",
                                   &parsed.first, &parsed.last, &from, &to, &parsed.fpsNum, &parsed.fpsDen,
                                   &parsed.width, &parsed.height, &parsed.crf, preset);
    if (fields != 10 || parsed.first < 0 || parsed.last < parsed.first || parsed.fpsNum <= 0 || parsed.fpsDen <= 0) {
        return false;
    }
    parsed.from = static_cast<float>(from);
    parsed.to = static_cast<float>(to);
    parsed.preset = preset;
    // The whole text, nothing after it: written back, it reads the same.
    if (formatSegmentTag(parsed) != text) {
        return false;
    }
    // Assigned last, so the caller's tag is untouched when parsing fails.
    tag = parsed;
    return true;
}
