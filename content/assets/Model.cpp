/*
 * Turns the bytes of a binary glTF file into a model: a flat list of parts, each a mesh with its
 * material, the vertices already placed in the model's space. The container is split into chunks,
 * the JSON chunk is parsed into a tree, and the scene's nodes are walked from the roots down,
 * multiplying transforms and reading vertex arrays out of the binary chunk on the way. Lookups in
 * the tree give a shared null value for what is missing, so they can be chained, and code that
 * must have a value refuses the null. Refusals and JSON errors are std::runtime_error, which the
 * reading function catches and throws again with the model's name in front. The rest measures a
 * finished model, picks out parts by node and hangs the parts on game objects.
 */
#include "content/assets/Model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"


namespace content {

// The box around the parts that have vertices; a default-made Bounds when there are none.
engine::Bounds Model::bounds() const {
  engine::Bounds b;
  bool first = true;
  for (const Part& p : parts) {
    if (!p.mesh || p.mesh->positions.empty()) continue;
    engine::Bounds m = p.mesh->bounds();
    // The first box is taken whole rather than merged, so the default corners of b never count as
    // a point of the model.
    if (first) {
      b = m;
      first = false;
      continue;
    }
    b.min = {std::min(b.min.x, m.min.x), std::min(b.min.y, m.min.y), std::min(b.min.z, m.min.z)};
    b.max = {std::max(b.max.x, m.max.x), std::max(b.max.y, m.max.y), std::max(b.max.z, m.max.z)};
  }
  return b;
}

// A node whose mesh has several primitives yields several parts, returned here in model order; an
// unknown name gives an empty list.
std::vector<Model::Part> Model::partsOf(const std::string& node) const {
  std::vector<Part> out;
  for (const Part& p : parts)
    if (p.node == node) out.push_back(p);
  return out;
}

size_t Model::triangleCount() const {
  size_t n = 0;
  for (const Part& p : parts) n += p.mesh ? p.mesh->triangleCount() : 0;
  return n;
}

namespace {

// --- The file's JSON ---------------------------------------------------------------------------

// A JSON value: what a glTF file's description needs of it.
struct Json {
  enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;                            // an array's
  std::vector<std::pair<std::string, Json>> members;  // an object's, in file order

  // One static object stands for absence. has() tells a missing member from a present one by this
  // address, so lookups must return this very object and not a copy of it.
  static const Json& null() {
    static const Json n;
    return n;
  }
  // A member by key, or null when this is no object or has no such member.
  const Json& operator[](std::string_view key) const {
    // A linear search in file order: where a key is repeated, the first one wins.
    for (const auto& [k, v] : members)
      if (k == key) return v;
    return null();
  }
  // An array's item, or null past its end.
  const Json& at(size_t i) const { return i < items.size() ? items[i] : null(); }
  // Compares addresses, not kinds: a member written as null in the file is still there, and this
  // gives true for it.
  bool has(std::string_view key) const { return &(*this)[key] != &null(); }
  // The fallback also stands in for a member of another kind, such as a number written as a
  // string.
  double num(std::string_view key, double fallback) const {
    const Json& v = (*this)[key];
    return v.kind == Kind::Number ? v.number : fallback;
  }
};

// Reads JSON text into a Json; throws std::runtime_error with what is wrong and where.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : s_(text) {}

  Json read() {
    Json v = value(0);
    // White space may follow the value, which matters because glTF pads its JSON chunk with
    // spaces; anything else there is an error.
    space();
    if (at_ != s_.size()) fail("text after the value");
    return v;
  }

