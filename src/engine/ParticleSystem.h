#pragma once
// A simple particle emitter read from a property list (the common emitter keys: maximum
// particles, duration, angle, speed, gravity, life, sizes, colours, source spread, texture).
// Gravity mode only; a radial emitter is run as a gravity one (logged). Particles live in the
// node's own space.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace eng {

struct EmitterConfig {
    int maxParticles = 100;
    double duration = -1;  // -1: forever
    float angle = 90, angleVar = 0;
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    Vec2 sourceVar;
    double life = 1, lifeVar = 0;
    float startSize = 10, startSizeVar = 0, endSize = -1, endSizeVar = 0;  // end -1: as start
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    float startColor[4] = {1, 1, 1, 1}, startColorVar[4] = {0, 0, 0, 0};
    float endColor[4] = {1, 1, 1, 0}, endColorVar[4] = {0, 0, 0, 0};
    std::string texture;  // path
};

class ParticleSystem : public Node {
public:
    // A missing or malformed file gives an emitter that emits nothing (logged).
    static Ptr<ParticleSystem> create(const std::string& plist);
    static Ptr<ParticleSystem> create(const EmitterConfig& config);
    ParticleSystem();

    static bool parseConfig(const std::string& plistText, const std::string& folder, EmitterConfig& out);

    const EmitterConfig& config() const { return cfg_; }
    size_t getParticleCount() const { return particles_.size(); }
    bool isActive() const { return active_; }
    void stopSystem() { active_ = false; }
    void resetSystem();
    // Removes itself from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }

    void onEnter() override;
    void draw(Renderer& r, const DrawState& s) override;
    bool drawsInsideBox() const override { return false; }
    void step(double dt);

private:
    struct Particle {
        Vec2 pos, vel;
        float size, sizeDelta, spin, spinDelta;
        float color[4], colorDelta[4];
        double life;
    };
    void emit();

    EmitterConfig cfg_;
    Ptr<Texture> tex_;
    std::vector<Particle> particles_;
    double elapsed_ = 0, emitCarry_ = 0;
    bool active_ = true, autoRemove_ = false, scheduled_ = false;
};

}  // namespace eng
