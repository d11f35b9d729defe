#include "platform/dialog.h"

#include "platform/display_gtk.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include <map>
#include <string>

namespace platform {

namespace {

// "&Low" -> "_Low": GTK marks mnemonics with '_' ('&&' is a literal '&').
std::string toGtkMnemonic(const char* caption) {
    std::string out;
    for (const char* c = caption; *c; ++c) {
        if (*c == '&') {
            if (c[1] == '&') {
                out += '&';
                ++c;
            } else {
                out += '_';
            }
        } else if (*c == '_') {
            out += "__";
        } else {
            out += *c;
        }
    }
    return out;
}

class GtkDialogHandle final : public DialogHandle {
public:
    explicit GtkDialogHandle(GtkWidget* dialog) : dialog_(dialog) {}

    void addControl(int id, GtkWidget* widget) { controls_[id] = widget; }

    void checkButton(int id, bool checked) override {
        if (GtkWidget* w = find(id); w && GTK_IS_TOGGLE_BUTTON(w)) {
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), checked);
        }
    }

    void checkRadioButton(int firstId, int lastId, int id) override {
        for (int other = firstId; other <= lastId; ++other) {
            checkButton(other, other == id);
        }
    }

    bool isButtonChecked(int id) const override {
        GtkWidget* w = find(id);
        return w && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
    }

    void endDialog(int result) override {
        result_ = result;
        ended_ = true;
    }

    bool ended() const { return ended_; }
    int result() const { return result_; }

private:
    GtkWidget* find(int id) const {
        auto it = controls_.find(id);
        return it == controls_.end() ? nullptr : it->second;
    }

    GtkWidget* dialog_;
    std::map<int, GtkWidget*> controls_;
    bool ended_ = false;
    int result_ = kCommandCancel;
};

struct DialogContext {
    GtkDialogHandle* handle;
    const DialogProcedure* procedure;
};

// Any button press, the Escape key and the close box arrive as a command.
void sendCommand(DialogContext* context, int commandId) {
    if (context->procedure->onCommand) {
        context->procedure->onCommand(*context->handle, commandId);
    }
}

void onButtonClicked(GtkWidget* button, gpointer data) {
    auto* context = static_cast<DialogContext*>(data);
    sendCommand(context, GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "command-id")));
}

// The close box and Escape (which GtkDialog turns into a delete request) both
// cancel; the dialog stays alive until the procedure ends it.
gboolean onDeleteRequest(GtkWidget*, GdkEvent*, gpointer data) {
    sendCommand(static_cast<DialogContext*>(data), kCommandCancel);
    return TRUE;
}

// The command of a push button from the template; 0 for any other widget.
int pushButtonCommand(GtkWidget* widget) {
    if (!widget || !g_object_get_data(G_OBJECT(widget), "push-button")) {
        return 0;
    }
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "command-id"));
}

// Return goes to the push button that has the focus; on any other control it
// presses the default button, as in classic dialogs (a focused radio button
// would otherwise take the key).
gboolean onKeyPress(GtkWidget* dialog, GdkEventKey* event, gpointer data) {
    auto* context = static_cast<DialogContext*>(data);
    if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter) {
        const int focused = pushButtonCommand(gtk_window_get_focus(GTK_WINDOW(dialog)));
        sendCommand(context, focused != 0 ? focused : kCommandOk);
        return TRUE;
    }
    return FALSE;
}

// Creates the widget for one template control.
GtkWidget* makeControl(const DialogControl& control, GSList** radioGroup) {
    const std::string label = toGtkMnemonic(control.caption);
    switch (control.kind) {
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton:
        return gtk_button_new_with_mnemonic(label.c_str());
    case ControlKind::RadioButton: {
        if (control.groupStart) {
            *radioGroup = nullptr;
        }
        GtkWidget* radio = gtk_radio_button_new_with_mnemonic(*radioGroup, label.c_str());
        *radioGroup = gtk_radio_button_get_group(GTK_RADIO_BUTTON(radio));
        return radio;
    }
    case ControlKind::CheckBox:
        return gtk_check_button_new_with_mnemonic(label.c_str());
    case ControlKind::GroupBox: {
        GtkWidget* frame = gtk_frame_new(control.caption);
        gtk_widget_set_can_focus(frame, FALSE);
        return frame;
    }
    }
    return nullptr;
}

// The compact look of a classic dialog, added to the screen once.
void applyCompactStyle() {
    static bool applied = false;
    if (applied) {
        return;
    }
    applied = true;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css,
        "dialog * { font-size: 8pt; }"
        "dialog button { padding: 0 4px; min-height: 0; }"
        "dialog radio, dialog check { min-width: 12px; min-height: 12px; margin: 0 4px 0 0; }",
        -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}


// The base units of the dialog's font, measured on a label inside the
// dialog so that the dialog's style (its font size) applies.
DialogBaseUnits measureBaseUnits(GtkWidget* dialog) {
    GtkWidget* probe = gtk_label_new(nullptr);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), probe);
    PangoLayout* layout = gtk_widget_create_pango_layout(probe, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    gtk_widget_destroy(probe);
    DialogBaseUnits base;
    if (width > 0 && height > 0) {
        base.x = (width / 26 + 1) / 2;  // average over 52 letters, rounded
        base.y = height;
    }
    return base;
}