 private:
  // Bounds the recursion of value(), so a long run of opening brackets ends in an error instead of
  // using up the stack. The outermost value has depth 0.
  static constexpr int kMaxDepth = 64;

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("JSON " + what + " at byte " + std::to_string(at_));
  }
  void space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }
  // Skips white space even when the character is not there, so a failed take() may still move at_,
  // but only up to the next token.
  bool take(char c) {
    space();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) fail(std::string("without the expected '") + c + "'");
  }
  bool word(std::string_view w) {
    if (s_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  // Recursive descent: the first character decides the kind, and each branch leaves at_ just past
  // what it read. After a comma another member or item must follow, so a trailing comma as in [1,]
  // fails.
  Json value(int depth) {
    if (depth > kMaxDepth) fail("nested too deep");
    space();
    if (at_ >= s_.size()) fail("ends where a value should be");
    Json v;
    const char c = s_[at_];
    if (c == '{') {
      ++at_;
      v.kind = Json::Kind::Object;
      if (take('}')) return v;
      do {
        // string() does not skip white space itself, so it is done here before the key.
        space();
        std::string key = string();
        expect(':');
        v.members.emplace_back(std::move(key), value(depth + 1));
      } while (take(','));
      expect('}');
    } else if (c == '[') {
      ++at_;
      v.kind = Json::Kind::Array;
      if (take(']')) return v;
      do v.items.push_back(value(depth + 1));
      while (take(','));
      expect(']');
    } else if (c == '"') {
      v.kind = Json::Kind::String;
      v.text = string();
    } else if (word("true") || word("false")) {
      v.kind = Json::Kind::Bool;
      // Both words have been consumed by now, so their last letters tell them apart: true ends in
      // "ue", false in "se".
      v.boolean = s_[at_ - 1] == 'e' && s_[at_ - 2] == 'u';
    } else if (word("null")) {
    } else {
      // Whatever matched nothing above is tried as a number; a stray word therefore ends in the
      // "has no value here" error.
      v.kind = Json::Kind::Number;
      v.number = number();
    }
    return v;
  }

  // Scans the extent of the number first and converts it afterwards. The scan insists on digits,
  // which keeps out spellings such as inf and nan that from_chars would accept.
  double number() {
    const size_t from = at_;
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    auto digits = [&] {
      const size_t d = at_;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
      return at_ > d;
    };
    if (!digits()) fail("has no value here");
    // The comma operator steps over the point before digits() looks for what follows: 1.5 passes,
    // while "1." fails.
    if (at_ < s_.size() && s_[at_] == '.' && (++at_, !digits())) fail("number without digits after its point");
    bool tiny = false;  // a negative exponent: out of range means too small, not too large
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      tiny = at_ < s_.size() && s_[at_] == '-';
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (!digits()) fail("number without digits in its exponent");
    }
    // from_chars, as the game reads every number: the same answer whatever the C locale says.
    double v = 0;
    const auto [end, err] = std::from_chars(s_.data() + from, s_.data() + at_, v, std::chars_format::general);
    // 1e-400 is read as 0, while 1e400 falls through to the error below.
    if (err == std::errc::result_out_of_range && tiny) return 0;  // below a double's smallest: nothing
    if (err != std::errc{} || end != s_.data() + at_) fail("number out of range");
    return v;
  }

  // Expects at_ on the opening quote and leaves it just past the closing one. Bytes from 0x20 up
  // are copied unchanged, so UTF-8 in the file stays UTF-8.
  std::string string() {
    if (at_ >= s_.size() || s_[at_] != '"') fail("without a string where one should be");
    ++at_;
    std::string out;
    while (true) {
      if (at_ >= s_.size()) fail("string not closed");
      const char c = s_[at_++];
      if (c == '"') return out;
      // Without the cast, bytes of 0x80 and up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) fail("string not closed");
      const char e = s_[at_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          // Checked once for the four digits, so the loop below can read them without looking at
          // the end again.
          if (at_ + 4 > s_.size()) fail("short \\u escape");
          unsigned cp = 0;
          for (int i = 0; i < 4; ++i) {
            const char h = s_[at_++];
            cp <<= 4;
            if (h >= '0' && h <= '9') cp |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f') cp |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') cp |= static_cast<unsigned>(h - 'A' + 10);
            else fail("bad \\u escape");
          }
          // Names only: a code point of the basic plane as UTF-8 (a surrogate half stays as it is).
          if (cp < 0x80) {
            out += static_cast<char>(cp);
          } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          }
          break;
        }
        default: fail("bad escape in a string");
      }
    }
  }

  std::string_view s_;
  size_t at_ = 0;
};

// --- The binary glTF container and its arrays --------------------------------------------------

struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A JSON number that names an item of a list, or SIZE_MAX when it cannot.
size_t indexOf(const Json& v) {
  // The range is checked before the cast, as converting a negative or huge double to size_t is
  // undefined. A fraction is cut off. SIZE_MAX lies past the end of a list, so Json::at answers it
  // with null and the caller's check for a missing item catches it.
  return v.kind == Json::Kind::Number && v.number >= 0 && v.number < 1e9 ? static_cast<size_t>(v.number) : SIZE_MAX;
}

