/*
 * Keeps a journal of requests in one JSON file and gives it back on the next start. Opening either
 * reads the file into the world, or moves it aside and hands back an empty one. Reading fills two
 * parallel lists: the parsed entries, which the caller replays, and their serialised lines, which
 * are what a save writes. Recording extends only the lines, then rewrites the whole file from
 * them.
 */
#include "World.h"

#include <ctime>
#include <filesystem>

#include "platform/Codec.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
constexpr const char* kFormat = "testserver-world";
constexpr int64_t kVersion = 1;

std::string folderOf(const std::string& path) {
    const std::filesystem::path p(path);
    // A bare file name has an empty parent path, so the current folder stands in for it.
    return p.has_parent_path() ? p.parent_path().string() : ".";
}
}  // namespace

std::string World::asideName(const std::string& path, const char* why) {
    // With "w.json" and "old" at time 1700000000 this gives "w.json.old-1700000000"; if that is
    // taken, "-2" is appended, then "-3".
    const std::string base = path + "." + why + "-" + std::to_string(static_cast<int64_t>(std::time(nullptr)));
    std::string name = base;
    for (int n = 2; plat::FileUtils::exists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

std::unique_ptr<World> World::open(const std::string& path, bool fresh) {
    std::unique_ptr<World> world(new World(path));
    // A temporary left by a kill mid-save: the file beside it is the last whole world.
    const std::string temporary = std::filesystem::path(path).filename().string() + ".tmp.";
    // Searching backwards from position 0 can match only at the start, so the test is true for
    // names without this world's own prefix, such as "w.json.tmp.".
    plat::FileUtils::removeStaleTemporaries(folderOf(path),
                                            [&](const std::string& rel) { return rel.rfind(temporary, 0) != 0; });
    if (!plat::FileUtils::exists(path)) {
        PLOG_INFO("testserver") << "a new world, kept in " << path;
        return world;
    }
    std::string why = "set aside by --fresh";
    const char* tag = "old";
    if (!fresh) {
        const auto bytes = plat::FileUtils::readFile(path);
        why = bytes ? world->read(*bytes) : "it cannot be read";
        // An empty reason means success; any other text falls through to the setting aside and
        // ends up in the log.
        if (why.empty()) {
            PLOG_INFO("testserver") << "the world of " << path << ": " << world->journal_.size() << " requests to replay";
            return world;
        }
        tag = "damaged";
        world = std::unique_ptr<World>(new World(path));
    }
    const std::string aside = asideName(path, tag);
    if (!plat::FileUtils::renameFile(path, aside)) {
        PLOG_ERROR("testserver") << "the world file " << path << " (" << why << ") cannot be set aside as " << aside;
        return nullptr;
    }
    if (fresh)
        PLOG_INFO("testserver") << "a new world in " << path << "; the old one is kept as " << aside;
    else
        PLOG_WARN("testserver") << "the world file " << path << " is damaged (" << why << "): kept as " << aside
                                << ", the world starts new";
    return world;
}

std::string World::read(const std::string& bytes) {
    const auto file = nlohmann::json::parse(bytes, nullptr, false);
    if (file.is_discarded()) return "not whole JSON";
    // The default is a JSON null, so a missing or wrongly typed field compares unequal instead of
    // throwing.
    if (!file.is_object() || file.value("format", nlohmann::json()) != kFormat) return "not a world file";
    if (file.value("version", nlohmann::json()) != kVersion) return "not of version " + std::to_string(kVersion);
    const auto shift = file.find("clockShift");
    if (shift != file.end() && !shift->is_number_integer()) return "its clock shift is not a number";
    const auto journal = file.find("journal");
    if (journal == file.end() || !journal->is_array()) return "no journal";
    // Members change only from here on, after the last check, so a refused file leaves the world
    // as it was.
    if (shift != file.end()) clockShift_ = shift->get<int64_t>();
    for (const auto& e : *journal) {
        journal_.push_back(e);
        lines_.push_back(e.dump());
    }
    return {};
}

std::optional<nlohmann::json> World::bodyOf(const Entry& entry) {
    if (!entry.is_object()) return std::nullopt;
    if (const auto body = entry.find("body"); body != entry.end()) return *body;
    const auto bytes = plat::base64Decode(plat::jsonText(entry, "cbor"));
    if (!bytes) return std::nullopt;
    // Strict parsing refuses bytes left over after the value, and with exceptions off a failure
    // comes back as a discarded value.
    auto body = nlohmann::json::from_cbor(*bytes, true, false);
    if (body.is_discarded()) return std::nullopt;
    return body;
}

void World::record(const Entry& entry) {
    try {
        // The dump throws before anything is appended, so the fallback adds the entry's only line.
        lines_.push_back(entry.dump());
    } catch (const nlohmann::json::type_error&) {
        // A text in the request that is no UTF-8 has no JSON form: the body goes whole, as CBOR
        // (its replay must meet the very bytes the service refused or took).
        Entry bytes = entry;
        bytes.erase("body");
        const auto cbor = nlohmann::json::to_cbor(entry.value("body", nlohmann::json()));
        bytes["cbor"] = plat::base64Encode(std::string_view(reinterpret_cast<const char*>(cbor.data()), cbor.size()));
        lines_.push_back(bytes.dump());
    }
    save();
}

void World::save() const {
    nlohmann::json head{{"format", kFormat}, {"version", kVersion}};
    if (clockShift_) head["clockShift"] = *clockShift_;
    std::string text = plat::dumpJson(head);
    // Dropping the closing brace leaves the object open for one more key; the final text closes it
    // again.
    text.pop_back();  // the journal joins the header's object, an entry a line
    text += ",\"journal\":[";
    // The first entry gets only a line break and later ones a comma before it, so an empty journal
    // is still valid JSON.
    for (size_t i = 0; i < lines_.size(); ++i) text += (i ? ",\n" : "\n") + lines_[i];
    text += "\n]}\n";
    // Written beside and renamed over (flushed first), then the rename itself made durable.
    if (plat::FileUtils::writeFileAtomic(path_, text)) plat::FileUtils::syncDirectory(folderOf(path_));
}

}  // namespace testserver
