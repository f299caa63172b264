// Copying a database between folders of dBase files and PostgreSQL servers, table by table and value by value.
#pragma once

#include <functional>
#include <string>

// One side of a copy: a folder of table files, or a server database given by a libpq
// connection string or URI ("postgresql://…", "host=… dbname=…").
struct DatabaseLocation {
    std::string text;
    bool isServer() const;
};

struct CopyOptions {
    // Whether a target that holds data may be overwritten; without it such a target is
    // refused before anything is written.
    bool replace = false;
    // Told each table's progress: its file name, the rows copied and all of them.
    std::function<void(const std::string& table, long long done, long long total)> progress;
};

// Copies every table of the database at `from` (the program's tables that a folder holds,
// the seven and those of today's documents;
// every table a server's catalogue names) to `to`, where each takes the place of its
// namesake. On a server the whole copy is one transaction and the schema is created when
// missing; in a folder each file is written beside its place and renamed over it, so a
// failure leaves each table whole (the old one or the new one). Texts, numbers, dates and
// logicals go over as values; a folder gets the layout and code page the tables had, so the
// files read the same, value by value. Failures are DatabaseError with a message naming the
// table (and the record and field of a value that cannot go over). Returns the rows copied.
long long copyDatabase(const DatabaseLocation& from, const DatabaseLocation& to, const CopyOptions& options);
