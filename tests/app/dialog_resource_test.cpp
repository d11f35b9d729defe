// The setup dialog's resource script for the Windows build, and the quoting
// of captions for the resource compiler.
#include "app/launch_options.h"
#include "platform/dialog_resource.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The script's statements: its lines without comments, blank lines and the
// indentation of the control lines.
std::vector<std::string> resourceStatements(const std::string& script) {
    std::vector<std::string> statements;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, 2, "//") == 0) {
            continue;
        }
        statements.push_back(line.substr(first));
    }
    return statements;
}

// The setup dialog as the Windows program must carry it: resource 101, its
// style, caption and font, and every control in tab order with its id, class
// (the Button ordinal), style, position and size. Styles by kind:
// WS_CHILD | WS_VISIBLE = 0x50000000, plus BS_DEFPUSHBUTTON 1, BS_PUSHBUTTON 0,
// BS_AUTORADIOBUTTON 9, BS_GROUPBOX 7, BS_AUTOCHECKBOX 3, WS_TABSTOP 0x10000
// on the push buttons and check boxes, WS_GROUP 0x20000 on a group's first
// radio button.
TEST(DialogResource, SetupDialogScriptHoldsEveryControlInTabOrder) {
    const std::vector<std::string> expected = {
        "101 DIALOG 0, 0, 168, 103",
        "STYLE 0x90C808C0",
        "CAPTION \"Setup\"",
        "FONT 8, \"MS Sans Serif\"",
        "BEGIN",
        "CONTROL \"&OK\", 1, 0x0080, 0x50010001, 104, 16, 57, 19",
        "CONTROL \"&Skip Demo\", 2, 0x0080, 0x50010000, 104, 40, 57, 14",
        "CONTROL \"&Low (640 x 480)\", 1000, 0x0080, 0x50020009, 13, 21, 67, 10",
        "CONTROL \"&Medium (800 x 600)\", 1001, 0x0080, 0x50000009, 13, 31, 78, 10",
        "CONTROL \"&High (1024 x 768)\", 1002, 0x0080, 0x50000009, 13, 42, 72, 10",
        "CONTROL \"Resolution\", -1, 0x0080, 0x50000007, 7, 13, 88, 42",
        "CONTROL \"&16 bit\", 1005, 0x0080, 0x50020009, 13, 67, 33, 10",
        "CONTROL \"&32 bit\", 1006, 0x0080, 0x50000009, 13, 77, 33, 10",
        "CONTROL \"Color Depht\", -1, 0x0080, 0x50000007, 7, 57, 88, 32",
        "CONTROL \"Misc\", -1, 0x0080, 0x50000007, 104, 57, 57, 32",
        "CONTROL \"M&usic\", 1007, 0x0080, 0x50010003, 110, 66, 35, 10",
        "CONTROL \"&Windowed\", 1008, 0x0080, 0x50010003, 110, 77, 50, 10",
        "END",
    };
    const std::string script =
        platform::dialogResourceScript(setupDialogTemplate(), "the-tool", "the template's home");
    const std::vector<std::string> statements = resourceStatements(script);
    EXPECT_EQ(statements.size(), expected.size()) << script;
    for (size_t i = 0; i < expected.size() && i < statements.size(); ++i) {
        EXPECT_EQ(statements[i], expected[i]) << "statement " << i;
    }
}

// The script says it is generated, by what, and from where, before anything
// else, so nobody edits the output instead of the template.
TEST(DialogResource, ScriptOpensWithWhereItComesFrom) {
    const std::string script =
        platform::dialogResourceScript(setupDialogTemplate(), "the-tool", "the template's home");
    const std::string firstLine = script.substr(0, script.find('\n'));
    EXPECT_EQ(firstLine.rfind("// Generated", 0), 0u) << firstLine;
    EXPECT_NE(firstLine.find("the-tool"), std::string::npos) << firstLine;
    EXPECT_NE(firstLine.find("the template's home"), std::string::npos) << firstLine;
}

// The resource compiler reads "" as a quote and C escapes after a backslash;
// everything else stands for itself.
TEST(DialogResource, CaptionsAreQuotedForTheResourceCompiler) {
    struct Case {
        const char* caption;
        const char* quoted;
    };
    const Case cases[] = {
        {"Setup", "\"Setup\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"C:\\demo", "\"C:\\\\demo\""},
        {"Fish && Chips", "\"Fish && Chips\""},
        {"it's // not /* a comment", "\"it's // not /* a comment\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::resourceScriptString(c.caption), c.quoted) << c.caption;
    }
}

TEST(DialogResource, CaptionsAndTitleAreQuotedInTheScript) {
    using platform::ControlKind;
    const platform::DialogTemplate quoting{
        7, "The \"Best\" Setup", 40, 20, {{3, ControlKind::CheckBox, "A \\ \"B\"", 1, 2, 30, 10, false}}};
    const std::vector<std::string> statements = resourceStatements(platform::dialogResourceScript(quoting, "t", "s"));
    const std::vector<std::string> expected = {
        "7 DIALOG 0, 0, 40, 20",
        "STYLE 0x90C808C0",
        "CAPTION \"The \"\"Best\"\" Setup\"",
        "FONT 8, \"MS Sans Serif\"",
        "BEGIN",
        "CONTROL \"A \\\\ \"\"B\"\"\", 3, 0x0080, 0x50010003, 1, 2, 30, 10",
        "END",
    };
    EXPECT_EQ(statements, expected);
}

// What a script cannot say is refused rather than written wrong: a caption
// with a line break or tab, a dialog without a resource id.
TEST(DialogResource, RefusesWhatAScriptCannotHold) {
    using platform::ControlKind;
    for (const char* caption : {"two\nlines", "a\ttab", "\x1b"}) {
        EXPECT_THROW(platform::resourceScriptString(caption), std::invalid_argument) << caption;
    }
    for (int resourceId : {0, -1, 65536}) {
        const platform::DialogTemplate unnamed{resourceId, "Unnamed", 40, 20, {}};
        EXPECT_THROW(platform::dialogResourceScript(unnamed, "t", "s"), std::invalid_argument) << resourceId;
    }
}

}  // namespace
