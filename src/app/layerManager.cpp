/*
 * Publishes a state change to listeners, beginning with the first setState.
 */
#include "app/layerManager.h"

#include <nlohmann/json.hpp>

void layerManager::setState(int state) {
    if (curState_ == state) return;
    curState_ = state;
    dispatchEvent({{"name", EVENT}, {"index", state}});
}
