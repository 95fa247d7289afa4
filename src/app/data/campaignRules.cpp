/*
 * Answers the campaign screens' questions from the card bag, the level progress and the tables,
 * without keeping state of its own. The two checks return an empty string when the team may go;
 * otherwise teamCheck gives a message key and challengeCheck gives finished text. The remaining
 * functions prepare challenge lines, section state and ranking rows for display.
 */
#include "app/data/campaignRules.h"

#include <ctime>

#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/levelManager.h"
#include "message.h"
#include "platform/Json.h"

namespace campaign {

std::string teamCheck(const cardManager& bag, int team) {
    // Equality already refuses, and this comes before any look at the team.
    if (bag.getMaxSlot() >= bag.getMaxGridNum()) return "CARD_MORE_THAN_LIMIT";
    const auto cards = bag.getTeamByIndex(team);
    for (const auto& c : cards)
        if (c->getHp() <= 0) return "TEAM_CARD_DEAD";
    // A separate loop, so a dead card anywhere in the team is reported ahead of one on cure.
    for (const auto& c : cards)
        if (bag.isCardOnCure(c->getWid())) return "TEAM_CARD_ON_CURE";
    return {};
}

namespace {
std::string cardName(int64_t kind) {
    const db::Row* r = db::cardDef().row(kind);
    return r ? std::string(r->strOr("name")) : std::string();
}

const std::string& challengeFormat(int64_t cond) { return msgText("CHALLENGE_TEXT", std::to_string(cond)); }
}  // namespace

std::array<std::string, 7> challengeLines(const db::Row& row) {
    std::array<std::string, 7> lines;
    size_t n = 0;
    if (const int64_t c1 = row.intOr("cond1"); c1 != 0) {
        lines[n] = formatText(challengeFormat(c1), {static_cast<int64_t>(n + 1), row.intOr("val1")});
        ++n;
    }
    if (const int64_t c2 = row.intOr("cond2"); c2 != 0) {
        lines[n] = formatText(challengeFormat(c2), {static_cast<int64_t>(n + 1), cardName(row.intOr("val2"))});
        ++n;
    }
    for (int i = 3; i <= 7; ++i, ++n) {
        const int64_t v = row.intOr(db::FieldName::numbered("cond", i));
        // The limit itself counts as down: 100 gives down, 101 gives up.
        const std::string& word = msgText("CHALLENGE_TEXT", "OTHER", v > 100 ? "up" : "down");
        lines[n] = formatText(msgText("CHALLENGE_TEXT", "OTHER", std::to_string(i)), {static_cast<int64_t>(n + 1), word, v});
    }
    return lines;
}

ChallengeState challengeState(const levelManager& levels, int64_t sectionId) {
    const int64_t c = challengeSectionId(sectionId);
    if (!levels.isSecPass(c)) return {};
    const int64_t m = levels.getMaxSecInfo().maxExtremeId;
    // Without any extreme section done, the first elite one is next. If m is 20 and next is 21,
    // section 20 gets both flags, 21 only the first, and 22 neither.
    const int64_t next = m == levelManager::kNoExtreme ? levelManager::kFirstElite : levels.getNextSecId(m);
    return {c <= next, c <= m};
}

std::string challengeCheck(const levelManager& levels, const db::Row& row, int team) {
    // A condition of 0 means there is none, so it cannot fail. Only the first failure is reported.
    if (const int64_t c1 = row.intOr("cond1"); c1 != 0 && !levels.condi(c1, row.intOr("val1"), team))
        return msgText("CHALLENGE_TEXT", "TEAMNUM");
    if (const int64_t c2 = row.intOr("cond2"); c2 != 0 && !levels.condi(c2, row.intOr("val2"), team))
        return formatText(msgText("CHALLENGE_TEXT", "WITHOUTCARD"), {cardName(row.intOr("val2"))});
    return {};
}

std::vector<RankRow> rankRows(const nlohmann::json& rankInfos) {
    std::vector<RankRow> rows;
    if (!rankInfos.is_array()) return rows;
    for (const auto& e : rankInfos) {
        const int64_t section = plat::jsonInt(e, "SectionId");
        // A section of 0 ends the list; entries after it are not read.
        if (section == 0) break;
        RankRow r;
        r.name = plat::jsonText(e, "Name");
        if (const db::Row* s = db::sectionDef().row(section)) r.section = std::string(s->strOr("desc"));
        const std::time_t t = static_cast<std::time_t>(plat::jsonInt(e, "Time"));
        std::tm tm{};
        // Starts empty, so a time that cannot be converted gives an empty text.
        char buf[32] = "";
        if (localtime_r(&t, &tm)) std::strftime(buf, sizeof buf, "%Y-%m-%d ", &tm);
        r.time = buf;
        const int64_t title = plat::jsonInt(e, "Buildingid");
        const db::Row* b = title != 0 ? db::buildingPositionDef().row(title) : nullptr;
        // No rank: the default title; a rank the table lacks: nothing.
        r.officer = title == 0 ? msgText("CHALLENGE_TEXT", "DEFAULT_TITLE") : b ? std::string(b->strOr("title")) : std::string();
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace campaign
