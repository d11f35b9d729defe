// Every data file that the show's start-up opens, replaced in turn by each kind
// of damage (missing among them). The program must then either refuse to
// start ("Failed to init.", exit code 1) or, where the readers accept the
// file, load and render; never crash or hang. Whatever may load and draw runs
// in the program built with AddressSanitizer and UndefinedBehaviorSanitizer,
// which must make no report; the refusals run in the release program. The files are found by
// watching one complete start-up, so files that new scenes load are covered
// without a list to keep. One process per processor takes the cases in turn,
// each a fresh start-up in a show directory of its own; the files a damage
// may leave loading are first damaged all together, in one start-up.
#include "app/timeline.h"
#include "assets/jpeg_reader.h"
#include "support/program_runs.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// What a damaged file must lead to.
enum class Outcome { Refused, Loads, EitherCleanly };

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Refused:
        return "start-up refused";
    case Outcome::Loads:
        return "loaded and rendered";
    case Outcome::EitherCleanly:
        return "refused or loaded, cleanly";
    }
    return "?";
}

// How the show reads a file, which decides what it accepts.
enum class Role {
    Texture,       // square, power-of-two side from 2 to 1024, three components
    CreditHandle,  // any size of three-component picture (read for its pixels)
    Heightmap,     // square, three components, at least as wide as the grid
    Model,         // 3DS
};

// The pictures that are read for their pixels rather than made into
// textures: the landscape's heightmap and the credits' three handle pictures.
Role roleOf(const std::string& name) {
    if (name == "map.jpg") {
        return Role::Heightmap;
    }
    if (name == "vekto.jpg" || name == "quib.jpg" || name == "dorpi.jpg") {
        return Role::CreditHandle;
    }
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".3ds") == 0 ? Role::Model : Role::Texture;
}

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

