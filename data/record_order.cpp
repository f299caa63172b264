// An order on one field of a table: its live records sorted by the field's key, ties in file order, kept up to date.
#include "data/record_order.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "data/codepage.h"
#include "data/parallel.h"
#include "data/value_codec.h"

namespace {

// The first 16 bytes of a key as a prefix: their collation key (`collation` given) or the
// bytes themselves (dates), padded with 0, the first byte highest.
KeyPrefix makePrefix(std::string_view bytes, const CodePage* collation) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    std::uint64_t high = 0, low = 0;
    if (collation && bytes.size() >= KeyPrefix::kBytes) {   // the usual case, each byte shifted in whole
        for (int i = 0; i < 8; ++i) high = (high << 8) | collation->rank(b[i]);
        for (int i = 8; i < 16; ++i) low = (low << 8) | collation->rank(b[i]);
        return {high, low};
    }
    unsigned char k[KeyPrefix::kBytes] = {};
    const std::size_t n = std::min(bytes.size(), KeyPrefix::kBytes);
    for (std::size_t i = 0; i < n; ++i) k[i] = collation ? collation->rank(b[i]) : b[i];
    for (int i = 0; i < 8; ++i) high = (high << 8) | k[i];
    for (int i = 8; i < 16; ++i) low = (low << 8) | k[i];
    return {high, low};
}

// Whether the text holds nothing but what collates as a blank (blank and NUL).
bool onlyBlanks(std::string_view rest, const CodePage& collation) {
    for (char c : rest)
        if (collation.rank(static_cast<unsigned char>(c)) != 0) return false;
    return true;
}

// A record of an order being sorted, with a piece of its key.
struct Entry {
    KeyPrefix piece;
    std::uint32_t rec;
    bool blankAfter;   // the key holds nothing but blanks past its piece
};

unsigned byteOfPiece(const KeyPrefix& p, unsigned byte) {
    const std::uint64_t half = byte < 8 ? p.high : p.low;
    return static_cast<unsigned>(half >> (56 - 8 * (byte % 8))) & 0xFF;
}

// The first byte at which some of the n pieces differ from the first (kBytes: none does).
template <class PieceAt>
unsigned firstDifference(std::size_t n, PieceAt pieceAt) {
    const KeyPrefix& first = pieceAt(0);
    std::uint64_t high = 0, low = 0;   // the bits in which some piece differs from the first
    for (std::size_t i = 1; i < n; ++i) {
        high |= pieceAt(i).high ^ first.high;
        low |= pieceAt(i).low ^ first.low;
    }
    if (high != 0) return static_cast<unsigned>(std::countl_zero(high) / 8);
    return low != 0 ? static_cast<unsigned>(8 + std::countl_zero(low) / 8) : KeyPrefix::kBytes;
}

// Puts n entries into `out` by byte `byte` of their pieces, stably; the entries are made by
// entryAt(i). `start` and `count` get where each byte's bucket starts and its size.
template <class EntryAt>
void distribute(std::size_t n, EntryAt entryAt, unsigned byte, Entry* out, std::uint32_t (&start)[256],
                std::uint32_t (&count)[256]) {
    std::fill(std::begin(count), std::end(count), 0);
    for (std::size_t i = 0; i < n; ++i) ++count[byteOfPiece(entryAt(i).piece, byte)];
    std::uint32_t next[256];
    std::uint32_t at = 0;
    for (unsigned b = 0; b < 256; ++b) {
        start[b] = next[b] = at;
        at += count[b];
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Entry e = entryAt(i);
        out[next[byteOfPiece(e.piece, byte)]++] = e;
    }
}

