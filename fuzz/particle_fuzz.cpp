// Emitter files: the config read from any property list runs a few frames without fault.
#include "FuzzInput.h"
#include "engine/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::EmitterConfig cfg;
    if (!eng::ParticleSystem::parseConfig(std::string(fuzz::text(data, size)), "fx/", cfg)) return 0;
    cfg.texture.clear();  // no image files here
    auto ps = eng::ParticleSystem::create(cfg);
    for (int i = 0; i < 4; ++i) ps->step(0.25);
    return 0;
}
