// The customers' arithmetic, kept apart from the components so it can be checked by tables: how
// long the spawner waits, how many fish a buyer is promised, how a rush is split between buyers
// and watchers, and how a buyer's money is cut into notes. Random draws are passed in, so each
// rule is a plain function of its inputs.
#pragma once
#include <cstdint>
#include <vector>

namespace game::customers {

// The pause before the next spawn check: a base draw from the spawn rate less `timePerStand` for
// every unpromised fish. Zero or less means "at the next frame".
float SpawnDelay(float baseDraw, float timePerStand, int32_t availableFish);

// Fish promised to a new buyer: its wish, never more than the unpromised fish and never below 0.
int32_t BuyCount(int32_t wish, int32_t availableFish);

struct RushSplit {
    int32_t buyers = 0;
    int32_t watchers = 0;
};
// A rush of `total` customers: a share `fraction` (0.7..1) of the unpromised fish become buyers,
// at most 70 % of the rush; the rest come as watchers.
RushSplit SplitRush(int32_t total, float fraction, int32_t availableFish);

// The value of each note a buyer pays with: the largest whole number below the price per fish
// divided by (level + 6), and at least 1 so that paying always ends.
int32_t NoteValue(int32_t fishPrice, int32_t fishCount, int32_t fishLevel);

// The notes, in paying order, that make up `total` at `noteValue` each (the last one smaller).
std::vector<int32_t> PaymentNotes(int32_t total, int32_t noteValue);

} // namespace game::customers
