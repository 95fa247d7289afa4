/*
 * Fills the shared card frame from the definition and detail rows of a card kind, with no owned
 * card involved. The constructor does all the work in order: it builds the frame, then sets
 * pictures, attributes, texts and radar, and last hides the page panel. After that the base class
 * handles the tabs and the loupe.
 */
#include "app/layer/CardBaseDetailLayer.h"

#include <iterator>

#include "app/data/Common.h"
#include "app/data/arm.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "message.h"

cardBaseDetailLayer::cardBaseDetailLayer(int64_t cardid_, bool flag) : cardid(cardid_), flag_(flag) {
    setName("cardBaseDetailLayer");
    buildFrame(kLayout, kTabs, false);
    // A kind without a row gets the empty row, so the page still opens.
    const db::Row* found = db::cardDef().row(cardid);
    const db::Row& def = found ? *found : emptyRow();
    const db::Row* foundDetail = db::cardDetailDef().row(cardid);
    const db::Row& detail = foundDetail ? *foundDetail : emptyRow();
    setKindPictures(cardid, def);
    wireComment(cardid);
    // These values start at Label_6, after the five that setAttrLabels puts first. Percentages are
    // exact here: a `cut` of 155 shows as 1.55%.
    setAttrLabels(def, detail, {
        std::to_string(def.intOr("hp")),
        std::to_string(def.intOr("phy")),
        std::to_string(def.intOr("sp")),
        std::to_string(def.intOr("des")),
        std::to_string(def.intOr("inv")),
        percentText(def.intOr("cut"), 100, false),
        std::to_string(def.intOr("hit")),
        std::to_string(def.intOr("miss")),
        percentText(def.intOr("lucky"), 100, false),
        percentText(def.intOr("crit"), 10, false),
        percentText(def.intOr("chase"), 10, false),
        std::to_string(def.intOr("costTili")),
    });
    setTexts(detail, "describe_", "round", false);
    setTexts(detail, "jiban_lb_", "jbms", true);
    setRadar(detail, 305);
    resetPages();
    addBarrage(cardid);
    if (auto* back = widget("backBtn"))
        back->addClickEventListener([this](fw::ui::Widget*) {
            // Removal may drop the last outside reference while this handler still runs, so the
            // page holds itself until the end.
            eng::Ptr<cardBaseDetailLayer> keep(this);
            removeFromParent();
        });
}

void cardBaseDetailLayer::showPortrait(bool alternate) {
    // Both looks of the portrait button: the normal and the pressed picture.
    const std::string path = Common::getHugeIconPathById(iconId_, alternate);
    auto* portrait = widget("cardImg");
    if (auto* b = dynamic_cast<fw::ui::Button*>(portrait)) b->loadTextures(path, path);
    else if (auto* img = dynamic_cast<fw::ui::ImageView*>(portrait)) img->loadTexture(path);
}
