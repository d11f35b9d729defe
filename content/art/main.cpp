// velmorrow-content: writes every picture and model of the show.
//   velmorrow-content DIR                    all files into DIR
//   velmorrow-content --contact-sheets DIR   DIR/pictures.png and DIR/models.png
//   velmorrow-content --icons DIR            the program's icon, DIR/NxN/apps/velmorrow.png
//   velmorrow-content --windows-icons DIR    the same at the Windows sizes, DIR/velmorrow-N.png
//   --only TEXT                              only files whose name contains TEXT
#include "core/png_file.h"
#include "content/art/catalogue.h"
#include "content/art/contact_sheet.h"
#include "content/art/icon.h"
#include "content/art/image_files.h"
#include "content/art/lettering.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

int usage() {
    std::fprintf(stderr, "usage: velmorrow-content [--contact-sheets | --icons | --windows-icons] [--only TEXT] DIR\n");
    return 2;
}

// The lettering reads system fonts: says which are missing and which
// packages bring them; true when every font is there.
bool fontsPresent() {
    const std::vector<std::string> missing = art::missingFonts();
    for (const std::string& message : missing) {
        std::fprintf(stderr, "velmorrow-content: %s\n", message.c_str());
    }
    return missing.empty();
}

// The icon at every size, in the folders of an icon theme:
// DIR/256x256/apps/velmorrow.png and so on.
int writeIcons(const std::string& dir) {
    if (!fontsPresent()) {
        return 1;
    }
    for (int size : art::kIconSizes) {
        const std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!writePngRgb(folder + "/velmorrow.png", size, size, art::toBytes(art::programIcon(size)))) {
            return 1;
        }
    }
    std::printf("velmorrow-content: icons in %s\n", dir.c_str());
    return 0;
}

// The icon at the sizes of the Windows program's icon group, DIR/velmorrow-N.png,
// which scripts/windows_icon.py packs into the program's .ico.
int writeWindowsIcons(const std::string& dir) {
    if (!fontsPresent()) {
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (int size : art::kWindowsIconSizes) {
        const std::string file = dir + "/velmorrow-" + std::to_string(size) + ".png";
        if (!writePngRgb(file, size, size, art::toBytes(art::programIcon(size)))) {
            return 1;
        }
    }
    std::printf("velmorrow-content: Windows icons in %s\n", dir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool sheets = false;
    bool icons = false;
    bool windowsIcons = false;
    std::string only, dir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact-sheets") == 0) {
            sheets = true;
        } else if (std::strcmp(argv[i], "--icons") == 0) {
            icons = true;
        } else if (std::strcmp(argv[i], "--windows-icons") == 0) {
            windowsIcons = true;
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (argv[i][0] == '-' || !dir.empty()) {
            return usage();
        } else {
            dir = argv[i];
        }
    }
    if (dir.empty() || sheets + icons + windowsIcons > 1) {
        return usage();
    }
    if (icons) {
        return writeIcons(dir);
    }
    if (windowsIcons) {
        return writeWindowsIcons(dir);
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    auto started = std::chrono::steady_clock::now();

    std::vector<art::PictureRecipe> pictureJobs;
    for (art::PictureRecipe& recipe : art::pictureRecipes()) {
        if (only.empty() || recipe.file.find(only) != std::string::npos) {
            pictureJobs.push_back(std::move(recipe));
        }
    }
    // Missing fonts are named up front, before any work is done.
    if (!pictureJobs.empty() && !fontsPresent()) {
        return 1;
    }
    std::vector<art::ModelRecipe> modelJobs;
    for (art::ModelRecipe& recipe : art::modelRecipes()) {
        if (only.empty() || recipe.file.find(only) != std::string::npos) {
            modelJobs.push_back(std::move(recipe));
        }
    }
    // Two workers take the files in turn; every file depends on its recipe
    // alone, so the bytes do not depend on which worker made them.
    std::vector<std::pair<std::string, art::Picture>> pictures(pictureJobs.size());
    std::vector<std::pair<std::string, art::ModelSpec>> models(modelJobs.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (size_t job = next++; job < pictureJobs.size() + modelJobs.size(); job = next++) {
            if (job < pictureJobs.size()) {
                const art::PictureRecipe& recipe = pictureJobs[job];
                art::Picture picture = recipe.make();
                if (sheets) {
                    pictures[job] = {recipe.file, std::move(picture)};
                } else if (!art::writeJpeg(dir + "/" + recipe.file, picture)) {
                    failed = true;
                }
            } else {
                const art::ModelRecipe& recipe = modelJobs[job - pictureJobs.size()];
                art::ModelSpec model = recipe.make();
                if (sheets) {
                    models[job - pictureJobs.size()] = {recipe.file, std::move(model)};
                } else if (!art::writeModel3ds(dir + "/" + recipe.file, model)) {
                    failed = true;
                }
            }
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    if (failed) {
        return 1;
    }
    int written = static_cast<int>(pictureJobs.size() + modelJobs.size());
    if (sheets) {
        art::Sheet a = art::pictureSheet(pictures);
        art::Sheet b = art::modelSheet(models);
        if (!writePngRgb(dir + "/pictures.png", a.width, a.height, a.rgb) ||
            !writePngRgb(dir + "/models.png", b.width, b.height, b.rgb)) {
            return 1;
        }
        written = 2;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("velmorrow-content: %d files in %s (%.2f s)\n", written, dir.c_str(), seconds);
    return 0;
}
