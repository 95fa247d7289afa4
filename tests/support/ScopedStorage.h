#pragma once
// Gives a test its own empty key-value store, in memory or in a file it names, and forgets it
// afterwards, so no test reads another's keys or the developer's real store.
#include <string>

#include "platform/UserDefault.h"

namespace support {

class ScopedStorage {
public:
    ScopedStorage() { plat::UserDefault::instance().openInMemory(); }
    explicit ScopedStorage(const std::string& filePath) { plat::UserDefault::instance().open(filePath); }
    ~ScopedStorage() { plat::UserDefault::instance().reset(); }
    ScopedStorage(const ScopedStorage&) = delete;
    ScopedStorage& operator=(const ScopedStorage&) = delete;
    plat::UserDefault& store() { return plat::UserDefault::instance(); }
};

}  // namespace support
