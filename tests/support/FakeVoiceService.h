#pragma once
// A voice service for tests: recordings are small files, uploads go to an in-memory store that
// several clients (one fake each) can share, recognition gives a configured text, and each kind
// of request can be made to fail or to never complete. Completions wait for the next poll, as
// the phone SDK's do; every call is recorded.
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/VoiceService.h"

namespace support {

class FakeVoiceService final : public sdk::VoiceService {
public:
    struct Store {
        std::map<std::string, std::string> files;  // file id -> recording
        int uploads = 0;
    };
    enum class Outcome { Ok, Fail, Never };

    explicit FakeVoiceService(std::shared_ptr<Store> store = std::make_shared<Store>()) : store_(std::move(store)) {}

    bool enabled = true;
    std::string recognised = "你好";
    Outcome upload = Outcome::Ok, recognition = Outcome::Ok, download = Outcome::Ok;
    std::vector<std::string> recordings, played, downloads;  // paths, paths, file ids
    int stops = 0;

    const std::shared_ptr<Store>& store() const { return store_; }
    size_t pending() const { return queue_.size(); }

    bool applyMessageKey() override { return enabled; }
    void poll(double) override {
        auto due = std::move(queue_);
        queue_.clear();
        for (auto& fn : due) fn();
    }
    void startRecording(const std::string& path) override {
        recordings.push_back(path);
        recordingPath_ = path;
    }
    void stopRecording() override {
        ++stops;
        if (recordingPath_.empty()) return;
        std::ofstream(recordingPath_, std::ios::binary) << "voice " << recordings.size();
        recordingPath_.clear();
    }
    void uploadRecordedFile(const std::string& path, FileDone done) override {
        later(upload, [this, path, done] {
            std::ifstream in(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string fid = "fid-" + std::to_string(++store_->uploads);
            store_->files[fid] = bytes;
            done(fid);
        }, [done] { done(std::nullopt); });
    }
    void speechToText(const std::string&, TextDone done) override {
        later(recognition, [this, done] { done(recognised); }, [done] { done(std::nullopt); });
    }
    void downloadRecordedFile(const std::string& fileId, const std::string& path, Done done) override {
        downloads.push_back(fileId);
        later(download, [this, fileId, path, done] {
            const auto it = store_->files.find(fileId);
            if (it == store_->files.end()) return done(false);
            std::ofstream(path, std::ios::binary) << it->second;
            done(true);
        }, [done] { done(false); });
    }
    void playRecordedFile(const std::string& path) override { played.push_back(path); }

private:
    void later(Outcome o, std::function<void()> ok, std::function<void()> fail) {
        if (o == Outcome::Never) return;
        queue_.push_back(o == Outcome::Ok ? std::move(ok) : std::move(fail));
    }
    std::shared_ptr<Store> store_;
    std::deque<std::function<void()>> queue_;
    std::string recordingPath_;
};

}  // namespace support
