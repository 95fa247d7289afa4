#include "host/ScriptPlayer.h"

#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif
#include <sstream>

#include "engine/Director.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace host {
namespace {
constexpr const char* kTag = "script";
constexpr int kTouchId = 0;  // the mouse's: the script stands in for it
constexpr double kTimeSlack = 1e-6;  // a step due at a frame's time runs in it despite rounding

bool matches(const eng::Node& n, const WidgetPathPart& p) {
    return n.getName() == p.name && (!p.tag || n.getTag() == *p.tag);
}

// Drawn at some opacity, itself or through something in it: a node that keeps its opacity from
// its children draws them at their own even under a faded-out parent (a card on a cleared slot).
bool drawnOpaque(const eng::Node& n) {
    if (n.getDisplayedOpacity() > 0) return true;
    for (const auto& c : n.getChildren())
        if (c->isVisible() && drawnOpaque(*c)) return true;
    return false;
}

// Seen on screen: not scaled away (a box that pops in starts at scale 0) nor faded out.
bool seen(const eng::Node& n) {
    const eng::Affine t = n.nodeToWorldTransform();
    return std::abs(t.a * t.d - t.b * t.c) > 1e-6f && drawnOpaque(n);
}

// Bytes the heap has handed out and not had back, or -1 where the allocator does not say.
double heapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
#else
    return -1;
#endif
}

// "rss N MB, peak N MB" of this process, from the kernel's status lines (VmRSS, VmHWM), then
// where the resident pages are (anonymous, mapped files) and the heap's share of them.
std::string memoryFigures() {
    std::ifstream in("/proc/self/status");
    long rss = -1, peak = -1, anon = -1, file = -1;
    for (std::string line; std::getline(in, line);) {
        long* into = line.rfind("VmRSS:", 0) == 0     ? &rss
                     : line.rfind("VmHWM:", 0) == 0   ? &peak
                     : line.rfind("RssAnon:", 0) == 0 ? &anon
                     : line.rfind("RssFile:", 0) == 0 ? &file
                                                      : nullptr;
        if (into) *into = std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
    }
    if (rss < 0 || peak < 0) return "unknown (no /proc/self/status)";
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(1);
    o << "rss " << rss / 1024.0 << " MB, peak " << peak / 1024.0 << " MB";
    if (anon >= 0 && file >= 0) o << " (anonymous " << anon / 1024.0 << ", files " << file / 1024.0 << ")";
    if (const double heap = heapInUse(); heap >= 0) o << ", heap in use " << heap / (1 << 20) << " MB";
    return o.str();
}

// The images a software renderer holds and what it keeps beside them for later frames (empty for
// other renderers).
std::string rendererKeeps() {
    const auto* r = dynamic_cast<const eng::SdlRenderer*>(&eng::director().renderer());
    if (!r) return {};
    const eng::SdlRenderer::KeptBytes k = r->keptBytes();
    const auto mb = [](size_t b) { return b / double(1 << 20); };
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(1);
    o << "; the renderer holds " << mb(r->imageBytes()) << " MB of images and keeps " << mb(k.total())
      << " MB (scaled copies " << mb(k.copies) << ", solid fills " << mb(k.solids) << ", canvases " << mb(k.targets)
      << ")";
    return o.str();
}

std::string seconds(double s) {
    std::ostringstream o;
    o << s;
    return o.str();
}
}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptStep> steps, std::string shotsDir, Capture capture, Resize resize)
    : steps_(std::move(steps)), shotsDir_(std::move(shotsDir)), capture_(std::move(capture)), resize_(std::move(resize)) {}

eng::Node* ScriptPlayer::find(eng::Node* root, const std::vector<WidgetPathPart>& path) {
    eng::Node* at = root;
    bool first = true;
    for (const auto& part : path) {
        if (!at) return nullptr;
        std::vector<eng::Ptr<eng::Node>> shown;
        eng::collectTopFirst(*at, nullptr, shown, [](const eng::Node&) { return true; });
        eng::Node* found = nullptr;
        for (const auto& n : shown)
            if ((first || n.get() != at) && matches(*n, part) && seen(*n)) {
                found = n.get();
                break;
            }
        at = found;
        first = false;
    }
    return at;
}

std::optional<int> ScriptPlayer::frame() {
    if (result_) return result_;
    const double now = plat::clock().monotonic();
    if (!start_) start_ = previousEnd_ = now;
    if (next_ >= steps_.size()) {
        PLOG_INFO(kTag) << "script done";
        return result_ = 0;
    }
    const ScriptStep& s = steps_[next_];
    const double due = (s.absolute ? *start_ : *previousEnd_) + s.delay;
    if (now + kTimeSlack < due) return std::nullopt;
    if (!stepSince_) stepSince_ = now;
    if (run(s, now)) {
        ++next_;
        previousEnd_ = now;
        stepSince_.reset();
    }
    return result_;
}

