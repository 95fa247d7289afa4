/*
 * Spawns, ages and draws the particles of one emitter from an EmitterConfig, which is read from a
 * property list or given directly. Once the node has entered, step runs on the update schedule: it
 * adds particles at a steady rate, moves them and erases the dead, and draw turns the rest into
 * rotated quads. Stopping, by call or by duration, ends only the emission, so living particles
 * still run out their time.
 */
#include "engine/ParticleSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Plist.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace eng {
namespace {
float var() { return static_cast<float>(plat::random().unit() * 2 - 1); }  // -1 .. 1
constexpr int kParticleCap = 5000;
}  // namespace

ParticleSystem::ParticleSystem() { setAnchorPoint({0.5f, 0.5f}); }

bool ParticleSystem::parseConfig(const std::string& text, const std::string& folder, EmitterConfig& c) {
    auto doc = parsePlist(text);
    if (!doc || !doc->is_object()) return false;
    const auto& d = *doc;
    // A key that is absent or holds something other than a number gives the default, so a wrong
    // type does not fail the parse.
    auto num = [&](const char* k, double dflt) {
        auto it = d.find(k);
        return it != d.end() && it->is_number() ? it->get<double>() : dflt;
    };
    auto f = [&](const char* k, float dflt) { return static_cast<float>(num(k, dflt)); };
    // Clamped before the conversion: a count beyond int (or not a number) is no count at all.
    const double count = num("maxParticles", 100);
    // 1e12 gives 5000, and 0.5 is cut to 0, which step treats as no emission.
    c.maxParticles = count > 0 ? static_cast<int>(std::min(count, static_cast<double>(kParticleCap))) : 0;
    c.duration = num("duration", -1);
    c.angle = f("angle", 90), c.angleVar = f("angleVariance", 0);
    c.speed = f("speed", 0), c.speedVar = f("speedVariance", 0);
    c.gravity = {f("gravityx", 0), f("gravityy", 0)};
    c.sourceVar = {f("sourcePositionVariancex", 0), f("sourcePositionVariancey", 0)};
    c.life = std::max(0.0, num("particleLifespan", 1)), c.lifeVar = num("particleLifespanVariance", 0);
    c.startSize = f("startParticleSize", 10), c.startSizeVar = f("startParticleSizeVariance", 0);
    c.endSize = f("finishParticleSize", -1), c.endSizeVar = f("finishParticleSizeVariance", 0);
    c.startSpin = f("rotationStart", 0), c.startSpinVar = f("rotationStartVariance", 0);
    c.endSpin = f("rotationEnd", 0), c.endSpinVar = f("rotationEndVariance", 0);
    const char* ch[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        c.startColor[i] = f(("startColor" + std::string(ch[i])).c_str(), 1);
        c.startColorVar[i] = f(("startColorVariance" + std::string(ch[i])).c_str(), 0);
        // Alpha is index 3 and ends at 0 by default, so a particle fades out unless the file says
        // otherwise.
        c.endColor[i] = f(("finishColor" + std::string(ch[i])).c_str(), i == 3 ? 0 : 1);
        c.endColorVar[i] = f(("finishColorVariance" + std::string(ch[i])).c_str(), 0);
    }
    if (num("emitterType", 0) != 0) PLOG_INFO("engine") << "radial particle emitter run as gravity";
    auto tex = d.find("textureFileName");
    // A refused name leaves c.texture as it was; with an empty path no texture is loaded and draw
    // fills plain quads.
    if (tex != d.end() && tex->is_string() && plat::FileUtils::isSafeRelativePath(tex->get<std::string>()))
        c.texture = folder + tex->get<std::string>();
    return true;
}

Ptr<ParticleSystem> ParticleSystem::create(const std::string& plist) {
    EmitterConfig c;
    auto text = plat::FileUtils::instance().getStringFromFile(plist);
    const size_t slash = plist.rfind('/');
    // Keeps the trailing slash so a texture name can simply be appended: "fx/fire.plist" gives
    // "fx/", and a bare file name gives "".
    const std::string folder = slash == std::string::npos ? "" : plist.substr(0, slash + 1);
    if (!text || !parseConfig(*text, folder, c)) {
        PLOG_WARN("engine") << "particle file missing or malformed: " << plist;
        // parseConfig fails before it writes to c, so the defaults still stand; zeroing the count
        // is what keeps step from emitting.
        c.maxParticles = 0;
    }
    return create(c);
}

Ptr<ParticleSystem> ParticleSystem::create(const EmitterConfig& c) {
    auto p = make<ParticleSystem>();
    p->cfg_ = c;
    if (!c.texture.empty()) p->tex_ = textureCache().addImage(c.texture);
    return p;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // scheduled_ is never cleared, so entering again does not schedule step a second time.
    if (!scheduled_) {
        scheduled_ = true;
        scheduleUpdate([this](double dt) { step(dt); });
    }
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
    particles_.clear();
}

