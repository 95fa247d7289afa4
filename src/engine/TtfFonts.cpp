// The TrueType font service.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/BlockFile.h"
#include "engine/Font.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace eng {
namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

class TtfFonts final : public FontService {
public:
    TtfFonts() {
        if (!TTF_WasInit() && TTF_Init() != 0) PLOG_ERROR("engine") << "TTF_Init: " << TTF_GetError();
    }
    ~TtfFonts() override {
        for (auto& [path, file] : files_)
            for (const Face& f : file.faces) TTF_CloseFont(f.font);
    }

    float lineWidth(std::string_view text, const std::string& font, float size) override {
        TTF_Font* f = open(font, size);
        if (!f || text.empty()) return 0;
        int w = 0, h = 0;
        TTF_SetFontOutline(f, 0);
        TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
        return static_cast<float>(w);
    }

    float lineHeight(const std::string& font, float size) override {
        TTF_Font* f = open(font, size);
        return f ? static_cast<float>(TTF_FontLineSkip(f)) : std::ceil(size * 1.2f);
    }

    Ptr<Texture> render(const std::vector<std::string>& lines, const TextStyle& st, Size box) override {
        TTF_Font* f = open(st.font, st.size);
        const int W = static_cast<int>(std::ceil(box.width)), H = static_cast<int>(std::ceil(box.height));
        if (!f || W <= 0 || H <= 0 || W > 8192 || H > 8192) return nullptr;
        std::vector<uint8_t> px(static_cast<size_t>(W) * H * 4, 0);
        const int skip = TTF_FontLineSkip(f), pad = st.outline;
        const int block = static_cast<int>(lines.size()) * skip + 2 * pad;
        int y = st.vAlign == VAlign::Top ? 0 : st.vAlign == VAlign::Center ? (H - block) / 2 : H - block;
        for (const auto& line : lines) {
            if (!line.empty()) {
                int lw = 0, lh = 0;
                TTF_SetFontOutline(f, 0);
                TTF_SizeUTF8(f, line.c_str(), &lw, &lh);
                const int full = lw + 2 * pad;
                int x = st.hAlign == HAlign::Left ? 0 : st.hAlign == HAlign::Center ? (W - full) / 2 : W - full;
                if (st.shadow)
                    blit(px, W, H, f, line, st.shadowColor, 0, x + pad + static_cast<int>(st.shadowOffset.x),
                         y + pad - static_cast<int>(st.shadowOffset.y));
                if (pad > 0) blit(px, W, H, f, line, st.outlineColor, pad, x, y);
                blit(px, W, H, f, line, Color4B(st.color, 255), 0, x + pad, y + pad);
            }
            y += skip;
        }
        return make<Texture>("text", W, H, std::move(px));
    }

private:
    // A few open faces per font file, whatever names lead to it, each taking the size asked for
    // in turn: a face costs its tables and a glyph cache (the missing fonts all fall back to the
    // one large system font), while changing a face's size drops its glyphs. Labels of a screen
    // mostly come in two or three sizes in turn, each of which keeps its face.
    static constexpr size_t kFacesPerFile = 3;
    struct Face {
        TTF_Font* font;
        int pt;
        uint64_t used;
    };
    struct File {
        std::string path;
        std::vector<Face> faces;
        std::shared_ptr<BlockFile> data;  // what the faces read
    };

    TTF_Font* open(const std::string& font, float size) {
        const int pt = std::clamp(static_cast<int>(std::lround(size)), 1, 400);
        File* file = fileFor(font, pt);
        if (!file) return nullptr;
        Face* face = faceOf(*file, pt);
        if (!face) return nullptr;
        face->used = ++uses_;
        return face->font;
    }

    // The face at `pt`: one already there, a new one while the file has fewer than its share,
    // else the least recently used one resized. Null when the file cannot be opened.
    Face* faceOf(File& file, int pt) {
        Face* oldest = nullptr;
        for (Face& f : file.faces) {
            if (f.pt == pt) return &f;
            if (!oldest || f.used < oldest->used) oldest = &f;
        }
        if (file.faces.size() < kFacesPerFile) {
            if (!file.data) file.data = BlockFile::open(file.path);
            SDL_RWops* rw = BlockFile::stream(file.data);
            TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pt) : nullptr;
            if (!f) return nullptr;
            file.faces.push_back({f, pt, 0});
            return &file.faces.back();
        }
        if (TTF_SetFontSize(oldest->font, pt) != 0) return nullptr;
        oldest->pt = pt;
        return oldest;
    }

    File* fileFor(const std::string& font, int pt) {
        if (auto it = byName_.find(font); it != byName_.end()) return it->second;
        File* f = nullptr;
        if (!font.empty()) {
            std::string path = plat::FileUtils::instance().fullPathForFilename(font);
            if (!path.empty()) f = openFile(path, pt);
        }
        if (!f) {
            if (!font.empty()) PLOG_INFO("engine") << "font " << font << " not found; using the system CJK font";
            f = openFile(kFallbackFont, pt);
            if (!f) PLOG_ERROR("engine") << "fallback font missing: " << kFallbackFont;
        }
        return byName_[font] = f;
    }

    // The file once it opens as a font (tried once per path); null when it does not.
    File* openFile(const std::string& path, int pt) {
        auto [it, fresh] = files_.try_emplace(path, File{path, {}, nullptr});
        if (fresh) faceOf(it->second, pt);
        return it->second.faces.empty() ? nullptr : &it->second;
    }

    // Draws one line in `c` over the pixels with the "over" operator (straight alpha).
    static void blit(std::vector<uint8_t>& px, int W, int H, TTF_Font* f, const std::string& text, Color4B c,
                     int outline, int x0, int y0) {
        TTF_SetFontOutline(f, outline);
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
        TTF_SetFontOutline(f, 0);
        if (!s) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const int ty = y0 + y;
            if (ty < 0 || ty >= H) continue;
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= W) continue;
                const float sa = row[x * 4 + 3] / 255.0f * c.a / 255.0f;
                if (sa <= 0) continue;
                uint8_t* d = &px[(static_cast<size_t>(ty) * W + tx) * 4];
                const float da = d[3] / 255.0f, oa = sa + da * (1 - sa);
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>(std::lround((row[x * 4 + k] * sa + d[k] * da * (1 - sa)) / oa));
                d[3] = static_cast<uint8_t>(std::lround(oa * 255));
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }

    std::map<std::string, File*> byName_;  // the file each name asked for leads to; not owned
    std::map<std::string, File> files_;    // by path; owns the faces
    uint64_t uses_ = 0;
};

}  // namespace

void installTrueTypeFonts() { setFontService(std::make_unique<TtfFonts>()); }

}  // namespace eng
