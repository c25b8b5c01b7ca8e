#pragma once
// Where a whole-day pass may cut a day file into chunks for its workers:
// the file's start, then, from every chunkBytes on, the line after the
// next block, start or end line. Every chunk so begins between blocks,
// with no samples carried in from the chunk before.
#include "dayfile/dayreader.h"

#include <cstdint>
#include <vector>

// The chunk starts, the file's size last (so chunk c is [starts[c],
// starts[c+1])). `reader` is an open reader of the file; its position is lost.
std::vector<int64_t> dayChunkStarts(DayReader& reader, int64_t size, int64_t chunkBytes);
