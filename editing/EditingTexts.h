#pragma once

#include "texts/Texts.h"

#include <string>

// Interface texts of the editing dialogs' own messages.
constexpr int kTextYearNotNumber = 61020;
constexpr int kTextRunningTimeNotNumber = 61021;
constexpr int kTextDateUnreadable = 61022;
constexpr int kTextFilmGone = 61023;
constexpr int kTextNotAPicture = 61024;
constexpr int kTextYearOutOfRange = 61025; // %d first, %d last year
constexpr int kTextFilmChangedElsewhere = 61026;

inline std::string EditingText(int number)
{
    return LoadText(number);
}