// Input during a scene change is dropped by the director, so a step that gives input waits for
// the change to end.
bool ScriptPlayer::settled(const ScriptStep& s, double now) {
    auto& d = eng::director();
    if (!d.isInTransition() && d.input().isEnabled() && d.getRunningScene()) return true;
    if (now - *stepSince_ > kSettleSeconds) fail(s, "the scene change did not end within " + seconds(kSettleSeconds) + " s");
    return false;
}

bool ScriptPlayer::fail(const ScriptStep& s, const std::string& why) {
    error_ = s.where + ": " + why;
    PLOG_ERROR(kTag) << error_;
    result_ = 1;
    return false;
}

bool ScriptPlayer::run(const ScriptStep& s, double now) {
    auto& d = eng::director();
    auto& in = d.input();
    auto tap = [&](eng::Vec2 p) {
        in.touchBegan(kTouchId, p);
        in.touchEnded(kTouchId, p);
    };
    using A = ScriptStep::Action;
    switch (s.action) {
        case A::TapWidget: {
            if (!settled(s, now)) return false;
            eng::Node* n = find(d.getRunningScene(), s.path);
            if (!n) return fail(s, "no widget '" + s.target + "' on screen");
            const eng::Size size = n->getContentSize();
            tap(n->convertToWorldSpace({size.width / 2, size.height / 2}));
            return true;
        }
        case A::TapPoint:
            if (!settled(s, now)) return false;
            tap({s.x, s.y});
            return true;
        case A::Key:
            if (!settled(s, now)) return false;
            for (int i = 0; i < s.count; ++i) {
                if (s.key == ScriptStep::Key::Backspace) in.textBackspace();
                else in.keyPressed(s.key == ScriptStep::Key::Back ? eng::Key::Back : eng::Key::Menu);
            }
            return true;
        case A::Text:
            if (!settled(s, now)) return false;
            if (!in.wantsText()) return fail(s, "no text field has the focus");
            in.textInput(s.text);
            return true;
        case A::Wait:
            if (!d.isInTransition() && find(d.getRunningScene(), s.path)) return true;
            if (now - *stepSince_ > s.timeout)
                fail(s, "timed out after " + seconds(s.timeout) + " s waiting for '" + s.target + "'");
            return false;
        case A::Shot: {
            if (!shot_) {
                if (!capture_) return fail(s, "no window to take a shot of");
                shot_ = std::make_shared<std::optional<bool>>();
                const std::string path = (std::filesystem::path(shotsDir_) / s.text).string();
                capture_(path, [answer = shot_](bool ok) { *answer = ok; });
                return false;
            }
            if (!*shot_) {
                if (now - *stepSince_ > kSettleSeconds) fail(s, "the window drew no frame for the shot");
                return false;
            }
            const bool ok = **shot_;
            shot_.reset();
            if (!ok) return fail(s, "could not write " + (std::filesystem::path(shotsDir_) / s.text).string());
            PLOG_INFO(kTag) << s.where << ": wrote " << s.text;
            return true;
        }
        case A::Window:
            if (!resize_) return fail(s, "no window to resize");
            resize_(static_cast<int>(s.x), static_cast<int>(s.y));
            return true;
        case A::Memory: {
            const auto& cache = eng::textureCache();
            PLOG_INFO(kTag) << "memory " << s.text << ": " << memoryFigures() << "; textures " << (cache.bytes() >> 20)
                            << " MB in " << cache.size() << " images, " << (cache.unusedBytes() >> 20) << " MB of them unused; "
                            << (eng::Texture::liveBytes() >> 20) << " MB of textures in all" << rendererKeeps();
#ifdef __SANITIZE_ADDRESS__
            // A sanitizer build prints where the heap in use was allocated (GAME_HEAP_PROFILE=1).
            if (std::getenv("GAME_HEAP_PROFILE")) __sanitizer_print_memory_profile(95, 60);
#endif
            return true;
        }
    }
    return true;
}

std::function<std::optional<int>()> windowScriptDriver(const std::string& scriptPath, const std::string& shotsDir,
                                                       eng::SdlRenderer& window) {
    std::string error;
    auto steps = readInputScript(scriptPath, &error);
    if (!steps) {
        PLOG_ERROR(kTag) << error;
        return [] { return std::optional<int>(1); };
    }
    const std::string dir = shotsDir.empty() ? std::string(".") : shotsDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);  // a failure shows at the first shot
    auto player = std::make_shared<ScriptPlayer>(
        std::move(*steps), dir,
        [&window](const std::string& path, std::function<void(bool)> done) { window.saveNextFramePng(path, std::move(done)); },
        [&window](int w, int h) { window.resizeWindow(w, h); });
    return [player] { return player->frame(); };
}

}  // namespace host