// Sorts `n` entries by their pieces, stably (entries with equal pieces keep the order they
// had): the bytes that every piece has alike are passed over, then the entries are put in
// buckets by the first byte that tells them apart (through `scratch`, room for n entries) and
// each bucket sorted in turn; short stretches by insertion.
void sortByPiece(Entry* a, Entry* scratch, std::size_t n) {
    if (n < 48) {
        for (std::size_t i = 1; i < n; ++i) {
            const Entry x = a[i];
            std::size_t j = i;
            for (; j > 0 && x.piece < a[j - 1].piece; --j) a[j] = a[j - 1];
            a[j] = x;
        }
        return;
    }
    const unsigned byte = firstDifference(n, [a](std::size_t i) -> const KeyPrefix& { return a[i].piece; });
    if (byte == KeyPrefix::kBytes) return;   // all pieces equal
    std::uint32_t start[256], count[256];
    distribute(n, [a](std::size_t i) { return a[i]; }, byte, scratch, start, count);
    std::copy(scratch, scratch + n, a);
    for (unsigned b = 0; b < 256; ++b)
        if (count[b] > 1) sortByPiece(a + start[b], scratch, count[b]);
}

// Sorts n entries of an order on the field `d` by their keys, stably: by their pieces, then
// each run of equal pieces by the next 16 bytes of its keys, made the same way, and so on to
// the end of the field. Comparing key pieces in turn is comparing the keys, and most keys
// differ in their first piece. `room`: room to sort through, grown as needed.
void sortKeys(const RecordStore& store, const FieldDef& d, Entry* entries, std::size_t n, LargeVector<Entry>& room) {
    if (room.size() < n) room.resize(n);
    sortByPiece(entries, room.data(), n);
    const CodePage* collation = d.type == 'D' ? nullptr : &store.codePage();
    const auto width = static_cast<std::size_t>(d.width);
    struct Run {
        std::size_t from, to;   // entries alike in their keys' first `offset` bytes
    };
    std::vector<Run> runs, next;
    // The runs of equal pieces in [from, to) into `next`; a run whose keys hold only blanks past
    // the piece is a run of equal keys, already in file order.
    auto findRuns = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to;) {
            std::size_t j = i + 1;
            bool blank = entries[i].blankAfter;
            for (; j < to && entries[j].piece == entries[i].piece; ++j) blank = blank && entries[j].blankAfter;
            if (j - i > 1 && !blank) next.push_back({i, j});
            i = j;
        }
    };
    findRuns(0, n);
    for (std::size_t offset = KeyPrefix::kBytes; offset < width && !next.empty(); offset += KeyPrefix::kBytes) {
        runs.swap(next);
        next.clear();
        // The next piece of every key in the runs. The records lie scattered over the file: each
        // is asked for a few entries ahead of its turn, so that the reads overlap.
        constexpr std::size_t kAhead = 8;
        std::size_t aheadRun = 0, ahead = runs[0].from;
        auto fetchAhead = [&] {
            if (aheadRun == runs.size()) return;
            const char* key = store.field(entries[ahead].rec, d).data();
            __builtin_prefetch(key + offset);
            __builtin_prefetch(key + width - 1);
            if (++ahead == runs[aheadRun].to && ++aheadRun < runs.size()) ahead = runs[aheadRun].from;
        };
        for (std::size_t k = 0; k < kAhead; ++k) fetchAhead();
        for (const Run& run : runs) {
            for (std::size_t i = run.from; i < run.to; ++i) {
                fetchAhead();
                const std::string_view rest = store.field(entries[i].rec, d).substr(offset);
                entries[i].piece = makePrefix(rest, collation);
                // Dates compare byte by byte, blank after NUL: only text ends in blanks that do not count.
                entries[i].blankAfter =
                    collation && onlyBlanks(rest.substr(std::min(rest.size(), KeyPrefix::kBytes)), *collation);
            }
            sortByPiece(entries + run.from, room.data(), run.to - run.from);
        }
        if (offset + KeyPrefix::kBytes < width)
            for (const Run& run : runs) findRuns(run.from, run.to);
    }
}

}  // namespace

// On a table of a million records this pass is most of the open. Each piece notes whether its
// own live records stand in key order, and its first and last key; the pieces are then joined
// in file order, and the whole is in order when each piece is and no piece starts below the
// last key of the piece before it that has live records (tables are mostly appended in key
// order, so the sort can usually be skipped). Each piece writes its live records into its own
// stretch of `live` and keeps its notes in locals until its end (pieces side by side in memory
// would share cache lines); the stretches are then moved together.
constexpr std::size_t kScanAhead = 16;   // records asked for ahead of their turn

