#pragma once
// The frame both card pages share: the layout with its tab row over a page view whose panel the
// current tab hides and shows, the portrait with its loupe, the kind's quality background, name,
// grade and career pictures, the star slots, the radar chart, the comment button and the barrage,
// and the texts of the skill and bond pages. The owned-card page and the card-kind page derive
// from it and fill the pages of their own.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Scene.h"

namespace db {
class Row;
}
namespace fw::ui {
class Widget;
class PageView;
class CheckBox;
}  // namespace fw::ui
class commentLayer;

class cardDetailFrame : public eng::Layer {
public:
    static constexpr int kCommentZ = 50;
    static constexpr int kBarrageZ = 99;
    static constexpr int kStarSlots = 5;

    // The tab row: shows page `index` (0-based) with its panel; what a tab of another page does.
    void showAttrPage(size_t index);
    void onTabTouched(int n);

    fw::ui::Widget* uiWidget() const { return root_; }
    fw::ui::PageView* pageView() const { return pageView_; }
    fw::ui::Widget* widget(const std::string& name) const;
    commentLayer* comments() const { return commentLayer_; }

    bool pageShow = false;
    bool isPageEventEnabled = false;
    int curPage = 0;
    fw::ui::CheckBox* curSelCheckBtn = nullptr;
    bool isPoyi = false;

protected:
    // Loads the layout at z 1, scaled for the screen; `tabs` check boxes Btn_1.., whose touches
    // play the button sound when `tabSound`.
    void buildFrame(const char* layout, int tabs, bool tabSound);
    // The pictures of the kind: quality background, portrait, name, grade, career, stars.
    void setKindPictures(int64_t kindId, const db::Row& kind);
    void setRadar(const db::Row& detail, float lastAngle);
    // Each label prefix + 1..3 gets a text box with the row's field + 1..3.
    void setTexts(const db::Row& detail, const char* prefix, const char* field, bool brown);
    void wireComment(int64_t kindId);
    void addBarrage(int64_t kindId);
    // The page's closing: page 0, panel hidden.
    void resetPages();
    void setLabel(const std::string& name, const std::string& text);
    // Labels Label_1.. in order: the grade name, the career text and the three base values of
    // the kind come first on both pages, `rest` after them.
    void setAttrLabels(const db::Row& kind, const db::Row& detail, const std::vector<std::string>& rest);
    // The portrait of the kind in its normal or alternate picture.
    virtual void showPortrait(bool alternate);
    // A press of the loupe, before the swap (the owned-card page plays the button sound).
    virtual void onLoupe() {}

    int64_t iconId_ = 0;

private:
    void onPageTurned();
    void setPanelShown(bool on);

    fw::ui::Widget* root_ = nullptr;
    fw::ui::PageView* pageView_ = nullptr;
    std::vector<fw::ui::CheckBox*> tabs_;
    commentLayer* commentLayer_ = nullptr;
};

// Shows a percentage held in hundredths (divisor 100) or tenths (10): "15%" when floored, or the
// exact quotient in its shortest decimal form ("1.55%").
std::string percentText(int64_t value, int64_t divisor, bool floored);
