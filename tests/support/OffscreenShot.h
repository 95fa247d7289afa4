#pragma once
// An off-screen renderer as the director's for one test, over the shipped and the drawn art, the
// static tables and the system fonts; `save` writes <build>/screenshots/NAME for a look. The
// destructor puts the director, the tables and the search paths back.
#include <memory>
#include <string>
#include <vector>

#include "app/data/db/Tables.h"
#include "engine/Director.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"
#include "platform/FileUtils.h"

namespace testsupport {

struct OffscreenShot {
    OffscreenShot(int width, int height) : saved_(plat::FileUtils::instance().searchPaths()) {
        plat::FileUtils::instance().setSearchPaths(
            {GAME_BUILD_RES_DIR, GAME_SOURCE_RES_DIR, std::string(GAME_SOURCE_RES_DIR) + "/Json"});
        db::resetTables();
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        eng::textureCache().removeAllTextures();  // earlier tests may have run without the art
        eng::installTrueTypeFonts();
        renderer = eng::SdlRenderer::createOffscreen(width, height);
        if (!renderer) return;
        eng::director().setDesignSize(renderer->designSize());
        eng::director().setRenderer(renderer.get());
    }
    ~OffscreenShot() {
        eng::director().reset();
        eng::director().setRenderer(nullptr);
        db::resetTables();
        db::setTableFolder("");
        plat::FileUtils::instance().setSearchPaths(saved_);
    }
    OffscreenShot(const OffscreenShot&) = delete;
    OffscreenShot& operator=(const OffscreenShot&) = delete;

    bool save(const std::string& name) {
        const std::string dir = std::string(GAME_BUILD_RES_DIR) + "/../screenshots";
        plat::FileUtils::createDirectories(dir);
        return renderer && renderer->savePng(dir + "/" + name);
    }

    std::unique_ptr<eng::SdlRenderer> renderer;

private:
    std::vector<std::string> saved_;
};

}  // namespace testsupport