bool scanRecords(const RecordStore& store, const FieldDef* keyDef, double* keys, LargeVector<std::uint32_t>* live) {
    struct Piece {
        std::size_t from = 0, liveCount = 0;
        bool sorted = true;
        bool any = false;
        double first = 0, last = 0;
    };
    const std::uint32_t n = store.recordCount();
    std::vector<Piece> pieces(kMaxPieces);
    if (live) {
        live->clear();
        live->resize(n);
    }
    std::uint32_t* const out = live ? live->data() : nullptr;
    // Straight from the file's bytes where the store keeps them as one block.
    const char* const block = store.recordBlock();
    const std::size_t stride = static_cast<std::size_t>(store.recordLength()) + 1;
    const std::size_t keyAt = keyDef ? 1 + static_cast<std::size_t>(keyDef->offset) : 0;
    const std::size_t keyWidth = keyDef ? static_cast<std::size_t>(keyDef->width) : 0;
    const std::size_t used = parallelPieces(n, [&](std::size_t from, std::size_t to, std::size_t index) {
        std::size_t count = 0;
        bool sorted = true, any = false;
        double first = 0, last = 0;
        for (std::size_t r = from; r < to; ++r) {
            const auto rec = static_cast<std::uint32_t>(r);
            const char* at = block ? block + r * stride : nullptr;
            if (at) {   // the records a few ahead are asked for, so that their reads overlap
                __builtin_prefetch(at + kScanAhead * stride);
                __builtin_prefetch(at + kScanAhead * stride + keyAt + keyWidth - 1);
            }
            double key = 0;
            if (keys)
                key = keys[r] = parseStoredNumber(at ? std::string_view(at + keyAt, keyWidth) : store.field(rec, *keyDef));
            if (at ? *at == '*' : store.isDeleted(rec)) continue;
            if (out) out[from + count] = rec;
            ++count;
            if (keys) {
                if (!any) first = key;
                else if (key < last) sorted = false;
                last = key;
                any = true;
            }
        }
        pieces[index] = Piece{from, count, sorted, any, first, last};
    });
    if (live) {
        std::size_t total = 0;
        for (std::size_t i = 0; i < used; ++i) {
            const Piece& p = pieces[i];
            if (p.from != total) std::memmove(out + total, out + p.from, p.liveCount * sizeof(std::uint32_t));
            total += p.liveCount;
        }
        live->resize(total);
    }
    bool sorted = true;
    const Piece* previous = nullptr;
    for (std::size_t i = 0; i < used; ++i) {
        const Piece& p = pieces[i];
        sorted = sorted && p.sorted;
        if (!p.any) continue;
        if (previous && p.first < previous->last) sorted = false;
        previous = &p;
    }
    return sorted;
}

RecordOrder::RecordOrder(const RecordStore& store, int field, LargeVector<std::uint32_t> live)
    : store_(store), field_(field), numeric_(isNumericType(def().type)), recs_(std::move(live)) {
    if (numeric_) {
        keys_.resize(store_.recordCount());
        if (scanRecords(store_, &def(), keys_.data(), nullptr)) return;
    } else {
        prefixes_.resize(store_.recordCount());
        parallelPieces(store_.recordCount(), [this](std::size_t from, std::size_t to, std::size_t) {
            const FieldDef& d = def();
            const CodePage* collation = d.type == 'D' ? nullptr : &store_.codePage();
            for (std::size_t r = from; r < to; ++r)
                prefixes_[r] = makePrefix(store_.field(static_cast<std::uint32_t>(r), d), collation);
        });
    }
    sort();
}

KeyPrefix RecordOrder::prefixOf(std::string_view bytes) const {
    return makePrefix(bytes, def().type == 'D' ? nullptr : &store_.codePage());
}

RecordOrder::RecordOrder(const RecordStore& store, int field, LargeVector<std::uint32_t> live,
                         LargeVector<double> keys, bool sorted)
    : store_(store), field_(field), numeric_(true), recs_(std::move(live)), keys_(std::move(keys)) {
    if (!sorted) sort();
}

