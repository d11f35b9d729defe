// 3DS reader: walks the chunk tree of a file held in memory, with every chunk
// checked against its parent and the file before anything is read from it.
#include "assets/model3ds.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// The chunks the reader handles; every other chunk is skipped whole.
constexpr uint16_t kMainChunk = 0x4D4D;
constexpr uint16_t kEditorChunk = 0x3D3D;
constexpr uint16_t kMaterialChunk = 0xAFFF;
constexpr uint16_t kMaterialNameChunk = 0xA000;
constexpr uint16_t kTextureMapChunk = 0xA200;
constexpr uint16_t kUScaleChunk = 0xA354;
constexpr uint16_t kVScaleChunk = 0xA356;
constexpr uint16_t kUOffsetChunk = 0xA358;
constexpr uint16_t kVOffsetChunk = 0xA35A;
constexpr uint16_t kObjectChunk = 0x4000;
constexpr uint16_t kTriangleMeshChunk = 0x4100;
constexpr uint16_t kVertexListChunk = 0x4110;
constexpr uint16_t kFaceListChunk = 0x4120;
constexpr uint16_t kFaceMaterialChunk = 0x4130;
constexpr uint16_t kTexcoordListChunk = 0x4140;

constexpr size_t kHeaderSize = 6;
constexpr size_t kNameCapacity = 32;  // 31 characters and the zero byte

// One chunk: its id, where its header starts, where its own data starts and
// where it ends (header position + length).
struct Chunk {
    uint16_t id = 0;
    size_t start = 0;
    size_t data = 0;
    size_t end = 0;
};

