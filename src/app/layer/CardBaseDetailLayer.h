#pragma once
// The card-kind detail page: a kind the player need not own, from its table rows alone, in the
// frame of the owned-card page with three pages (attributes, skills, bonds). Its tabs and loupe
// play no sound, and it adds no touch-blocking layer of its own.
#include <cstdint>

#include "app/layer/CardDetailFrame.h"

class cardBaseDetailLayer : public cardDetailFrame {
public:
    static constexpr const char* kLayout = "Json/CardDetail/CardBaseDetail.json";
    static constexpr int kTabs = 3;

    static eng::Ptr<cardBaseDetailLayer> create(int64_t cardid) { return eng::make<cardBaseDetailLayer>(cardid); }
    // `flag` (the invasion hub passes true) has no effect.
    explicit cardBaseDetailLayer(int64_t cardid, bool flag = false);

    int64_t cardid;
    int64_t cardId() const { return cardid; }
    bool flag() const { return flag_; }

protected:
    void showPortrait(bool alternate) override;

private:
    bool flag_;
};
