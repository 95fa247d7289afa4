#pragma once
// The forge's formula records: the earlier makes of one star at a time (tabs 1 to 4), filled one
// row per 0.1 s, each with its maker, date, arm and up to seven materials. Applying a record the
// player has enough materials for fills the forge plate with exactly that record's materials; a
// shortfall is one toast naming every missing material.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "app/data/ForgeMgr.h"
#include "engine/Scene.h"

class forgeScene;
namespace fw::ui {
class Widget;
class ListView;
}

class formulaLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/ForgeScene/FormulaLayer.json";
    static constexpr const char* kRow = "Json/ForgeScene/FormulaOne.json";
    static constexpr double kFillTick = 0.1;
    static constexpr int kSlots = 7;

    static eng::Ptr<formulaLayer> create(forgeScene* scene) { return eng::make<formulaLayer>(scene); }
    explicit formulaLayer(forgeScene* scene);
    ~formulaLayer() override;

    void onEnter() override;
    void onExit() override;

    void clickCheckBtn(int star);
    void updateAll(int star);
    void showFormula();
    void setFormulaOne();
    void applyFormula(const forgeMgr::Formula& record);
    // The shortfall toast of a record's materials ("" when the player owns enough of each).
    static std::string shortfallText(const forgeMgr::Formula& record);
    // The record's materials as the plate list ({Type, Num}).
    static nlohmann::json formulaList(const forgeMgr::Formula& record);

    int lastIdx = 1;
    int currIdx = 1;
    size_t idx = 0;  // the next row to fill
    const std::vector<forgeMgr::Formula>& shown() const { return info_; }
    bool isFilling() const { return fillTimer_ != 0; }
    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::ListView* list() const { return list_; }

private:
    void stopFill();

    forgeScene* scene_;
    fw::ui::Widget* root_ = nullptr;
    fw::ui::ListView* list_ = nullptr;
    std::vector<forgeMgr::Formula> info_;
    eng::TimerId fillTimer_ = 0;
    bool entered_ = false;
};
