#pragma once
// The update run: compares the local file list with the update server's, brings the update
// program's own package up to date, downloads every changed file into upd/ as a verified ".upd",
// installs them together at the end, and hands over to the game whatever the outcome. Pure logic:
// delays come from the loop's scheduler, and the screen and the code
// loader are reached through Delegate. Requests go to plat::http(), so tests install their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Scheduler.h"
#include "platform/Http.h"
#include "update/launcher/FileList.h"
#include "update/launcher/UpdFolder.h"

namespace upd {

enum class UpdateRetType : int { SUCCESSED = 0, NETWORK_ERROR = 1, MD5_ERROR = 2, OTHER_ERROR = 3 };
enum class RequestType : int { LAUNCHER = 0, FLIST = 1, RES = 2 };

inline constexpr const char* STR_LCHER_BEGIN = "正在连接服务器...";
inline constexpr const char* STR_LCHER_HAS_UPDATE = "正在检测更新,请耐心等待...";
inline constexpr const char* STR_LCHER_UPDATING_TEXT = "正在更新数据资源,请耐心等待...";
inline constexpr const char* STR_UPDATE_FINISH = "更新完毕，正在进入游戏...";
inline constexpr const char* STR_NETWORK_ERROR = "网络状态不佳，是否重试？";

struct LauncherSettings {
    std::string server;          // base address of the update server; a relative path is appended
    std::string gameBit = "32b";
    bool needUpdate = true;
    std::string publicKey;       // Base64 Ed25519: when set, file lists must be signed by its owner
    int64_t appVersionCode = 1;  // the host's version code
    int maxRetries = 3;          // failed list/file requests retried this often before the retry box
    double firstRetryPause = 1.0;  // seconds; doubles with every further attempt
};

class Launcher {
public:
    // The package's surroundings. Each hand-over is the last thing the run does; the host may
    // destroy the Launcher afterwards (but not from inside the call).
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onDisplayChanged() {}
        // A new update program package was verified and saved in upd/; load it and run it.
        virtual void reloadLauncher(const std::string& code) = 0;
        // Downloads of another app version were removed; run the start-up from its first step.
        virtual void restartMain() = 0;
        // Load the game package, verified against `gameCode` (absent: only the shipped one).
        virtual void startGame(const std::optional<std::string>& gameCode) = 0;
    };

    enum class State { Opening, Checking, FetchingPackage, RetryBox, FetchingList, FetchingFiles,
                       Installing, Ended, HandedOver };

    Launcher(LauncherSettings settings, Delegate& delegate);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Opens the run: the check follows 0.1 s later (without updating, the game starts at once).
    void start();
    // The retry box's buttons.
    void onRetryPressed();
    void onCancelPressed();

    // Settings as the program names them.
    const LauncherSettings& settings() const { return settings_; }
    std::string libDir() const { return "lib/" + settings_.gameBit + "/"; }
    static constexpr const char* fListName = kFileListName;
    static constexpr const char* lcherZipName = "launcher.zip";
    static constexpr const char* gameZipName = "game.zip";
    static constexpr const char* updateFilePostfix = ".upd";

    // What the screen shows.
    State state() const { return state_; }
    const std::string& statusText() const { return status_; }
    double percent() const;  // the bar, 0..100
    std::string percentText() const;
    bool percentVisible() const { return percentVisible_; }
    bool retryBoxVisible() const { return state_ == State::RetryBox; }
    std::optional<UpdateRetType> result() const { return _updateRetType; }
    // Names (relative to upd/) waiting for install, in the order they became ready.
    const std::vector<std::string>& downList() const { return _downList; }

private:
    void _checkUpdate();
    void _requestFromServer(const std::string& path, RequestType requestType, double timeout = 100.0);
    void _onResponse(const plat::HttpEvent& event, RequestType requestType);
    void _onLauncherPackageFinished(std::string data);
    void _onFileListDownloaded(const std::string& data);
    void _updateNeedDownloadFiles();
    void _reqNextResFile();
    void _onResFileDownloaded(const std::string& data);
    void _onResProgress(int64_t bytes);
    void _updateProgressUI();
    void _endAllResFileDownloaded();
    void _endUpdate(UpdateRetType result);

    void onRequestFailed(RequestType requestType);
    void showRetryBox();
    void setStatus(const char* text);
    void changed();
    bool readCurrentList();
    std::optional<FileList> readList(const std::string& text, const char* where, bool fromServer = false) const;
    bool install(std::string& why);
    std::optional<std::string> gameCode() const;
    void handOver();

    LauncherSettings settings_;
    Delegate& delegate_;
    UpdFolder _path;
    std::string _curListFile;  // upd/flist.txt
    std::string _newListFile;  // upd/flist.txt.upd

    State state_ = State::Opening;
    std::string status_ = STR_LCHER_BEGIN;
    bool percentVisible_ = false;
    double barPercent_ = 0.0;

    std::optional<FileList> _fileList;
    std::optional<FileList> _fileListNew;
    std::string newListText_;
    std::optional<std::string> pendingLauncher_;  // received package that differs from ours
    std::vector<FileInfo> _needDownloadFiles;
    size_t _numFileCheck = 0;
    const FileInfo* _curFileInfo = nullptr;
    std::vector<std::string> _downList;
    std::vector<FileInfo> _needRemoveFiles;
    int64_t _needDownloadSize = 0;
    int64_t _hasDownloadSize = 0;
    int64_t _hasCurFileDownloadSize = 0;
    std::optional<UpdateRetType> _updateRetType;
    bool installed_ = false;

    plat::ScopedHttpRequest request_;
    RequestType requestType_ = RequestType::LAUNCHER;
    std::string requestPath_;
    double requestTimeout_ = 100.0;
    int attempts_ = 0;
    eng::ScopedTimer timer_;
};

const char* toString(UpdateRetType t);

}  // namespace upd
