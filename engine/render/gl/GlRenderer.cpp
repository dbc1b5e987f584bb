/*
 * Turns a GpuFrame's quads and batches into OpenGL ES 2 calls. make() builds the programs, a
 * shared index buffer and a white texture; draw() then streams the frame's vertices, gets each
 * batch's textures through textureFor() and issues indexed draws, changing state only where it
 * differs from the batch before. textures_ maps a Texture's address to its GL copy, stamped with
 * the frame that last used it, and forgetUnused() drops entries by that stamp. After
 * contextLost(), draw() does no more than clear until restore() succeeds.
 */
#include "engine/render/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/Texture.h"

namespace engine::render {

namespace {

// Quads one draw call reaches with 16-bit indices.
constexpr uint32_t kQuadsPerDraw = 65536 / 4;

// Fixed slots, bound before each program is linked, so the vertex pointers draw() sets hold for
// whichever program is in use.
enum Attribute : GLuint { kPosition = 0, kTexel = 1, kRegion = 2, kColor = 3, kUnit = 4 };

// Positions are pixels from the top left. On a surface 800 wide toClip.x is 2/800, so x = 0 lands
// at -1 and x = 800 at 1; y is flipped because clip space points up. A region whose right edge is
// 0 marks a quad without a picture: vPlain becomes 1 and the fragment shader puts white in place
// of the texel.
const char* const kVertexShader = R"(
attribute vec2 position;
attribute vec2 texel;
attribute vec4 region;
attribute vec4 color;
attribute float unit;
uniform vec2 toClip;
uniform vec2 texelSize[8];
varying vec2 vTexel;
varying vec4 vRegion;
varying float vPlain;
varying vec4 vColor;
varying float vUnit;
void main() {
    gl_Position = vec4(position.x * toClip.x - 1.0, 1.0 - position.y * toClip.y, 0.0, 1.0);
    vec2 size = texelSize[int(unit)];
    vTexel = texel * size;
    // The filter reads no texel outside the region: its coordinates stop at the
    // centres of the edge texels, as the CPU's sampler clamps.
    vRegion = vec4(region.xy + 0.5, region.zw - 0.5) * size.xyxy;
    vPlain = region.z > 0.5 ? 0.0 : 1.0;
    vColor = color;
    vUnit = unit;
}
)";

// Returns 0 on failure, with the shader deleted and the stage and its log in `why`. On success the
// caller owns the shader.
GLuint compile(GLenum kind, const char* source, std::string& why) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    // Starts at 0, so a query that fails and writes nothing counts as a failed compile.
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        why = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The fragment shader reading `samplers` textures (1, 2, 4 or 8). Texel
// coordinates need more than mediump's 11 bits on textures of 1024 and more. A
// quad's texture is the one on its unit (samplers are named, not indexed, in
// OpenGL ES 2): a tree of branches that agree across the quad. A GPU reads only
// the branch its pixels take; a software one (llvmpipe, SwiftShader) may read
// every branch, which is why a batch gets the smallest tree that holds its
// textures and a large quad a batch of its own (GpuFrame).
std::string fragmentShader(int samplers) {
    std::string s = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 vTexel;
varying vec4 vRegion;
varying float vPlain;
varying vec4 vColor;
varying float vUnit;
)";
    for (int i = 0; i < samplers; ++i) s += "uniform sampler2D picture" + std::to_string(i) + ";\n";
    // The texel of units [from, from + count) as a tree of halves.
    std::function<std::string(int, int)> pick = [&](int from, int count) -> std::string {
        // For four samplers the outer test is vUnit < 2.0 - 0.5, and the inner ones compare with
        // 1.0 - 0.5 and 3.0 - 0.5. Each threshold lies midway between two units, so an
        // interpolated vUnit slightly off its whole number still picks the right texture.
        if (count == 1) return "texel = texture2D(picture" + std::to_string(from) + ", at);";
        const int half = count / 2;
        return "if (vUnit < " + std::to_string(from + half) + ".0 - 0.5) { " + pick(from, half) + " } else { " +
               pick(from + half, half) + " }";
    };
    // A plain quad does the lookup as well, but mix() replaces the texel with white and leaves the
    // vertex colour alone. In the rounding, a component of 0.5 becomes floor(128.0) / 255, which
    // is 128/255.
    s += "void main() {\n    vec2 at = clamp(vTexel, vRegion.xy, vRegion.zw);\n    vec4 texel;\n    " +
         pick(0, samplers) + R"(
    vec4 source = mix(texel, vec4(1.0), vPlain) * vColor;
    // The tinted source in 8 bits, as the CPU renderer blends it.
    gl_FragColor = floor(source * 255.0 + 0.5) / 255.0;
}
)";
    return s;
}

