#pragma once

// What the dump's writer and reader share: both must agree on these.

#include <QtGlobal>

namespace TDumpShared {

// Written and read in pieces of about this size; a line is never split.
constexpr qsizetype kChunk = 1 << 20;
// Progress is reported every this many rows or lines.
constexpr qint64 kStepRows = 512;

inline constexpr char kKontakteTable[] = "KONTAKTE";
// The category of the special days in the default category list.
constexpr qint64 kSpecialCategory = 22;

} // namespace TDumpShared
