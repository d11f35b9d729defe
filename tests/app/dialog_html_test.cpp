// The setup dialog's form for the web page: controls in tab order with their
// commands, captions, mnemonics and places, radio groups, group boxes
// holding their controls; mnemonics and HTML escapes.
#include "app/launch_options.h"
#include "platform/dialog_html.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One answering control of the form as the page sees it.
struct FormControl {
    std::string tag;      // button or input
    std::string type;     // radio, checkbox, or "" for a button
    int command;
    std::string mnemonic;
    std::string name;     // a radio button's group
};

// The controls that carry a command inside the client area, in document
// order (which is the focus order).
std::vector<FormControl> formControls(const std::string& html) {
    const std::string client = html.substr(html.find("dialog-client"));
    std::vector<FormControl> controls;
    const std::regex element(R"(<(button|input)([^>]*)>)");
    for (auto it = std::sregex_iterator(client.begin(), client.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string attributes = (*it)[2];
        auto attribute = [&](const std::string& name) {
            std::smatch found;
            return std::regex_search(attributes, found, std::regex(" " + name + "=\"([^\"]*)\"")) ? found[1].str()
                                                                                                 : std::string();
        };
        controls.push_back(FormControl{(*it)[1], attribute("type") == "button" ? "" : attribute("type"),
                                       std::stoi(attribute("data-command")), attribute("data-mnemonic"),
                                       attribute("name")});
    }
    return controls;
}

// The setup dialog's answering controls, in the specified tab order: OK and
// Skip Demo, the resolution radio group, the depth radio group, the two check
// boxes. Written from the dialog's table, not from our template.
TEST(DialogHtml, SetupDialogFormHoldsTheControlsInTabOrder) {
    const std::string html = platform::dialogHtml(setupDialogTemplate(), {}, "tool", "home");
    struct Expected {
        const char* tag;
        const char* type;
        int command;
        const char* mnemonic;
        const char* group;
    };
    const Expected expected[] = {
        {"button", "", 1, "o", ""},
        {"button", "", 2, "s", ""},
        {"input", "radio", 1000, "l", "resolution"},
        {"input", "radio", 1001, "m", "resolution"},
        {"input", "radio", 1002, "h", "resolution"},
        {"input", "radio", 1005, "1", "depth"},
        {"input", "radio", 1006, "3", "depth"},
        {"input", "checkbox", 1007, "u", ""},
        {"input", "checkbox", 1008, "w", ""},
    };
    const std::vector<FormControl> controls = formControls(html);
    ASSERT_EQ(controls.size(), std::size(expected)) << html;
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(controls[i].tag, expected[i].tag) << i;
        EXPECT_EQ(controls[i].type, expected[i].type) << i;
        EXPECT_EQ(controls[i].command, expected[i].command) << i;
        EXPECT_EQ(controls[i].mnemonic, expected[i].mnemonic) << i;
    }
    // Radio buttons of one group share a name, and the two groups differ.
    EXPECT_EQ(controls[2].name, controls[3].name);
    EXPECT_EQ(controls[2].name, controls[4].name);
    EXPECT_EQ(controls[5].name, controls[6].name);
    EXPECT_NE(controls[2].name, controls[5].name);
    EXPECT_FALSE(controls[2].name.empty());
}

// Captions with the mnemonic underlined, the default button marked, group
// boxes as fieldsets holding their controls, places in pixels of the
// classic 6 x 13 dialog font (OK at 104,16 du, 57 x 19 du).
TEST(DialogHtml, SetupDialogFormShowsCaptionsGroupsAndPlaces) {
    const std::string html = platform::dialogHtml(setupDialogTemplate(), {}, "tool", "home");
    for (const char* caption : {"<u>O</u>K", "<u>S</u>kip Demo", "<u>L</u>ow (640 x 480)", "<u>M</u>edium (800 x 600)",
                                "<u>H</u>igh (1024 x 768)", "<u>1</u>6 bit", "<u>3</u>2 bit", "M<u>u</u>sic",
                                "<u>W</u>indowed", "<legend>Resolution</legend>", "<legend>Color Depht</legend>",
                                "<legend>Misc</legend>", ">Setup</span>"}) {
        EXPECT_NE(html.find(caption), std::string::npos) << caption;
    }
    EXPECT_NE(html.find("class=\"push default\" id=\"dialog-101-control-1\""), std::string::npos);
    EXPECT_NE(html.find("id=\"dialog-101-control-1\" data-command=\"1\" data-mnemonic=\"o\" accesskey=\"o\" "
                        "style=\"left:156px;top:26px;width:86px;height:31px\""),
              std::string::npos)
        << html;
    // The Misc box at 104,57 du holds Music at 110,66: 6,9 du inside it.
    const size_t misc = html.find("<legend>Misc</legend>");
    const size_t music = html.find("M<u>u</u>sic");
    const size_t closing = html.find("</fieldset>", misc);
    EXPECT_LT(misc, music);
    EXPECT_LT(music, closing);
    EXPECT_NE(html.find("style=\"left:9px;top:15px;width:53px;height:16px\"><input type=\"checkbox\""),
              std::string::npos);
    EXPECT_EQ(html.find("<form"), html.find("-->") + 4) << "the comment comes first";
    EXPECT_NE(html.find("hidden>"), std::string::npos) << "hidden until shown";
}

TEST(DialogHtml, MnemonicsAndEscapes) {
    struct Case {
        const char* caption;
        const char* text;
        char letter;
        int index;
    };
    const Case cases[] = {
        {"&OK", "OK", 'o', 0},
        {"M&usic", "Music", 'u', 1},
        {"Fish && Chips", "Fish & Chips", '\0', -1},
        {"&&&Both", "&Both", 'b', 1},
        {"Plain", "Plain", '\0', -1},
        {"End&", "End", '\0', -1},
        {"&A &B", "A B", 'a', 0},
    };
    for (const Case& c : cases) {
        const platform::Mnemonic m = platform::splitMnemonic(c.caption);
        EXPECT_EQ(m.text, c.text) << c.caption;
        EXPECT_EQ(m.letter, c.letter) << c.caption;
        EXPECT_EQ(m.index, c.index) << c.caption;
    }
    EXPECT_EQ(platform::htmlEscape("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");

    using platform::ControlKind;
    const platform::DialogTemplate quoting{
        7, "<Setup>", 40, 20, {{3, ControlKind::CheckBox, "A && <B>", 1, 2, 30, 10, false}}};
    const std::string html = platform::dialogHtml(quoting, {}, "t", "s");
    EXPECT_NE(html.find("<span>A &amp; &lt;B&gt;</span>"), std::string::npos) << html;
    EXPECT_NE(html.find(">&lt;Setup&gt;</span>"), std::string::npos) << html;
    EXPECT_THROW(platform::dialogHtml(platform::DialogTemplate{0, "x", 1, 1, {}}, {}, "t", "s"),
                 std::invalid_argument);
}

}  // namespace
