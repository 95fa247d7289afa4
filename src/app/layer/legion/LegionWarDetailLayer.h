#pragma once
// The war detail over the legion scene: the legion's battle log, the four towns' defence teams of
// six slots with their formations, and the ranking of the legions with a pop-up per legion.
// Officers (office 2 or more) change the towns before the waiting phase, as the phase stood when
// the screen opened; everybody else only looks. The screen sends through the war model only.
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "framework/EventComponent.h"
#include "engine/Scene.h"

namespace fw::ui {
class Widget;
class ListView;
}  // namespace fw::ui
class WarLegionInfoLayer;
struct defenseCardChoice;

class LegionWarDetailLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/WarDetal.json";
    static constexpr const char* kRecordItem = "Json/LegionScene/RecordItem.json";
    static constexpr const char* kDefendItem = "Json/LegionScene/DefendItem.json";
    static constexpr const char* kRankItem = "Json/LegionScene/RankItem.json";
    static constexpr const char* kCampPanel = "Json/LegionScene/SelCamp.json";
    static constexpr const char* kBreach = "Json/LegionScene/warMap/breach.png";
    static constexpr int RECORD = 1, DEFEND = 2, RANK = 3;
    static constexpr int kSlots = 6, kTowns = 4, kPickerZ = 100, kPickerTag = 100002, kCampZ = 200, kInfoZ = 10;

    // A record's text (rich-text markup; the names inside it escaped); "" for an unknown type.
    static std::string recordText(const nlohmann::json& record);
    // Whether the slots and formations can be changed.
    static bool canEdit(int duties, int64_t phaseType);
    // Each town's slot list: the pool indexes of the cards standing in it, in pool order.
    static std::array<std::vector<int64_t>, kTowns> townSlots(const nlohmann::json& pool);

    static eng::Ptr<LegionWarDetailLayer> create(int tab, std::function<void()> onClose = {}) {
        return eng::make<LegionWarDetailLayer>(tab, std::move(onClose));
    }
    LegionWarDetailLayer(int tab, std::function<void()> onClose);
    ~LegionWarDetailLayer() override;

    void onEnter() override;
    void onExit() override;
    void setPanelByTag(int tab);
    void setItemByType();
    void showCardSelLayer(int town, int slot);
    void onCardSelCallBack(const defenseCardChoice& choice);
    void showLineUpPanel(int town);
    void markLineUp(int formation);
    void ensureLineUp();
    void showLegionInfoLayer(const nlohmann::json& entry);

    int tab() const { return tab_; }
    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* widget(const char* name) const;
    fw::ui::ListView* list(int tab) const;
    fw::ui::Widget* campPanel() const { return camp_.get(); }
    WarLegionInfoLayer* legionInfo() const { return info_; }
    int markedLineUp() const { return lineUp_; }

private:
    eng::Ptr<fw::ui::Widget> recordRow(const nlohmann::json& record);
    eng::Ptr<fw::ui::Widget> townRow(const nlohmann::json& town, const std::vector<int64_t>& slots);
    eng::Ptr<fw::ui::Widget> rankRow(const nlohmann::json& entry, size_t order);
    void close();

    int tab_ = RECORD;
    std::function<void()> onClose_;
    nlohmann::json phase_;
    fw::ui::Widget* root_ = nullptr;
    eng::Ptr<fw::ui::Widget> camp_;
    int campTown_ = 0, lineUp_ = 0;
    WarLegionInfoLayer* info_ = nullptr;
    fw::SubscriptionBag subs_;
};
