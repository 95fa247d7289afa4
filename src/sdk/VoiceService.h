#pragma once
// The voice chat SDK of the phone hosts as the legion chat uses it: recording into a file,
// uploading it under a file id, recognising its speech, downloading and playing a recording.
// Each request carries its own completion, run later on the frame loop (from `poll`), so a
// second request never takes over the first one's result. The desktop build has no voice: its
// service reports voice messages as unusable and completes every request as failed.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

class VoiceService {
public:
    using FileDone = std::function<void(std::optional<std::string> fileId)>;
    using TextDone = std::function<void(std::optional<std::string> text)>;
    using Done = std::function<void(bool ok)>;

    virtual ~VoiceService() = default;
    // Whether voice messages can be used on this device.
    virtual bool applyMessageKey() = 0;
    // Lets the service report its completions; called every 0.1 s while voice is in use.
    virtual void poll(double elapsed) = 0;
    virtual void startRecording(const std::string& path) = 0;
    virtual void stopRecording() = 0;
    virtual void uploadRecordedFile(const std::string& path, FileDone done) = 0;
    virtual void speechToText(const std::string& fileId, TextDone done) = 0;
    // Writes the recording of `fileId` at `path`.
    virtual void downloadRecordedFile(const std::string& fileId, const std::string& path, Done done) = 0;
    virtual void playRecordedFile(const std::string& path) = 0;
};

// No voice on the desktop.
class DesktopVoiceService final : public VoiceService {
public:
    bool applyMessageKey() override { return false; }
    void poll(double) override {}
    void startRecording(const std::string&) override {}
    void stopRecording() override {}
    void uploadRecordedFile(const std::string&, FileDone done) override;
    void speechToText(const std::string&, TextDone done) override;
    void downloadRecordedFile(const std::string&, const std::string&, Done done) override;
    void playRecordedFile(const std::string&) override {}
};

// The process's voice service; a DesktopVoiceService until one is installed. Returns the
// previous one.
VoiceService& voiceService();
std::shared_ptr<VoiceService> setVoiceService(std::shared_ptr<VoiceService> service);

}  // namespace sdk
