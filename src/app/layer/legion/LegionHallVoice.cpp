// The hall's voice messages: holding a record button records, a release sends the recording
// (2 to 30 s; a broadcast after its cost is confirmed) by upload, speech recognition and a voice
// text, behind the busy indicator. One recording or send at a time.
#include "app/MyApp.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/legion/LegionChatRow.h"
#include "app/layer/legion/LegionHallLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "sdk/VoiceService.h"

namespace {
constexpr const char* kBusyImage = "Json/LegionScene/hall/loading.png";
}  // namespace

void LegionHallLayer::wireVoiceButtons() {
    // The flag is copied into each listener through an init-capture, so it outlives the temporary
    // list this loop walks.
    for (auto [name, outer] : {std::pair{"voice_Btn", false}, std::pair{"send_voice_Btn", true}})
        if (auto* b = widget(name))
            b->addTouchEventListener([this, outer = outer](fw::ui::Widget*, fw::ui::TouchEventType phase) { sendVoiceMsg(phase, outer); });
}

// Works as a small state machine on recording_: an accepted Began sets it, Ended or Canceled
// clears it, and other phases fall through without effect.
void LegionHallLayer::sendVoiceMsg(fw::ui::TouchEventType phase, bool outer) {
    legionMgr* m = manager();
    if (!m) return;
    auto* pic = widget("recordingPic");
    auto* spinner = widget("loadingPic");
    using T = fw::ui::TouchEventType;
    if (phase == T::Began) {
        if (recording_ || busy_) return;  // one recording or send at a time
        app().playSound(SOUNDS_FX::NORMALBTN);
        recording_ = true;
        recordStart_ = playerdeps::svrNow();
        if (pic) pic->setVisible(true);
        if (spinner) {
            spinner->stopAllActions();
            spinner->runAction(eng::repeatForever(eng::rotateBy(1.0, 180)));
        }
        sdk::voiceService().startRecording(m->getRecordPath());
        return;
    }
    // A press refused above leaves recording_ false, so its later release is ignored here and
    // never stops or sends anything.
    if ((phase != T::Ended && phase != T::Canceled) || !recording_) return;
    recording_ = false;
    if (pic) pic->setVisible(false);
    if (spinner) spinner->stopAllActions();
    sdk::voiceService().stopRecording();
    if (phase == T::Canceled) return;
    const int64_t dt = playerdeps::svrNow() - recordStart_;
    // Both bounds are inclusive: a difference of 2 or 30 is sent, while 1 or 31 only brings up the
    // tip.
    if (dt < kMinVoice || dt > kMaxVoice) {
        toast(MESSAGE_TIPS("RECORD_TIME_ERR"));
        return;
    }
    if (!outer) {
        uploadVoice(false, static_cast<int>(dt));
        return;
    }
    const int64_t cost = m->getOutterCost();
    const auto& p = currentMainPlayer();
    // A balance equal to the cost is enough, and a missing player counts as too poor.
    if (!p || cost > p->getDiamond()) {
        toast(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
        return;
    }
    // The box can be answered after the hall is gone; life_ dies with the hall, so the expired
    // check comes before any use of this.
    std::weak_ptr<char> life = life_;
    confirm(formatText(MESSAGE_TIPS("OUTTER_COST"), {cost}), [this, life, dt] {
        if (!life.expired()) uploadVoice(true, static_cast<int>(dt));
    });
}

void LegionHallLayer::uploadVoice(bool outer, int dt) {
    legionMgr* m = manager();
    // busy_ is tested again because a broadcast waits on its confirm box, and another send may
    // have begun in the meantime.
    if (!m || busy_) return;
    showBusy();
    // Each send takes its own number. If send 1 times out, voiceGen_ becomes 2, and an upload
    // result that still carries 1 fails current() and is dropped.
    const int gen = ++voiceGen_;
    std::weak_ptr<char> life = life_;
    // Completions count only for this send, while the hall lives; the time-out ends it too.
    auto current = [this, life, gen] { return !life.expired() && voiceGen_ == gen; };
    // Ends the send for success and failure alike; a null tip means no toast. Raising voiceGen_
    // makes the callbacks still pending for this send stale.
    auto fail = [this](const char* tip) {
        ++voiceGen_;
        hideBusy();
        if (tip) toast(MESSAGE_TIPS(tip));
    };
    // The timer is not cancelled when a send finishes early; it still fires, finds its number
    // outdated and does nothing.
    scheduleOnce([current, fail](double) {
        if (current()) fail(nullptr);
    }, kVoiceTimeout);
    sdk::voiceService().uploadRecordedFile(m->getRecordPath(), [this, current, fail, outer, dt](std::optional<std::string> fid) {
        if (!current()) return;
        if (!fid) return fail("VOICE_UPLOAD_FAIL");
        sdk::voiceService().speechToText(*fid, [this, current, fail, outer, dt, id = *fid](std::optional<std::string> text) {
            if (!current()) return;
            // From here current() is false, so the rest relies on the captured values alone. A
            // recognition without text ends quietly, with no message sent.
            fail(nullptr);  // the send ends here either way
            legionMgr* lm = manager();
            if (!text || !lm) return;
            const std::string msg = legionChat::writeVoice({*text, id, dt});
            if (outer) lm->sendOutter(msg, 1);
            else lm->sendInner(msg, lm->getInnerMaxID(), 1);
        });
    });
}

// busy_ is also the lock: while it is set, sendVoiceMsg starts no recording and uploadVoice no
// send, so every path out of a send has to reach hideBusy.
void LegionHallLayer::showBusy() {
    if (busy_) return;
    auto spin = eng::make<fw::ui::ImageView>();
    spin->loadTexture(kBusyImage);
    spin->setName("busyIndicator");
    const auto win = eng::director().getWinSize();
    spin->setPosition(win.width / 2, win.height / 2);
    spin->runAction(eng::repeatForever(eng::rotateBy(1.0, 360)));
    addChild(spin, kBusyZ);
    busy_ = spin.get();
}

void LegionHallLayer::hideBusy() {
    if (!busy_) return;
    busy_->removeFromParent();
    busy_ = nullptr;
}
