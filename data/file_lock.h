// Whole-file locks that keep other openings of a table file out: shared for reading and writing, exclusive for one holder.
#pragma once

#include "data/record_store.h"

// Takes the lock on an open file descriptor without waiting. Locks belong to the open file,
// so a second opening of the same file in the same process is kept out just as another
// program's is. Returns false when another opening holds a conflicting lock.
bool lockFile(int fd, OpenMode mode);
void unlockFile(int fd);