void RecordOrder::sort() {
    if (numeric_) {
        const auto& keys = keys_;
        std::sort(recs_.begin(), recs_.end(), [&keys](std::uint32_t a, std::uint32_t b) {
            return keys[a] < keys[b] || (keys[a] == keys[b] && a < b);
        });
        return;
    }
    // The records, in file order, are sorted stably by their prefixes, so that equal keys keep
    // file order: the first bucketing goes straight from the records into the entries, then
    // each bucket is sorted by itself (sortKeys), a few pieces of the entries at once, each
    // piece taking the buckets that start in it.
    const std::size_t n = recs_.size();
    if (n == 0) return;
    LargeVector<Entry> sorted(n);
    Entry* const entries = sorted.data();
    const std::uint32_t* const recs = recs_.data();
    const KeyPrefix* const prefixes = prefixes_.data();
    const unsigned byte = firstDifference(n, [=](std::size_t i) -> const KeyPrefix& { return prefixes[recs[i]]; });
    std::uint32_t start[256] = {}, count[256] = {};
    if (byte < KeyPrefix::kBytes) {
        distribute(n, [=](std::size_t i) { return Entry{prefixes[recs[i]], recs[i], false}; }, byte, entries, start, count);
    } else {   // one bucket of equal prefixes
        for (std::size_t i = 0; i < n; ++i) entries[i] = {prefixes[recs[i]], recs[i], false};
        count[0] = static_cast<std::uint32_t>(n);
    }
    parallelPieces(n, [&](std::size_t from, std::size_t to, std::size_t) {
        LargeVector<Entry> room;
        for (unsigned b = 0; b < 256; ++b)
            if (count[b] > 1 && start[b] >= from && start[b] < to) sortKeys(store_, def(), entries + start[b], count[b], room);
    });
    for (std::size_t i = 0; i < n; ++i) recs_[i] = entries[i].rec;
}

// Collation compares position by position, the shorter text padded with blanks, and dates
// compare byte by byte: where the prefixes are equal, what follows them decides.
int RecordOrder::compareRests(std::uint32_t a, std::uint32_t b) const {
    const FieldDef& d = def();
    if (static_cast<std::size_t>(d.width) <= KeyPrefix::kBytes) return 0;
    const std::string_view fa = store_.field(a, d).substr(KeyPrefix::kBytes), fb = store_.field(b, d).substr(KeyPrefix::kBytes);
    if (d.type == 'D') return fa.compare(fb);
    return store_.codePage().compare(fa, fb);
}

int RecordOrder::compare(std::uint32_t a, std::uint32_t b) const {
    if (numeric_) {
        const double ka = keys_[a], kb = keys_[b];
        return ka < kb ? -1 : (ka > kb ? 1 : 0);
    }
    const KeyPrefix& pa = prefixes_[a];
    const KeyPrefix& pb = prefixes_[b];
    if (pa != pb) return pa < pb ? -1 : 1;
    return compareRests(a, b);
}

RecordOrder::Key RecordOrder::key(std::string_view bytes, double number) const {
    Key k{bytes, number, {}};
    if (!numeric_ && def().type != 'D') k.prefix = prefixOf(bytes);
    return k;
}

int RecordOrder::compareWithKey(std::uint32_t rec, const Key& key) const {
    if (numeric_) {
        const double k = keys_[rec];
        return k < key.number ? -1 : (k > key.number ? 1 : 0);
    }
    const FieldDef& d = def();
    const std::string_view raw = store_.field(rec, d);
    if (d.type == 'D') return trimRightBlanks(raw).compare(key.bytes);
    const KeyPrefix& p = prefixes_[rec];
    if (p != key.prefix) return p < key.prefix ? -1 : 1;
    return store_.codePage().compare(raw.substr(std::min(raw.size(), KeyPrefix::kBytes)),
                                     key.bytes.substr(std::min(key.bytes.size(), KeyPrefix::kBytes)));
}

int RecordOrder::compareRestWithKey(std::uint32_t rec, const Key& key) const {
    const std::string_view raw = store_.field(rec, def());
    return store_.codePage().compare(raw.substr(std::min(raw.size(), KeyPrefix::kBytes)),
                                     key.bytes.substr(std::min(key.bytes.size(), KeyPrefix::kBytes)));
}