// The dialog's window and its controls, placed by the template.
struct BuiltDialog {
    GtkWidget* dialog = nullptr;
    GtkWidget* defaultButton = nullptr;
    // Each template control with its widget, in template order.
    std::vector<std::pair<const DialogControl*, GtkWidget*>> widgets;
};

BuiltDialog buildDialog(const DialogTemplate& dialogTemplate) {
    applyCompactStyle();
    BuiltDialog built;
    built.dialog = gtk_dialog_new();
    GtkWidget* dialog = built.dialog;
    gtk_window_set_title(GTK_WINDOW(dialog), dialogTemplate.title);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);

    const DialogBaseUnits base = measureBaseUnits(dialog);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, dialogUnitsToPixelsX(dialogTemplate.width, base),
                                dialogUnitsToPixelsY(dialogTemplate.height, base));
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), fixed);

    GSList* radioGroup = nullptr;
    GList* tabOrder = nullptr;
    for (const DialogControl& control : dialogTemplate.controls) {
        GtkWidget* widget = makeControl(control, &radioGroup);
        gtk_widget_set_size_request(widget, dialogUnitsToPixelsX(control.width, base),
                                    dialogUnitsToPixelsY(control.height, base));
        gtk_fixed_put(GTK_FIXED(fixed), widget, dialogUnitsToPixelsX(control.x, base),
                      dialogUnitsToPixelsY(control.y, base));
        built.widgets.emplace_back(&control, widget);
        if (control.id != -1) {
            tabOrder = g_list_append(tabOrder, widget);
        }
        if (control.kind == ControlKind::DefaultPushButton) {
            built.defaultButton = widget;
        }
    }

    // Tab follows the template's order, not the controls' places on screen
    // (a radio group takes the focus on its checked button only).
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(fixed), tabOrder);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(tabOrder);
    return built;
}

// The width a control's caption needs: a group box's label, or the whole
// natural width of a button (indicator, spacing and label).
int naturalCaptionWidth(const DialogControl& control, GtkWidget* widget) {
    int minimum = 0, natural = 0;
    if (control.kind == ControlKind::GroupBox) {
        GtkWidget* label = gtk_frame_get_label_widget(GTK_FRAME(widget));
        if (!label) {
            return 0;
        }
        gtk_widget_get_preferred_width(label, &minimum, &natural);
        return natural + 8;  // the frame's own inset before and after its label
    }
    gtk_widget_get_preferred_width(widget, &minimum, &natural);
    return natural;
}

}  // namespace

std::vector<std::string> dialogCaptionsThatOverflow(const DialogTemplate& dialogTemplate) {
    if (!openGtkDisplay()) {
        return {"no display"};
    }
    BuiltDialog built = buildDialog(dialogTemplate);
    // GTK measures only visible widgets; the window itself stays unmapped.
    gtk_widget_show_all(gtk_dialog_get_content_area(GTK_DIALOG(built.dialog)));
    std::vector<std::string> overflowing;
    for (const auto& [control, widget] : built.widgets) {
        int boxWidth = 0;
        gtk_widget_get_size_request(widget, &boxWidth, nullptr);
        if (naturalCaptionWidth(*control, widget) > boxWidth) {
            overflowing.emplace_back(control->caption);
        }
    }
    gtk_widget_destroy(built.dialog);
    return overflowing;
}

int runModalDialog(const DialogTemplate& dialogTemplate, const DialogProcedure& procedure) {
    if (!openGtkDisplay()) {
        std::fprintf(stderr, "velmorrow: the dialog \"%s\" cannot be shown: no display (DISPLAY %s)\n",
                     dialogTemplate.title, std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset");
        return kDialogUnavailable;
    }
    BuiltDialog built = buildDialog(dialogTemplate);
    GtkWidget* dialog = built.dialog;
    GtkDialogHandle handle(dialog);
    DialogContext context{&handle, &procedure};
    for (const auto& [control, widget] : built.widgets) {
        if (control->id != -1) {
            handle.addControl(control->id, widget);
        }
        if (control->kind == ControlKind::DefaultPushButton || control->kind == ControlKind::PushButton) {
            g_object_set_data(G_OBJECT(widget), "command-id", GINT_TO_POINTER(control->id));
            g_object_set_data(G_OBJECT(widget), "push-button", GINT_TO_POINTER(1));
            g_signal_connect(widget, "clicked", G_CALLBACK(onButtonClicked), &context);
        }
    }

    g_signal_connect(dialog, "delete-event", G_CALLBACK(onDeleteRequest), &context);
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(onKeyPress), &context);

    if (procedure.onInit) {
        procedure.onInit(handle);
    }
    gtk_widget_show_all(dialog);
    if (built.defaultButton) {
        gtk_widget_set_can_default(built.defaultButton, TRUE);
        gtk_widget_grab_default(built.defaultButton);
        gtk_widget_grab_focus(built.defaultButton);
    }

    while (!handle.ended()) {
        gtk_main_iteration_do(TRUE);
    }

    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
    }
    return handle.result();
}

}  // namespace platform
