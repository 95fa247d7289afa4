#pragma once
// Local key-value storage of texts and integers, kept as one JSON object in the writable folder.
// Every change is written through atomically (temp file + rename), so a crash never loses or
// corrupts a stored value. A store file that cannot be read as such is reported once and replaced
// by an empty store. Reading a key of the other kind converts: an integer reads as its decimal
// text; a text reads as the integer it spells (nothing else in it), else as the default.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace plat {

class UserDefault {
public:
    static UserDefault& instance();

    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {});
    int64_t getIntegerForKey(std::string_view key, int64_t defaultValue = 0);
    void setStringForKey(std::string_view key, std::string_view value);
    void setIntegerForKey(std::string_view key, int64_t value);
    bool hasKey(std::string_view key);
    void deleteValueForKey(std::string_view key);
    // Writes what a failed write left unsaved; true when the file matches memory.
    bool flush();

    // Uses that file from now on (loaded at once). Tests point this at a temporary folder.
    void open(const std::string& filePath);
    // Keeps values in memory only (tests that must not touch the disk).
    void openInMemory();
    // Forgets everything; the next use opens the default file (<writable>/UserDefault.json).
    void reset();
    const std::string& path() const { return path_; }  // "" in memory

    static constexpr const char* kFileName = "UserDefault.json";

private:
    using Value = std::variant<std::string, int64_t>;
    UserDefault() = default;
    void ensureOpen();
    void load();
    void changed();
    bool save();

    std::unordered_map<std::string, Value> values_;
    std::string path_;
    bool opened_ = false;
    bool dirty_ = false;
};

}  // namespace plat