// Little-endian, put together byte by byte, so neither the alignment of p nor the byte order of
// the machine matters.
uint32_t u32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A placing transform as rows of a 3x4 affine matrix (the bottom row is 0 0 0 1).
struct Affine {
  float r[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  // The product applies o first and then this one, hence parent * local for a node. The implied
  // bottom row adds this one's own offset to the last column only.
  Affine operator*(const Affine& o) const {
    Affine out;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j)
        out.r[i][j] = r[i][0] * o.r[0][j] + r[i][1] * o.r[1][j] + r[i][2] * o.r[2][j] + (j == 3 ? r[i][3] : 0.0f);
    return out;
  }
  engine::Vec3 point(engine::Vec3 p) const {
    return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + r[0][3], r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + r[1][3],
            r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + r[2][3]};
  }
  // The matrix normals follow: the inverse transpose of the turning part, worked out term by term
  // as the importer the models were first read with did it, so every normal comes out as it did,
  // signed zeros and all.
  Affine normals() const {
    const float a1 = r[0][0], a2 = r[0][1], a3 = r[0][2], b1 = r[1][0], b2 = r[1][1], b3 = r[1][2], c1 = r[2][0],
                c2 = r[2][1], c3 = r[2][2];
    const float det = a1 * b2 * c3 - a1 * b3 * c2 + a2 * b3 * c1 - a2 * b1 * c3 + a3 * b1 * c2 - a3 * b2 * c1;
    Affine n;
    // A transform flattened to a plane or less has no inverse; the identity leaves normals in the
    // direction they were given.
    if (det == 0) return n;
    const float inv = 1.0f / det;
    const float inverse[3][3] = {{inv * (b2 * c3 - b3 * c2), -inv * (a2 * c3 - a3 * c2), inv * (a2 * b3 - a3 * b2)},
                                 {-inv * (b1 * c3 - b3 * c1), inv * (a1 * c3 - a3 * c1), -inv * (a1 * b3 - a3 * b1)},
                                 {inv * (b1 * c2 - b2 * c1), -inv * (a1 * c2 - a2 * c1), inv * (a1 * b2 - a2 * b1)}};
    // Swapping the indices is the transpose. For a scale of 2 along x the result holds 0.5 there,
    // which keeps normals upright on a stretched surface; their length changes, so callers bring
    // them back to one.
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) n.r[row][col] = inverse[col][row];
    return n;
  }
  // The transform without its offset, for directions, which must not move with the node.
  engine::Vec3 turn(engine::Vec3 v) const {
    return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
            r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
  }
};

// A node's own transform: its matrix (column-major), or its translation, rotation and scale.
Affine localOf(const Json& node) {
  Affine t;
  const Json& m = node["matrix"];
  if (m.items.size() == 16) {
    // Column-major order puts the offset in items 12, 13 and 14: for row 0 and column 3 the index
    // is 3 * 4 + 0 = 12.
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) t.r[row][col] = static_cast<float>(m.at(static_cast<size_t>(col * 4 + row)).number);
    return t;
  }
  auto component = [](const Json& a, size_t i, float fallback) {
    return a.at(i).kind == Json::Kind::Number ? static_cast<float>(a.at(i).number) : fallback;
  };
  const Json &tr = node["translation"], &ro = node["rotation"], &sc = node["scale"];
  // The rotation is a quaternion x, y, z, w. With w falling back to 1 and the rest to 0, a node
  // without a rotation gets the identity.
  const float x = component(ro, 0, 0), y = component(ro, 1, 0), z = component(ro, 2, 0), w = component(ro, 3, 1);
  const float sx = component(sc, 0, 1), sy = component(sc, 1, 1), sz = component(sc, 2, 1);
  // Holds for a quaternion of unit length. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives
  // the rows 0 -1 0, 1 0 0 and 0 0 1, which takes the x axis to y.
  const float turn[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  const float scale[3] = {sx, sy, sz};
  for (int row = 0; row < 3; ++row) {
    // Multiplying the columns by the scale means a point is scaled first, then turned, then moved,
    // as glTF orders them.
    for (int col = 0; col < 3; ++col) t.r[row][col] = turn[row][col] * scale[col];
    t.r[row][3] = component(tr, static_cast<size_t>(row), 0);
  }
  return t;
}

