#pragma once
// Looping sprites of the money sheets and the star: each loads its frame sheet, shows its first
// frame and loops its frames forever. new() returns the running sprite at the origin.
#include "engine/Sprite.h"

struct FlashSheet {
    const char* plist;
    const char* image;
    const char* framePattern;  // the frame number written into it
    int firstFrame;
    int loopFrom, loopTo;  // inclusive
    double loopSeconds;
    float scale;
    double startDelay;  // before the first pass
};

class FlashSprite : public eng::Sprite {
public:
    explicit FlashSprite(const FlashSheet& sheet);
};

class diamond : public FlashSprite {
public:
    static const FlashSheet kSheet;
    static eng::Ptr<diamond> create() { return eng::make<diamond>(); }
    diamond() : FlashSprite(kSheet) {}
};

class gold : public FlashSprite {
public:
    static const FlashSheet kSheet;
    static eng::Ptr<gold> create() { return eng::make<gold>(); }
    gold() : FlashSprite(kSheet) {}
};

class shuijing : public FlashSprite {
public:
    static const FlashSheet kSheet;
    static eng::Ptr<shuijing> create() { return eng::make<shuijing>(); }
    shuijing() : FlashSprite(kSheet) {}
};

class spark : public FlashSprite {
public:
    static const FlashSheet kSheet;
    static eng::Ptr<spark> create() { return eng::make<spark>(); }
    spark() : FlashSprite(kSheet) {}
};

class star : public FlashSprite {
public:
    static const FlashSheet kSheet;
    static eng::Ptr<star> create() { return eng::make<star>(); }
    star() : FlashSprite(kSheet) {}
};
