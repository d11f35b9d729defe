#include "platform/message_box_system.h"

#include "platform/display_gtk.h"
#include "platform/end_request.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace platform {

namespace {

// A box can only appear where a real display exists.
bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// How often an open box looks whether the program was asked to end.
constexpr guint kEndRequestCheckMs = 100;

// Closes the box once the program is asked to end (Ctrl+C, kill): the box
// would otherwise hold the program until someone answers it.
gboolean closeOnEndRequest(gpointer box) {
    if (endRequested()) {
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CLOSE);
    }
    return G_SOURCE_CONTINUE;  // removed with the box
}
}  // namespace

void showSystemErrorBox(const char* text, MessageIcon icon) {
    if (!displayAvailable()) {
        return;
    }
    // GTK rather than SDL's own box: SDL's depends on an external helper
    // program on some desktops and silently shows nothing without it.
    if (!openGtkDisplay()) {
        return;
    }
    const GtkMessageType type = icon == MessageIcon::Warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), "Error");
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    const guint endCheck = g_timeout_add(kEndRequestCheckMs, closeOnEndRequest, box);
    gtk_dialog_run(GTK_DIALOG(box));
    g_source_remove(endCheck);
    gtk_widget_destroy(box);
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
    }
}

}  // namespace platform
