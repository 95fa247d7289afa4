/*
 * Builds the list of rescue groups from the manager's definitions and turns a tap on an inactive
 * member into an activation request. updateInfo clears and refills the list, asking memberCell for
 * each member's picture and tap listener. A tap runs onRelationTap, which goes through the card
 * picker or through checkMoney and a confirm box before sendRescueAddReq. Sending does not touch
 * the list; the UPDATE_RESCUE event redraws it.
 */
#include "app/layer/battleAmong/BattleAmongRescueLayer.h"

#include <cmath>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/battleAmongManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/battleAmong/BattleAmongRescueCardSelLayer.h"
#include "app/scenes/BattleAmongScene.h"
#include "config.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/FileUtils.h"

namespace {
constexpr eng::Color4B kOutline{125, 78, 63, 255};
constexpr eng::Color3B kActive{23, 163, 39}, kInactive{114, 114, 114};
// A greyed name in text: light enough to read over the greyed portrait.
constexpr eng::Color3B kGreyedName{200, 200, 200};
constexpr float kCellScale = 0.9f, kGradeScale = 0.8f;
constexpr const char* kBorders = "Json/cardTemplate/typeBorder/";

// Returns the frame first, then the background. Quality 7 shares the red frame with the default
// but has its own background; a quality not listed here is drawn red.
std::pair<std::string, std::string> frameAndBack(int64_t quality) {
    switch (quality) {
        case 1: return {"map_cardframe_green2.png", "map_greenbg2.png"};
        case 2: return {"map_cardframe_blue2.png", "map_bluebg2.png"};
        case 3: return {"map_cardframe_purple2.png", "map_purplebg2.png"};
        case 4: return {"map_cardframe_yellow2.png", "map_yellowbg2.png"};
        case 7: return {"map_cardframe_red2.png", "god.png"};
        default: return {"map_cardframe_red2.png", "map_redbg2.png"};
    }
}

// Null marks a money id whose balance is not checked; checkMoney lets such an id pass.
const char* moneyTip(int64_t moneyId) {
    switch (moneyId) {
        case 1: return "COIN_NOT_ENOUGH";
        case 2: return "SHUIJING_NOT_ENOUTH";
        case 3: return "DIAMOND_NOT_ENOUGH";
        default: return nullptr;
    }
}
}  // namespace

BattleAmongRescueLayer::BattleAmongRescueLayer(BattleAmongScene* scene) : BattleAmongBaseLayer(scene, kLayout) {
    setName("RescueLayer");
    onPress("ButtonClose", [this] { parent->onChildCommand(BattleAmongScene::MAIN); });
    // Fills the list at once from what the manager already holds; later changes come through the
    // listener set in onLayerEnter.
    updateInfo();
}

void BattleAmongRescueLayer::onLayerEnter() { listen(battleAmongManager::EVENT::UPDATE_RESCUE, [this] { updateInfo(); }); }

