/*
 * Owns the per-feature objects of one mainPlayer and builds them all while it is itself being
 * constructed. Each public pointer has an initialiser that runs make, which notes the name in
 * order_ and passes owner_ on to the types that accept it. Declaration order therefore decides
 * both what a manager's constructor can already find here and what make can use. Destruction runs
 * the other way, so a manager's destructor still finds the managers declared above it.
 */
#pragma once
// The 25 feature managers of the role object, created at its first accepted login answer in this
// order (members are constructed in declaration order). Each registers its answer handlers on the
// session in its constructor and drops them when it goes with the role object. A slot whose
// manager is not built yet stays empty; its getter answers null.
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/data/CommentManager.h"
#include "app/data/DimensionAltarData.h"
#include "app/data/NewMonthCardData.h"
#include "app/data/DoubleElevenMgr.h"
#include "app/data/FundMgr.h"
#include "app/data/MonthFundData.h"
#include "app/data/WebEventData.h"
#include "app/data/MailMgr.h"
#include "app/data/ForgeMgr.h"
#include "app/data/GiftDataManager.h"
#include "app/data/LvGiftData.h"
#include "app/data/RecruitCardData.h"
#include "app/data/SignInData.h"
#include "app/data/WheelSurfData.h"
#include "app/data/armManager.h"
#include "app/data/cardManager.h"
#include "app/data/battleAmongManager.h"
#include "app/data/chainManagers.h"
#include "app/data/exploreManager.h"
#include "app/data/legionMgr.h"
#include "app/data/levelManager.h"
#include "app/data/missionManager.h"
#include "app/data/pvpManager.h"
#include "app/data/regTaskMgr.h"
#include "app/data/monthCardData.h"
#include "app/data/shopData.h"

// A forward declaration is enough here, since this class only binds and passes on a reference to
// the role object.
class mainPlayer;

class mainPlayerManagers {
public:
    // The reference is kept, here and by managers that take it, so the owner must outlive this
    // object.
    explicit mainPlayerManagers(mainPlayer& owner);

    // The managers' names in the order they were created.
    const std::vector<std::string_view>& creationOrder() const { return order_; }

private:
    // Must stay above the managers: their initialisers push into it, and a vector declared below
    // them would not be constructed yet. It holds views, so make needs names that live as long as
    // this object, as string literals do.
    std::vector<std::string_view> order_;
    // Also has to precede the managers, because make reads it while they are being initialised.
    mainPlayer& owner_;
    // Builds one manager. The name is recorded before the constructor runs, so while the fifth
    // manager is under construction order_ already lists five names.
    template <class T>
    std::unique_ptr<T> make(std::string_view name) {
        order_.push_back(name);
        // Chosen at compile time: missionManager has a constructor from mainPlayer& and gets the
        // owner, while a type without one is default-constructed. The branch not taken is
        // discarded, so a type needs only one of the two constructors.
        if constexpr (std::is_constructible_v<T, mainPlayer&>) return std::make_unique<T>(owner_);
        else return std::make_unique<T>();
    }

public:
    // The leading :: names the global class, since inside this class the plain name means the
    // member. Moving a line here changes which managers already exist when another one's
    // constructor runs.
    std::unique_ptr<::cardManager> cardManager = make<::cardManager>("cardManager");                  // 1
    std::unique_ptr<::levelManager> levelManager = make<::levelManager>("levelManager");              // 2
    std::unique_ptr<::armManager> armManager = make<::armManager>("armManager");                      // 3
    std::unique_ptr<::missionManager> missionManager = make<::missionManager>("missionManager");      // 4
    std::unique_ptr<::pvpManager> pvpManager = make<::pvpManager>("pvpManager");                      // 5
    std::unique_ptr<::commentManager> commentManager = make<::commentManager>("commentManager");      // 6
    std::unique_ptr<::exploreManager> exploreManager = make<::exploreManager>("exploreManager");      // 7
    std::unique_ptr<::forgeMgr> forgeMgr = make<::forgeMgr>("forgeMgr");                              // 8
    std::unique_ptr<::signInData> signInData = make<::signInData>("signInData");                      // 9
    // The recorded name is the member's, which can differ from the type's, as here and for
    // recruitData.
    std::unique_ptr<::lvGiftData> lvUpGiftData = make<::lvGiftData>("lvUpGiftData");                  // 10
    std::unique_ptr<::monthCardData> monthCardData = make<::monthCardData>("monthCardData");          // 11
    std::unique_ptr<::giftDataManager> giftDataManager = make<::giftDataManager>("giftDataManager");  // 12
    std::unique_ptr<::shopData> shopData = make<::shopData>("shopData");                              // 13
    std::unique_ptr<::regTaskMgr> regTaskMgr = make<::regTaskMgr>("regTaskMgr");                      // 14
    std::unique_ptr<::fundMgr> fundMgr = make<::fundMgr>("fundMgr");                                  // 15
    std::unique_ptr<::MonthFundData> monthFundData = make<::MonthFundData>("monthFundData");          // 16
    std::unique_ptr<::DoubleElevenMgr> doubleElevenMgr = make<::DoubleElevenMgr>("doubleElevenMgr");  // 17
    std::unique_ptr<::WebEventData> WebEventData = make<::WebEventData>("WebEventData");              // 18
    std::unique_ptr<::legionMgr> legionMgr = make<::legionMgr>("legionMgr");                          // 19
    std::unique_ptr<::WheelSurfData> wheelSurfData = make<::WheelSurfData>("wheelSurfData");          // 20
    std::unique_ptr<::RecruitCardData> recruitData = make<::RecruitCardData>("recruitData");          // 21
    std::unique_ptr<::NewMonthCardData> NewMonthCardData = make<::NewMonthCardData>("NewMonthCardData");  // 22
    std::unique_ptr<::DimensionAltarData> DimensionAltarData =
        make<::DimensionAltarData>("DimensionAltarData");                                             // 23
    std::unique_ptr<::MailMgr> MailMgr = make<::MailMgr>("MailMgr");                                  // 24
    // Comes last, so the other slots are filled when its constructor runs, and it is the first to
    // be destroyed.
    std::unique_ptr<::battleAmongManager> battleAmongManager =
        make<::battleAmongManager>("battleAmongManager");                                             // 25
};
