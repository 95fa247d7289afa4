#pragma once
// The comment panel of a card or section: the list of its comments with their likes, the editor
// with its counter, and the barrage switch. Built hidden on the page it comments on; each showing
// asks for the list again. It takes only the answers to its own subject.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
class ListView;
class TextField;
class Text;
class CheckBox;
}  // namespace fw::ui
class MessageBoxLayer;
class commentManager;

class commentLayer : public eng::Layer {
public:
    static constexpr const char* kMainLayout = "Json/Comment/CommentMainPanel.json";
    static constexpr const char* kRowLayout = "Json/Comment/ViewTextGrid.json";
    static constexpr const char* kEditLayout = "Json/Comment/CommentEditPanel.json";
    static constexpr const char* kCardTitle = "Json/Comment/cardComment.png";
    static constexpr const char* kLevelTitle = "Json/Comment/levelComment.png";
    static constexpr int kToastZ = 200;

    commentLayer(int kind, int64_t id);
    ~commentLayer() override;

    void showCommentLayer();
    void onEnter() override;
    void onExit() override;

    // The editor: the text box returned `text`; the two buttons.
    void onTextReturned(const std::string& text);
    void sendComment();
    void closeEditor();
    void openEditor();

    int kind() const { return kind_; }
    int64_t subject() const { return id_; }
    fw::ui::Widget* mainPanel() const { return page_; }
    fw::ui::Widget* editor() const { return editor_; }
    fw::ui::ListView* list() const { return list_; }
    fw::ui::TextField* textBox() const { return box_; }
    fw::ui::Text* pendingLabel() const { return pendingLabel_; }
    fw::ui::CheckBox* barrageSwitch() const { return switch_; }
    MessageBoxLayer* toast() const { return toast_; }
    const std::string& pendingText() const { return pending_; }
    int64_t likedComment() const { return liked_; }

private:
    commentManager* manager() const;
    void buildEditor();
    void resetEditor();
    void showMain();
    // The answer's data when it is this panel's and a success; 101 is logged, 102 toasted.
    const nlohmann::json* successOf(const fw::EventRecord& e, const char* paramError, const char* again);
    void onList(const fw::EventRecord& e);
    void onLike(const fw::EventRecord& e);
    void setCounter();

    int kind_;
    int64_t id_;
    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* page_ = nullptr;
    fw::ui::Widget* editor_ = nullptr;
    fw::ui::ListView* list_ = nullptr;
    fw::ui::TextField* box_ = nullptr;
    fw::ui::Text* pendingLabel_ = nullptr;
    fw::ui::Text* counter_ = nullptr;
    fw::ui::CheckBox* switch_ = nullptr;
    MessageBoxLayer* toast_ = nullptr;
    eng::Ptr<fw::ui::Widget> rowModel_;
    std::string pending_;
    int64_t liked_ = 0;
    fw::Subscription added_, listed_, liked_sub_;
};
