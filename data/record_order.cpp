// An order on one field of a table: its live records sorted by the field's key, ties in file order, kept up to date.
#include "data/record_order.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/parallel.h"
#include "data/value_codec.h"

// On a table of a million records this pass is most of the open. Each piece notes whether its
// own live records stand in key order, and its first and last key; the pieces are then joined
// in file order, and the whole is in order when each piece is and no piece starts below the
// last key of the piece before it that has live records (tables are mostly appended in key
// order, so the sort can usually be skipped).
bool scanRecords(const RecordStore& store, const FieldDef* keyDef, double* keys, LargeVector<std::uint32_t>* live) {
    struct Piece {
        LargeVector<std::uint32_t> live;
        bool sorted = true;
        bool any = false;
        double first = 0, last = 0;
    };
    const std::uint32_t n = store.recordCount();
    std::vector<Piece> pieces(kMaxPieces);
    const std::size_t used = parallelPieces(n, [&](std::size_t from, std::size_t to, std::size_t index) {
        Piece& p = pieces[index];
        if (live) p.live.reserve(to - from);
        for (std::size_t r = from; r < to; ++r) {
            const auto rec = static_cast<std::uint32_t>(r);
            double key = 0;
            if (keys) key = keys[r] = parseStoredNumber(store.field(rec, *keyDef));
            if (store.isDeleted(rec)) continue;
            if (live) p.live.push_back(rec);
            if (keys) {
                if (!p.any) p.first = key;
                else if (key < p.last) p.sorted = false;
                p.last = key;
                p.any = true;
            }
        }
    });
    if (live) {
        live->clear();
        if (used == 1) {
            live->swap(pieces[0].live);
        } else {
            live->reserve(n);
            for (std::size_t i = 0; i < used; ++i) live->insert(live->end(), pieces[i].live.begin(), pieces[i].live.end());
        }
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
            for (std::size_t r = from; r < to; ++r) prefixes_[r] = prefixOf(store_.field(static_cast<std::uint32_t>(r), d));
        });
    }
    sort();
}

KeyPrefix RecordOrder::prefixOf(std::string_view bytes) const {
    unsigned char k[KeyPrefix::kBytes] = {};
    const std::size_t n = std::min(bytes.size(), KeyPrefix::kBytes);
    if (def().type == 'D')
        std::memcpy(k, bytes.data(), n);
    else
        store_.codePage().collationKey(bytes.substr(0, n), k);
    KeyPrefix p;
    for (int i = 0; i < 8; ++i) {
        p.high = (p.high << 8) | k[i];
        p.low = (p.low << 8) | k[8 + i];
    }
    return p;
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
    // The prefixes are sorted beside the record numbers; the rest of a key is read only when
    // two prefixes are equal.
    struct Entry {
        KeyPrefix prefix;
        std::uint32_t rec;
    };
    const std::size_t n = recs_.size();
    LargeVector<Entry> entries(n);
    for (std::size_t i = 0; i < n; ++i) entries[i] = {prefixes_[recs_[i]], recs_[i]};
    std::sort(entries.begin(), entries.end(), [this](const Entry& x, const Entry& y) {
        if (x.prefix != y.prefix) return x.prefix < y.prefix;
        const int c = compareRests(x.rec, y.rec);
        return c < 0 || (c == 0 && x.rec < y.rec);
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
