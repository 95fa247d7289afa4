#pragma once
// The volumes kept in local storage as text under "musicvol" and "soundvol".
#include <string>

inline constexpr const char* MUSICVOL = "musicvol";
inline constexpr const char* SOUNDVOL = "soundvol";

// A stored volume text as a number: anything that is not a number reads as 1; numbers clamp to 0..1.
float volumeOf(const std::string& text);
// The shortest text that reads back as the same volume ("0", "0.35", "1").
std::string volumeText(float volume);