// Draws one member and makes it tappable only if it is an inactive card or money. Another type,
// such as ARM, gives a cell with an empty Art node and no listener. When the layout fails to load,
// a plain widget takes its place, so the caller always has a cell to add.
eng::Ptr<fw::ui::Widget> BattleAmongRescueLayer::memberCell(const db::Row& relation, bool active) {
    auto cell = app().loadCCSJsonFile(kMemberItem);
    if (!cell) cell = fw::ui::Widget::create();
    cell->setName("Relation_" + std::to_string(relation.key()));
    const auto size = cell->getContentSize();
    const eng::Vec2 mid{size.width / 2, size.height / 2};
    const int64_t type = relation.intOr("rescueType"), rescueId = relation.intOr("rescueId");
    // Art sits at the middle of the cell, so the picture offsets below count from the centre and
    // are scaled by 0.9 along with it. In a cell 100 high the name is placed at -32 and appears
    // 28.8 below the middle.
    auto art = eng::make<eng::Node>();
    art->setName("Art");
    art->setPosition(mid.x, mid.y);
    art->setScale(kCellScale);
    cell->addChild(art);
    auto image = [&](const std::string& path, bool greyed, eng::Vec2 at = {}, float scale = 1) {
        auto img = fw::ui::ImageView::create(path);
        img->setPosition(at.x, at.y);
        img->setScale(scale);
        img->setGrey(greyed);
        art->addChild(img);
        return img;
    };
    bool tappable = false;
    if (type == CARD) {
        // The row may be missing. Then quality, grade and career count as 1, and rescueId itself
        // serves as icon and name picture id; the name in text needs the row and is left out.
        const db::Row* row = db::cardDef().row(rescueId);
        const auto [frame, back] = frameAndBack(row ? row->intOr("quality") : 1);
        // The order of these calls is the drawing order: background, portrait, then the frame over
        // both.
        image(std::string(kBorders) + back, !active);
        image(Common::getPkIconById(row ? row->intOr("icon") : rescueId), !active);
        image(std::string(kBorders) + frame, !active);
        const eng::Vec2 nameAt{0, -size.height * 0.32f};
        const std::string namePicture = Common::getCardNameIconById(row ? row->intOr("groupid") : rescueId);
        if (plat::FileUtils::instance().isFileExist(namePicture)) {
            image(namePicture, !active, nameAt);
        } else if (row) {  // no name picture (it would draw its file name, a bare number): the name in text
            auto name = fw::ui::Text::create(std::string(row->strOr("name")), TTF_FILE::FZDH, 24);
            name->setName("CardNameText");
            name->enableOutline(kOutline, 2);
            if (!active) name->setTextColor(kGreyedName);
            name->setPosition(nameAt.x, nameAt.y);
            art->addChild(name);
        }
        image("Json/EditCard/cardUI/grade/grade_" + std::to_string(row ? row->intOr("grade") : 1) + ".png", false,
              {-size.width * 0.32f, size.height * 0.36f}, kGradeScale);
        image("Json/cardTemplate/career/career_" + std::to_string(row ? row->intOr("career") : 1) + ".png", false,
              {-size.width * 0.32f, size.height * 0.18f});
        tappable = !active;
    } else if (type == MONEY) {
        image("photo/moneyIcon/money" + std::to_string(rescueId) + ".png", !active);
        tappable = !active;
    }
    if (!tappable) return cell;
    cell->setTouchEnabled(true);
    // Touches are not swallowed, so a drag that begins on a cell can still reach the lists around
    // it.
    cell->setSwallowTouches(false);
    // A plain pointer, because the listener is kept by the cell itself; an owning one would hold
    // the cell alive through its own listener.
    fw::ui::Widget* raw = cell.get();
    const int64_t relationId = relation.key();
    cell->addTouchEventListener([this, raw, relationId](fw::ui::Widget*, fw::ui::TouchEventType t) {
        if (t != fw::ui::TouchEventType::Ended) return;
        const auto a = raw->getTouchBeganPosition(), b = raw->getTouchEndPosition();
        // Tells a tap from a scroll by the distance between press and release, with more room
        // vertically. A move of 20 across and 60 up still counts as a tap; 40 across does not.
        if (std::abs(b.x - a.x) > kTapSlackX || std::abs(b.y - a.y) > kTapSlackY) return;
        // The listener keeps just the relation id and looks the row up again at the tap, so it
        // depends on no reference to the row passed to memberCell.
        if (const db::Row* r = db::rescueRelationDef().row(relationId)) onRelationTap(*r);
    });
    return cell;
}

