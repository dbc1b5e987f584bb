/*
 * Builds a framebuffer around its own texture and leaves it bound; construction, binding and
 * destruction all need the GL context current.
 */
#include "engine/render/gl/GlOffscreen.h"

#include <GLES2/gl2.h>

namespace engine::render {

GlOffscreen::GlOffscreen(int width, int height) : width_(width), height_(height) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The null pointer reserves storage without filling it, so the pixels are undefined until a
    // clear or a draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

GlOffscreen::~GlOffscreen() {
    // Whichever framebuffer was bound before, the default one is bound afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

void GlOffscreen::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

}  // namespace engine::render
