#pragma once
// Stand-ins for the comment panel and the barrage of a card kind until the social subsystem
// lands. Each keeps its subject (kind 1 is a card kind, id its kind id) and the interface the card
// pages call: the comment panel's main panel stays hidden until showCommentLayer, whose close
// button hides it again; the barrage flies nothing. Neither asks the comment service.
#include <cstdint>

#include "engine/Scene.h"

namespace fw::ui {
class Widget;
}

class commentLayer : public eng::Layer {
public:
    commentLayer(int kind, int64_t id);
    void showCommentLayer();
    int kind() const { return kind_; }
    int64_t subject() const { return id_; }
    fw::ui::Widget* mainPanel() const { return panel_; }
    int shown = 0;  // how often it was shown

private:
    int kind_;
    int64_t id_;
    fw::ui::Widget* panel_ = nullptr;
};

class barrageLayer : public eng::Layer {
public:
    barrageLayer(int kind, int64_t id) : kind_(kind), id_(id) { setName("barrageLayer"); }
    int kind() const { return kind_; }
    int64_t subject() const { return id_; }

private:
    int kind_;
    int64_t id_;
};