// Programs by the samplers they read: 1, 2, 4, 8.
constexpr int kPrograms = 4;
// Program p reads 1 << p samplers, so three textures take index 2, the program for four. A batch
// without textures uses index 0.
int programFor(int textures) { return textures <= 1 ? 0 : textures <= 2 ? 1 : textures <= 4 ? 2 : 3; }

}  // namespace

// Keeps GL's types out of the header. GL ignores the name 0 in deletes and the location -1 in
// uniform calls, so the defaults stand for "not made".
struct GlRenderer::Gl {
    struct Program {
        GLuint name = 0;
        GLint toClip = -1, texelSize = -1;
    };
    Program programs[kPrograms];
    GLuint vertices = 0, indices = 0, white = 0;
};

GlRenderer::GlRenderer() : gl_(std::make_unique<Gl>()) { ready_ = make(); }

GlRenderer::~GlRenderer() { release(); }

// Creates what draw() relies on, and stops at the first failure with the reason in why_. It runs
// again for a new context, so the size limit and the description are read afresh there.
bool GlRenderer::make() {
    why_.clear();
    // Errors from before (a call into a lost context records one) are not ours.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
    Gl& g = *gl_;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, why_);
    if (!vs) {
        if (why_.empty()) why_ = "no shader could be made (no GL context?)";
        return false;
    }
    for (int p = 0; p < kPrograms; ++p) {
        const int samplers = 1 << p;
        const std::string source = fragmentShader(samplers);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, source.c_str(), why_);
        if (!fs) {
            glDeleteShader(vs);
            return false;
        }
        Gl::Program& program = g.programs[p];
        program.name = glCreateProgram();
        glAttachShader(program.name, vs);
        glAttachShader(program.name, fs);
        // Attribute locations take effect when the program is linked, so these calls must come
        // before glLinkProgram.
        glBindAttribLocation(program.name, kPosition, "position");
        glBindAttribLocation(program.name, kTexel, "texel");
        glBindAttribLocation(program.name, kRegion, "region");
        glBindAttribLocation(program.name, kColor, "color");
        glBindAttribLocation(program.name, kUnit, "unit");
        glLinkProgram(program.name);
        // A shader attached to a program is only marked here; GL frees it once no program holds
        // it.
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(program.name, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[1024] = {};
            glGetProgramInfoLog(program.name, sizeof log - 1, nullptr, log);
            why_ = std::string("program: ") + log;
            glDeleteShader(vs);
            return false;
        }
        program.toClip = glGetUniformLocation(program.name, "toClip");
        program.texelSize = glGetUniformLocation(program.name, "texelSize");
        // glUniform1i acts on the program in use. Sampler i reads unit i from here on, since a
        // program keeps its uniform values, so draw() never sets the samplers.
        glUseProgram(program.name);
        for (int unit = 0; unit < samplers; ++unit)
            glUniform1i(glGetUniformLocation(program.name, ("picture" + std::to_string(unit)).c_str()), unit);
    }
    glDeleteShader(vs);

    glGenBuffers(1, &g.vertices);
    glGenBuffers(1, &g.indices);
    // Every quad is two triangles of its four vertices: one index list serves all.
    std::vector<uint16_t> indices(size_t(kQuadsPerDraw) * 6);
    // Quad 1 gets 4, 5, 6, 6, 5, 7: its triangles share the edge from 5 to 6. The last quad,
    // 16383, ends at vertex 65535, the highest a 16-bit index can name.
    for (uint32_t q = 0; q < kQuadsPerDraw; ++q) {
        const uint16_t v = uint16_t(q * 4);
        const uint16_t six[6] = {
            v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3)};
        std::memcpy(&indices[size_t(q) * 6], six, sizeof six);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);

    // On every unit no batch has filled: what a plain quad's texture lookup reads.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    // Also holds for the uploads in textureFor(): an RGBA row is a multiple of four bytes, so GL
    // expects no padding between rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Counting down leaves unit 0 the active one.
    for (int unit = kTexturesABatch - 1; unit >= 0; --unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, g.white);
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    // GL keeps an error until it is read, so this one check covers the calls above.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        why_ = "GL error " + std::to_string(e) + " while setting up";
        return false;
    }
    // glGetString returns null on an error, and a std::string must not be built from null.
    auto text = [](GLenum what) {
        const auto* s = reinterpret_cast<const char*>(glGetString(what));
        return std::string(s ? s : "?");
    };
    description_ = text(GL_VERSION) + ", " + text(GL_RENDERER);
    return true;
}

