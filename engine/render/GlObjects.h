#pragma once
// Owning handles for GL objects: each deletes its object when it goes, moves hand it over, and
// none can be copied. They need the context they were made in to be current when they die.
#include <epoxy/gl.h>

#include <utility>

namespace engine::gl {

// One GL name with a deleter; Traits supplies create(GLuint&) and destroy(GLuint).
template <class Traits>
class Handle {
 public:
  Handle() = default;
  static Handle make() {
    Handle h;
    Traits::create(h.id_);
    return h;
  }
  ~Handle() { reset(); }
  Handle(Handle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_) Traits::destroy(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

struct BufferTraits {
  static void create(GLuint& id) { glGenBuffers(1, &id); }
  static void destroy(GLuint id) { glDeleteBuffers(1, &id); }
};
struct VertexArrayTraits {
  static void create(GLuint& id) { glGenVertexArrays(1, &id); }
  static void destroy(GLuint id) { glDeleteVertexArrays(1, &id); }
};
struct TextureTraits {
  static void create(GLuint& id) { glGenTextures(1, &id); }
  static void destroy(GLuint id) { glDeleteTextures(1, &id); }
};
struct SamplerTraits {
  static void create(GLuint& id) { glGenSamplers(1, &id); }
  static void destroy(GLuint id) { glDeleteSamplers(1, &id); }
};
struct FramebufferTraits {
  static void create(GLuint& id) { glGenFramebuffers(1, &id); }
  static void destroy(GLuint id) { glDeleteFramebuffers(1, &id); }
};
struct RenderbufferTraits {
  static void create(GLuint& id) { glGenRenderbuffers(1, &id); }
  static void destroy(GLuint id) { glDeleteRenderbuffers(1, &id); }
};
struct ProgramTraits {
  static void create(GLuint& id) { id = glCreateProgram(); }
  static void destroy(GLuint id) { glDeleteProgram(id); }
};

using Buffer = Handle<BufferTraits>;
using VertexArray = Handle<VertexArrayTraits>;
using Texture = Handle<TextureTraits>;
using Sampler = Handle<SamplerTraits>;
using Framebuffer = Handle<FramebufferTraits>;
using Renderbuffer = Handle<RenderbufferTraits>;
using Program = Handle<ProgramTraits>;

}  // namespace engine::gl
