#include "platform/dialog_html.h"

#include <cctype>
#include <stdexcept>

namespace platform {

namespace {

// A rectangle in dialog units.
struct Box {
    int x, y, width, height;
};

Box boxOf(const DialogControl& control) {
    return Box{control.x, control.y, control.width, control.height};
}

// True when the control's top left corner lies inside the group box.
bool insideGroup(const DialogControl& control, const DialogControl& group) {
    return &control != &group && control.kind != ControlKind::GroupBox && control.x >= group.x &&
           control.y >= group.y && control.x < group.x + group.width && control.y < group.y + group.height;
}

// The group box that holds the control, or nullptr.
const DialogControl* groupOf(const DialogTemplate& dialog, const DialogControl& control) {
    for (const DialogControl& group : dialog.controls) {
        if (group.kind == ControlKind::GroupBox && insideGroup(control, group)) {
            return &group;
        }
    }
    return nullptr;
}

// "left:Xpx;top:Ypx;width:Wpx;height:Hpx" of a box, relative to `origin`.
std::string placement(Box box, Box origin, DialogBaseUnits base) {
    return "left:" + std::to_string(dialogUnitsToPixelsX(box.x - origin.x, base)) +
           "px;top:" + std::to_string(dialogUnitsToPixelsY(box.y - origin.y, base)) +
           "px;width:" + std::to_string(dialogUnitsToPixelsX(box.width, base)) +
           "px;height:" + std::to_string(dialogUnitsToPixelsY(box.height, base)) + "px";
}

// The caption as HTML with its mnemonic letter underlined.
std::string captionHtml(const Mnemonic& mnemonic) {
    if (mnemonic.index < 0) {
        return htmlEscape(mnemonic.text);
    }
    const size_t at = static_cast<size_t>(mnemonic.index);
    return htmlEscape(mnemonic.text.substr(0, at)) + "<u>" + htmlEscape(mnemonic.text.substr(at, 1)) + "</u>" +
           htmlEscape(mnemonic.text.substr(at + 1));
}

// The attributes every answering control carries: id, command, mnemonic.
std::string controlAttributes(const std::string& formId, const DialogControl& control, const Mnemonic& mnemonic) {
    std::string attributes = " id=\"" + formId + "-control-" + std::to_string(control.id) +
                             "\" data-command=\"" + std::to_string(control.id) + "\"";
    if (mnemonic.letter != '\0') {
        const std::string letter = htmlEscape(std::string(1, mnemonic.letter));
        attributes += " data-mnemonic=\"" + letter + "\" accesskey=\"" + letter + "\"";
    }
    return attributes;
}

// One control: a push button, or an input inside its label.
std::string controlHtml(const std::string& formId, const DialogControl& control, Box origin, DialogBaseUnits base,
                        const std::string& radioGroup) {
    const Mnemonic mnemonic = splitMnemonic(control.caption);
    const std::string style = " style=\"" + placement(boxOf(control), origin, base) + "\"";
    switch (control.kind) {
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton: {
        const bool isDefault = control.kind == ControlKind::DefaultPushButton;
        return "<button type=\"button\" class=\"push" + std::string(isDefault ? " default" : "") + "\"" +
               controlAttributes(formId, control, mnemonic) + style + ">" + captionHtml(mnemonic) + "</button>\n";
    }
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: {
        const bool radio = control.kind == ControlKind::RadioButton;
        const std::string input = "<input type=\"" + std::string(radio ? "radio" : "checkbox") + "\"" +
                                  (radio ? " name=\"" + radioGroup + "\"" : std::string()) +
                                  controlAttributes(formId, control, mnemonic) + ">";
        return "<label class=\"" + std::string(radio ? "radio" : "check") + "\"" + style + ">" + input + "<span>" +
               captionHtml(mnemonic) + "</span></label>\n";
    }
    case ControlKind::GroupBox:
        break;
    }
    return "";
}

// An opening fieldset tag for a group box, placed in the dialog's client area.
std::string groupOpening(const DialogControl& group, DialogBaseUnits base) {
    return "<fieldset class=\"group\" style=\"" + placement(boxOf(group), Box{0, 0, 0, 0}, base) + "\"><legend>" +
           captionHtml(splitMnemonic(group.caption)) + "</legend>\n";
}

}  // namespace

Mnemonic splitMnemonic(const char* caption) {
    Mnemonic result;
    for (const char* c = caption; *c; ++c) {
        if (*c == '&' && c[1] == '&') {
            result.text += '&';
            ++c;
        } else if (*c == '&' && c[1] != '\0' && result.index < 0) {
            result.index = static_cast<int>(result.text.size());
            result.letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c[1])));
        } else if (*c != '&') {
            result.text += *c;
        }
    }
    return result;
}

