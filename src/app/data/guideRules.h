#pragma once
// The guide's readings of the role's state: the recovery of a consistent episode, the hand-overs
// of story rows to guided runs, the home after a skip, and the card choices the picker lessons
// point at.
#include <memory>
#include <vector>

class guideManager;
class playerCard;

namespace guiderules {

// The episode re-derived from the role's state (memory only).
int antidote(int episode);
// The guided action after a story row with guide index `index`.
void storyGuide(guideManager& guide, int index);
// After a skip: the home layer's portrait back and the home scene's guide mask gone.
void showHomeAfterSkip();

using CardList = std::vector<std::shared_ptr<playerCard>>;
// Cards of `cards` sharing neither instance nor kind with a card of team 1, in the order
// quality (highest first), star count (highest first), level (lowest first).
CardList cardsTeamLacks(const CardList& cards);
// The first of them, or null.
std::shared_ptr<playerCard> firstCardTeamLacks(const CardList& cards);

}  // namespace guiderules
