/*
 * Runs the login loading one step at a time: send a request, wait until onProgress() names its
 * answer, send the next, and call done_ after the last. A silent step is sent twice and then
 * passed to report_, as is an answer that nobody reported. awaited_ ties this together: reports of
 * other ids are ignored, and 0 means that nothing is awaited.
 */
#include "app/data/loadingChain.h"

#include <iterator>

#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "platform/Log.h"

namespace {
using namespace MSG_TYPE;
// The order here is the loading order, and the last entry ends the chain.
constexpr int kSteps[] = {TUJIAN_RES, SIGNIN_RES, LEVELUP_REWARD_RES, MONTH_CARD_RES,
                          ACTIVITY_RSP, TASK_RES, ROLE_DETAIL_INFO_RES, JJC_RES};
}  // namespace

const int* loadingChain::steps(int& count) {
    count = static_cast<int>(std::size(kSteps));
    return kSteps;
}

loadingChain::loadingChain(std::function<void(int)> send, std::function<void(int)> report, std::function<void()> done)
    : send_(std::move(send)), report_(std::move(report)), done_(std::move(done)) {
    // Registered after the managers' handlers, so these run after them: a step still waited for
    // once its answer has been handled is one whose manager refused to report it.
    for (int id : kSteps) answers_.add(playerdeps::onAnswer(id, [this, id](const nlohmann::json&) { onAnswer(id); }));
}

void loadingChain::start() {
    if (finished_) return;
    await(kSteps[0]);
}

void loadingChain::await(int answerId) {
    // Set before sending, so an answer that comes back during send_ already matches.
    awaited_ = answerId;
    resent_ = false;
    send_(answerId);
    arm();
}

void loadingChain::arm() {
    timer_ = eng::ScopedTimer(eng::scheduler().scheduleOnce([this](double) { onTimeout(); }, kStepTimeout));
}

void loadingChain::resend() {
    if (finished_) return;
    if (awaited_ == 0) {
        start();
        return;
    }
    resent_ = false;
    send_(awaited_);
    arm();
}

void loadingChain::stop() {
    finished_ = true;
    awaited_ = 0;
    timer_.reset();
    answers_.clear();
}

void loadingChain::onProgress(int answerId) {
    if (finished_ || answerId != awaited_) return;
    const int* last = std::end(kSteps) - 1;
    if (answerId == *last) {
        // Stopped before the callback, so anything done_ triggers finds the chain finished.
        stop();
        if (done_) done_();
        return;
    }
    for (const int* s = std::begin(kSteps); s != last; ++s)
        if (*s == answerId) {
            await(*(s + 1));
            return;
        }
}

void loadingChain::onAnswer(int answerId) {
    if (finished_ || answerId != awaited_) return;
    PLOG_WARN("login") << "loading step answer " << answerId << " not accepted; the chain moves on";
    report_(answerId);
}

void loadingChain::onTimeout() {
    if (finished_ || awaited_ == 0) return;
    if (!resent_) {
        PLOG_WARN("login") << "no answer " << awaited_ << " within " << kStepTimeout << " s; sent once more";
        resent_ = true;
        send_(awaited_);
        arm();
        return;
    }
    PLOG_WARN("login") << "no answer " << awaited_ << " after a second try; the chain moves on";
    // No timer is armed again here: the chain moves only if this report leads to onProgress().
    report_(awaited_);
}