// Fixes a particle's whole course at birth: start values plus a change per second, so step only
// adds. Each var() call is a new random number, so the variances act independently.
void ParticleSystem::emit() {
    Particle p;
    const EmitterConfig& c = cfg_;
    p.pos = {c.sourceVar.x * var(), c.sourceVar.y * var()};
    const float a = (c.angle + c.angleVar * var()) * std::numbers::pi_v<float> / 180;
    const float v = c.speed + c.speedVar * var();
    p.vel = {std::cos(a) * v, std::sin(a) * v};
    // The floor keeps the divisions by p.life below from dividing by zero when the variance takes
    // the life to 0 or less.
    p.life = std::max(0.001, c.life + c.lifeVar * var());
    p.size = std::max(0.0f, c.startSize + c.startSizeVar * var());
    // A negative endSize means the size stays as it started, and endSizeVar is then ignored.
    // Otherwise 10 shrinking to 0 over 2 seconds gives a sizeDelta of -5.
    const float end = c.endSize < 0 ? p.size : std::max(0.0f, c.endSize + c.endSizeVar * var());
    p.sizeDelta = static_cast<float>((end - p.size) / p.life);
    p.spin = c.startSpin + c.startSpinVar * var();
    p.spinDelta = static_cast<float>((c.endSpin + c.endSpinVar * var() - p.spin) / p.life);
    for (int i = 0; i < 4; ++i) {
        p.color[i] = std::clamp(c.startColor[i] + c.startColorVar[i] * var(), 0.0f, 1.0f);
        const float e = std::clamp(c.endColor[i] + c.endColorVar[i] * var(), 0.0f, 1.0f);
        p.colorDelta[i] = static_cast<float>((e - p.color[i]) / p.life);
    }
    particles_.push_back(p);
}

void ParticleSystem::step(double dt) {
    if (active_ && cfg_.maxParticles > 0 && cfg_.life > 0) {
        // Spread so that a full set is born in one mean lifetime: 100 particles living 2 seconds
        // give 50 a second. A dt of 0.03 then adds 1.5, which emits one and carries 0.5 to the
        // next step.
        const double rate = cfg_.maxParticles / cfg_.life;
        emitCarry_ += dt * rate;
        while (emitCarry_ >= 1 && static_cast<int>(particles_.size()) < cfg_.maxParticles) {
            emit();
            emitCarry_ -= 1;
        }
        // While the emitter is full the carry would go on growing; capped at 1, it cannot burst
        // out many particles at once when room appears.
        if (static_cast<int>(particles_.size()) >= cfg_.maxParticles) emitCarry_ = std::min(emitCarry_, 1.0);
        elapsed_ += dt;
        // A duration of 0 still gets one step of emission, and a negative one never ends.
        if (cfg_.duration >= 0 && elapsed_ >= cfg_.duration) active_ = false;
    }
    const float t = static_cast<float>(dt);
    // Particles born in this step are moved and aged by the full dt too. Velocity changes before
    // position, so gravity already counts in this step's move.
    for (auto& p : particles_) {
        p.life -= dt;
        p.vel = p.vel + cfg_.gravity * t;
        p.pos = p.pos + p.vel * t;
        p.size = std::max(0.0f, p.size + p.sizeDelta * t);
        p.spin += p.spinDelta * t;
        for (int i = 0; i < 4; ++i) p.color[i] = std::clamp(p.color[i] + p.colorDelta[i] * t, 0.0f, 1.0f);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0; });
    // Must stay last: leaving the parent may release this node, so no member may be touched
    // afterwards.
    if (autoRemove_ && !active_ && particles_.empty()) removeFromParent();
}

void ParticleSystem::draw(Renderer& r, const DrawState& s) {
    const Size sz = getContentSize();
    // Positions are relative to the middle of the content box, which is the node's origin when the
    // box has no size.
    const Vec2 centre{sz.width * 0.5f, sz.height * 0.5f};
    for (auto& p : particles_) {
        const float h = p.size / 2;
        // Spin is in degrees; the minus sign makes a positive spin turn clockwise with y pointing
        // up.
        const float rad = -p.spin * std::numbers::pi_v<float> / 180;
        const float cs = std::cos(rad), sn = std::sin(rad);
        auto corner = [&](float x, float y) {
            return s.transform.apply({centre.x + p.pos.x + x * cs - y * sn, centre.y + p.pos.y + x * sn + y * cs});
        };
        const Quad q{corner(-h, -h), corner(h, -h), corner(-h, h), corner(h, h)};
        // Colours are kept in 0..1 by emit and step, so the product fits a byte: 0.5 under a tint
        // of 128 gives 64.
        auto c8 = [](float v) { return static_cast<uint8_t>(std::lround(v * 255)); };
        const Color4B col(c8(p.color[0] * s.color.r / 255), c8(p.color[1] * s.color.g / 255),
                          c8(p.color[2] * s.color.b / 255), c8(p.color[3] * s.opacity / 255));
        if (tex_ && !tex_->isPlaceholder())
            r.drawTexture(*tex_, Rect(0, 0, static_cast<float>(tex_->width()), static_cast<float>(tex_->height())), q,
                          col, false);
        else
            r.fillQuad(q, col);
    }
}

}  // namespace eng
