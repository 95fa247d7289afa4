#pragma once
// The comment panel and the barrage until their own land.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Scene.h"

// The comment barrage and the comment panel of a card or section until the social subsystem
// lands: they keep their kind and id; the panel counts its showings.
class BarrageLayer : public eng::Layer {
public:
    BarrageLayer(int k, int64_t i) : kind(k), id(i) { setName("BarrageLayer"); }
    const int kind;
    const int64_t id;
};

class CommentLayer : public eng::Layer {
public:
    CommentLayer(int k, int64_t i) : kind(k), id(i) {
        setName("CommentLayer");
        setVisible(false);
    }
    void showCommentLayer() {
        setVisible(true);
        ++shows;
    }
    const int kind;
    const int64_t id;
    int shows = 0;
};

