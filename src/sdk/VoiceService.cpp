/*
 * Keeps one process-wide voice service behind a shared pointer that callers can swap. The desktop
 * service calls a given completion with a failed result before the request returns.
 */
#include "sdk/VoiceService.h"

namespace sdk {

namespace {
std::shared_ptr<VoiceService>& current() {
    static std::shared_ptr<VoiceService> s = std::make_shared<DesktopVoiceService>();
    return s;
}
}  // namespace

void DesktopVoiceService::uploadRecordedFile(const std::string&, FileDone done) {
    if (done) done(std::nullopt);
}
void DesktopVoiceService::speechToText(const std::string&, TextDone done) {
    if (done) done(std::nullopt);
}
void DesktopVoiceService::downloadRecordedFile(const std::string&, const std::string&, Done done) {
    if (done) done(false);
}

VoiceService& voiceService() { return *current(); }

std::shared_ptr<VoiceService> setVoiceService(std::shared_ptr<VoiceService> service) {
    // Copied before the swap, so the old service outlives its replacement while the caller holds
    // it. Null installs a fresh desktop service, so voiceService() never dereferences null.
    auto previous = current();
    current() = service ? std::move(service) : std::make_shared<DesktopVoiceService>();
    return previous;
}

}  // namespace sdk