// Checks the container and gives typed access to its arrays. The binary chunk is not copied, so
// the bytes passed in must outlive the reader, whereas the JSON tree and the returned vectors own
// their data.
class GlbReader {
 public:
  GlbReader(const unsigned char* bytes, size_t size) {
    // The size is tested first, so the 12 header bytes are there before they are read.
    if (size < 12 || u32(bytes) != 0x46546C67u) throw Refused("not a binary glTF file");
    if (u32(bytes + 4) != 2) throw Refused("glTF version " + std::to_string(u32(bytes + 4)) + ", not 2");
    const size_t length = u32(bytes + 8);
    if (length > size) throw Refused("the file is shorter than its header says");
    size_t at = 12;
    bool first = true;
    std::string_view json;
    while (at + 8 <= length) {
      const size_t chunk = u32(bytes + at), type = u32(bytes + at + 4);
      // The loop condition guarantees at + 8 <= length, so the subtraction cannot wrap below zero.
      if (chunk > length - at - 8) throw Refused("a chunk runs past the end of the file");
      const unsigned char* data = bytes + at + 8;
      if (first && type != 0x4E4F534Au) throw Refused("the first chunk is not the JSON");
      if (type == 0x4E4F534Au && first) json = {reinterpret_cast<const char*>(data), chunk};
      // The first binary chunk is the one used; later ones, and chunks of unknown types, are
      // stepped over.
      if (type == 0x004E4942u && !bin_) bin_ = data, binSize_ = chunk;
      first = false;
      at += 8 + chunk;
    }
    if (first) throw Refused("no JSON chunk");
    doc_ = JsonReader(json).read();
    if (doc_.kind != Json::Kind::Object) throw Refused("the JSON is not an object");
  }

  const Json& doc() const { return doc_; }

  // An accessor's elements as floats, `width` a element (missing components are 0, extra ones
  // dropped); integer components normalised to 0..1 when the accessor says so.
  std::vector<float> floats(const Json& index, size_t width) const {
    View v = view(index);
    std::vector<float> out(v.count * width, 0.0f);
    // The inner loop stops at the smaller of the two widths: a VEC3 colour read at width 4 leaves
    // the fourth float at 0, and a VEC4 read at width 3 loses its last component.
    for (size_t e = 0; e < v.count; ++e)
      for (size_t c = 0; c < std::min(width, v.components); ++c)
        out[e * width + c] = component(v.data + e * v.stride + c * v.componentSize, v.type, v.normalized);
    return out;
  }

  // An index accessor's elements.
  std::vector<uint32_t> indices(const Json& index) const {
    View v = view(index);
    if (v.components != 1 || (v.type != 5121 && v.type != 5123 && v.type != 5125))
      throw Refused("indices that are not unsigned integers");
    std::vector<uint32_t> out(v.count);
    for (size_t e = 0; e < v.count; ++e) {
      const unsigned char* p = v.data + e * v.stride;
      out[e] = v.type == 5121 ? p[0] : v.type == 5123 ? uint32_t(p[0] | p[1] << 8) : u32(p);
    }
    return out;
  }

  size_t count(const Json& index) const { return view(index).count; }

 private:
  // A checked window on one accessor's data; view() has made sure that count elements, stride
  // bytes apart, lie inside the binary chunk.
  struct View {
    const unsigned char* data;
    size_t count, components, componentSize, stride;
    int type;
    bool normalized;
  };

  // Stricter than indexOf: a fraction, a negative, a missing value or one beyond 32 bits is
  // refused with an exception.
  static size_t integer(const Json& v, const char* what) {
    if (v.kind != Json::Kind::Number || v.number < 0 || v.number > 4294967295.0 || v.number != std::floor(v.number))
      throw Refused(std::string("no valid ") + what);
    return static_cast<size_t>(v.number);
  }

