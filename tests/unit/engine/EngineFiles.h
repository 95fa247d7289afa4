/*
 * Points the shared FileUtils at a temporary directory while one object lives, with "w" to write
 * to and "res" to search. What text() and png() write can then be loaded by the same relative
 * name. The destructor empties the texture and frame caches and the search paths, which would
 * otherwise outlive the object.
 */
#pragma once
// A throw-away resource folder on the search path, with helpers to write images and text files.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "platform/FileUtils.h"
#include "support/TempDir.h"

struct EngineFiles {
    support::TempDir dir;
    EngineFiles() {
        std::filesystem::create_directories(dir.file("w"));
        std::filesystem::create_directories(dir.file("res"));
        auto& fu = plat::FileUtils::instance();
        fu.setWritablePath(dir.file("w"));
        fu.setSearchPaths({dir.file("res")});
        fu.purgeCachedEntries();
    }
    ~EngineFiles() {
        // Tests reuse keys such as "a.png" for different images, so a texture must not stay cached
        // under one.
        eng::textureCache().removeAllTextures();
        eng::spriteFrameCache().removeAll();
        plat::FileUtils::instance().setSearchPaths({});
        plat::FileUtils::instance().purgeCachedEntries();
    }
    void text(const std::string& name, const std::string& content) const {
        auto p = std::filesystem::path(dir.file("res/" + name));
        // A name may include a folder, as in "fx/sheet.plist", and ofstream does not create
        // folders.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << content;
    }
    void png(const std::string& name, int w, int h, eng::Color4B c) const {
        auto p = std::filesystem::path(dir.file("res/" + name));
        std::filesystem::create_directories(p.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        IMG_SavePNG(s, p.string().c_str());
        SDL_FreeSurface(s);
    }
};