void BattleAmongRescueLayer::updateInfo() {
    auto* list = dynamic_cast<fw::ui::ListView*>(widget("ListView"));
    auto* m = manager();
    if (!list || !m) return;
    list->removeAllItems();
    const auto& groups = m->getRescueDefInfo();
    // Groups are numbered from 1 and the walk ends at the first number that is missing or empty.
    // With groups 1, 2 and 4 defined, only 1 and 2 are shown, so the numbering must have no gaps.
    for (int64_t g = 1; groups.count(g) && !groups.at(g).empty(); ++g) {
        auto item = app().loadCCSJsonFile(kGroupItem);
        if (!item) continue;
        const db::Row* txt = m->getRescueTxtInfo(g);
        // Group activation colours only the bonus text; each member is greyed by its own
        // activation below, so a group can show members in colour while its bonus is still grey.
        const bool active = m->isGroupActivation(g);
        if (auto* name = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(item.get(), "LabelName"))) {
            name->setFontName(TTF_FILE::FZY4);
            name->enableOutline(kOutline, 2);
            name->setString(txt ? std::string(txt->strOr("name")) : std::string());
        }
        if (auto* bonus = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(item.get(), "LabelNumber"))) {
            bonus->setFontName(TTF_FILE::FZY4);
            bonus->enableOutline(kOutline, 2);
            bonus->setTextColor(active ? kActive : kInactive);
            bonus->setString(txt ? std::string(txt->strOr("attrchg1")) + " " + std::string(txt->strOr("attrchg2")) : std::string());
        }
        if (auto* members = dynamic_cast<fw::ui::ListView*>(fw::ui::seekWidget(item.get(), "ListView")))
            for (const db::Row* r : groups.at(g)) {
                auto cell = memberCell(*r, m->isActivation(r->key()));
                members->pushBackCustomItem(cell.get());
            }
        list->pushBackCustomItem(item.get());
    }
}

// Passes without a check when there is no player or the id has no tip. Holding exactly the amount
// is enough: 500 held for 500 passes, 499 shows the tip and gives false.
bool BattleAmongRescueLayer::checkMoney(int64_t moneyId, int64_t amount) {
    const auto& p = currentMainPlayer();
    const char* tip = moneyTip(moneyId);
    if (!p || !tip) return true;
    // The last branch stands for id 3 alone, since ids without a tip have already returned.
    const int64_t have = moneyId == 1 ? p->getGoldNum() : moneyId == 2 ? p->getShuijingNum() : p->getDiamond();
    if (have >= amount) return true;
    parent->showMessageBox(MESSAGE_TIPS(tip));
    return false;
}

void BattleAmongRescueLayer::onRelationTap(const db::Row& relation) {
    const int64_t type = relation.intOr("rescueType"), rescueId = relation.intOr("rescueId"), num = relation.intOr("rescueNum");
    const int64_t relationId = relation.key();
    if (type == CARD) {
        auto picker = BattleAmongRescueCardSelLayer::create(
            0,
            [](const rescueChoice& c) {
                // The request carries one card: the first chosen.
                if (c.pkgWids.empty()) return;
                // The player and manager are looked up on confirm, not captured when the picker
                // opens, so no pointer has to outlive the wait. In this answer cardID is the
                // relation id and the wids name the cards.
                const auto& p = currentMainPlayer();
                if (auto* m = p ? p->getBattleAmongManager() : nullptr) m->sendRescueAddReq(c.cardID, c.pkgWids.front());
            },
            relationId, rescueId, num);
        parent->addChild(picker, BattleAmongScene::kPickerZ);
        return;
    }
    // Other types stop here, and so does a short balance, for which checkMoney has already shown
    // the tip.
    if (type != MONEY || !checkMoney(rescueId, num)) return;
    const std::string text = formatText(msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_RESCUE"), {num, msgText("MESSAGE_MONEYTYPE", static_cast<int>(rescueId))});
    // For money the second argument of the request is the money id, where the card path sends the
    // wid of the chosen card.
    parent->showConfirmBox(text, [relationId, rescueId] {
        const auto& p = currentMainPlayer();
        if (auto* m = p ? p->getBattleAmongManager() : nullptr) m->sendRescueAddReq(relationId, rescueId);
    });
}
