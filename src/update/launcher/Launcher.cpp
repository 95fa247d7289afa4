/*
 * Runs one update as a chain of callbacks, each step starting the next: read the local list, fetch
 * the update program's package, fetch the server's list, fetch the changed files one at a time,
 * install them, hand over. _requestFromServer() and _onResponse() carry the downloads, while
 * state_ tells the screen how far the run has come. Outcomes that end the run meet in
 * _endUpdate(), which goes on to handOver(). Starting the game, reloading the update program and
 * restarting exclude one another, so a caller returns right after the step that led to one of
 * them.
 */
#include "update/launcher/Launcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Codec.h"
#include "platform/FileUtils.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "update/launcher/Digest.h"
#include "update/launcher/UpdInstall.h"

namespace upd {
namespace {
constexpr const char* kTag = "launcher";

// Reads a relative path through the search path (upd/ first) afresh.
std::optional<std::string> readResolved(const std::string& name) {
    auto& fu = plat::FileUtils::instance();
    fu.purgeCachedEntries();
    return fu.getStringFromFile(name);
}
}  // namespace

// The switch has no default label, so a compiler can warn about an enumerator added later; the "?"
// is left for a number cast into the enum from outside its range.
const char* toString(UpdateRetType t) {
    switch (t) {
        case UpdateRetType::SUCCESSED: return "SUCCESSED";
        case UpdateRetType::NETWORK_ERROR: return "NETWORK_ERROR";
        case UpdateRetType::MD5_ERROR: return "MD5_ERROR";
        case UpdateRetType::OTHER_ERROR: return "OTHER_ERROR";
    }
    return "?";
}

// Members are built in their declared order, so _path is ready when both list paths are derived
// from it. The list name is joined to root() without a separator, so root() has to end with a
// slash.
Launcher::Launcher(LauncherSettings settings, Delegate& delegate)
    : settings_(std::move(settings)),
      delegate_(delegate),
      _path(plat::FileUtils::instance().updatePath()),
      _curListFile(_path.root() + fListName),
      _newListFile(_path.root() + fListName + updateFilePostfix) {}

Launcher::~Launcher() = default;

void Launcher::start() {
    // The folder is settled before anything is read from it, because readCurrentList() goes by the
    // files it finds there.
    settleUpdFolder(_path);
    // A false from readCurrentList() means restartMain() was already called, so handing over as
    // well would start the game on top of the restart.
    if (!settings_.needUpdate) {
        // No request, but the code must still come from the version the data in upd/ is of.
        if (readCurrentList()) handOver();
        return;
    }
    timer_ = eng::ScopedTimer(eng::scheduler().scheduleOnce(
        [this](double) { plat::guardCall("launcher check", [this] { _checkUpdate(); }); }, 0.1));
}

// The retry button comes back here too, so what an earlier attempt left behind is cleared first:
// the retry count and a package still waiting for the server's list.
void Launcher::_checkUpdate() {
    state_ = State::Checking;
    attempts_ = 0;
    pendingLauncher_.reset();
    plat::FileUtils::createDirectories(_path.root() + "lib");
    if (!readCurrentList()) return;
    // Past this test _fileList is set, and _onFileListDownloaded() relies on that when it
    // dereferences the list without checking.
    if (!_fileList) {
        PLOG_WARN(kTag) << "don't find any flist.txt";
        _endUpdate(UpdateRetType::OTHER_ERROR);
        return;
    }
    _requestFromServer(libDir() + lcherZipName, RequestType::LAUNCHER, 30.0);
}

// Steps 2 to 4 of the check: the list in force, upd/flist.txt or else the shipped one. False when
// downloads of another app version were found, removed, and the start-up begins again.
bool Launcher::readCurrentList() {
    // A list that cannot be read or parsed counts as missing: _fileList keeps what it had, and the
    // shipped list below fills in if that is nothing.
    if (plat::FileUtils::isRegularFile(_curListFile)) {
        if (auto text = plat::FileUtils::readFile(_curListFile))
            if (auto list = readList(*text, _curListFile.c_str())) _fileList = std::move(list);
    }
    if (_fileList && _fileList->appVersion != settings_.appVersionCode) {
        PLOG_INFO(kTag) << "downloads belong to app version " << _fileList->appVersion << ", this is "
                        << settings_.appVersionCode << ": removing upd/ and starting over";
        // The folder goes as a whole, list included, so the restarted run cannot meet the same
        // mismatch in upd/flist.txt again. The caller must stop on the false result, since the
        // restart is this run's last act.
        plat::FileUtils::removeDirectory(_path.root());
        state_ = State::HandedOver;
        delegate_.restartMain();
        return false;
    }
    if (!_fileList) {
        PLOG_INFO(kTag) << "use res/flist.txt";
        if (auto text = readResolved(fListName)) _fileList = readList(*text, fListName);
    }
    return true;
}

void Launcher::_requestFromServer(const std::string& path, RequestType requestType, double timeout) {
    state_ = requestType == RequestType::LAUNCHER ? State::FetchingPackage
             : requestType == RequestType::FLIST  ? State::FetchingList
                                                  : State::FetchingFiles;
    // On a retry `path` refers to requestPath_ itself, so this is a self-assignment, which
    // std::string allows. The path and timeout kept here are what onRequestFailed() sends again.
    requestPath_ = path;
    requestType_ = requestType;
    requestTimeout_ = timeout;
    request_.reset();
    auto id = plat::http().send(plat::HttpRequest::get(settings_.server + plat::percentEncode(path, "/"), timeout),
                                [this, requestType](const plat::HttpEvent& e) { _onResponse(e, requestType); });
    request_ = plat::ScopedHttpRequest(id);
    if (!id) {
        PLOG_WARN(kTag) << "request of " << path << " cannot be made";
        _endUpdate(UpdateRetType::NETWORK_ERROR);
    }
}

void Launcher::_onResponse(const plat::HttpEvent& event, RequestType requestType) {
    switch (event.kind) {
        case plat::HttpEvent::Kind::Progress:
            if (requestType == RequestType::RES) _onResProgress(static_cast<int64_t>(event.downloaded));
            return;
        case plat::HttpEvent::Kind::Failed:
            request_.release();
            onRequestFailed(requestType);
            return;
        case plat::HttpEvent::Kind::Completed:
            request_.release();
            // A status other than 200 ends the run at once; unlike a failed transfer it is neither
            // retried nor offered in the retry box.
            if (event.status != 200) {
                PLOG_WARN(kTag) << "status " << event.status << " for " << requestPath_;
                _endUpdate(UpdateRetType::NETWORK_ERROR);
                return;
            }
            // The count covers failures in a row for one request, so each file of a long download
            // starts with its full number of retries.
            attempts_ = 0;
            if (requestType == RequestType::LAUNCHER)
                _onLauncherPackageFinished(event.body);
            else if (requestType == RequestType::FLIST)
                _onFileListDownloaded(event.body);
            else
                _onResFileDownloaded(event.body);
            return;
    }
    PLOG_WARN(kTag) << "unexpected answer for " << requestPath_;
    _endUpdate(UpdateRetType::NETWORK_ERROR);
}

// A failed list or file request is retried a few times with a growing pause, then the player
// chooses in the retry box; the package request goes to the retry box at once.
void Launcher::onRequestFailed(RequestType requestType) {
    if (requestType == RequestType::LAUNCHER || attempts_ >= settings_.maxRetries) {
        PLOG_WARN(kTag) << "request of " << requestPath_ << " failed";
        showRetryBox();
        return;
    }
    // With the default settings the pauses are 1, 2 and 4 seconds (1.0 times 2 to the power 0, 1
    // and 2). The fourth failure in a row finds attempts_ at 3 and opens the retry box instead.
    double pause = settings_.firstRetryPause * std::pow(2.0, attempts_);
    ++attempts_;
    PLOG_INFO(kTag) << "request of " << requestPath_ << " failed; attempt " << attempts_ + 1 << " in "
                    << pause << " s";
    timer_ = eng::ScopedTimer(eng::scheduler().scheduleOnce(
        [this, requestType](double) {
            plat::guardCall("launcher retry", [&] { _requestFromServer(requestPath_, requestType, requestTimeout_); });
        },
        pause));
}

// Nothing is requested or scheduled here: the run rests in this state until onRetryPressed() or
// onCancelPressed() moves it on.
void Launcher::showRetryBox() {
    state_ = State::RetryBox;
    changed();
}

void Launcher::onRetryPressed() {
    // Leaving RetryBox at the first press makes a second one do nothing. The whole check is
    // repeated, from the local list and the package onwards, not just the request that failed.
    if (state_ != State::RetryBox) return;
    state_ = State::Checking;
    changed();
    timer_ = eng::ScopedTimer(eng::scheduler().scheduleOnce(
        [this](double) { plat::guardCall("launcher check", [this] { _checkUpdate(); }); }, 0.5));
}

// This bypasses _endUpdate(), so result() stays absent for a cancelled run.
void Launcher::onCancelPressed() {
    if (state_ != State::RetryBox) return;
    // The run does not end: upd/flist.txt stays as it is.
    handOver();
}

void Launcher::_onLauncherPackageFinished(std::string data) {
    plat::FileUtils::createDirectories(_path.root() + libDir());
    std::string name = libDir() + lcherZipName;
    // The search path decides which copy is compared: the one in upd/ if present, else the shipped
    // one. With equal digests pendingLauncher_ stays empty, and the server's list then only
    // matters for the data.
    auto local = readResolved(name);
    if (!local || fileDataMd5(*local) != fileDataMd5(data)) {
        // Kept until the server's list tells whether these bytes may be run.
        PLOG_INFO(kTag) << "have new Launcher !!!";
        pendingLauncher_ = std::move(data);
    }
    setStatus(STR_LCHER_HAS_UPDATE);
    _requestFromServer(fListName, RequestType::FLIST, 100.0);
}

std::optional<FileList> Launcher::readList(const std::string& text, const char* where, bool fromServer) const {
    std::string why;
    // Only the server's list needs the signature: local lists were shipped or already verified.
    auto list = parseFileList(text, fromServer ? std::string_view(settings_.publicKey) : std::string_view(), &why);
    if (!list) {
        PLOG_WARN(kTag) << where << " is no file list: " << why;
    }
    return list;
}

void Launcher::_onFileListDownloaded(const std::string& data) {
    // The text is saved first and judged afterwards, so each later way out that does not lead to
    // the install removes the file again.
    if (!plat::FileUtils::writeFileAtomic(_newListFile, data)) {
        _endUpdate(UpdateRetType::OTHER_ERROR);
        return;
    }
    _fileListNew = readList(data, "server list", true);
    if (!_fileListNew) {
        plat::FileUtils::removeFile(_newListFile);
        _endUpdate(UpdateRetType::OTHER_ERROR);
        return;
    }
    // The text is kept as received, because the install plan takes the list as text and not in its
    // parsed form.
    newListText_ = data;
    if (_fileListNew->appVersion != settings_.appVersionCode) {
        PLOG_WARN(kTag) << "server list is for app version " << _fileListNew->appVersion << ", this is "
                        << settings_.appVersionCode << ": not installed";
        plat::FileUtils::removeFile(_newListFile);
        _endUpdate(UpdateRetType::OTHER_ERROR);
        return;
    }
    // The package is written only if the list names it, gives a digest and that digest matches the
    // received bytes. If any of this fails, or the write does, the package is dropped and the run
    // goes on to the data with the present update program.
    if (pendingLauncher_) {
        std::string name = libDir() + lcherZipName;
        const FileInfo* entry = _fileListNew->find(name);
        std::string pkg = std::move(*pendingLauncher_);
        pendingLauncher_.reset();
        if (!entry || !entry->code) {
            PLOG_WARN(kTag) << "new update program refused: the list gives no digest for " << name;
        } else if (fileDataMd5(pkg) != *entry->code) {
            PLOG_WARN(kTag) << "new update program refused: digest differs from the list's " << *entry->code;
        } else if (!_path.write(name, pkg)) {
            PLOG_WARN(kTag) << "new update program could not be saved";
        } else {
            // The data is left to the reloaded program. Its own check finds the saved package in
            // upd/ with the same digest as the server's, holds nothing pending, and so gets past
            // this point instead of reloading for ever.
            plat::FileUtils::removeFile(_newListFile);
            state_ = State::HandedOver;
            delegate_.reloadLauncher(*entry->code);
            return;
        }
    }
    PLOG_INFO(kTag) << "version " << _fileList->versionText() << " -> " << _fileListNew->versionText();
    // Only equality stops the run here, and the single files are not compared then. Any other
    // version is installed, a lower one included.
    if (_fileList->version == _fileListNew->version) {
        plat::FileUtils::removeFile(_newListFile);
        _endUpdate(UpdateRetType::SUCCESSED);
        return;
    }
    for (const auto& dir : _fileListNew->dirPaths)
        if (!_path.makeDirs(dir)) {
            PLOG_WARN(kTag) << "cannot create folder " << dir;
        }
    _updateNeedDownloadFiles();
    percentVisible_ = true;
    _numFileCheck = 0;
    _reqNextResFile();
}

// Sorts the files by comparing both lists. Take A unchanged, B with a new digest, C only in the
// new list and D only in the old one: A is skipped, B is downloaded unless a matching B.upd is
// already there, C is downloaded, and D ends up in _needRemoveFiles.
void Launcher::_updateNeedDownloadFiles() {
    _needDownloadFiles.clear();
    _needRemoveFiles.clear();
    _downList.clear();
    _needDownloadSize = _hasDownloadSize = _hasCurFileDownloadSize = 0;
    std::vector<FileInfo> current = _fileList->fileInfoList;
    for (const auto& rec : _fileListNew->fileInfoList) {
        auto it = std::find_if(current.begin(), current.end(), [&](const FileInfo& f) { return f.name == rec.name; });
        if (it == current.end()) {
            _needDownloadFiles.push_back(rec);
            _needDownloadSize += rec.size;
            continue;
        }
        if (it->code != rec.code) {
            std::string upd = rec.name + updateFilePostfix;
            auto pending = _path.read(upd);
            // A file staged earlier with the right digest goes straight to the install list. Its
            // size is not added to _needDownloadSize, which counts only bytes still to be fetched.
            if (pending && checkFileDataWithMd5(*pending, rec.code)) {
                _downList.push_back(upd);
            } else {
                _needDownloadFiles.push_back(rec);
                _needDownloadSize += rec.size;
            }
        }
        // Each matched entry is taken out of the copy, so what remains after the loop is what the
        // new list no longer names.
        current.erase(it);
    }
    _needRemoveFiles = std::move(current);
    PLOG_INFO(kTag) << "need download file count = " << _needDownloadFiles.size();
    setStatus(STR_LCHER_UPDATING_TEXT);
}

void Launcher::_reqNextResFile() {
    _updateProgressUI();
    // The counter runs from 1. With two files, calls one and two pick index 0 and 1, and the third
    // finds nothing and starts the install; with no files the first call does. _curFileInfo points
    // into _needDownloadFiles, so that vector must not change while files are being fetched.
    ++_numFileCheck;
    _curFileInfo = _numFileCheck <= _needDownloadFiles.size() ? &_needDownloadFiles[_numFileCheck - 1] : nullptr;
    if (!_curFileInfo) {
        _endAllResFileDownloaded();
        return;
    }
    _requestFromServer(_curFileInfo->name, RequestType::RES, 100.0);
}

void Launcher::_onResFileDownloaded(const std::string& data) {
    std::string upd = _curFileInfo->name + updateFilePostfix;
    if (!_path.write(upd, data)) {
        PLOG_WARN(kTag) << "cannot write " << upd;
        _endUpdate(UpdateRetType::OTHER_ERROR);
        return;
    }
    // The digest is taken from the bytes read back and not from the answer in memory, so a bad
    // write is caught as well as a bad transfer.
    auto written = _path.read(upd);
    if (!written || !checkFileDataWithMd5(*written, _curFileInfo->code)) {
        PLOG_WARN(kTag) << "file validation failed " << _path.root() << upd << " "
                        << _curFileInfo->code.value_or("");
        _endUpdate(UpdateRetType::MD5_ERROR);
        return;
    }
    _downList.push_back(upd);
    // The size given by the list is added, not the number of bytes received, so that the finished
    // files sum up to _needDownloadSize exactly. The running count is cleared so the file is not
    // counted twice.
    _hasDownloadSize += _curFileInfo->size;
    _hasCurFileDownloadSize = 0;
    _reqNextResFile();
}

void Launcher::_onResProgress(int64_t bytes) {
    _hasCurFileDownloadSize = bytes;
    _updateProgressUI();
}

double Launcher::percent() const { return barPercent_; }

std::string Launcher::percentText() const {
    double p = barPercent_;
    if (p < 0 || p >= 100) return "100%";
    char buf[16];
    // The cast cuts the fraction off, so 99.9 still reads 99%.
    std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(p));
    return buf;
}

