/*
 * Shows progress by counting displayed frames, not by measuring any loading. The constructor
 * builds the screen and notes the picture paths, onEnter starts the per-frame update, and onFrame
 * moves the bar and its highlight together. On the first frame past kFrames it stops the update,
 * queues the cleanup and hands control to the caller's callback.
 */
#include "app/layer/atkPreLoadingLayer.h"

#include "app/MyApp.h"
#include "app/data/db/Tables.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Widget.h"

eng::Ptr<atkPreLoadingLayer> atkPreLoadingLayer::create(int64_t sectionId, std::function<void()> callback) {
    return eng::make<atkPreLoadingLayer>(sectionId, std::move(callback));
}

atkPreLoadingLayer::atkPreLoadingLayer(int64_t sectionId, std::function<void()> callback)
    : sectionId_(sectionId), callback_(std::move(callback)) {
    setName("atkPreLoadingLayer");
    auto& a = app();
    auto root = a.loadCCSJsonFile(kLayout);
    if (!root) return;  // without its layout the screen still counts its frames and hands over
    addChild(root);
    bar_ = dynamic_cast<fw::ui::LoadingBar*>(a.findWidget(root, "Loading", kLayout));
    auto* frame = a.findWidget(root, "frame", kLayout);
    if (auto* word = a.findWidget(root, "word", kLayout)) {
        if (frame) word->setPosition(frame->getPositionX(), frame->getPositionY() + 21);
        word->runAction(eng::repeatForever(eng::sequence(eng::fadeOut(0.5), eng::fadeIn(0.5))));
    }
    const db::Row* row = db::sectionDef().row(sectionId_);
    const std::pair<const char*, const char*> pictures[] = {
        {"bg", "loadingPic"}, {"chapter", "loadingTitle"}, {"Section", "loadingBottomPic"}};
    for (const auto& [widget, field] : pictures) {
        const std::string path = "photo/loading/" + std::string(row ? row->strOr(field) : "");
        // The path is noted even when its widget is missing, because releasePictures works by path
        // and not by widget.
        pictures_.push_back(path);
        if (auto* img = dynamic_cast<fw::ui::ImageView*>(a.findWidget(root, widget, kLayout))) img->loadTexture(path);
    }
    effectPic_ = a.findWidget(root, "effectPic", kLayout);
    if (effectPic_) effectStartX_ = effectPic_->getPositionX();
}

void atkPreLoadingLayer::onEnter() {
    eng::Layer::onEnter();
    // Entering again while the update runs must not start a second one, which would double the
    // speed. The frame test keeps a finished screen from starting over.
    if (!update_ && frame_ <= kFrames) update_ = scheduleUpdate([this](double) { onFrame(); });
}

void atkPreLoadingLayer::onFrame() {
    ++frame_;
    if (frame_ <= kFrames) {
        // Frame 1 gives 1.67 and frame 60 gives 100.2, which moves the highlight about 486 from
        // its start. Frame 61 does the handover.
        percent_ = frame_ * kPercentPerFrame;
        if (bar_) bar_->setPercent(static_cast<float>(percent_));
        if (effectPic_) effectPic_->setPositionX(effectStartX_ + static_cast<float>(percent_ * kHighlightPerPercent));
        return;
    }
    unschedule(update_);
    // Moving the callback out first means it cannot run twice. It is called last, after the
    // removal is queued, and no member is touched after it.
    auto done = std::move(callback_);
    callback_ = nullptr;
    runAction(eng::sequence(eng::delayTime(kRemoveDelay), eng::callFunc([this] { releasePictures(); }),
                            eng::removeSelf()));
    if (done) done();
}

void atkPreLoadingLayer::releasePictures() {
    // A path whose texture is not in the cache is skipped. Only the sprite frames made from the
    // texture are dropped here, not the texture itself.
    for (const auto& path : pictures_)
        if (auto* tex = eng::textureCache().getTextureForKey(path)) eng::spriteFrameCache().removeSpriteFramesFromTexture(tex);
}
