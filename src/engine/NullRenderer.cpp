/*
 * Draw calls count whether or not recording is on, and clip rectangles and stencils share one
 * nesting depth. beginFrame drops the count, the records and that depth, so a test must read them
 * before the next frame begins.
 */
#include "engine/NullRenderer.h"

#include "engine/Texture.h"

namespace eng {

void NullRenderer::beginFrame(Size, Color4B) {
    draws_ = 0;
    records_.clear();
    clip_ = 0;
}

void NullRenderer::drawTexture(Texture& tex, const Rect&, const Quad& q, Color4B tint, bool grey) {
    ++draws_;
    if (recording_) records_.push_back({DrawRecord::Image, tex.name(), q, tint, grey, clip_});
}

void NullRenderer::fillQuad(const Quad& q, Color4B color) {
    ++draws_;
    if (recording_) records_.push_back({DrawRecord::Fill, "", q, color, false, clip_});
}

void NullRenderer::drawPlaceholder(const Quad& q, const std::string& name, uint8_t opacity) {
    ++draws_;
    if (recording_) records_.push_back({DrawRecord::Placeholder, name, q, Color4B(255, 255, 255, opacity), false, clip_});
}

}  // namespace eng