void Launcher::_updateProgressUI() {
    // With files of 300 and 100 bytes, the first done and 50 bytes of the second received, this
    // gives (300 + 50) * 100 / 400 = 87.5. With nothing to fetch the bar is full, which also
    // avoids a division by zero.
    barPercent_ = _needDownloadSize == 0
                      ? 100.0
                      : static_cast<double>(_hasDownloadSize + _hasCurFileDownloadSize) * 100.0 /
                            static_cast<double>(_needDownloadSize);
    changed();
}

// The ".upd" files are the staged content; UpdInstall makes the switch crash-consistent.
bool Launcher::install(std::string& why) {
    InstallPlan plan{newListText_, {}, {}};
    // The plan wants final names, so the postfix is cut off: "res/a.png.upd" has 13 characters,
    // less 4 leaves "res/a.png".
    for (const auto& upd : _downList)
        plan.install.push_back(upd.substr(0, upd.size() - std::string_view(updateFilePostfix).size()));
    // A name listed twice in the old list leaves one entry over after matching; asking the new
    // list again keeps such a file from being removed.
    for (const auto& rec : _needRemoveFiles)
        if (!_fileListNew->find(rec.name)) plan.remove.push_back(rec.name);
    return installUpdate(_path, plan, why);
}

void Launcher::_endAllResFileDownloaded() {
    state_ = State::Installing;
    setStatus(STR_UPDATE_FINISH);
    barPercent_ = 100.0;
    changed();
    std::string why;
    if (!install(why)) {
        PLOG_WARN(kTag) << "install failed: " << why;
        _endUpdate(UpdateRetType::OTHER_ERROR);
        return;
    }
    // Set only after the install succeeded, as it makes gameCode() answer from the new list.
    installed_ = true;
    _fileList = _fileListNew;
    _endUpdate(UpdateRetType::SUCCESSED);
}