uint16_t u16At(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t u32At(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void putU16(Bytes& b, size_t at, uint16_t value) {
    b[at] = static_cast<unsigned char>(value);
    b[at + 1] = static_cast<unsigned char>(value >> 8);
}
void putU32(Bytes& b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// ---------------------------------------------------------------------------
// Finding places in the files to damage.

// Offset of the first byte of entropy-coded data (just past the first
// start-of-scan segment), or 0 when the markers cannot be followed there.
size_t jpegScanStart(const Bytes& b) {
    size_t at = 2;
    while (at + 4 <= b.size() && b[at] == 0xFF) {
        const size_t length = static_cast<size_t>(b[at + 2] << 8 | b[at + 3]);
        if (b[at + 1] == 0xDA) {
            return at + 2 + length;
        }
        at += 2 + length;
    }
    return 0;
}

struct ChunkAt {
    size_t position = 0;  // of the header
    size_t end = 0;
    size_t parentEnd = 0;
};

// The 3DS chunks on the way down to a mesh's lists (an object chunk's
// children follow its zero-terminated name).
bool isContainer(uint16_t id) {
    return id == 0x4D4D || id == 0x3D3D || id == 0x4000 || id == 0x4100;
}

// The first chunk with the id, searched depth-first through the containers.
bool findChunk(const Bytes& b, uint16_t id, size_t from, size_t to, ChunkAt& found) {
    size_t at = from;
    while (at + 6 <= to) {
        const uint16_t childId = u16At(b, at);
        const size_t length = u32At(b, at + 2);
        if (length < 6 || length > to - at) {
            return false;
        }
        if (childId == id) {
            found = ChunkAt{at, at + length, to};
            return true;
        }
        if (isContainer(childId)) {
            size_t children = at + 6;
            if (childId == 0x4000) {
                while (children < at + length && b[children] != 0) ++children;
                ++children;
            }
            if (findChunk(b, id, children, at + length, found)) {
                return true;
            }
        }
        at += length;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The kinds of damage. Each writes the damaged file from the original's
// bytes, or explains why it cannot.

using MakeDamaged = bool (*)(const fs::path& original, const fs::path& damaged, std::string& why);

struct Damage {
    const char* name;
    const char* extension;  // the files it applies to
    MakeDamaged make;       // nullptr: the file is left out
    Outcome (*expected)(Role role);
};

Outcome refused(Role) {
    return Outcome::Refused;
}
Outcome loads(Role) {
    return Outcome::Loads;
}
Outcome eitherCleanly(Role) {
    return Outcome::EitherCleanly;
}
// Only pictures read for their pixels take other sizes: the handle pictures
// any size, the heightmap a square at least as wide as its grid.
Outcome creditHandlesTakeIt(Role role) {
    return role == Role::CreditHandle ? Outcome::Loads : Outcome::Refused;
}
Outcome pixelPicturesTakeIt(Role role) {
    return role == Role::CreditHandle || role == Role::Heightmap ? Outcome::Loads : Outcome::Refused;
}

bool writeEmpty(const fs::path&, const fs::path& damaged, std::string&) {
    return writeBytes(damaged, {});
}

bool writeText(const fs::path&, const fs::path& damaged, std::string&) {
    const std::string text = "Shopping list: bread, milk, two lemons.\nThis is neither a picture nor a model.\n";
    return writeBytes(damaged, Bytes(text.begin(), text.end()));
}

bool truncateToHalf(const fs::path& original, const fs::path& damaged, std::string&) {
    Bytes b = readBytes(original);
    b.resize(b.size() / 2);
    return writeBytes(damaged, b);
}

// Cut halfway through the compressed picture data: the decoder warns and
// completes the picture.
bool truncateInScan(const fs::path& original, const fs::path& damaged, std::string& why) {
    Bytes b = readBytes(original);
    const size_t scan = jpegScanStart(b);
    if (scan == 0 || scan >= b.size()) {
        why = "no start-of-scan segment found";
        return false;
    }
    b.resize(scan + (b.size() - scan) / 2);
    return writeBytes(damaged, b);
}

// Eight single-bit flips spread evenly over the file after its first two
// bytes (the JPEG start marker, the 3DS main chunk id).
bool flipBits(const fs::path& original, const fs::path& damaged, std::string& why) {
    Bytes b = readBytes(original);
    if (b.size() < 18) {
        why = "file too short";
        return false;
    }
    for (size_t k = 0; k < 8; ++k) {
        const size_t at = 2 + (b.size() - 2) * (2 * k + 1) / 16;
        b[at] ^= static_cast<unsigned char>(1u << k);
    }
    return writeBytes(damaged, b);
}

// The original picture resampled (nearest pixel) to width x height with the
// given number of components: 1 grey, 3 colour, 4 CMYK.
bool resampledPicture(const fs::path& original, const fs::path& damaged, int width, int height, int components,
                      std::string& why) {
    Image picture;
    if (!readJpegRgb(original.c_str(), picture, &why)) {
        return false;
    }
    const bool written = testfiles::writeJpeg(damaged.string(), width, height, components,
                                              [&](int x, int y, unsigned char* out) {
        const int sx = x * picture.width / width;
        const int sy = picture.height - 1 - y * picture.height / height;  // rows are stored bottom-up
        const unsigned char* rgb = picture.pixels + (static_cast<size_t>(sy) * picture.width + sx) * 3;
        if (components == 1) {
            out[0] = static_cast<unsigned char>((rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) / 100);
        } else if (components == 4) {
            const unsigned char k = static_cast<unsigned char>(255 - std::max({rgb[0], rgb[1], rgb[2]}));
            out[0] = static_cast<unsigned char>(255 - rgb[0] - k);
            out[1] = static_cast<unsigned char>(255 - rgb[1] - k);
            out[2] = static_cast<unsigned char>(255 - rgb[2] - k);
            out[3] = k;
        } else {
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
        }
    });
    releaseImage(picture);
    if (!written) {
        why = "could not write the resampled picture";
    }
    return written;
}

// Width and height of the original picture, or false.
bool pictureSize(const fs::path& original, int& width, int& height, std::string& why) {
    Image picture;
    if (!readJpegRgb(original.c_str(), picture, &why)) {
        return false;
    }
    width = picture.width;
    height = picture.height;
    releaseImage(picture);
    return true;
}

bool greyscale(const fs::path& original, const fs::path& damaged, std::string& why) {
    int w = 0, h = 0;
    return pictureSize(original, w, h, why) && resampledPicture(original, damaged, w, h, 1, why);
}

bool cmyk(const fs::path& original, const fs::path& damaged, std::string& why) {
    int w = 0, h = 0;
    return pictureSize(original, w, h, why) && resampledPicture(original, damaged, w, h, 4, why);
}

// Half as tall as wide.
bool nonSquare(const fs::path& original, const fs::path& damaged, std::string& why) {
    int w = 0, h = 0;
    return pictureSize(original, w, h, why) && resampledPicture(original, damaged, w, h / 2, 3, why);
}

// One and a half times the side: square, wide enough for the heightmap's
// grid, and not a power of two.
bool notPowerOfTwo(const fs::path& original, const fs::path& damaged, std::string& why) {
    int w = 0, h = 0;
    return pictureSize(original, w, h, why) && resampledPicture(original, damaged, w * 3 / 2, w * 3 / 2, 3, why);
}

// A square power of two, but over the texture limit of 1024.
bool over1024(const fs::path& original, const fs::path& damaged, std::string& why) {
    return resampledPicture(original, damaged, 2048, 2048, 3, why);
}

// The first mesh chunk claims one byte more than its object holds.
bool chunkPastParent(const fs::path& original, const fs::path& damaged, std::string& why) {
    Bytes b = readBytes(original);
    ChunkAt mesh;
    if (!findChunk(b, 0x4100, 0, b.size(), mesh)) {
        why = "no mesh chunk";
        return false;
    }
    putU32(b, mesh.position + 2, static_cast<uint32_t>(mesh.parentEnd - mesh.position + 1));
    return writeBytes(damaged, b);
}

// The first vertex list counts one vertex more than its chunk holds.
bool countPastChunk(const fs::path& original, const fs::path& damaged, std::string& why) {
    Bytes b = readBytes(original);
    ChunkAt vertices;
    if (!findChunk(b, 0x4110, 0, b.size(), vertices)) {
        why = "no vertex list";
        return false;
    }
    const size_t fitting = (vertices.end - vertices.position - 8) / 12;
    if (fitting >= 0xFFFF) {
        why = "vertex list too long to overcount";
        return false;
    }
    putU16(b, vertices.position + 6, static_cast<uint16_t>(fitting + 1));
    return writeBytes(damaged, b);
}

// The first face of the first face list points one past the last vertex of
// its object.
bool faceIndexPastVertices(const fs::path& original, const fs::path& damaged, std::string& why) {
    Bytes b = readBytes(original);
    ChunkAt mesh, vertices, faces;
    if (!findChunk(b, 0x4100, 0, b.size(), mesh) || !findChunk(b, 0x4110, mesh.position + 6, mesh.end, vertices) ||
        !findChunk(b, 0x4120, mesh.position + 6, mesh.end, faces) || u16At(b, faces.position + 6) == 0) {
        why = "no mesh with vertices and faces";
        return false;
    }
    const uint16_t vertexCount = u16At(b, vertices.position + 6);
    putU16(b, faces.position + 8, vertexCount);
    return writeBytes(damaged, b);
}

const Damage kDamages[] = {
    {"picture_missing", ".jpg", nullptr, refused},
    {"picture_empty", ".jpg", writeEmpty, refused},
    {"picture_not_a_jpeg", ".jpg", writeText, refused},
    {"picture_truncated_in_data", ".jpg", truncateInScan, loads},
    {"picture_bit_flipped", ".jpg", flipBits, eitherCleanly},
    {"picture_greyscale", ".jpg", greyscale, refused},
    {"picture_cmyk", ".jpg", cmyk, refused},
    {"picture_not_square", ".jpg", nonSquare, creditHandlesTakeIt},
    {"picture_not_power_of_two", ".jpg", notPowerOfTwo, pixelPicturesTakeIt},
    {"picture_over_1024", ".jpg", over1024, pixelPicturesTakeIt},
    {"model_missing", ".3ds", nullptr, refused},
    {"model_empty", ".3ds", writeEmpty, refused},
    {"model_not_a_3ds", ".3ds", writeText, refused},
    {"model_truncated_to_half", ".3ds", truncateToHalf, refused},
    {"model_bit_flipped", ".3ds", flipBits, eitherCleanly},
    {"model_chunk_past_parent", ".3ds", chunkPastParent, refused},
    {"model_count_past_chunk", ".3ds", countPastChunk, refused},
    {"model_face_index_past_vertices", ".3ds", faceIndexPastVertices, refused},
};

// ---------------------------------------------------------------------------

class BadData : public testing::TestWithParam<Damage> {
protected:
    // The data files one complete start-up opens, watched in a private copy.
    static void SetUpTestSuite() {
        scratch = new testfiles::ScratchDir("velmorrow-bad-data");
        ASSERT_FALSE(scratch->path().empty()) << "no scratch directory";
        const fs::path watched = scratch->path() / "watched";
        fs::create_directories(watched);
        fs::copy(dataDirectory(), watched / "data");
        const std::vector<std::string> opens = programruns::filesOpened(
            watched, VELMORROW_BINARY, "--shot 0 '" + (scratch->path() / "frame.png").string() + "' --size 64x48");
        opened = std::set<std::string>(opens.begin(), opens.end());
        fs::remove_all(watched);
        std::printf("start-up opened %zu data files\n", opened.size());
    }
    static void TearDownTestSuite() {
        delete scratch;
        scratch = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(scratch != nullptr && !scratch->path().empty()) << "no scratch directory"; }

    static fs::path dataDirectory() { return fs::path(VELMORROW_SHOW_DIR) / "data"; }

    // A show directory whose data/ links to every original file except the
    // damaged ones; false with a reason when a damage cannot be made.
    static bool prepareCase(const fs::path& dir, const Damage& damage, const std::vector<std::string>& damaged,
                            std::string& why) {
        fs::create_directories(dir / "data");
        for (const auto& entry : fs::directory_iterator(dataDirectory())) {
            if (std::find(damaged.begin(), damaged.end(), entry.path().filename()) == damaged.end()) {
                fs::create_symlink(entry.path(), dir / "data" / entry.path().filename());
            }
        }
        for (const std::string& name : damaged) {
            if (damage.make != nullptr && !damage.make(dataDirectory() / name, dir / "data" / name, why)) {
                why = name + ": " + why;
                return false;
            }
        }
        return true;
    }

    // Runs the program in each directory, in turn, one process per
    // processor: the sanitized program where `sanitized` says so, else the
    // release one. Results in the order of the directories.
    static std::vector<programruns::RunResult> runIn(const fs::path& root, const std::vector<fs::path>& directories,
                                                     const std::vector<bool>& sanitized) {
        const std::string shot = " --shot " + std::to_string(lateShowTime()) + " frame.png --size 96x64";
        std::vector<programruns::RunResult> results(directories.size());
        for (const bool withSanitizers : {true, false}) {
            std::vector<std::string> jobs;
            std::vector<size_t> indices;
            for (size_t i = 0; i < directories.size(); ++i) {
                if (sanitized[i] == withSanitizers) {
                    jobs.push_back("--in '" + directories[i].string() + "'");
                    indices.push_back(i);
                }
            }
            const std::string command = withSanitizers ? programruns::sanitizerEnvironment() +
                                                             " '" VELMORROW_SANITIZED_BINARY "'" + shot
                                                       : "'" VELMORROW_BINARY "'" + shot;
            const std::vector<programruns::RunResult> ran =
                programruns::runInTurn(root, command, jobs, programruns::workerCount(), 900);
            for (size_t k = 0; k < indices.size(); ++k) {
                results[indices[k]] = ran[k];
            }
        }
        return results;
    }

    // A show time in the last scene: the frame replays every scene's first
    // frame before it, so every scene draws once with what was loaded.
    static float lateShowTime() {
        const TimelineScene& last = timelineScenes()[kSceneCount - 1];
        return last.end - 0.5f;
    }

    static testfiles::ScratchDir* scratch;
    static std::set<std::string> opened;
};
testfiles::ScratchDir* BadData::scratch = nullptr;
std::set<std::string> BadData::opened;

// Each damaged file in a show directory of its own; the sanitized program
// takes the directories in turn, one process per processor, each directory a
// fresh start-up and teardown as a run of its own would be.
TEST_P(BadData, StartUpRefusesOrPlaysCleanly) {
    const Damage& damage = GetParam();
    // The watch must at least have seen the pictures and models of the first
    // scenes, the heightmap, and the lettering that the last step loads.
    for (const char* name : {"map.jpg", "title.jpg", "end1.jpg", "end2.jpg", "end3.jpg", "vekto.jpg", "tunnel.3ds"}) {
        ASSERT_EQ(opened.count(name), 1u) << name << " was not seen opening";
    }
    std::vector<std::string> names;
    for (const std::string& name : opened) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, damage.extension) == 0) {
            names.push_back(name);
        }
    }
    ASSERT_FALSE(names.empty());

    const fs::path root = scratch->path() / damage.name;
    auto refusedCleanly = [](const programruns::RunResult& run) {
        return run.exitCode == 1 && run.errors.find("Failed to init.") != std::string::npos;
    };
    auto playedCleanly = [](const programruns::RunResult& run, const fs::path& dir) {
        return run.exitCode == 0 && run.errors.find("Failed to init.") == std::string::npos &&
               fs::exists(dir / "frame.png");
    };
    auto check = [&](const std::string& name, const programruns::RunResult& run, const fs::path& dir) {
        const Outcome expected = damage.expected(roleOf(name));
        const bool clean = programruns::sanitizerReport(run.errors).empty();
        const bool asExpected = expected == Outcome::Refused ? refusedCleanly(run)
                                : expected == Outcome::Loads ? playedCleanly(run, dir)
                                                             : refusedCleanly(run) || playedCleanly(run, dir);
        EXPECT_TRUE(clean && asExpected) << name << ", " << damage.name << ": expected " << outcomeName(expected)
                                         << ", got " << programruns::describe(run);
    };

    // First every file that may stop start-up, alone, in the release program
    // (four times cheaper): a start-up that refuses stops in the reader of the
    // damaged file, which the fuzz targets already run under the sanitizers
    // on far more damage than this. A file that may either stop start-up or
    // load, and loaded here, joins the files that must load.
    std::vector<std::string> loading, alone;
    for (const std::string& name : names) {
        (damage.expected(roleOf(name)) == Outcome::Loads ? loading : alone).push_back(name);
    }
    std::vector<fs::path> directories;
    for (const std::string& name : alone) {
        std::string why;
        ASSERT_TRUE(prepareCase(root / name, damage, {name}, why)) << why;
        directories.push_back(root / name);
    }
    const std::vector<programruns::RunResult> aloneResults =
        runIn(root, directories, std::vector<bool>(directories.size(), false));
    for (size_t i = 0; i < alone.size(); ++i) {
        if (damage.expected(roleOf(alone[i])) == Outcome::EitherCleanly && playedCleanly(aloneResults[i], directories[i])) {
            loading.push_back(alone[i]);
        } else {
            check(alone[i], aloneResults[i], directories[i]);
        }
    }

    // Then the files that load take the damage all at once, in one start-up
    // of the sanitized program: when it plays cleanly, it read and drew every
    // one of them. When it does not, each runs alone.
    const fs::path together = root / "all-that-load";
    if (!loading.empty()) {
        std::string why;
        ASSERT_TRUE(prepareCase(together, damage, loading, why)) << why;
    }
    const std::vector<programruns::RunResult> results =
        loading.empty() ? std::vector<programruns::RunResult>() : runIn(root, {together}, {true});
    if (!loading.empty()) {
        const programruns::RunResult& run = results.back();
        const bool clean = programruns::sanitizerReport(run.errors).empty();
        if (!playedCleanly(run, together) || !clean) {
            // Which of them stops start-up or fails: each again alone.
            std::printf("%zu damaged files together did not play (%s); each alone:\n", loading.size(),
                        programruns::describe(run).c_str());
            std::vector<fs::path> each;
            for (const std::string& name : loading) {
                std::string why;
                const fs::path dir = root / ("sanitized-" + name);
                ASSERT_TRUE(prepareCase(dir, damage, {name}, why)) << why;
                each.push_back(dir);
            }
            const std::vector<programruns::RunResult> eachResult = runIn(root, each, std::vector<bool>(each.size(), true));
            for (size_t i = 0; i < loading.size(); ++i) {
                check(loading[i], eachResult[i], each[i]);
            }
            // Together they may stop start-up (cleanly) only when one of them may.
            bool anyMayStop = false;
            for (const std::string& name : loading) {
                anyMayStop = anyMayStop || damage.expected(roleOf(name)) == Outcome::EitherCleanly;
            }
            EXPECT_TRUE(clean && anyMayStop && refusedCleanly(run))
                << "the files that may load with " << damage.name << ", together: " << programruns::describe(run);
        }
    }
    std::printf("%zu files, %s\n", names.size(), damage.name);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Damage, BadData, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