  // Follows accessor to buffer view to binary chunk and checks each step, so floats() and
  // indices() can read without checks of their own.
  View view(const Json& index) const {
    const Json& a = doc_["accessors"].at(integer(index, "accessor index"));
    if (a.kind != Json::Kind::Object) throw Refused("an accessor that is not there");
    if (a.has("sparse")) throw Refused("a sparse accessor");
    View v{};
    v.type = static_cast<int>(integer(a["componentType"], "component type"));
    v.componentSize = v.type == 5120 || v.type == 5121 ? 1 : v.type == 5122 || v.type == 5123 ? 2 : v.type == 5125 || v.type == 5126 ? 4 : 0;
    if (!v.componentSize) throw Refused("an unknown component type");
    const std::string& shape = a["type"].text;
    v.components = shape == "SCALAR" ? 1 : shape == "VEC2" ? 2 : shape == "VEC3" ? 3 : shape == "VEC4" ? 4 : 0;
    if (!v.components) throw Refused("an accessor of type '" + shape + "'");
    v.count = integer(a["count"], "accessor count");
    v.normalized = a["normalized"].boolean;
    const Json& bv = doc_["bufferViews"].at(integer(a["bufferView"], "buffer view"));
    if (bv.kind != Json::Kind::Object) throw Refused("a buffer view that is not there");
    if (integer(bv.has("buffer") ? bv["buffer"] : Json::null(), "buffer") != 0 || !bin_)
      throw Refused("data outside the file's binary chunk");
    const size_t viewOffset = bv.has("byteOffset") ? integer(bv["byteOffset"], "view offset") : 0;
    const size_t viewLength = integer(bv["byteLength"], "view length");
    const size_t offset = a.has("byteOffset") ? integer(a["byteOffset"], "accessor offset") : 0;
    const size_t element = v.components * v.componentSize;
    v.stride = bv.has("byteStride") ? integer(bv["byteStride"], "stride") : element;
    // An element is at least one byte, so this also rules out a stride of 0, by which the check
    // below would divide.
    if (v.stride < element) throw Refused("a stride shorter than its element");
    if (viewOffset > binSize_ || viewLength > binSize_ - viewOffset) throw Refused("a buffer view past the binary chunk");
    // Its last element ends within the view: offset + (count - 1) * stride + element <= length.
    const size_t room = offset <= viewLength ? viewLength - offset : 0;
    // Compares by subtracting and dividing, so no product can overflow. With a view of 36 bytes,
    // 12-byte elements and a stride of 12, room is 36 and (36 - 12) / 12 = 2: a count of 3 passes
    // and a count of 4 is refused.
    if (v.count > 0 && (offset > viewLength || element > room || (v.count - 1) > (room - element) / v.stride))
      throw Refused("an accessor past its buffer view");
    v.data = bin_ + viewOffset + offset;
    return v;
  }

  static float component(const unsigned char* p, int type, bool normalized) {
    switch (type) {
      case 5126: {
        float f;
        // Copied rather than read through a float pointer, since p may be unaligned.
        std::memcpy(&f, p, 4);
        return f;
      }
      case 5121: return normalized ? p[0] / 255.0f : p[0];
      // The signed range has one more step below zero: -128 / 127 is just under -1, and the clamp
      // brings it back to -1.
      case 5120: return normalized ? std::max(static_cast<int8_t>(p[0]) / 127.0f, -1.0f) : static_cast<int8_t>(p[0]);
      case 5123: {
        const uint16_t u = static_cast<uint16_t>(p[0] | p[1] << 8);
        return normalized ? u / 65535.0f : u;
      }
      case 5122: {
        const int16_t s = static_cast<int16_t>(p[0] | p[1] << 8);
        return normalized ? std::max(s / 32767.0f, -1.0f) : s;
      }
      default: return static_cast<float>(u32(p));
    }
  }

  Json doc_;
  const unsigned char* bin_ = nullptr;
  size_t binSize_ = 0;
};

// glTF's metal-rough figures in our material: smoothness is the opposite of roughness (both
// factors 1 where the file leaves them out, as glTF has it); an emissive colour is its emission.
std::shared_ptr<engine::Material> materialOf(const Json& m) {
  const Json& pbr = m["pbrMetallicRoughness"];
  const Json& base = pbr["baseColorFactor"];
  auto at = [](const Json& a, size_t i, float fallback) {
    return a.at(i).kind == Json::Kind::Number ? static_cast<float>(a.at(i).number) : fallback;
  };
  // The fourth component of the base colour is not read; the alpha is fixed at 1.
  auto out = engine::Material::create("standard", {at(base, 0, 1), at(base, 1, 1), at(base, 2, 1), 1});
  out->name = m["name"].text;
  out->metallic = std::clamp(static_cast<float>(pbr.num("metallicFactor", 1)), 0.0f, 1.0f);
  out->smoothness = 1.0f - std::clamp(static_cast<float>(pbr.num("roughnessFactor", 1)), 0.0f, 1.0f);
  const Json& e = m["emissiveFactor"];
  out->emission = {at(e, 0, 0), at(e, 1, 0), at(e, 2, 0), 1};
  return out;
}