std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string dialogElementId(int resourceId) {
    return "dialog-" + std::to_string(resourceId);
}

// Controls come in template order. A group box's fieldset opens where its
// first control comes (so the focus order stays the template's) and holds
// its controls, placed relative to it; a radio button belongs to the group
// that the last radio button marked as a group start began.
std::string dialogHtml(const DialogTemplate& dialogTemplate, DialogBaseUnits base, const std::string& tool,
                       const std::string& source) {
    if (dialogTemplate.resourceId < 1 || dialogTemplate.resourceId > 0xFFFF) {
        throw std::invalid_argument("the dialog \"" + std::string(dialogTemplate.title) +
                                    "\" has no resource id (" + std::to_string(dialogTemplate.resourceId) + ")");
    }
    const std::string formId = dialogElementId(dialogTemplate.resourceId);
    const Box whole{0, 0, dialogTemplate.width, dialogTemplate.height};
    std::string html;
    html += "<!-- Generated by " + htmlEscape(tool) + " from " + htmlEscape(source) + ".\n";
    html += "     Do not edit: change the template there and build again. -->\n";
    html += "<form class=\"dialog\" id=\"" + formId + "\" data-resource=\"" +
            std::to_string(dialogTemplate.resourceId) + "\" role=\"dialog\" aria-modal=\"true\" aria-labelledby=\"" +
            formId + "-title\" hidden>\n";
    html += "<div class=\"dialog-caption\"><span id=\"" + formId + "-title\">" + htmlEscape(dialogTemplate.title) +
            "</span><button type=\"button\" class=\"dialog-close\" tabindex=\"-1\" aria-label=\"Close\" "
            "data-command=\"" + std::to_string(kCommandCancel) + "\">&#x2715;</button></div>\n";
    html += "<div class=\"dialog-client\" style=\"width:" +
            std::to_string(dialogUnitsToPixelsX(whole.width, base)) + "px;height:" +
            std::to_string(dialogUnitsToPixelsY(whole.height, base)) + "px\">\n";
    const DialogControl* openGroup = nullptr;
    std::string radioGroup;
    for (const DialogControl& control : dialogTemplate.controls) {
        if (control.kind == ControlKind::GroupBox) {
            continue;  // drawn where its first control comes
        }
        const DialogControl* group = groupOf(dialogTemplate, control);
        if (group != openGroup) {
            html += openGroup ? "</fieldset>\n" : "";
            html += group ? groupOpening(*group, base) : "";
            openGroup = group;
        }
        if (control.kind == ControlKind::RadioButton && (control.groupStart || radioGroup.empty())) {
            radioGroup = formId + "-group-" + std::to_string(control.id);
        }
        html += controlHtml(formId, control, group ? boxOf(*group) : Box{0, 0, 0, 0}, base, radioGroup);
    }
    html += openGroup ? "</fieldset>\n" : "";
    // Group boxes that hold no control still show.
    for (const DialogControl& group : dialogTemplate.controls) {
        bool holdsOne = false;
        for (const DialogControl& control : dialogTemplate.controls) {
            holdsOne = holdsOne || (group.kind == ControlKind::GroupBox && groupOf(dialogTemplate, control) == &group);
        }
        if (group.kind == ControlKind::GroupBox && !holdsOne) {
            html += groupOpening(group, base) + "</fieldset>\n";
        }
    }
    html += "</div>\n</form>\n";
    return html;
}

}  // namespace platform
