// The narrow storage interface behind a table component: read, write, append and delete records; apart from them, the table's upkeep: empty, pack, lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/codepage.h"

// One field of a table's layout. Types: 'C' character, 'N' and 'F' numeric, 'D' date
// (yyyymmdd), 'L' logical. `name` is UTF-8, as the file has it (case kept).
struct FieldDef {
    std::string name;
    char type = 'C';
    int width = 1;
    int decimals = 0;
    int offset = 0;   // byte offset inside the record, after the deletion mark
    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// What a field holds, whatever store keeps it: the program's windows and rules ask for this,
// never for a store's own type letters.
enum class FieldKind { Text, WholeNumber, Amount, Date, Logical };

inline FieldKind kindOf(const FieldDef& f) {
    switch (f.type) {
    case 'C': return FieldKind::Text;
    case 'D': return FieldKind::Date;
    case 'L': return FieldKind::Logical;
    default: return f.decimals > 0 ? FieldKind::Amount : FieldKind::WholeNumber;
    }
}
inline bool isNumberKind(FieldKind k) { return k == FieldKind::WholeNumber || k == FieldKind::Amount; }

enum class OpenMode { Shared, Exclusive };

// What became of a pack whose new file is written on a helper thread (startPack).
enum class PackProgress {
    Settled,   // none under way, or its new file has taken the old one's place
    Running,   // the new file is still being written
    Failed,    // the new file could not be written: the file keeps its deleted records, hidden
};

// What keeps a table beside reading and writing its records: removing the deleted ones, emptying
// it, the lock that tells other openings of it, and its place on the disk.
class TableMaintenance {
public:
    virtual ~TableMaintenance() = default;

    // Removes the deleted records (the live ones keep their order) / all records. Both build
    // the new file beside the old one and replace it in one step.
    virtual void pack() = 0;
    virtual void empty() = 0;
    // A pack whose new file may be written on a helper thread. The store numbers its records
    // as packed at once (the live ones, 0, 1, 2, ...) and reads them from the old file until
    // the new one has taken its place; every write, reload and pack waits for that first. A
    // failure to start throws DatabaseError as pack() does; a failure on the helper thread
    // is told by settlePack. A store that cannot do it packs here and now.
    virtual void startPack() { pack(); }
    // Takes in the end of a pack started with startPack (waiting for it with `wait`). Failed
    // is told once: the store goes on numbering its records as packed over the old file.
    virtual PackProgress settlePack(bool wait) {
        (void)wait;
        return PackProgress::Settled;
    }
    // Why the pack that settlePack last told as Failed did not take place: the engine's message
    // naming the file and the cause (empty when the store cannot tell).
    virtual const std::string& packFailure() const {
        static const std::string none;
        return none;
    }
    // Throws DatabaseError naming the file and the cause when its records cannot be written or
    // the file cannot be replaced by a pack or an emptying now: the file is open for reading
    // only, has become read-only or unchangeable, lies on a read-only disk, or its directory
    // takes no new file. Asks the system; a store that cannot tell throws nothing.
    virtual void checkCanWrite() const {}
    // Puts what was written into the file so far onto the disk (a write reaches the system's
    // cache of the file at once, the disk later); throws DatabaseError when the disk refuses.
    virtual void flushToDisk() {}
    // Gives up the lock while the component is closed, keeping what was read; reacquire takes
    // it again (false when another opening now holds a conflicting lock).
    virtual void release() = 0;
    virtual bool reacquire(OpenMode mode) = 0;
};

// Record numbers are 0-based physical positions. A record's bytes are its stored form:
// character fields in the store's code page, blank-padded; numbers right-aligned ASCII;
// dates yyyymmdd; the deletion mark is not part of it.
class RecordStore {
public:
    virtual ~RecordStore() = default;

    virtual const std::string& fileName() const = 0;           // as opened (path)
    // The layout. The list and its elements stay where they are for the store's whole life,
    // through writes, appends, packs, emptying and failed writes alike; only a reload() that
    // finds another layout in the file (another program restructured it) replaces them, and
    // then every pointer into the old list is void.
    virtual const std::vector<FieldDef>& fields() const = 0;
    virtual int recordLength() const = 0;                      // bytes of the field area
    virtual const CodePage& codePage() const = 0;

    virtual std::uint32_t recordCount() const = 0;             // live and deleted
    virtual bool isDeleted(std::uint32_t rec) const = 0;
    virtual const char* record(std::uint32_t rec) const = 0;   // recordLength() bytes
    std::string_view field(std::uint32_t rec, const FieldDef& f) const {
        return {record(rec) + f.offset, static_cast<std::size_t>(f.width)};
    }
    // The records as one block, where the store keeps them so: record r's deletion mark at
    // recordBlock() + r * (recordLength() + 1), its bytes right after it; null otherwise. Passes
    // over every record read them from there.
    virtual const char* recordBlock() const { return nullptr; }

    // Each write reaches the file before it returns; a failed write throws DatabaseError
    // and leaves the store as it was.
    virtual void writeRecord(std::uint32_t rec, std::string_view bytes) = 0;
    virtual std::uint32_t appendRecord(std::string_view bytes) = 0;
    virtual void markDeleted(std::uint32_t rec) = 0;
    // Reads the file again (another program may have changed it).
    virtual void reload() = 0;
    // Reading again in two steps, for a component that keeps its list and orders up to date
    // instead of building them anew: prepareChanges learns what changed and names the live
    // records it will rewrite or hide (false: the store cannot tell; reload() then), and
    // takeChanges puts the changes in and names the records that became live (added, or shown
    // again). Nothing else may touch the store between the two.
    virtual bool prepareChanges(std::vector<std::uint32_t>& touched) {
        (void)touched;
        return false;
    }
    virtual void takeChanges(std::vector<std::uint32_t>& added) { (void)added; }
    // Whether the file may hold anything else than the store holds: another program wrote,
    // appended, packed or replaced it since the store last read or wrote it. One question to
    // the system; true when that cannot tell.
    virtual bool changedOnDisk() const = 0;
    // Whether another program appended records or put another file in its place since then
    // (what an append must read first, so that it writes over no record).
    virtual bool grownOnDisk() const = 0;

    // The table's upkeep beside its records: packing, emptying, its lock, the disk.
    virtual TableMaintenance& maintenance() = 0;

    // What the store found and mended while reading (a record count that disagrees with the
    // file size, ...); empty when the file was sound.
    virtual const std::string& repairNote() const = 0;
};

// Called on the helper thread when the new file of a pack started with startPack has been
// written (or failed), so that the program's event loop can settle the pack on its own thread
// (nothing when unset). The notifier must not touch the store itself.
void setPackEndedNotifier(std::function<void()> notifier);
