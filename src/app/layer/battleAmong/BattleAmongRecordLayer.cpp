/*
 * Turns fight records from the model into lines of rich text in a list. Entering subscribes first
 * and then requests the records, and their event runs updateInfo, which builds one item per record
 * and asks recordText for its content. The list is emptied and rebuilt on each event, and then
 * scrolled to its end.
 */
#include "app/layer/battleAmong/BattleAmongRecordLayer.h"

#include <ctime>

#include "app/MyApp.h"
#include "app/data/mainPlayer.h"
#include "app/data/RichTextEx.h"
#include "app/scenes/BattleAmongScene.h"
#include "framework/ui/ListView.h"
#include "message.h"

namespace {
constexpr const char* kTexts = "BATTLEAMONG_RECORD_MESSAGE";
}

BattleAmongRecordLayer::BattleAmongRecordLayer(BattleAmongScene* scene) : BattleAmongBaseLayer(scene, kLayout) {
    setName("RecordLayer");
    onPress("ButtonClose", [this] { parent->onChildCommand(BattleAmongScene::MAIN); });
}

void BattleAmongRecordLayer::onLayerEnter() {
    listen(battleAmongManager::EVENT::UPDATE_RECORD, [this] { updateInfo(); });
    if (auto* m = manager()) m->sendWarReq(battleAmongManager::CLT_WHEEL_WAR_MSG_TYPE::WHEEL_WAR_FIGHT_RECORD);
}

std::string BattleAmongRecordLayer::recordText(const battleAmongManager::RecordEntry& r) {
    // The sentence is joined from two message texts picked by number: an AttackSide of 1 with a
    // Result of 0 looks up BATTLEAMONG_RECORD_STATE_1 and BATTLEAMONG_RECORD_RESULT_0. A missing
    // text adds nothing, and if both are missing the record's line is empty.
    const std::string state = "BATTLEAMONG_RECORD_STATE_" + std::to_string(r.AttackSide);
    const std::string result = "BATTLEAMONG_RECORD_RESULT_" + std::to_string(r.Result);
    const std::string format = (msgHas(kTexts, state) ? msgText(kTexts, state) : std::string()) +
                               (msgHas(kTexts, result) ? msgText(kTexts, result) : std::string());
    if (format.empty()) return {};
    std::tm tm{};
    const std::time_t t = static_cast<std::time_t>(r.FightTime);
    if (!localtime_r(&t, &tm)) return {};
    // Names are encoded before they enter the rich text, so that characters such as < in a name
    // are shown and not read as markup.
    const std::string legion = r.Clan_Name.empty() ? msgText(kTexts, "BATTLEAMONG_CLAN_NAME_0")
                                                   : RichTextEx::htmlEncode(r.Clan_Name) + msgText(kTexts, "BATTLEAMONG_CLAN_NAME_1");
    // tm_mon counts from 0, so June is 5 and needs the added 1. The message texts depend on the
    // order of these arguments.
    return formatText(format, {tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, r.RankId, legion, RichTextEx::htmlEncode(r.RoleName)});
}

void BattleAmongRecordLayer::updateInfo() {
    auto* list = dynamic_cast<fw::ui::ListView*>(widget("ListView"));
    auto* m = manager();
    if (!list || !m) return;
    list->removeAllItems();
    for (const auto& r : m->getRecordInfo()) {
        auto item = app().loadCCSJsonFile(kItem);
        if (!item) continue;
        if (auto* txt = fw::ui::seekWidget(item.get(), "Panel_Txt")) {
            const auto size = txt->getContentSize();
            auto rich = RichTextEx::create(kFontSize);
            // Turned off so that the text keeps the box size set on the next line.
            rich->ignoreContentAdaptWithSize(false);
            rich->setContentSize(size);
            rich->setPosition(size.width / 2, size.height);  // the box hangs below its origin, centred across
            rich->setText(recordText(r));
            txt->addChild(rich);
        }
        list->pushBackCustomItem(item.get());
    }
    list->scrollToBottom(kScrollSeconds);
}
