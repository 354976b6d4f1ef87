// The files that the monkey lives among. All of this runs inside the cage.
#pragma once

#include "monkey/cage.h"
#include "monkey/dice.h"

namespace monkey {

inline const std::string kPlayground = kHome + "/play";

// Fills an empty home with files, applications, custom actions and a random choice of preferences.
void furnish(Dice dice);

// Creates, renames, rewrites and deletes files in the playground and its folders, for ever.
[[noreturn]] void churn(Dice dice);

}  // namespace monkey
