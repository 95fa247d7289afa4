#pragma once
// An image's rectangle drawn into 32-bit pixels as SDL's software renderer draws it through
// SDL_RenderCopy where SDL blends texel by texel through its generic loop: wherever the image is
// tinted or faded, and when it is scaled onto a rectangle within the target. The pixels are the
// same: the nearest texel by SDL's 16.16 steps from half a step in, then colour and opacity
// modulated and blended with straight alpha (the step the triangle blit shares). Transparent
// texels are skipped. What SDL draws by other rules is refused, to be left to it: 1:1 and
// unmodulated (its own, differently rounded blend), scaled past the target's edge unmodulated
// (scaled into a scratch image first, then that blend), and scaled within the target but cut by
// the clip (it solves the source anew for the part the clip leaves).
#include <cstdint>

#include "engine/TriangleBlit.h"

namespace eng {

// `from` within the source, `to` on the target (it may reach past the target's edges), both in
// whole pixels; false when refused, with nothing drawn.
bool blitRect(const BlitPixels& source, const BlitRect& from, const BlitPixels& target, const BlitRect& to,
              const BlitRect& clip, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace eng
