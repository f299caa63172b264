// The table component: one table file with its state, active order, filter, current record, key search and hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/field.h"
#include "data/large_vector.h"
#include "data/record_filter.h"
#include "data/record_order.h"
#include "data/record_store.h"
#include "data/text_format.h"

class Messages;
class StoreFactory;
class TDataSource;
enum class TableState { Inactive, Browse, Edit, Insert, SetKey };

// A position in a table that survives moves, orders and filters; only the table that gave it
// reads it. It stays valid until the record is deleted or the table is packed or closed.
class Bookmark {
public:
    Bookmark() = default;
    bool valid() const { return record_ >= 0; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;

private:
    friend class TTable;
    explicit Bookmark(std::int64_t record) : record_(record) {}
    std::int64_t record_ = -1;
};

class TTable {
public:
    explicit TTable(std::string name);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    const std::string& name() const { return name_; }

    // --- settings; the directory and the file name are set while the table is closed
    void setDatabaseName(const std::string& directory);
    const std::string& databaseName() const { return databaseName_; }
    void setTableName(const std::string& fileName);
    const std::string& tableName() const { return tableName_; }
    void setExclusive(bool exclusive);
    bool exclusive() const { return exclusive_; }
    // Where the table's records live when not in the directory's table files (a database
    // server); null, the default: the table file of the directory. Set while closed.
    void setStoreFactory(std::shared_ptr<StoreFactory> factory);
    // The factory the table's store comes from: its own, else that of its directory
    // (setDirectoryStores); null for the table files of the directory.
    std::shared_ptr<StoreFactory> storeFactory() const;
    // Whether the table is there to be opened: its file, or the database of its factory holds it.
    bool exists() const;
    // Where the component reports what it had to mend when it opened a damaged file.
    void setMessages(Messages* messages) { messages_ = messages; }
    // The file's full path: the directory joined with the file name, the name matched
    // without regard to letter case among the files of the directory.
    std::string filePath() const;

    // --- open and close
    void open();                 // goes to the first record of the view
    void close();                // drops a pending edit
    void setActive(bool active) { active ? open() : close(); }
    bool active() const { return store_ != nullptr; }
    // The code page in which the open table's file holds its text; null while it is closed.
    const CodePage* codePage() const { return store_ ? &store_->codePage() : nullptr; }
    TableState state() const { return state_; }

    // --- the active order: index field names (one field) or an index tag (named after its
    // field). Empty both: the physical order of the file. Ties keep file order. Setting it on
    // an open table posts a pending edit first and keeps the current record current.
    void setIndexFieldNames(const std::string& fieldNames);
    const std::string& indexFieldNames() const { return indexFieldNames_; }
    void setIndexName(const std::string& tagName);
    const std::string& indexName() const { return indexName_; }

