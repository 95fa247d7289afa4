/*
 * Moves staged files into place under a journal, so that an interrupted install can be finished
 * later. installUpdate() checks the whole plan, writes the journal and hands over to
 * rollForward(); settleUpdFolder() reads a journal found on disk back into a plan and enters the
 * same rollForward(). If that fails, both call abandon(), which drops the list and the journal.
 * The state that links the two runs lives on disk alone: the journal, the staged copies and the
 * list.
 */
#include "update/launcher/UpdInstall.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "update/launcher/Digest.h"
#include "update/launcher/FileList.h"
#include "update/launcher/UpdFolder.h"

namespace upd {
namespace {
constexpr const char* kTag = "launcher";
constexpr const char* kStagedSuffix = ".upd";
constexpr std::string_view kOldCopySuffix = ".upd-inst";

bool refuse(std::string& why, std::string reason) {
    why = std::move(reason);
    return false;
}

// Keeps the trailing slash: "/x/upd/a/b.txt" gives "/x/upd/a/", and a file directly in the root
// gives the root exactly as folder.root() spells it, so the set in rollForward() holds it once.
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// readJournal() looks for these same three keys and rejects a journal that lacks one, so both must
// change together.
std::string journalText(const InstallPlan& plan) {
    return nlohmann::json{{"list", plan.listText}, {"install", plan.install}, {"remove", plan.remove}}.dump();
}

std::optional<InstallPlan> readJournal(const std::string& text) {
    // With exceptions off, broken JSON yields a discarded value, which is_object() rejects along
    // with any other non-object.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("list") || !j["list"].is_string()) return std::nullopt;
    InstallPlan plan;
    plan.listText = j["list"].get<std::string>();
    for (const char* key : {"install", "remove"}) {
        if (!j.contains(key) || !j[key].is_array()) return std::nullopt;
        auto& names = std::string_view(key) == "install" ? plan.install : plan.remove;
        for (const auto& n : j[key]) {
            if (!n.is_string()) return std::nullopt;
            names.push_back(n.get<std::string>());
        }
    }
    return plan;
}

// The staged copy of `name` is present and matches the list.
bool stagedMatches(const UpdFolder& folder, const FileInfo& rec) {
    auto data = folder.read(rec.name + kStagedSuffix);
    return data && checkFileDataWithMd5(*data, rec.code);
}

// Every step after the commit; each may run again after a crash and end in the same state.
bool rollForward(const UpdFolder& folder, const InstallPlan& plan, const FileList& list, std::string& why) {
    // The root is synced even when no file moves.
    std::set<std::string> touched{folder.root()};
    for (const auto& name : plan.install) {
        const FileInfo* rec = list.find(name);
        auto target = folder.path(name);
        auto staged = folder.path(name + kStagedSuffix);
        if (!rec || !target || !staged) return refuse(why, "journal names " + name + " wrongly");
        // A staged copy that still exists means this name has not been moved yet. It is checked
        // again because a resumed run has not been through the checks in installUpdate().
        if (folder.isRegularFile(rec->name + kStagedSuffix)) {
            if (!stagedMatches(folder, *rec)) return refuse(why, "staged " + name + " no longer matches");
            if (!plat::FileUtils::renameFile(*staged, *target)) return refuse(why, "cannot move " + name + " into place");
            touched.insert(folderOf(*target));
        } else {
            // Moved by an earlier attempt: the target must hold the listed content.
            auto data = folder.read(name);
            if (!data || !checkFileDataWithMd5(*data, rec->code)) return refuse(why, name + " is neither staged nor in place");
        }
    }
    for (const auto& name : plan.remove) {
        // A name the new list still holds is kept even if the plan wants it removed, and one
        // already gone is skipped, which lets a second pass get through.
        if (list.find(name) || !folder.isRegularFile(name)) continue;
        // A failed removal is only logged: the file is not in the new list, so the install can
        // still complete.
        if (folder.removeRegularFile(name))
            touched.insert(folderOf(*folder.path(name)));
        else
            PLOG_WARN(kTag) << "cannot remove " << name;
    }
    // The moves and removals are made durable before the list is written; otherwise a power cut
    // could leave the new list on disk beside old files.
    for (const auto& dir : touched) plat::FileUtils::syncDirectory(dir);
    if (!plat::FileUtils::writeFileAtomic(folder.root() + kFileListName, plan.listText))
        return refuse(why, "cannot write the file list");
    // The list must be durable before the journal goes, or a crash could lose both the new list
    // and the means to write it again.
    plat::FileUtils::syncDirectory(folder.root());
    // Done: what is left is tidying, which the next start repeats if it is cut short.
    if (!plat::FileUtils::removeFile(folder.root() + kPendingListName)) {
        PLOG_WARN(kTag) << "cannot remove " << kPendingListName << "; the next start finishes it";
    }
    plat::FileUtils::removeFile(folder.root() + kFileListName + kStagedSuffix);
    return true;
}

// The list the journal installs; nothing for a journal that no crash could have written.
std::optional<FileList> journalList(const InstallPlan& plan, std::string& why) {
    // A failed parse leaves its reason in why, which the next line wraps with its context.
    auto list = parseFileList(plan.listText, {}, &why);
    if (!list) why = "the journal's list is unreadable: " + why;
    return list;
}

void abandon(const UpdFolder& folder, const std::string& why) {
    PLOG_ERROR(kTag) << "install abandoned: " << why;
    // The list first: while the journal stays, the next start would try again.
    plat::FileUtils::removeFile(folder.root() + kFileListName);
    plat::FileUtils::removeFile(folder.root() + kPendingListName);
}
}  // namespace

bool installUpdate(const UpdFolder& folder, const InstallPlan& plan, std::string& why) {
    auto list = journalList(plan, why);
    if (!list) return false;
    // Everything that can be refused is refused in this loop, while the old list and its files are
    // untouched. Parent folders made for earlier names may remain when a later one fails.
    for (const auto& name : plan.install) {
        const FileInfo* rec = list->find(name);
        auto target = folder.path(name);
        if (!rec || !target || !stagedMatches(folder, *rec)) return refuse(why, "staged " + name + " is missing or no longer matches");
        // The later rename needs an existing parent folder, and a target that is there but is no
        // regular file would make it fail after the commit.
        if (!folder.makeParents(name) ||
            (plat::FileUtils::exists(*target) && !plat::FileUtils::isRegularFile(*target)))
            return refuse(why, "cannot place " + name);
    }
    if (!plat::FileUtils::writeFileAtomic(folder.root() + kPendingListName, journalText(plan)))
        return refuse(why, "cannot write the install journal");
    // Syncing the folder makes the journal's own name durable before the first target is replaced.
    plat::FileUtils::syncDirectory(folder.root());
    if (!rollForward(folder, plan, *list, why)) {
        abandon(folder, why);
        return false;
    }
    return true;
}

void settleUpdFolder(const UpdFolder& folder) {
    const std::string journal = folder.root() + kPendingListName;
    if (plat::FileUtils::isRegularFile(journal)) {
        std::string why;
        auto text = plat::FileUtils::readFile(journal);
        auto plan = text ? readJournal(*text) : std::nullopt;
        auto list = plan ? journalList(*plan, why) : std::nullopt;
        // Covers a journal that cannot be read as well as one with the wrong shape; journalList()
        // has set why for a bad list.
        if (!plan) why = "the install journal is unreadable";
        if (list) PLOG_INFO(kTag) << "finishing the install of version " << list->versionText();
        // The order of the test matters: list is set only when plan is, so neither is dereferenced
        // empty.
        if (!list || !rollForward(folder, *plan, *list, why)) abandon(folder, why);
    }
    // Names the list in force gives are content, whatever they look like.
    std::optional<FileList> inForce;
    // Read after the journal is settled, so this is the new list after a finished install. After
    // an abandoned one there should be none, and then listed() is false for every name.
    if (auto text = plat::FileUtils::readFile(folder.root() + kFileListName)) inForce = parseFileList(*text);
    auto listed = [&](const std::string& rel) { return inForce && inForce->find(rel) != nullptr; };
    plat::FileUtils::removeStaleTemporaries(folder.root(), listed);
    // Copies that an earlier form of the install staged beside their targets.
    std::error_code ec;
    // Paths are gathered first and deleted after the walk, so the iterator never runs over a
    // folder that is changing under it.
    std::vector<std::string> copies;
    for (std::filesystem::recursive_directory_iterator it(folder.root(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // The size test spares a file named exactly ".upd-inst". is_regular_file() follows links,
        // hence the separate is_symlink() test.
        if (file.size() > kOldCopySuffix.size() && file.ends_with(kOldCopySuffix) && it->is_regular_file(ec) &&
            !it->is_symlink(ec) && !listed(std::filesystem::relative(it->path(), folder.root(), ec).generic_string()))
            copies.push_back(it->path().string());
    }
    for (const auto& c : copies) plat::FileUtils::removeFile(c);
}

}  // namespace upd
