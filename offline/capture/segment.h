// A segment of a capture: frames first..last (both included, counted from the
// capture's first frame) of the capture from `from` to `to`, video only. Each
// segment file says which it is in its comment tag, so the join can check
// that the segments it is given fit together.
#pragma once

#include <string>

struct SegmentTag {
    long first = 0;
    long last = 0;
    float from = 0.0f;
    float to = 0.0f;
    int fpsNum = 60;
    int fpsDen = 1;
    int width = 0;
    int height = 0;
    int crf = 0;
    std::string preset;

    long frames() const { return last - first + 1; }
};

// "velmorrow segment: frames A-B of the capture from F to T s at N/D fps,
// WxH, crf Q, preset P".
std::string formatSegmentTag(const SegmentTag& tag);

// The tag back from that text; false for any other text.
bool parseSegmentTag(const std::string& text, SegmentTag& tag);