void Launcher::_endUpdate(UpdateRetType result) {
    _updateRetType = result;
    state_ = State::Ended;
    PLOG_INFO(kTag) << "hotfix ended! <[0] -> success ! other fail> result = " << static_cast<int>(result);
    // Without this file the next start falls back to the shipped list and compares from there. The
    // list in memory is untouched, so gameCode() still answers from it for this hand-over.
    if (result != UpdateRetType::SUCCESSED) plat::FileUtils::removeFile(_curListFile);
    changed();
    handOver();
}

std::optional<std::string> Launcher::gameCode() const {
    // The list that describes what upd/ holds now: the one just installed, else the one read at
    // the check (an upd/ package it does not vouch for is never loaded).
    const FileList* list = installed_ ? &*_fileListNew : (_fileList ? &*_fileList : nullptr);
    if (!list) return std::nullopt;
    // No entry and an entry without a digest give the same absent result, which limits startGame()
    // to the shipped package.
    const FileInfo* f = list->find(libDir() + gameZipName);
    return f ? f->code : std::nullopt;
}

void Launcher::handOver() {
    // The pending timer and request are dropped first, since their callbacks capture this and must
    // not drive the run on once the game has been started.
    timer_.reset();
    request_.reset();
    state_ = State::HandedOver;
    delegate_.startGame(gameCode());
}

void Launcher::setStatus(const char* text) {
    status_ = text;
    changed();
}

void Launcher::changed() { delegate_.onDisplayChanged(); }

}  // namespace upd