    // --- the filter: "[FIELD]=number" or "[FIELD]='text'"; the text between the first quote
    // and the last one is the literal, quotes inside it included.
    void setFilter(const std::string& text);
    const std::string& filter() const { return filter_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // --- navigation over the view (the records the filter lets through, in the active order)
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const;
    int recordCount() const;     // records in the view
    int recNo() const;           // 0-based place of the current record in the view; -1 none
    // The current record's place among the table's records, from 1 (what a pack renumbers);
    // 0 when there is none.
    std::int64_t recordPlace() const { return currentRecord() + 1; }
    void moveTo(int viewIndex);  // with the same saving rules as the other moves

    // --- fields
    int fieldCount() const { return static_cast<int>(fieldObjects_.size()); }
    TField& field(int index);
    TField& fieldByName(std::string_view name);   // DatabaseError when the table lacks it
    TField* findField(std::string_view name);     // nullptr when the table lacks it
    // The text form of a field of any record of the view, without moving (for grids). In the
    // insert state the row at recordCount() is the record being inserted.
    std::string displayText(int viewIndex, int fieldIndex) const;

    // --- editing
    void append();               // before-insert hook, new record, new-record hook, after-insert hook
    void insert() { append(); }
    void edit();                 // no-op in the edit and insert states
    void post();
    void cancel();
    void deleteRecord();         // before-delete hook; the following record becomes current
    void refresh();              // reads the view again from the file
    bool modified() const { return modified_; }

    // --- key search on the active order
    void setKey();
    bool gotoKey();                                   // exact; not found: stays where it was
    void gotoNearest();                               // first key >= the one given
    void findNearest(const std::vector<std::string>& values);
    bool findKey(const std::vector<std::string>& values);

    // --- bookmarks
    Bookmark getBookmark() const;
    void gotoBookmark(const Bookmark& bookmark);
    bool bookmarkValid(const Bookmark& bookmark) const;

    // --- what the view does not show
    // The text forms of field `fieldName` in the records of the file marked deleted, which the
    // table hides, in file order. A file without such records is known so without a pass.
    std::vector<std::string> deletedTexts(std::string_view fieldName);

    // --- the whole table
    // Throws DatabaseError naming the file and the cause when the open table's records cannot
    // be written, or its file cannot be packed or emptied, now (RecordStore::checkCanWrite).
    void checkWritable() const;
    // Puts what was written into the open table's file onto the disk (RecordStore::flushToDisk).
    void flushToDisk();
    void emptyTable();           // the table must be closed and exclusive
    void packTable();            // the table must be open and exclusive
    // The same, the new file written on a helper thread where the store can: the table shows
    // the packed records at once and reads them from the old file until the new one has taken
    // its place; a write waits for that. If writing the new file fails, the file keeps its
    // deleted records (still hidden) and settlePack calls `onFailure` with the engine's message
    // naming the file and the cause.
    void packTableInBackground(std::function<void(const std::string&)> onFailure);
    // Takes in the end of a pack written on a helper thread, open or closed (waiting for it
    // with `wait`); calls its failure handler if it failed.
    void settlePack(bool wait);

    // --- hooks, set by the data module
    std::function<void(TTable&)> beforeInsert;
    std::function<void(TTable&)> onNewRecord;
    std::function<void(TTable&)> afterInsert;
    std::function<void(TTable&)> beforeDelete;

    // --- data sources that show this table (maintained by TDataSource)
    void attachSource(TDataSource* source);
    void detachSource(TDataSource* source);

    // For tests and benchmarks: the storage behind an open table.
    RecordStore* store() const { return store_.get(); }

private:
    friend class TField;

    void requireActive(const char* what) const;
    void requireClosed(const char* what) const;
    void checkBrowseMode();                 // posts a changed record, drops an untouched one
    void applyOrder();                      // activeOrder_ from the order settings
    void changeOrder(const std::string& fieldNames, const std::string& tagName);
    void rebuildView(std::int64_t keepRecord, int fallbackIndex);
    void setPosition(int viewIndex, bool notify);
    void setState(TableState s);
    int viewSize() const;
    std::uint32_t viewAt(int i) const;
    int indexInView(std::uint32_t rec) const;   // -1 when the record is not in the view
    int lowerBoundInView(std::uint32_t rec) const;
    bool lessInOrder(std::uint32_t a, std::uint32_t b) const;
    bool passesFilter(std::uint32_t rec) const;
    RecordOrder& orderFor(int fieldIndex);
    std::int64_t currentRecord() const;     // physical record of the current row, -1 none
    const char* currentBytes() const;       // the bytes the fields read
    void closeStore();
    void openStore();
    void renumberAfterPack();
    void afterPack();
    void makeFields(const std::vector<FieldDef>* previousLayout = nullptr);
    void readAgain();                       // the file as it is on disk now
    bool takeChangesInPlace();              // what another copy changed, into the list and orders
    void rebuildFromStore();                // the live list and the orders in use, anew
    int numericOrderField();
    void searchKey(bool exact, bool& found);
    std::string fieldText(const char* record, int fieldIndex) const;
    void writeField(int fieldIndex, std::string_view storedBytes);
    void setKeyText(int fieldIndex, std::string text);
    std::string keyText(int fieldIndex) const;

    void notifyDataSetChanged();
    void notifyScrolled();
    void notifyRecordChanged(const TField* field);
    void notifyState();
    void notifyActive();
    void notifyUpdateData();

    std::string name_;
    std::string databaseName_;
    std::string tableName_;
    bool exclusive_ = false;
    std::shared_ptr<StoreFactory> storeFactory_;
    Messages* messages_ = nullptr;

    std::unique_ptr<RecordStore> store_;
    std::unique_ptr<RecordStore> openNewStore(const std::string& path, OpenMode mode);
    std::vector<std::unique_ptr<TField>> fieldObjects_;
    TableState state_ = TableState::Inactive;

    std::string indexFieldNames_;
    std::string indexName_;
    std::string filter_;
    bool filtered_ = false;

    LargeVector<std::uint32_t> live_;              // live records in file order
    std::vector<std::unique_ptr<RecordOrder>> orders_;   // built on demand, kept up to date
    RecordOrder* activeOrder_ = nullptr;                 // nullptr: physical order
    std::unique_ptr<RecordFilter> activeFilter_;         // nullptr: every record passes

    // The view: the records of the base sequence (live_ or the active order) in [lo, hi)
    // when the filter selects a run of the order, or the materialised list `own`.
    const LargeVector<std::uint32_t>* viewBase_ = nullptr;
    std::size_t viewLo_ = 0, viewHi_ = 0;
    bool viewOwn_ = false;
    LargeVector<std::uint32_t> own_;

    int position_ = -1;          // place of the current record in the view
    bool eof_ = true;
    bool bof_ = true;

    std::string buffer_;         // the record being edited or inserted
    std::vector<RecordOrder*> moved_;   // a post's orders whose key changes (kept to spare allocations)
    int insertReturn_ = -1;      // where a cancelled insert goes back to
    std::vector<std::string> keyTexts_;   // the search key in key entry, per field
    std::string searchBytes_;             // the key searched for, in the file's code page
    bool modified_ = false;
    bool inPost_ = false;


    // What a close keeps: the file as read, its fields and orders, without its lock. Opening
    // the same, unchanged file again takes them back instead of reading it anew (the invoice
    // recomputation and the pack reopen the line table of a million records).
    struct Parked;
    std::unique_ptr<Parked> parked_;
    bool reuseParked(const std::string& path, OpenMode mode);

    std::function<void(const std::string&)> packFailure_;   // what to do if the pack on the helper thread fails
    std::optional<std::string> packFailedUntold_;           // it failed (why) in a store let go of since
    void dropStore(std::unique_ptr<RecordStore> store);

    std::vector<TDataSource*> sources_;
};
