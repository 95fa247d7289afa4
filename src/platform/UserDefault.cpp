/*
 * Holds settings in a map in memory and mirrors the whole map to one JSON file. Each accessor
 * first makes sure a store is open, so no explicit start-up call is needed. A setter that really
 * alters the map marks it dirty and saves at once; if that save fails the mark stays, and the next
 * change or flush() writes everything again. An empty path means memory only, and saving then
 * succeeds without touching the disk.
 */
#include "platform/UserDefault.h"

#include <charconv>
#include <map>

#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace plat {

UserDefault& UserDefault::instance() {
    static UserDefault u;
    return u;
}

void UserDefault::ensureOpen() {
    if (!opened_) open(FileUtils::instance().writablePath() + kFileName);
}

void UserDefault::open(const std::string& filePath) {
    // Old values go without being written, so a change whose save failed is lost here unless
    // flush() succeeded first.
    values_.clear();
    path_ = filePath;
    opened_ = true;
    dirty_ = false;
    // Runs last because it reads path_ and may set dirty_ and save an empty store to that path.
    load();
}

void UserDefault::openInMemory() {
    values_.clear();
    path_.clear();
    opened_ = true;
    dirty_ = false;
}

void UserDefault::reset() {
    values_.clear();
    path_.clear();
    opened_ = false;
    dirty_ = false;
}

void UserDefault::load() {
    // A missing file is a normal first start: the store stays empty and clean, and no file appears
    // until the first change.
    if (!FileUtils::exists(path_)) return;
    auto text = FileUtils::readFile(path_);
    JsonResult doc;
    if (text) doc = parseJson(*text);
    if (!doc || !doc.value->is_object()) {
        PLOG_WARN("storage") << "store " << path_ << " is unreadable ("
                             << (!text ? "cannot read" : doc ? "not an object" : doc.error)
                             << "); starting with an empty store";
        dirty_ = true;
        save();  // replaced now, so the fault is reported once, not at every start
        return;
    }
    // Dropped entries, such as 1.5, true or a nested object, stay in the file until the next save
    // rewrites it from values_.
    int dropped = 0;
    for (auto& [key, v] : doc.value->items()) {
        if (v.is_string())
            values_[key] = v.get<std::string>();
        else if (v.is_number_integer())
            values_[key] = v.get<int64_t>();
        else
            ++dropped;
    }
    if (dropped) PLOG_WARN("storage") << "store " << path_ << ": ignored " << dropped << " value(s) of unknown kind";
}

bool UserDefault::save() {
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    // Sorted, so that the file is stable across runs and diffable.
    std::map<std::string_view, const Value*> sorted;
    // The sorted map borrows keys and values from values_, which must not change until doc is
    // built.
    for (auto& [k, v] : values_) sorted.emplace(k, &v);
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : sorted) {
        if (auto* s = std::get_if<std::string>(v))
            doc[std::string(k)] = *s;
        else
            doc[std::string(k)] = std::get<int64_t>(*v);
    }
    if (!FileUtils::writeFileAtomic(path_, dumpJson(doc, 1))) return false;  // stays dirty; logged
    dirty_ = false;
    return true;
}

void UserDefault::changed() {
    dirty_ = true;
    save();
}

std::string UserDefault::getStringForKey(std::string_view key, std::string_view defaultValue) {
    ensureOpen();
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::string(defaultValue);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::to_string(std::get<int64_t>(it->second));
}

int64_t UserDefault::getIntegerForKey(std::string_view key, int64_t defaultValue) {
    ensureOpen();
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return defaultValue;
    if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
    const std::string& s = std::get<std::string>(it->second);
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(b, e, v);
    // The number must fill the whole text and fit: "+15" gives 15, while "12x" stops early and
    // "99999999999999999999" is out of range, so both give the default.
    return (ec == std::errc() && ptr == e && b != e) ? v : defaultValue;
}

void UserDefault::setStringForKey(std::string_view key, std::string_view value) {
    ensureOpen();
    auto [it, inserted] = values_.try_emplace(std::string(key), std::string(value));
    if (!inserted) {
        // An equal text costs no disk write. A stored integer 5 replaced by the text "5" does
        // count as a change, since the kind differs.
        if (auto* s = std::get_if<std::string>(&it->second); s && *s == value) return;
        it->second = std::string(value);
    }
    changed();
}

void UserDefault::setIntegerForKey(std::string_view key, int64_t value) {
    ensureOpen();
    auto [it, inserted] = values_.try_emplace(std::string(key), value);
    if (!inserted) {
        if (auto* i = std::get_if<int64_t>(&it->second); i && *i == value) return;
        it->second = value;
    }
    changed();
}

bool UserDefault::hasKey(std::string_view key) {
    ensureOpen();
    return values_.count(std::string(key)) != 0;
}

void UserDefault::deleteValueForKey(std::string_view key) {
    ensureOpen();
    // erase() returns 0 for an absent key, so deleting one writes nothing.
    if (values_.erase(std::string(key))) changed();
}

bool UserDefault::flush() {
    ensureOpen();
    return !dirty_ || save();
}

}  // namespace plat