// A unit normal as the importer the models were first read with made it (its length's inverse
// multiplied in), so every vertex comes out as it did.
engine::Vec3 unit(engine::Vec3 n) {
  const float l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // A zero vector has no direction and comes back as it is, which avoids dividing by zero.
  if (l == 0) return n;
  const float inv = 1.0f / l;
  return {n.x * inv, n.y * inv, n.z * inv};
}

// The triangles of a primitive: its indices (or its vertices in order) as a list, a strip or a fan.
std::vector<uint32_t> trianglesOf(const GlbReader& file, const Json& prim, size_t vertices) {
  std::vector<uint32_t> in;
  if (prim.has("indices")) {
    in = file.indices(prim["indices"]);
  } else {
    in.resize(vertices);
    for (size_t i = 0; i < vertices; ++i) in[i] = static_cast<uint32_t>(i);
  }
  const int mode = static_cast<int>(prim.num("mode", 4));
  std::vector<uint32_t> out;
  if (mode == 4) {
    // Drops an incomplete triangle at the end: 7 indices become 6.
    in.resize(in.size() / 3 * 3);
    return in;
  }
  for (size_t i = 2; i < in.size() && (mode == 5 || mode == 6); ++i) {
    if (mode == 6) out.insert(out.end(), {in[0], in[i - 1], in[i]});
    else if (i % 2 == 0) out.insert(out.end(), {in[i - 2], in[i - 1], in[i]});
    else out.insert(out.end(), {in[i - 1], in[i - 2], in[i]});
  }
  return out;  // points and lines have no triangles
}

// Where no normals are given: each vertex's the sum of its triangles' (their areas weighing them).
std::vector<engine::Vec3> smoothNormals(const engine::Mesh& m) {
  std::vector<engine::Vec3> n(m.positions.size(), engine::Vec3{});
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    // Indices come from the file and may point past the vertices; such a triangle is left out of
    // the sums.
    if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
    // The cross product is twice as long as the triangle's area, which does the weighing without
    // any extra step.
    const engine::Vec3 f = engine::Vec3::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    n[a] = n[a] + f, n[b] = n[b] + f, n[c] = n[c] + f;
  }
  // A vertex in no triangle, or one whose triangles cancel out, gets a normal pointing up.
  for (engine::Vec3& v : n) v = v.sqrMagnitude() > 0 ? unit(v) : engine::Vec3{0, 1, 0};
  return n;
}