// After contextLost() ready_ is false and nothing is deleted here: an old name could belong to
// another object in a new context.
void GlRenderer::release() {
    if (!ready_) return;
    for (auto& [texture, held] : textures_) glDeleteTextures(1, &held.name);
    textures_.clear();
    Gl& g = *gl_;
    glDeleteTextures(1, &g.white);
    glDeleteBuffers(1, &g.vertices);
    glDeleteBuffers(1, &g.indices);
    for (const Gl::Program& program : g.programs) glDeleteProgram(program.name);
    *gl_ = Gl();
    ready_ = false;
}

// Makes no GL call. Clearing textures_ also drops the references that kept the Texture objects
// alive.
void GlRenderer::contextLost() {
    textures_.clear();
    *gl_ = Gl();
    ready_ = false;
}

// Textures are not sent here; each comes back when textureFor() next finds no entry for it.
bool GlRenderer::restore() {
    if (ready_) return true;
    ready_ = make();
    return ready_;
}

// Returns the GL name for the texture's present version, uploading it first if need be, or 0 when
// it is too large. An upload goes through the active unit and leaves the texture bound there; a
// hit binds nothing, so the caller must bind the name itself.
unsigned GlRenderer::textureFor(const Texture& texture) {
    // A new entry has a null `texture`, and that forces the first upload; the version alone would
    // not, as its default of 0 could equal the texture's own.
    HeldTexture& held = textures_[&texture];
    held.lastFrame = frame_;
    if (held.texture && held.version == texture.version()) return held.name;
    const Image& image = texture.image();
    if (image.width() > maxTextureSize_ || image.height() > maxTextureSize_) {
        log::errorOnce("gl-texture:" + texture.path(), "render",
                       "a texture of " + std::to_string(image.width()) + "x" + std::to_string(image.height()) + " (" +
                           (texture.path().empty() ? "made" : texture.path()) + ") is larger than this GPU takes (" +
                           std::to_string(maxTextureSize_) + "): not drawn");
        textures_.erase(&texture);
        return 0;
    }
    const bool fresh = !held.name;
    if (!fresh) ++stats_.reuploads;
    if (fresh) glGenTextures(1, &held.name);
    glBindTexture(GL_TEXTURE_2D, held.name);
    if (fresh) {
        // OpenGL ES 2 samples a texture whose sides are not powers of two only with clamped edges
        // and a filter without mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Straight colour, as decoded: the blend pairs are defined on it.
    if (!fresh && held.width == image.width() && held.height == image.height()) {
        // The size is unchanged, so the storage stays and only its pixels are replaced.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data());
    }
    held.texture = &texture;
    held.version = texture.version();
    held.width = image.width();
    held.height = image.height();
    ++stats_.uploads;
    stats_.uploadedBytes += image.byteSize();
    return held.name;
}

// A texture changed since its upload counts as not held. Asking neither adds an entry nor renews
// lastFrame.
bool GlRenderer::holds(const Texture& texture) const {
    const auto it = textures_.find(&texture);
    return it != textures_.end() && it->second.version == texture.version();
}

// The upload is stamped with the current frame, so a texture that is prepared but not drawn still
// ages out. It is counted in stats_ until the next draw() resets them.
bool GlRenderer::prepare(const Texture& texture) {
    if (!ready_ || holds(texture) || texture.image().empty()) return false;
    glActiveTexture(GL_TEXTURE0);
    const bool sent = textureFor(texture) != 0;
    // Unit 0 holds something else now; the white texture there stands for nothing.
    glBindTexture(GL_TEXTURE_2D, gl_->white);
    return sent;
}

// Sweeps on every 60th frame only, so a texture can outstay kUnusedFrames. One last used in frame
// 1 survives frame 600, where the difference is 599, and goes at frame 660.
void GlRenderer::forgetUnused() {
    if (frame_ % 60) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastFrame > kUnusedFrames) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// The clear comes before the ready_ check, so a renderer that is not ready still leaves a black
// picture.
void GlRenderer::draw(const GpuFrame& frame, bool opaqueAlpha) {
    ++frame_;
    stats_ = Stats();
    const ScreenPlacement& place = frame.placement();
    glViewport(0, 0, place.width, place.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);  // the sums are rounded as the CPU's are, never dithered
    // The scissor and the colour mask limit glClear too, so both are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!ready_) return;

    const Gl& g = *gl_;
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    const std::vector<GpuVertex>& vertices = frame.vertices();
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuVertex)), vertices.data(), GL_STREAM_DRAW);
    for (GLuint a : {kPosition, kTexel, kRegion, kColor, kUnit}) glEnableVertexAttribArray(a);
    // Points the attributes at the first vertex of a quad, as byte offsets into the bound vertex
    // buffer. OpenGL ES 2 has no base vertex for indexed draws, so quads beyond the 16-bit range
    // are reached by moving these pointers. Only the colour is normalised, 255 becoming 1.0;
    // region and unit arrive as plain numbers.
    auto pointAt = [](uint32_t firstQuad) {
        const size_t at = size_t(firstQuad) * 4 * sizeof(GpuVertex);
        auto offset = [at](size_t field) { return reinterpret_cast<const void*>(at + field); };
        constexpr GLsizei stride = sizeof(GpuVertex);
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GpuVertex, x)));
        glVertexAttribPointer(kTexel, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GpuVertex, u)));
        glVertexAttribPointer(kRegion, 4, GL_UNSIGNED_SHORT, GL_FALSE, stride, offset(offsetof(GpuVertex, region)));
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(GpuVertex, color)));
        glVertexAttribPointer(kUnit, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, offset(offsetof(GpuVertex, unit)));
    };
    uint32_t base = 0;
    pointAt(base);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    const PixelRect design = frame.designArea();
    // GL measures the box from the bottom row. On a surface 600 high, a design area from y 40 to
    // 500 starts at 600 - 500 = 100 and is 460 high.
    glScissor(design.x0, place.height - design.y1, design.x1 - design.x0, design.y1 - design.y0);
    bool scissored = false;
    // What each unit holds, and the texel sizes each program has, as last set.
    unsigned bound[kTexturesABatch] = {};
    float sizes[kTexturesABatch * 2] = {}, programSizes[kPrograms][kTexturesABatch * 2] = {};
    bool programReady[kPrograms] = {};
    // No program has index -1 and no blend factor is ~0u, so the first batch drawn sets both,
    // whatever GL had before.
    int current = -1;
    BlendFunc blend{~0u, ~0u};
    for (const GpuBatch& batch : frame.batches()) {
        bool drawable = true;
        for (int unit = 0; unit < batch.textureCount; ++unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            const Texture& texture = *batch.textures[unit];
            const unsigned name = textureFor(texture);
            // One texture that cannot be held drops the whole batch. What was bound for the units
            // before it stays recorded in `bound`, which still matches GL.
            if (!name) {
                drawable = false;
                break;
            }
            // `bound` starts at zero in each draw, so the first use of a unit binds even if
            // something else changed that unit between frames.
            if (bound[unit] != name) glBindTexture(GL_TEXTURE_2D, name);
            bound[unit] = name;
            // The shader multiplies by this to get from texels to the 0 to 1 range: texel 64 of a
            // picture 256 wide becomes 0.25.
            sizes[unit * 2] = 1.0f / float(texture.image().width());
            sizes[unit * 2 + 1] = 1.0f / float(texture.image().height());
        }
        if (!drawable) continue;
        const int p = programFor(batch.textureCount);
        const Gl::Program& program = g.programs[p];
        if (p != current) {
            current = p;
            glUseProgram(program.name);
            // Uniforms belong to one program, so each program gets toClip at its first use in a
            // draw, as the surface may have changed size. No texel size is -1, so the fill makes
            // the comparison below send the sizes.
            if (!programReady[p]) {
                programReady[p] = true;
                glUniform2f(program.toClip, 2.0f / float(place.width), 2.0f / float(place.height));
                std::fill(std::begin(programSizes[p]), std::end(programSizes[p]), -1.0f);
            }
        }
        // Compared per program, because switching programs leaves each with the sizes it was last
        // given.
        if (std::memcmp(sizes, programSizes[p], sizeof sizes) != 0) {
            std::memcpy(programSizes[p], sizes, sizeof sizes);
            glUniform2fv(program.texelSize, kTexturesABatch, programSizes[p]);
        }
        if (!(batch.blend == blend)) {
            blend = batch.blend;
            glBlendFuncSeparate(blend.src, blend.dst, blend.src, blend.dst);
        }
        const bool scissor = !frame.fillsBands() || batch.clipToDesign;
        if (scissor != scissored) {
            scissored = scissor;
            if (scissor) glEnable(GL_SCISSOR_TEST);
            else glDisable(GL_SCISSOR_TEST);
        }
        // `base` is the quad the pointers stand at; indices reach from there to base + 16383. From
        // base 0, a batch of 10000 quads starting at 10000 would run past that, so the pointers
        // move to 10000 and it stays one draw. A batch of 20000 starting at 0 is split into 16384
        // and 3616.
        for (uint32_t first = batch.firstQuad, left = batch.quads; left > 0;) {
            if (first + std::min(left, kQuadsPerDraw) > base + kQuadsPerDraw) pointAt(base = first);
            const uint32_t count = std::min(left, base + kQuadsPerDraw - first);
            glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(size_t(first - base) * 6 * sizeof(uint16_t)));
            ++stats_.drawCalls;
            stats_.quads += count;
            first += count;
            left -= count;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // With only alpha writable, the clear stores the clear colour's alpha of 1 and leaves the
    // colours alone. The scissor must be off by now, or the bands would keep their alpha.
    if (opaqueAlpha) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    // Comes after the batches, so the textures of this frame already carry its number.
    forgetUnused();
}

// The image sets the size of the read, which starts at the framebuffer's bottom left corner.
void GlRenderer::readPixels(Image& image) {
    if (image.empty()) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    // GL counts rows from the bottom.
    const size_t row = size_t(image.width()) * 4;
    std::vector<uint8_t> swap(row);
    // Rows are swapped from the outside in. Of five rows, 0 trades with 4 and 1 with 3, and the
    // middle one stays.
    for (int y = 0; y < image.height() / 2; ++y) {
        uint8_t* a = image.row(y);
        uint8_t* b = image.row(image.height() - 1 - y);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

}  // namespace engine::render