// The prefixes are searched first; the records whose prefix is the key's follow the place
// found, usually none or a few, so the end of their run is looked for in steps that double,
// and only they are compared past their prefix.
std::size_t RecordOrder::textBound(const std::uint32_t* recs, std::size_t n, const Key& key, bool upper) const {
    const KeyPrefix* const prefixes = prefixes_.data();
    auto prefixAt = [prefixes, recs](std::size_t i) -> const KeyPrefix& { return prefixes[recs[i]]; };
    std::size_t lo = 0;
    for (std::size_t len = n; len > 0;) {
        const std::size_t half = len / 2;
        if (prefixAt(lo + half) < key.prefix) {
            lo += half + 1;
            len -= half + 1;
        } else {
            len = half;
        }
    }
    std::size_t hi = lo;
    for (std::size_t step = 1; hi < n && prefixAt(hi) == key.prefix; step *= 2) {
        if (step >= n - hi || !(prefixAt(hi + step) == key.prefix)) {
            std::size_t len = std::min(step, n - hi) - 1;   // [hi + 1, hi + 1 + len) to search
            ++hi;
            while (len > 0) {
                const std::size_t half = len / 2;
                if (prefixAt(hi + half) == key.prefix) {
                    hi += half + 1;
                    len -= half + 1;
                } else {
                    len = half;
                }
            }
            break;
        }
        hi += step;
    }
    const std::uint32_t* at = std::partition_point(recs + lo, recs + hi, [&](std::uint32_t r) {
        const int c = compareRestWithKey(r, key);
        return upper ? c <= 0 : c < 0;
    });
    return static_cast<std::size_t>(at - recs);
}

// A text key is looked for among the prefixes first, numbers compared with numbers.
std::size_t RecordOrder::bound(const std::uint32_t* recs, std::size_t n, const Key& key, bool upper) const {
    if (!numeric_ && def().type != 'D') return textBound(recs, n, key, upper);
    const std::uint32_t* const end = recs + n;
    const std::uint32_t* at;
    if (numeric_) {
        const double* keys = keys_.data();
        at = upper ? std::partition_point(recs, end, [&](std::uint32_t r) { return !(key.number < keys[r]); })
                   : std::partition_point(recs, end, [&](std::uint32_t r) { return keys[r] < key.number; });
    } else {
        at = std::partition_point(recs, end, [&](std::uint32_t r) {
            const int c = compareWithKey(r, key);
            return upper ? c <= 0 : c < 0;
        });
    }
    return static_cast<std::size_t>(at - recs);
}

void RecordOrder::erase(std::uint32_t rec) {
    auto it = std::lower_bound(recs_.begin(), recs_.end(), rec, [this](std::uint32_t x, std::uint32_t r) { return less(x, r); });
    if (it != recs_.end() && *it == rec) recs_.erase(it);
}

void RecordOrder::insert(std::uint32_t rec) {
    if (numeric_) {
        if (keys_.size() <= rec) keys_.resize(rec + 1);
        keys_[rec] = parseStoredNumber(store_.field(rec, def()));
    } else {
        if (prefixes_.size() <= rec) prefixes_.resize(rec + 1);
        prefixes_[rec] = prefixOf(store_.field(rec, def()));
    }
    auto it = std::lower_bound(recs_.begin(), recs_.end(), rec, [this](std::uint32_t x, std::uint32_t r) { return less(x, r); });
    recs_.insert(it, rec);
}

void RecordOrder::renumber(const std::vector<std::uint32_t>& renumbered, const LargeVector<std::uint32_t>& kept) {
    for (std::uint32_t& rec : recs_) rec = renumbered[rec];
    if (!numeric_) {
        LargeVector<KeyPrefix> prefixes(kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) prefixes[i] = prefixes_[kept[i]];
        prefixes_.swap(prefixes);
        return;
    }
    LargeVector<double> keys(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) keys[i] = keys_[kept[i]];
    keys_.swap(keys);
}
