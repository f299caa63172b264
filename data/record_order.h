// An order on one field of a table: its live records sorted by the field's key, ties in file order, kept up to date.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/large_vector.h"
#include "data/record_store.h"

// One pass over the records of a store: the live records in file order into `live` and, for a
// numeric key field, every physical record's key into `keys` (recordCount() of them). Either
// may be null. Runs in a few pieces at once on large tables; returns whether the live records
// already stand in key order (always true without keys).
bool scanRecords(const RecordStore& store, const FieldDef* keyDef, double* keys, LargeVector<std::uint32_t>* live);

// The start of a text or a date key as two numbers that order as the keys' starts do: the
// first 16 bytes of a text's collation key, or of a date's bytes, first byte highest, padded
// with 0. An order keeps one per record, so that most comparisons compare numbers.
struct KeyPrefix {
    static constexpr std::size_t kBytes = 16;
    std::uint64_t high = 0, low = 0;
    friend bool operator==(const KeyPrefix&, const KeyPrefix&) = default;
    friend bool operator<(const KeyPrefix& a, const KeyPrefix& b) {
        return a.high < b.high || (a.high == b.high && a.low < b.low);
    }
};

class RecordOrder {
public:
    // A key to compare records with: its stored form (text and dates, in the store's code
    // page) or its number (numeric fields), its prefix worked out once.
    struct Key {
        std::string_view bytes;
        double number = 0;
        KeyPrefix prefix;
    };

    // The order of `live` (the live records in file order) by the field's key.
    RecordOrder(const RecordStore& store, int field, LargeVector<std::uint32_t> live);
    // The same for a numeric field whose keys the caller has read already (`keys` of every
    // physical record); `sorted`: the live records stand in key order as they are.
    RecordOrder(const RecordStore& store, int field, LargeVector<std::uint32_t> live, LargeVector<double> keys,
                bool sorted);

    int field() const { return field_; }
    bool numeric() const { return numeric_; }
    const LargeVector<std::uint32_t>& records() const { return recs_; }

    // Key, then place in the file.
    bool less(std::uint32_t a, std::uint32_t b) const {
        const int c = compare(a, b);
        return c < 0 || (c == 0 && a < b);
    }
    // The record's key against a key; <0, 0, >0. `key` makes one from its stored form or its
    // number (`bytes` must outlive it).
    Key key(std::string_view bytes, double number) const;
    int compareWithKey(std::uint32_t rec, const Key& key) const;
    // In `recs` (n records in this order's order), the place of the first record whose key is
    // not less than `key` / greater than `key`.
    std::size_t lowerBound(const std::uint32_t* recs, std::size_t n, const Key& key) const {
        return bound(recs, n, key, false);
    }
    std::size_t upperBound(const std::uint32_t* recs, std::size_t n, const Key& key) const {
        return bound(recs, n, key, true);
    }

    // A record's key changes in two steps: erase() while the store still holds the old key,
    // insert() once it holds the new one. A new record is only inserted, a deleted one only
    // erased.
    void erase(std::uint32_t rec);
    void insert(std::uint32_t rec);
    // After a pack that kept the records `kept` (old numbers, in file order) as 0, 1, 2, ...:
    // `renumbered` maps each old number to its new one.
    void renumber(const std::vector<std::uint32_t>& renumbered, const LargeVector<std::uint32_t>& kept);

private:
    int compare(std::uint32_t a, std::uint32_t b) const;
    int compareRests(std::uint32_t a, std::uint32_t b) const;   // the keys past their equal prefixes
    int compareRestWithKey(std::uint32_t rec, const Key& key) const;
    std::size_t bound(const std::uint32_t* recs, std::size_t n, const Key& key, bool upper) const;
    std::size_t textBound(const std::uint32_t* recs, std::size_t n, const Key& key, bool upper) const;
    KeyPrefix prefixOf(std::string_view bytes) const;
    void sort();
    const FieldDef& def() const { return store_.fields()[static_cast<std::size_t>(field_)]; }

    const RecordStore& store_;
    int field_;
    bool numeric_;
    LargeVector<std::uint32_t> recs_;
    LargeVector<double> keys_;   // numeric orders: the key of every physical record
    LargeVector<KeyPrefix> prefixes_;   // text and date orders: the key prefix of every physical record
};
