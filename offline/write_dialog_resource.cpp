// velmorrow-dialog-resource OUT.rc: writes the setup dialog's resource script
// for the Windows build, from the same control table the GTK dialog is built
// from (setupDialogTemplate in app/launch_options.cpp). A host tool of the
// build; windres compiles its output into the Windows program.
#include "app/launch_options.h"
#include "platform/dialog_resource.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: velmorrow-dialog-resource OUT.rc\n");
        return 2;
    }
    const char* outPath = argv[1];
    std::string script;
    try {
        script = platform::dialogResourceScript(setupDialogTemplate(), "velmorrow-dialog-resource",
                                                "setupDialogTemplate() in app/launch_options.cpp");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmorrow-dialog-resource: %s\n", error.what());
        return 1;
    }
    std::ofstream out(outPath, std::ios::binary);
    out << script;
    out.close();
    if (!out) {
        std::fprintf(stderr, "velmorrow-dialog-resource: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}