// One part per primitive of each node's mesh, its vertices moved by the node that places it, the
// node's children after it.
void addNode(const GlbReader& file, size_t index, const Affine& parent,
             const std::vector<std::shared_ptr<engine::Material>>& materials, Model& model, int depth, int& visits) {
  const Json& node = file.doc()["nodes"].at(index);
  if (node.kind != Json::Kind::Object) throw Refused("a node that is not there");
  // Depth alone stops a node that is its own descendant, but not nodes listed again and again by
  // many parents, which multiply at each level. visits is shared by the whole walk and bounds that
  // too.
  if (depth > 64 || ++visits > 4096) throw Refused("nodes nested too deep or too many (a loop?)");
  const Affine world = parent * localOf(node);
  const Affine turn = world.normals();

  // A node without a mesh gets the null value, whose empty item list makes the loop below do
  // nothing; its children are still visited.
  const Json& prims = node.has("mesh") ? file.doc()["meshes"].at(indexOf(node["mesh"]))["primitives"] : Json::null();
  if (node.has("mesh") && prims.kind != Json::Kind::Array) throw Refused("a node's mesh that is not there");
  for (const Json& prim : prims.items) {
    const Json& attrs = prim["attributes"];
    if (!attrs.has("POSITION")) continue;
    const std::vector<float> pos = file.floats(attrs["POSITION"], 3);
    const size_t n = pos.size() / 3;
    // Reads an optional attribute, empty when missing. One that has elements must match the vertex
    // count, as the loops below index it by vertex.
    auto same = [&](const char* key, size_t width) {
      std::vector<float> v = attrs.has(key) ? file.floats(attrs[key], width) : std::vector<float>{};
      if (!v.empty() && v.size() != n * width) throw Refused(std::string(key) + " of another count than POSITION");
      return v;
    };
    const std::vector<float> nor = same("NORMAL", 3), uv = same("TEXCOORD_0", 2), col = same("COLOR_0", 4);
    auto mesh = std::make_shared<engine::Mesh>();
    // Numbered by the parts added so far, so the name matches the part's place in the model;
    // skipped primitives use up no number.
    mesh->name = model.name + "/" + std::to_string(model.parts.size());
    mesh->indices = trianglesOf(file, prim, n);
    // Points, lines and primitives with fewer than three indices add no part.
    if (mesh->indices.empty()) continue;
    mesh->positions.reserve(n);
    mesh->uvs.reserve(n);
    for (size_t v = 0; v < n; ++v) {
      mesh->positions.push_back(world.point({pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]}));
      // glTF's texture rows run top down, ours bottom up.
      mesh->uvs.push_back(uv.empty() ? engine::Vec2{0, 0} : engine::Vec2{uv[v * 2], 1 - uv[v * 2 + 1]});
    }
    if (nor.empty()) {
      mesh->normals = smoothNormals(*mesh);
    } else {
      mesh->normals.reserve(n);
      for (size_t v = 0; v < n; ++v) {
        const engine::Vec3 given{nor[v * 3], nor[v * 3 + 1], nor[v * 3 + 2]};
        // The normal matrix does not keep lengths, so the result is made a unit vector again.
        mesh->normals.push_back(unit(turn.turn(given)));
      }
    }
    // A grey vertex colour is the file's baked ambient occlusion.
    if (!col.empty()) {
      mesh->occlusion.reserve(n);
      // Just the first colour component is used, enough for a grey where the components are equal.
      for (size_t v = 0; v < n; ++v) mesh->occlusion.push_back(std::clamp(col[v * 4], 0.0f, 1.0f));
    }
    // Compared as a double before the cast, so a missing material (-1) or one past the list gets a
    // fresh standard material, while primitives naming the same index share one.
    const double mat = prim.num("material", -1);
    std::shared_ptr<engine::Material> material = mat >= 0 && mat < static_cast<double>(materials.size())
                                                     ? materials[static_cast<size_t>(mat)]
                                                     : engine::Material::create("standard");
    model.parts.push_back({std::move(mesh), std::move(material), node["name"].text});
  }
  for (const Json& child : node["children"].items) addNode(file, indexOf(child), world, materials, model, depth + 1, visits);
}

}  // namespace

bool modelsSupported() { return true; }

// Everything the model keeps is copied out of the bytes, so the caller may free them afterwards.
// Throws std::runtime_error for a file that cannot be read, for a model without triangles and for
// a mesh that fails its own check.
Model readModel(const std::string& name, const void* bytes, size_t size) {
  Model model;
  model.name = name;
  try {
    const GlbReader file(static_cast<const unsigned char*>(bytes), size);
    std::vector<std::shared_ptr<engine::Material>> materials;
    // Built before the nodes are walked and in file order, since primitives name a material by its
    // position in this list.
    for (const Json& m : file.doc()["materials"].items) materials.push_back(materialOf(m));
    const Json& scenes = file.doc()["scenes"];
    // Without a named scene the first one is taken. If that is missing too, no roots are walked
    // and the model is refused below for having no triangles.
    const Json& scene = scenes.at(file.doc().has("scene") ? indexOf(file.doc()["scene"]) : 0);
    int visits = 0;
    for (const Json& root : scene["nodes"].items) addNode(file, indexOf(root), Affine{}, materials, model, 0, visits);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("model " + name + " cannot be read: " + e.what());
  }
  // Outside the try block, so these messages are not wrapped a second time.
  if (model.parts.empty()) throw std::runtime_error("model " + name + " has no triangles");
  for (const Model::Part& p : model.parts)
    if (!p.mesh->valid()) throw std::runtime_error("model " + name + " has a broken mesh");
  return model;
}

// The first part goes on the object itself and the others on children named Part1, Part2 and so
// on, giving one renderer per holder; a model with a single part adds no children.
void showModel(engine::GameObject& o, const Model& model, bool castShadows) {
  for (size_t i = 0; i < model.parts.size(); ++i) {
    engine::GameObject& holder = i == 0 ? o : o.createChild("Part" + std::to_string(i));
    holder.add<engine::MeshRenderer>(model.parts[i].mesh, model.parts[i].material).castShadows = castShadows;
  }
}

}  // namespace content
