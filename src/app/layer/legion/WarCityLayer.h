#pragma once
// One city of the war: its four gates with hit-point bars. An enemy gate's tap starts the attack
// (its defenders to the model, then the enter request; a 1.5 s lock); with no attack left it
// buys one and attacks that gate again once the new counts arrive. The result of an attack on
// this city floats over its gate. The own city shows its defence teams' hit points and takes no
// taps.
#include "app/layer/legion/WarFrameLayer.h"

class WarCityLayer : public WarFrameLayer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/CityLayer.json";
    static constexpr const char* kOwnPicture = "Json/LegionScene/warMap/chengchi_self.png";
    static constexpr double kTapLock = 1.5, kFloatSeconds = 2;
    static constexpr int kOwnCity = 4, kGates = 4;

    static eng::Ptr<WarCityLayer> create(int index) { return eng::make<WarCityLayer>(index); }
    explicit WarCityLayer(int index);

    void onEnter() override;
    void tapGate(int gate);
    // Floats the stored result over its gate when it names this city, then forgets it.
    void showResult();
    void drawGates(const nlohmann::json& towns);

    int cityIndex() const { return index_; }
    bool isOwnCity() const { return index_ == kOwnCity; }
    fw::ui::Widget* gatePanel(int gate) const;
    int waitingGate() const { return waitingGate_; }

protected:
    void onEnding() override;
    bool freeTimeFirst() const override { return true; }
    // A purchase from the button is for no gate: the waiting one is forgotten first.
    void onAddPressed() override {
        waitingGate_ = 0;
        buyAttack();
    }

private:
    int64_t targetId() const;
    void onMapInfo(int state);

    int index_;
    nlohmann::json enemy_;  // null until the first situation answer (and for the own city)
    int waitingGate_ = 0;
    bool bought_ = false;
    bool tapLocked_ = false;
};
