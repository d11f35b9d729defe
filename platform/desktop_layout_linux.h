// The X screen's layout through RandR: the screen's size and each CRTC's
// mode, position, rotation and outputs, which together are "the desktop's
// display mode". Read in one process, put back from another: a RandR mode
// outlives the client that set it.
#pragma once

#include <vector>

namespace platform {

// One CRTC as RandR describes it (X ids as plain numbers: no X header here).
struct CrtcLayout {
    unsigned long crtc = 0;
    unsigned long mode = 0;  // 0: the CRTC is off
    int x = 0;
    int y = 0;
    unsigned short rotation = 1;
    std::vector<unsigned long> outputs;
};

bool operator==(const CrtcLayout& a, const CrtcLayout& b);

struct DesktopLayout {
    int width = 0;  // the screen, in pixels and millimetres
    int height = 0;
    int widthMm = 0;
    int heightMm = 0;
    std::vector<CrtcLayout> crtcs;
};

// The layout of the default screen of $DISPLAY now; false without an X
// display or without RandR 1.2.
bool readDesktopLayout(DesktopLayout& layout);

// Puts `layout` back where the screen differs from it now (the differing
// CRTCs off, the screen's size, then their recorded modes, all under one
// server grab, as xrandr does). True when the screen shows it afterwards.
bool restoreDesktopLayout(const DesktopLayout& layout);

}  // namespace platform
