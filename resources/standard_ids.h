// Ids of the buttons every window system knows by number: OK, Cancel and Help.
#pragma once

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int ID_HELP = 57670;