// Little-endian field readers over the file's bytes.
uint16_t u16At(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32At(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
float floatAt(const unsigned char* p) {
    const uint32_t bits = u32At(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Appends one default entry to a malloc'd array whose capacity is the next
// power of two of its count, so n appends cost O(n) copying in all.
template <class T>
T* appendEntry(T*& array, int32_t& count) {
    if (count == INT32_MAX) return nullptr;
    if (count == 0 || (count & (count - 1)) == 0) {
        const size_t capacity = count == 0 ? 1 : static_cast<size_t>(count) * 2;
        T* grown = static_cast<T*>(std::realloc(static_cast<void*>(array), capacity * sizeof(T)));
        if (grown == nullptr) return nullptr;
        array = grown;
    }
    T* entry = new (&array[count]) T();
    ++count;
    return entry;
}

// Allocates an array of n default entries (no block for n = 0).
template <class T>
T* allocateArray(size_t n) {
    if (n == 0) return nullptr;
    T* array = static_cast<T*>(std::malloc(n * sizeof(T)));
    if (array == nullptr) return nullptr;
    for (size_t i = 0; i < n; ++i) new (&array[i]) T();
    return array;
}

// Reads one file's chunk tree into a model. Each read* method returns false
// (with the reason kept) at the first structural fault.
class ModelParser {
public:
    ModelParser(const unsigned char* data, size_t size, Model3ds& model) : data_(data), size_(size), model_(model) {}

    const char* reason() const { return reason_; }

    // The main chunk at offset 0 and everything below it.
    bool readFile() {
        if (size_ < kHeaderSize) return fail("file shorter than a chunk header");
        if (u16At(data_) != kMainChunk) return fail("not a 3DS file (no main chunk 0x4D4D)");
        const size_t length = u32At(data_ + 2);
        if (length < kHeaderSize) return fail("main chunk length below 6");
        if (length > size_) return fail("main chunk runs past the end of the file");
        return walkChildren(kHeaderSize, length, [this](const Chunk& child) {
            return child.id == kEditorChunk ? readEditor(child) : true;
        });
    }

private:
    bool fail(const char* why) {
        reason_ = why;
        return false;
    }

    // Visits every child chunk between pos and parentEnd, each checked to lie
    // inside its parent; the next child starts at the previous one's end
    // whatever its handler read.
    template <class Handler>
    bool walkChildren(size_t pos, size_t parentEnd, Handler handle) {
        while (pos < parentEnd) {
            if (parentEnd - pos < kHeaderSize) return fail("chunk header runs past its parent");
            Chunk child;
            child.id = u16At(data_ + pos);
            const size_t length = u32At(data_ + pos + 2);
            if (length < kHeaderSize) return fail("chunk length below 6");
            if (length > parentEnd - pos) return fail("chunk runs past its parent");
            child.start = pos;
            child.data = pos + kHeaderSize;
            child.end = pos + length;
            if (!handle(child)) return false;
            pos = child.end;
        }
        return true;
    }

    // Finds the zero byte ending a name that starts at pos; false if the
    // chunk ends first.
    bool findNameEnd(size_t pos, size_t end, size_t& nameEnd) {
        const void* zero = std::memchr(data_ + pos, 0, end - pos);
        if (zero == nullptr) return fail("name without its zero byte");
        nameEnd = static_cast<size_t>(static_cast<const unsigned char*>(zero) - data_);
        return true;
    }

    // A zero-terminated name of at most 31 characters into a 32-byte field.
    bool readName(const Chunk& chunk, char (&name)[kNameCapacity]) {
        size_t nameEnd = 0;
        if (!findNameEnd(chunk.data, chunk.end, nameEnd)) return false;
        const size_t length = nameEnd - chunk.data;
        if (length >= kNameCapacity) return fail("name of 32 or more characters");
        std::memcpy(name, data_ + chunk.data, length);
        name[length] = '\0';
        return true;
    }

    // Checks that count items of itemSize bytes follow pos inside the chunk.
    bool fits(size_t pos, size_t count, size_t itemSize, const Chunk& chunk) {
        if (chunk.end - pos < count * itemSize) return fail("data runs past its chunk");
        return true;
    }

    // The editor section: materials and objects.
    bool readEditor(const Chunk& editor) {
        return walkChildren(editor.data, editor.end, [this](const Chunk& child) {
            if (child.id == kMaterialChunk) return readMaterial(child);
            if (child.id == kObjectChunk) return readObject(child);
            return true;
        });
    }

    // One material: its name and the scale and offset of its first texture map.
    bool readMaterial(const Chunk& chunk) {
        if (appendEntry(model_.materials, model_.materialCount) == nullptr) return fail("out of memory");
        const int32_t index = model_.materialCount - 1;
        return walkChildren(chunk.data, chunk.end, [this, index](const Chunk& child) {
            Material3ds& material = model_.materials[index];
            if (child.id == kMaterialNameChunk) return readName(child, material.name);
            if (child.id == kTextureMapChunk) return readTextureMap(child, material);
            return true;
        });
    }

    // The four scale and offset values of a texture map.
    bool readTextureMap(const Chunk& chunk, Material3ds& material) {
        return walkChildren(chunk.data, chunk.end, [this, &material](const Chunk& child) {
            float* target = nullptr;
            if (child.id == kUScaleChunk) target = &material.uScale;
            if (child.id == kVScaleChunk) target = &material.vScale;
            if (child.id == kUOffsetChunk) target = &material.uOffset;
            if (child.id == kVOffsetChunk) target = &material.vOffset;
            if (target == nullptr) return true;
            if (!fits(child.data, 1, sizeof(float), child)) return false;
            *target = floatAt(data_ + child.data);
            return true;
        });
    }

    // An object: its name is skipped, then its triangle mesh is read. Lights
    // and cameras give objects with no geometry.
    bool readObject(const Chunk& chunk) {
        size_t nameEnd = 0;
        if (!findNameEnd(chunk.data, chunk.end, nameEnd)) return false;
        if (appendEntry(model_.objects, model_.objectCount) == nullptr) return fail("out of memory");
        const int32_t index = model_.objectCount - 1;
        return walkChildren(nameEnd + 1, chunk.end, [this, index](const Chunk& child) {
            return child.id == kTriangleMeshChunk ? readTriangleMesh(child, model_.objects[index]) : true;
        });
    }

    // Vertex, face and mapping-coordinate lists of one object.
    bool readTriangleMesh(const Chunk& chunk, Object3ds& object) {
        return walkChildren(chunk.data, chunk.end, [this, &object](const Chunk& child) {
            if (child.id == kVertexListChunk) return readVertices(child, object);
            if (child.id == kFaceListChunk) return readFaces(child, object);
            if (child.id == kTexcoordListChunk) return readTexcoords(child, object);
            return true;
        });
    }

    // Reads a list's 16-bit count and checks its items fit in the chunk.
    bool readCount(const Chunk& chunk, size_t itemSize, size_t& count) {
        if (!fits(chunk.data, 1, 2, chunk)) return false;
        count = u16At(data_ + chunk.data);
        return fits(chunk.data + 2, count, itemSize, chunk);
    }

    // Positions, turned from the file's Z-up to the show's Y-up: (x, z, -y).
    bool readVertices(const Chunk& chunk, Object3ds& object) {
        size_t count = 0;
        if (!readCount(chunk, 12, count)) return false;
        Vec3* vertices = allocateArray<Vec3>(count);
        if (count > 0 && vertices == nullptr) return fail("out of memory");
        const unsigned char* p = data_ + chunk.data + 2;
        for (size_t i = 0; i < count; ++i, p += 12) {
            vertices[i].x = floatAt(p);
            vertices[i].y = floatAt(p + 8);
            vertices[i].z = -floatAt(p + 4);
        }
        std::free(object.vertices);
        object.vertices = vertices;
        object.vertexCount = static_cast<int32_t>(count);
        return true;
    }

    // Triangles (a, b, c, flag word), then the face-material children.
    bool readFaces(const Chunk& chunk, Object3ds& object) {
        size_t count = 0;
        if (!readCount(chunk, 8, count)) return false;
        Face3ds* faces = allocateArray<Face3ds>(count);
        if (count > 0 && faces == nullptr) return fail("out of memory");
        const unsigned char* p = data_ + chunk.data + 2;
        for (size_t i = 0; i < count; ++i, p += 8) {
            faces[i].a = u16At(p);
            faces[i].b = u16At(p + 2);
            faces[i].c = u16At(p + 4);
            const uint16_t flags = u16At(p + 6);
            faces[i].edgeFlags[0] = static_cast<unsigned char>(flags & 4);
            faces[i].edgeFlags[1] = static_cast<unsigned char>(flags & 2);
            faces[i].edgeFlags[2] = static_cast<unsigned char>(flags & 1);
        }
        std::free(object.faces);
        object.faces = faces;
        object.faceCount = static_cast<int32_t>(count);
        return walkChildren(chunk.data + 2 + count * 8, chunk.end, [this, &object](const Chunk& child) {
            return child.id == kFaceMaterialChunk ? readName(child, object.materialName) : true;
        });
    }

    // Mapping coordinates, stored as read.
    bool readTexcoords(const Chunk& chunk, Object3ds& object) {
        size_t count = 0;
        if (!readCount(chunk, 8, count)) return false;
        Texcoord3ds* texcoords = allocateArray<Texcoord3ds>(count);
        if (count > 0 && texcoords == nullptr) return fail("out of memory");
        const unsigned char* p = data_ + chunk.data + 2;
        for (size_t i = 0; i < count; ++i, p += 8) {
            texcoords[i].u = floatAt(p);
            texcoords[i].v = floatAt(p + 4);
        }
        std::free(object.texcoords);
        object.texcoords = texcoords;
        object.texcoordCount = static_cast<int32_t>(count);
        object.hasTexcoords = 1;
        return true;
    }

    const unsigned char* data_;
    size_t size_;
    Model3ds& model_;
    const char* reason_ = "";
};

// True when every corner of every face names an existing vertex.
bool facesIndexVertices(const Object3ds& object) {
    for (int32_t i = 0; i < object.faceCount; ++i) {
        const Face3ds& face = object.faces[i];
        for (int32_t index : {face.a, face.b, face.c}) {
            if (index < 0 || index >= object.vertexCount) return false;
        }
    }
    return true;
}

// u <- (u + uOffset) * uScale, v likewise, for every material named as the
// object's face material.
void applyTextureMaps(const Model3ds& model, Object3ds& object) {
    if (!object.hasTexcoords) return;
    for (int32_t m = 0; m < model.materialCount; ++m) {
        const Material3ds& material = model.materials[m];
        if (std::strcmp(material.name, object.materialName) != 0) continue;
        for (int32_t i = 0; i < object.texcoordCount; ++i) {
            object.texcoords[i].u = (object.texcoords[i].u + material.uOffset) * material.uScale;
            object.texcoords[i].v = (object.texcoords[i].v + material.vOffset) * material.vScale;
        }
    }
}

// Copies a reason for the caller, if it asked for one.
void setReason(std::string* reason, const char* text) {
    if (reason != nullptr) *reason = text;
}

// A position used as a hash key; equal exactly when the floats compare equal.
struct PositionKey {
    float x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Hashes the bits of each coordinate, with -0 folded onto +0 so that keys
// that compare equal hash equal.
struct PositionHash {
    size_t operator()(const PositionKey& k) const {
        size_t h = 0;
        for (float f : {k.x, k.y, k.z}) {
            const float folded = f + 0.0f;
            uint32_t bits;
            std::memcpy(&bits, &folded, sizeof bits);
            h = (h ^ bits) * 0x100000001b3ull;
        }
        return h ^ (h >> 29);
    }
};

// Adds a face normal to a position group's sum.
void addTo(Vec3& sum, const Vec3& n) {
    sum.x += n.x;
    sum.y += n.y;
    sum.z += n.z;
}

// (x, y, z) / its length in double, or zero when that length is zero or not
// finite.
Vec3 unitInDouble(double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return Vec3{};
    }
    return Vec3{static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length)};
}

// True when `normalize` gave a unit vector. It does for every ordinary
// vector; it cannot where the squares leave float range: a sum of normals
// that cancels to a few denormals stays unscaled, a huge one becomes NaN.
bool isUnit(const Vec3& n) {
    return std::fabs(vecLength(n) - 1.0f) <= 1e-5f;
}

}  // namespace

// Reads a .3ds file into model.
bool loadModel3ds(const char* path, Model3ds* model, std::string* reason) {
    *model = Model3ds{};
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        setReason(reason, "cannot open the file");
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        setReason(reason, "read error");
        return false;
    }
    return parseModel3ds(bytes.data(), bytes.size(), model, reason);
}

// Parses a whole file's bytes, then computes normals and applies the texture
// maps of the materials.
bool parseModel3ds(const unsigned char* data, size_t size, Model3ds* model, std::string* reason) {
    *model = Model3ds{};
    ModelParser parser(data, size, *model);
    if (!parser.readFile()) {
        setReason(reason, parser.reason());
        return false;
    }
    for (int32_t i = 0; i < model->objectCount; ++i) {
        if (!facesIndexVertices(model->objects[i])) {
            setReason(reason, "face index at or above the vertex count");
            return false;
        }
    }
    for (int32_t i = 0; i < model->objectCount; ++i) {
        Object3ds& object = model->objects[i];
        computeFaceNormals(object);
        object.normals = allocateArray<Vec3>(static_cast<size_t>(object.vertexCount));
        if (object.vertexCount > 0 && object.normals == nullptr) {
            setReason(reason, "out of memory");
            return false;
        }
        computeVertexNormals(object);
    }
    for (int32_t i = 0; i < model->objectCount; ++i) {
        applyTextureMaps(*model, model->objects[i]);
    }
    return true;
}

// Releases the model's arrays, last object first, and the record.
void freeModel3ds(Model3ds* model) {
    if (model == nullptr) return;
    for (int32_t i = model->objectCount - 1; i >= 0; --i) {
        Object3ds& object = model->objects[i];
        std::free(object.faces);
        std::free(object.normals);
        std::free(object.texcoords);
        std::free(object.vertices);
    }
    std::free(model->objects);
    std::free(model->materials);
    delete model;
}

// normal = normalize((B - A) x (C - A)) for every face: a unit vector, or
// zero for a face of no area or with a corner that is not a finite point.
void computeFaceNormals(Object3ds& object) {
    for (int32_t i = 0; i < object.faceCount; ++i) {
        Face3ds& face = object.faces[i];
        const Vec3& a = object.vertices[face.a];
        const Vec3& b = object.vertices[face.b];
        const Vec3& c = object.vertices[face.c];
        const Vec3 p{b.x - a.x, b.y - a.y, b.z - a.z};
        const Vec3 q{c.x - a.x, c.y - a.y, c.z - a.z};
        face.normal = Vec3{p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
        normalize(face.normal);
        if (!isUnit(face.normal)) {
            // Out of float range: the same cross product in double; a face
            // of no area or with a corner that is not finite gets zero.
            const double px = double(b.x) - a.x, py = double(b.y) - a.y, pz = double(b.z) - a.z;
            const double qx = double(c.x) - a.x, qy = double(c.y) - a.y, qz = double(c.z) - a.z;
            face.normal = unitInDouble(py * qz - pz * qy, pz * qx - px * qz, px * qy - py * qx);
        }
    }
}

// Smooth normals: vertices are grouped by exact position (a NaN position
// equals nothing, so it joins no group); each face adds its normal once to
// each distinct group among its corners, in face order, so every vertex gets
// the same sum, added in the same order, as a comparison of every vertex with
// every face corner would give.
void computeVertexNormals(Object3ds& object) {
    const size_t vertexCount = static_cast<size_t>(object.vertexCount);
    std::vector<int32_t> groupOf(vertexCount, -1);
    std::unordered_map<PositionKey, int32_t, PositionHash> groups;
    groups.reserve(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vec3& v = object.vertices[i];
        if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) continue;
        const auto inserted = groups.emplace(PositionKey{v.x, v.y, v.z}, static_cast<int32_t>(groups.size()));
        groupOf[i] = inserted.first->second;
    }
    std::vector<Vec3> sums(groups.size());
    for (int32_t f = 0; f < object.faceCount; ++f) {
        const Face3ds& face = object.faces[f];
        const int32_t ga = groupOf[face.a];
        const int32_t gb = groupOf[face.b];
        const int32_t gc = groupOf[face.c];
        if (ga >= 0) addTo(sums[ga], face.normal);
        if (gb >= 0 && gb != ga) addTo(sums[gb], face.normal);
        if (gc >= 0 && gc != ga && gc != gb) addTo(sums[gc], face.normal);
    }
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vec3 sum = groupOf[i] >= 0 ? sums[groupOf[i]] : Vec3{};
        object.normals[i] = sum;
        normalize(object.normals[i]);
        if (!isUnit(object.normals[i])) {
            object.normals[i] = unitInDouble(sum.x, sum.y, sum.z);
        }
    }
}
