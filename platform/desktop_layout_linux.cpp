// The X screen's layout read and put back through Xlib and Xrandr.
#include "platform/desktop_layout_linux.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform {

namespace {

// An X error while the layout changes (a mode that another client removed
// meanwhile) is noted, not fatal: Xlib's default handler ends the process.
bool xErrorSeen = false;

int noteXError(Display*, XErrorEvent*) {
    xErrorSeen = true;
    return 0;
}

// A connection to $DISPLAY for as long as this lives.
class Connection {
public:
    Connection() : display_(XOpenDisplay(nullptr)) {}
    ~Connection() {
        if (display_) {
            XCloseDisplay(display_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return display_; }

private:
    Display* display_;
};

// True when the server speaks RandR 1.2 or later (CRTCs and outputs).
bool hasRandr12(Display* display) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 2));
}

// The screen's size as the server has it now (the connection's own copy is
// from when it opened) and each CRTC's state, from `resources`.
void readLayout(Display* display, XRRScreenResources* resources, DesktopLayout& layout) {
    const int screen = DefaultScreen(display);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, RootWindow(display, screen), &root, &x, &y, &width, &height, &border, &depth);
    layout = DesktopLayout{};
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    layout.widthMm = DisplayWidthMM(display, screen);
    layout.heightMm = DisplayHeightMM(display, screen);
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (!info) {
            continue;
        }
        CrtcLayout crtc;
        crtc.crtc = resources->crtcs[i];
        crtc.mode = info->mode;
        crtc.x = info->x;
        crtc.y = info->y;
        crtc.rotation = info->rotation;
        crtc.outputs.assign(info->outputs, info->outputs + info->noutput);
        layout.crtcs.push_back(crtc);
        XRRFreeCrtcInfo(info);
    }
}

// The state `crtc` has in `layout`, or nullptr when the layout has no such CRTC.
const CrtcLayout* findCrtc(const DesktopLayout& layout, unsigned long crtc) {
    for (const CrtcLayout& candidate : layout.crtcs) {
        if (candidate.crtc == crtc) {
            return &candidate;
        }
    }
    return nullptr;
}

// Sets one CRTC to `state`; a state with mode 0 switches it off.
void setCrtc(Display* display, XRRScreenResources* resources, const CrtcLayout& state) {
    std::vector<RROutput> outputs(state.outputs.begin(), state.outputs.end());
    XRRSetCrtcConfig(display, resources, state.crtc, CurrentTime, state.x, state.y, state.mode, state.rotation,
                     state.mode ? outputs.data() : nullptr, state.mode ? static_cast<int>(outputs.size()) : 0);
}

// Same size and same CRTCs in the same states (the millimetres follow the
// size and are not compared).
bool sameLayout(const DesktopLayout& a, const DesktopLayout& b) {
    if (a.width != b.width || a.height != b.height || a.crtcs.size() != b.crtcs.size()) {
        return false;
    }
    for (const CrtcLayout& crtc : a.crtcs) {
        const CrtcLayout* other = findCrtc(b, crtc.crtc);
        if (!other || !(*other == crtc)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool operator==(const CrtcLayout& a, const CrtcLayout& b) {
    return a.crtc == b.crtc && a.mode == b.mode && a.x == b.x && a.y == b.y && a.rotation == b.rotation &&
           a.outputs == b.outputs;
}

bool readDesktopLayout(DesktopLayout& layout) {
    Connection connection;
    Display* display = connection.get();
    if (!display || !hasRandr12(display)) {
        return false;
    }
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) {
        return false;
    }
    readLayout(display, resources, layout);
    XRRFreeScreenResources(resources);
    return true;
}

bool restoreDesktopLayout(const DesktopLayout& layout) {
    {
        Connection connection;
        Display* display = connection.get();
        if (!display || !hasRandr12(display)) {
            return false;
        }
        XSetErrorHandler(noteXError);
        // Nobody else changes the layout between the look and the change.
        XGrabServer(display);
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
        if (!resources) {
            XUngrabServer(display);
            return false;
        }
        DesktopLayout now;
        readLayout(display, resources, now);
        // The CRTCs that differ go off first, so the screen can take its
        // size whatever their modes were.
        std::vector<const CrtcLayout*> changed;
        for (const CrtcLayout& wanted : layout.crtcs) {
            const CrtcLayout* current = findCrtc(now, wanted.crtc);
            if (current && !(*current == wanted)) {
                changed.push_back(&wanted);
                CrtcLayout off;
                off.crtc = wanted.crtc;
                setCrtc(display, resources, off);
            }
        }
        if (now.width != layout.width || now.height != layout.height) {
            XRRSetScreenSize(display, DefaultRootWindow(display), layout.width, layout.height, layout.widthMm,
                             layout.heightMm);
        }
        for (const CrtcLayout* wanted : changed) {
            if (wanted->mode) {
                setCrtc(display, resources, *wanted);
            }
        }
        XRRFreeScreenResources(resources);
        XUngrabServer(display);
        XSync(display, False);
    }
    // Looked at afresh: a new connection knows the screen's new size.
    DesktopLayout after;
    return !xErrorSeen && readDesktopLayout(after) && sameLayout(after, layout);
}

}  // namespace platform
