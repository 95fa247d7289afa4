#pragma once
// The healing screen's rules that need no screen: a slot's state, the price of the next slot,
// the countdown's clock text and its percent.
#include <cstdint>
#include <optional>
#include <string>

namespace cure {

inline constexpr int kSlots = 6;

enum class SlotState { Going, Empty, Closed };
SlotState slotState(int slot, bool hasRecord, int64_t openCount);

// Diamonds for the slot after `openCount` open ones (2 to 5); none outside the price table.
std::optional<int64_t> openPrice(int64_t openCount);

// "%02d:%02d:%02d" of whole hours, minutes within the hour and seconds within the minute.
std::string clockText(double ms);
// ceil((1 − remaining ÷ whole) × 100), within 0 to 100; 100 without a whole time.
int percent(double remainingMs, double wholeSeconds);

}  // namespace cure
