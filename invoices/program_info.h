// The program's title, version and release date, as its windows show them.
#pragma once

// The program's title, version and release date, shown in the main window's caption.
inline constexpr const char* kProgramTitle = "Счета-фактуры";
inline constexpr const char* kProgramVersion = "1.0";
inline constexpr const char* kProgramReleaseDate = "18.12.2026";
