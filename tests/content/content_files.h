// The files the show loads from data/, as the scenes name them, and helpers
// shared by the content tests.
#pragma once

#include "assets/jpeg_reader.h"
#include "assets/model3ds.h"

#include <string>
#include <vector>

namespace contenttest {

// Every picture, with whether a scene loads it with brightness alpha (then its
// border must be black so the sprite has no visible edge).
struct PictureFile {
    const char* name;
    bool alphaLoaded;
};

inline const std::vector<PictureFile>& pictureFiles() {
    static const std::vector<PictureFile> files = {
        {"load.jpg", false},
        {"env_chamfer.jpg", false},     {"bubble.jpg", true},          {"intro_sky_bk.jpg", false},
        {"intro_sky_dn.jpg", false},    {"intro_sky_fr.jpg", false},   {"intro_sky_lf.jpg", false},
        {"intro_sky_rt.jpg", false},    {"intro_sky_up.jpg", false},   {"credit_flare.jpg", true},
        {"credit_code.jpg", true},      {"credit_gfx.jpg", true},      {"credit_music.jpg", true},
        {"vekto.jpg", false},           {"quib.jpg", false},           {"dorpi.jpg", false},
        {"map.jpg", false},             {"tex_terrain.jpg", false},    {"terrain_sky_bk.jpg", false},
        {"terrain_sky_up.jpg", false},  {"flare.jpg", true},           {"tex_tor.jpg", false},
        {"tex_tornebel.jpg", true},     {"tex_twirl.jpg", true},       {"tex_tunnel.jpg", false},
        {"tex_tunnel_glanz.jpg", false}, {"blob.jpg", false},          {"fog_particle.jpg", true},
        {"tex_tennis.jpg", false},      {"tex_arena.jpg", false},      {"tex_arena_coin.jpg", false},
        {"arena_sky_bk.jpg", false},    {"arena_sky_dn.jpg", false},   {"arena_sky_fr.jpg", false},
        {"arena_sky_lf.jpg", false},    {"arena_sky_rt.jpg", false},   {"arena_sky_up.jpg", false},
        {"arena_fog.jpg", true},        {"tex_tornado.jpg", false},    {"tex_twirlflare.jpg", true},
        {"lotr_env.jpg", false},        {"tex_greets_podest.jpg", false}, {"tex_greets_stange.jpg", false},
        {"tex_beam.jpg", false},        {"greets_arvok.jpg", true},    {"greets_belmish.jpg", true},
        {"greets_corvant.jpg", true},   {"greets_dulvex.jpg", true},   {"greets_eskarn.jpg", true},
        {"greets_gorrim.jpg", true},    {"greets_haldo.jpg", true},    {"greets_fennow.jpg", true},
        {"greets_ixtrel.jpg", true},    {"title.jpg", true},           {"end1.jpg", true},
        {"end2.jpg", true},             {"end3.jpg", true},
    };
    return files;
}

// Every model, with the number of objects its scene draws.
struct ModelFile {
    const char* name;
    int minObjects;
};

inline const std::vector<ModelFile>& modelFiles() {
    static const std::vector<ModelFile> files = {
        {"chamfer.3ds", 1}, {"tor.3ds", 1},     {"tunnel.3ds", 1}, {"geo.3ds", 1},   {"arena.3ds", 25},
        {"tennis.3ds", 10}, {"sphere.3ds", 1},  {"beam.3ds", 1},   {"greets.3ds", 19}, {"lotr.3ds", 7},
        {"lotr2.3ds", 7},   {"lotr3.3ds", 7},
    };
    return files;
}

inline std::string dataPath(const std::string& name) {
    return std::string(VELMORROW_SHOW_DIR) + "/data/" + name;
}

// A decoded picture, released on scope exit.
struct DecodedPicture {
    Image image;
    bool ok = false;
    explicit DecodedPicture(const std::string& path) { ok = readJpegRgb(path.c_str(), image); }
    ~DecodedPicture() { releaseImage(image); }
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;
    // Channel c of the pixel at column x, row y counted from the top.
    int at(int x, int y, int c) const {
        int row = image.height - 1 - y;
        return image.pixels[(static_cast<size_t>(row) * image.width + x) * 3 + c];
    }
};

// A loaded model, released on scope exit.
struct LoadedModel {
    Model3ds* model = new Model3ds;
    bool ok = false;
    explicit LoadedModel(const std::string& path) { ok = loadModel3ds(path.c_str(), model); }
    ~LoadedModel() { freeModel3ds(model); }
    LoadedModel(const LoadedModel&) = delete;
    LoadedModel& operator=(const LoadedModel&) = delete;
    const Object3ds& object(int k) const { return model->objects[k]; }
};

}  // namespace contenttest
