#pragma once
// What the album's search dialogs match, apart from their windows.
#include <ctime>
#include <optional>

// Whether needle occurs in text at a character boundary of code page 932
// (a match never starts on the trail byte of a double-byte character).
// An empty needle is found at once.
bool containsText(const char *text, const char *needle);

// The fields of a date search; an empty one is open (any value).
struct SearchDate {
    std::optional<int> year, month, day, hour;
};

// The refusal of a date's fields, checked in the order year, month, day,
// hour; none when every given field is in range. A day the given month does
// not have is refused (with the year open, 29 February stands for that day
// of any year).
const char *dateRefusal(const SearchDate &date);

// Whether a local time agrees with every given field of the date.
bool dateMatches(const SearchDate &date, const std::tm &local);
