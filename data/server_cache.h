// What a copy of the program keeps of a server table between its runs, so that a start reads only what changed since: the rows as the store held them, and which transactions they show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/large_vector.h"

// The rows of one server table as a store held them when it closed: per record its _rec and
// _version, and the records one after another as the store keeps them (a blank deletion mark,
// then recordLength bytes: only live records are kept); `seen` is the store's oldest unseen transaction, and
// `generation` the table's generation, so that whatever changed later is read from the server.
struct CachedRows {
    std::string generation;
    std::string seen;
    LargeVector<std::int64_t> ids, versions;
    LargeVector<char> bytes;
};

// Where a table's rows are kept for database `instance`: under the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache), "invoices/server/INSTANCE/TABLE.rows"; empty when the
// user has no home.
std::string serverCachePath(const std::string& instance, const std::string& table);

// Reads what was kept at `path` for a table of layout `layout` (a text naming the fields, their
// widths and the code page, as the store makes it) and records of `recordLength` bytes; false,
// and `rows` left empty, when nothing usable is there (none kept, another layout, a file cut
// short or damaged): the store then reads the whole table.
bool readServerCache(const std::string& path, const std::string& layout, int recordLength, CachedRows& rows);

// Keeps `rows` at `path`: a new file readable by the user alone, put in place in one step, so
// that a copy killed meanwhile leaves the former one or none. Failures are ignored: the next
// start reads the whole table.
void writeServerCache(const std::string& path, const std::string& layout, int recordLength, const CachedRows& rows);
