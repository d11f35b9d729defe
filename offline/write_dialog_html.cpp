// velmorrow-dialog-html OUT.html: writes the setup dialog's form for the web
// build's page, from the same control table the GTK dialog and the Windows
// resource are built from (setupDialogTemplate in app/launch_options.cpp). A
// host tool of the build; the web build puts its output into index.html.
#include "app/launch_options.h"
#include "platform/dialog_html.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: velmorrow-dialog-html OUT.html\n");
        return 2;
    }
    const char* outPath = argv[1];
    std::string html;
    try {
        html = platform::dialogHtml(setupDialogTemplate(), platform::DialogBaseUnits{}, "velmorrow-dialog-html",
                                    "setupDialogTemplate() in app/launch_options.cpp");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmorrow-dialog-html: %s\n", error.what());
        return 1;
    }
    std::ofstream out(outPath, std::ios::binary);
    out << html;
    out.close();
    if (!out) {
        std::fprintf(stderr, "velmorrow-dialog-html: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}
