#pragma once

#include <QIcon>

// Number of pictures in the main window's command image list.
inline constexpr int CommandIconCount = 25;

// The command icon with the given index into the image list (0 open ... 23 settings);
// an index outside 0..CommandIconCount-1 gives an empty icon.
QIcon CommandIcon(int index);

// The program's window icon.
QIcon ProgramIcon();
