// The --inspect mode: runs the JPEG or 3DS reader on one file and prints what
// it read.
#include "offline/inspect.h"

#include "assets/jpeg_reader.h"
#include "assets/model3ds.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The kind of file, from its first bytes: JPEG starts FF D8, 3DS with the
// main chunk id 0x4D4D.
enum class FileKind { Jpeg, Model3ds, Unknown, Unreadable };

// Reads the first two bytes of the file to tell its kind.
FileKind sniffFile(const std::string& file) {
    FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr) return FileKind::Unreadable;
    unsigned char magic[2] = {0, 0};
    const size_t got = std::fread(magic, 1, 2, stream);
    std::fclose(stream);
    if (got == 2 && magic[0] == 0xFF && magic[1] == 0xD8) return FileKind::Jpeg;
    if (got == 2 && magic[0] == 0x4D && magic[1] == 0x4D) return FileKind::Model3ds;
    return FileKind::Unknown;
}

// A material name between quotes; quotes, backslashes and unprintable bytes
// escaped so the line stays one line.
std::string quoted(const char* name) {
    std::string out = "\"";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += static_cast<char>(*p);
        } else if (std::isprint(*p)) {
            out += static_cast<char>(*p);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", *p);
            out += escaped;
        }
    }
    return out + "\"";
}

// Prints the one error line and returns the failure status.
int reportError(const std::string& reason) {
    std::printf("error: %s\n", reason.c_str());
    return 1;
}

// The JPEG summary: size and components as the decoder delivers them.
int inspectJpeg(const std::string& file) {
    Image image;
    std::string reason;
    if (!readJpeg(file.c_str(), image, &reason)) return reportError(reason);
    std::printf("jpeg %d %d %d\n", image.width, image.height, image.components);
    releaseImage(image);
    return 0;
}

// The 3DS summary: counts, then one line per object.
int inspectModel(const std::string& file) {
    Model3ds* model = new Model3ds;
    std::string reason;
    if (!loadModel3ds(file.c_str(), model, &reason)) {
        freeModel3ds(model);
        return reportError(reason);
    }
    std::printf("objects %d materials %d\n", model->objectCount, model->materialCount);
    for (int32_t i = 0; i < model->objectCount; ++i) {
        const Object3ds& object = model->objects[i];
        std::printf("object %d vertices %d faces %d texcoords %d material %s\n", i, object.vertexCount,
                    object.faceCount, object.texcoordCount, quoted(object.materialName).c_str());
    }
    freeModel3ds(model);
    return 0;
}

}  // namespace

// Runs the reader that fits the file's first bytes.
int runInspect(const std::string& file) {
    switch (sniffFile(file)) {
    case FileKind::Jpeg:
        return inspectJpeg(file);
    case FileKind::Model3ds:
        return inspectModel(file);
    case FileKind::Unreadable:
        return reportError("can't open " + file);
    case FileKind::Unknown:
        break;
    }
    return reportError("not a JPEG or 3DS file");
}
