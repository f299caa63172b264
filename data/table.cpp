// The table component: one table file with its state, active order, filter, current record, key search and hooks.
#include "data/table.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "data/codepage.h"
#include "data/data_source.h"
#include "data/dbf_file.h"
#include "data/errors.h"
#include "data/store_factory.h"
#include "data/messages.h"
#include "data/store_factory.h"
#include "data/value_codec.h"

namespace {

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

// ---------------------------------------------------------------- the component

struct TTable::Parked {
    std::unique_ptr<RecordStore> store;
    std::vector<std::unique_ptr<TField>> fields;
    LargeVector<std::uint32_t> live;
    std::vector<std::unique_ptr<RecordOrder>> orders;
};

TTable::TTable(std::string name) : name_(std::move(name)) {}

TTable::~TTable() {
    for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->setDataSet(nullptr);
}

void TTable::requireActive(const char* what) const {
    if (!store_) throw DatabaseError(std::string(what) + ": таблица " + tableName_ + " не открыта");
}

void TTable::requireClosed(const char* what) const {
    if (store_) throw DatabaseError(std::string(what) + ": таблица " + tableName_ + " открыта");
}

void TTable::setDatabaseName(const std::string& directory) {
    requireClosed("Нельзя сменить каталог базы данных");
    databaseName_ = directory;
}

void TTable::setTableName(const std::string& fileName) {
    requireClosed("Нельзя сменить файл таблицы");
    tableName_ = fileName;
}

void TTable::setStoreFactory(std::shared_ptr<StoreFactory> factory) {
    requireClosed("Нельзя сменить базу данных таблицы");
    if (factory == storeFactory_) return;
    dropStore(parked_ ? std::move(parked_->store) : nullptr);   // what was read belongs to the other database
    parked_.reset();
    storeFactory_ = std::move(factory);
}

namespace {

std::string withoutTrailingSeparator(std::string directory) {
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return directory;
}

std::unordered_map<std::string, std::shared_ptr<StoreFactory>>& directoryFactories() {
    static std::unordered_map<std::string, std::shared_ptr<StoreFactory>> factories;
    return factories;
}

}  // namespace

void setDirectoryStores(const std::string& directory, std::shared_ptr<StoreFactory> factory) {
    if (factory)
        directoryFactories()[withoutTrailingSeparator(directory)] = std::move(factory);
    else
        directoryFactories().erase(withoutTrailingSeparator(directory));
}

std::shared_ptr<StoreFactory> directoryStores(const std::string& directory) {
    auto& factories = directoryFactories();
    if (factories.empty()) return nullptr;
    const auto it = factories.find(withoutTrailingSeparator(directory));
    return it == factories.end() ? nullptr : it->second;
}

std::shared_ptr<StoreFactory> TTable::storeFactory() const {
    return storeFactory_ ? storeFactory_ : directoryStores(databaseName_);
}

bool TTable::exists() const {
    if (const auto factory = storeFactory()) return factory->holds(tableName_);
    std::error_code ec;
    return std::filesystem::exists(filePath(), ec);
}

std::unique_ptr<RecordStore> TTable::openNewStore(const std::string& path, OpenMode mode) {
    const auto factory = storeFactory();
    return factory ? factory->open(tableName_, mode) : DbfFile::open(path, mode);
}

void TTable::setExclusive(bool exclusive) {
    requireClosed("Нельзя сменить монопольный режим");
    exclusive_ = exclusive;
}

std::string TTable::filePath() const {
    namespace fs = std::filesystem;
    const fs::path dir = databaseName_.empty() ? fs::path(".") : fs::path(databaseName_);
    const fs::path exact = dir / tableName_;
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact.string();
    // File names are matched without regard to letter case.
    const std::string wanted = lowerAscii(tableName_);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (lowerAscii(it->path().filename().string()) == wanted) return it->path().string();
    return exact.string();
}

// The numeric field of the order the settings ask for, or -1 (none, or not numeric).
int TTable::numericOrderField() {
    const std::string& fieldName = !indexFieldNames_.empty() ? indexFieldNames_ : indexName_;
    if (fieldName.empty()) return -1;
    const TField* f = findField(fieldName);
    return f && isNumericType(f->dataType()) ? f->index() : -1;
}

void TTable::openStore() {
    // Everything that depends on the records: the live list and the orders. The order in
    // force is built in the same pass over the records as the live list.
    orders_.clear();
    activeOrder_ = nullptr;
    const int keyField = numericOrderField();
    if (keyField < 0) {
        scanRecords(*store_, nullptr, nullptr, &live_);
    } else {
        const FieldDef& def = store_->fields()[static_cast<std::size_t>(keyField)];
        LargeVector<double> keys(store_->recordCount());
        const bool sorted = scanRecords(*store_, &def, keys.data(), &live_);
        orders_.push_back(std::make_unique<RecordOrder>(*store_, keyField, live_, std::move(keys), sorted));
    }
    keyTexts_.assign(store_->fields().size(), std::string());
}

void TTable::makeFields(const std::vector<FieldDef>* previousLayout) {
    const auto& defs = store_->fields();
    // The same layout read again keeps its field objects (callers may hold them); only what
    // they point at is renewed.
    bool same = previousLayout && previousLayout->size() == defs.size() && fieldObjects_.size() == defs.size();
    for (std::size_t i = 0; same && i < defs.size(); ++i)
        same = (*previousLayout)[i].name == defs[i].name && (*previousLayout)[i].type == defs[i].type;
    if (same) {
        for (std::size_t i = 0; i < defs.size(); ++i) fieldObjects_[i]->def_ = &defs[i];
        return;
    }
    fieldObjects_.clear();
    for (std::size_t i = 0; i < defs.size(); ++i)
        fieldObjects_.push_back(std::unique_ptr<TField>(new TField(this, &defs[i], static_cast<int>(i))));
}

bool TTable::reuseParked(const std::string& path, OpenMode mode) {
    if (!parked_) return false;
    std::unique_ptr<Parked> p = std::move(parked_);
    // The lock first, so that the file cannot change between the question and the reuse.
    // A store of a database's factory is named as the program names the table, in any case
    // ("zakaz.dbf", "zakaz.DBF"); a file's path is the file's own.
    const bool same = storeFactory() ? ::strcasecmp(p->store->fileName().c_str(), path.c_str()) == 0
                                     : p->store->fileName() == path;
    if (!same || !p->store->maintenance().reacquire(mode)) {
        dropStore(std::move(p->store));
        return false;   // locked: read it anew, which says why
    }
    // A file changed meanwhile is read anew; a database's store takes in just what changed.
    const bool changed = p->store->changedOnDisk();
    if (changed && !storeFactory()) {
        dropStore(std::move(p->store));
        return false;
    }
    store_ = std::move(p->store);
    fieldObjects_ = std::move(p->fields);
    live_ = std::move(p->live);
    orders_ = std::move(p->orders);
    if (changed) try {
            activeOrder_ = nullptr;
            if (!takeChangesInPlace()) readAgain();
        } catch (const std::exception&) {
            dropStore(std::move(store_));
            fieldObjects_.clear();
            live_.clear();
            orders_.clear();
            return false;
        }
    return true;
}

void TTable::open() {
    if (store_) return;
    if (tableName_.empty()) throw DatabaseError("Не задано имя файла таблицы " + name_);
    const std::string path = storeFactory() ? tableName_ : filePath();
    const OpenMode mode = exclusive_ ? OpenMode::Exclusive : OpenMode::Shared;
    const bool reused = reuseParked(path, mode);
    if (!reused) store_ = openNewStore(path, mode);
    try {
        if (reused) {
            activeOrder_ = nullptr;
            keyTexts_.assign(store_->fields().size(), std::string());
        } else {
            makeFields();
            openStore();
        }
        applyOrder();
        activeFilter_.reset();
        state_ = TableState::Browse;
        if (filtered_ && !trimBlanks(filter_).empty()) {
            filtered_ = false;
            setFiltered(true);   // parses the filter; a bad filter closes the table again
        }
    } catch (...) {
        closeStore();
        throw;
    }
    rebuildView(-1, 0);
    setPosition(0, false);
    bof_ = true;
    eof_ = viewSize() == 0;
    notifyActive();
    if (!reused && messages_ && !store_->repairNote().empty()) messages_->showMessage(store_->repairNote());
}

void TTable::dropStore(std::unique_ptr<RecordStore> store) {
    // A pack of it still being written is waited for; its failure is told at the next settle.
    if (store && store->maintenance().settlePack(true) == PackProgress::Failed) packFailedUntold_ = store->maintenance().packFailure();
}

void TTable::closeStore() {
    dropStore(std::move(store_));
    fieldObjects_.clear();
    orders_.clear();
    activeOrder_ = nullptr;
    activeFilter_.reset();
    live_.clear();
    own_.clear();
    viewBase_ = nullptr;
    viewLo_ = viewHi_ = 0;
    viewOwn_ = false;
    position_ = -1;
    eof_ = bof_ = true;
    buffer_.clear();
    modified_ = false;
    state_ = TableState::Inactive;
}

void TTable::close() {
    if (!store_) return;
    auto p = std::make_unique<Parked>();
    store_->maintenance().release();
    p->store = std::move(store_);
    p->fields = std::move(fieldObjects_);
    p->live = std::move(live_);
    p->orders = std::move(orders_);
    closeStore();
    parked_ = std::move(p);
    notifyActive();
}

// ---------------------------------------------------------------- orders

RecordOrder& TTable::orderFor(int fieldIndex) {
    for (auto& o : orders_)
        if (o->field() == fieldIndex) return *o;
    orders_.push_back(std::make_unique<RecordOrder>(*store_, fieldIndex, live_));
    return *orders_.back();
}

bool TTable::lessInOrder(std::uint32_t a, std::uint32_t b) const {
    return activeOrder_ ? activeOrder_->less(a, b) : a < b;
}

void TTable::applyOrder() {
    activeOrder_ = nullptr;
    std::string fieldName = !indexFieldNames_.empty() ? indexFieldNames_ : indexName_;
    if (fieldName.empty()) return;
    TField* f = findField(fieldName);
    if (!f) {
        const bool tag = indexFieldNames_.empty();
        throw DatabaseError((tag ? "Индекс " : "Нет индекса по полю ") + fieldName + " в таблице " + tableName_);
    }
    activeOrder_ = &orderFor(f->index());
}

// Index field names and an index tag exclude each other; empty field names keep the tag.
void TTable::setIndexFieldNames(const std::string& fieldNames) {
    changeOrder(fieldNames, fieldNames.empty() ? indexName_ : std::string());
}

void TTable::setIndexName(const std::string& tagName) { changeOrder(std::string(), tagName); }

void TTable::changeOrder(const std::string& fieldNames, const std::string& tagName) {
    if (!store_) {
        indexFieldNames_ = fieldNames;
        indexName_ = tagName;
        return;
    }
    checkBrowseMode();
    if (fieldNames == indexFieldNames_ && tagName == indexName_) return;   // the same order
    const std::int64_t keep = currentRecord();
    const std::string oldNames = indexFieldNames_, oldTag = indexName_;
    indexFieldNames_ = fieldNames;
    indexName_ = tagName;
    try {
        applyOrder();
    } catch (...) {
        indexFieldNames_ = oldNames;
        indexName_ = oldTag;
        applyOrder();
        throw;
    }
    rebuildView(keep, 0);
    notifyDataSetChanged();
}

// ---------------------------------------------------------------- the filter

void TTable::setFilter(const std::string& text) {
    if (!store_) {
        filter_ = text;
        return;
    }
    checkBrowseMode();
    const std::string old = filter_;
    filter_ = text;
    if (filtered_) {
        try {
            filtered_ = false;
            setFiltered(true);
        } catch (...) {
            filter_ = old;
            filtered_ = false;
            setFiltered(true);
            throw;
        }
    }
}

void TTable::setFiltered(bool on) {
    if (!store_) {
        filtered_ = on;
        return;
    }
    checkBrowseMode();
    std::unique_ptr<RecordFilter> parsed;
    if (on && !trimBlanks(filter_).empty()) {
        parsed = std::make_unique<RecordFilter>(RecordFilter::parse(
            filter_, store_->fields(), store_->codePage(),
            [this](std::string_view name) {
                const TField* f = findField(name);
                return f ? f->index() : -1;
            },
            tableName_));
    }
    filtered_ = on;
    activeFilter_ = std::move(parsed);
    rebuildView(-1, 0);
    setPosition(0, false);
    bof_ = true;
    eof_ = viewSize() == 0;
    notifyDataSetChanged();
}

bool TTable::passesFilter(std::uint32_t rec) const {
    return !activeFilter_ || activeFilter_->passes(*store_, rec);
}

// ---------------------------------------------------------------- the view

int TTable::viewSize() const {
    if (!store_) return 0;
    return static_cast<int>(viewOwn_ ? own_.size() : viewHi_ - viewLo_);
}

std::uint32_t TTable::viewAt(int i) const {
    return viewOwn_ ? own_[static_cast<std::size_t>(i)] : (*viewBase_)[viewLo_ + static_cast<std::size_t>(i)];
}

int TTable::lowerBoundInView(std::uint32_t rec) const {
    int lo = 0, hi = viewSize();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (lessInOrder(viewAt(mid), rec))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int TTable::indexInView(std::uint32_t rec) const {
    const int i = lowerBoundInView(rec);
    return i < viewSize() && viewAt(i) == rec ? i : -1;
}

void TTable::rebuildView(std::int64_t keepRecord, int fallbackIndex) {
    viewBase_ = activeOrder_ ? &activeOrder_->records() : &live_;
    viewOwn_ = false;
    own_.clear();
    viewLo_ = 0;
    viewHi_ = viewBase_->size();
    if (activeFilter_) {
        const RecordFilter& f = *activeFilter_;
        if (f.matchesNothing && !f.numeric) {
            viewOwn_ = true;
        } else if (activeOrder_ && activeOrder_->field() == f.field) {
            // The filter selects a run of the active order: two binary searches.
            const auto& recs = *viewBase_;
            const RecordOrder& o = *activeOrder_;
            const RecordOrder::Key key = o.key(f.bytes, f.number);
            viewLo_ = o.lowerBound(recs.data(), recs.size(), key);
            viewHi_ = viewLo_ + o.upperBound(recs.data() + viewLo_, recs.size() - viewLo_, key);
            const auto lo = recs.begin() + static_cast<std::ptrdiff_t>(viewLo_);
            const auto hi = recs.begin() + static_cast<std::ptrdiff_t>(viewHi_);
            // Text keys of an order compare without regard to case: keep the exact matches.
            if (!f.numeric) {
                bool exact = true;
                for (auto it = lo; it != hi && exact; ++it) exact = passesFilter(*it);
                if (!exact) {
                    for (auto it = lo; it != hi; ++it)
                        if (passesFilter(*it)) own_.push_back(*it);
                    viewOwn_ = true;
                }
            }
        } else {
            for (std::uint32_t r : *viewBase_)
                if (passesFilter(r)) own_.push_back(r);
            viewOwn_ = true;
        }
    }
    const int n = viewSize();
    int pos = -1;
    if (keepRecord >= 0) {
        pos = indexInView(static_cast<std::uint32_t>(keepRecord));
        if (pos < 0) pos = fallbackIndex >= 0 ? fallbackIndex : lowerBoundInView(static_cast<std::uint32_t>(keepRecord));
    } else {
        pos = fallbackIndex;
    }
    if (n == 0)
        position_ = -1;
    else
        position_ = std::clamp(pos, 0, n - 1);
}

std::int64_t TTable::currentRecord() const {
    if (!store_ || position_ < 0 || position_ >= viewSize()) return -1;
    return viewAt(position_);
}

const char* TTable::currentBytes() const {
    static const std::string blank(4096, ' ');
    if (state_ == TableState::Edit || state_ == TableState::Insert) return buffer_.data();
    const std::int64_t rec = currentRecord();
    if (rec < 0) {
        // No current record: every field reads empty.
        static std::string blanks;
        const std::size_t len = store_ ? static_cast<std::size_t>(store_->recordLength()) : 0;
        if (blanks.size() < len) blanks.assign(len, ' ');
        return blanks.data();
    }
    return store_->record(static_cast<std::uint32_t>(rec));
}

std::string TTable::fieldText(const char* record, int fieldIndex) const {
    const FieldDef& def = store_->fields()[static_cast<std::size_t>(fieldIndex)];
    return textForm(def, std::string_view(record + def.offset, static_cast<std::size_t>(def.width)), store_->codePage());
}

std::string TTable::displayText(int viewIndex, int fieldIndex) const {
    if (!store_ || fieldIndex < 0 || fieldIndex >= fieldCount()) return {};
    if ((state_ == TableState::Insert && viewIndex == viewSize()) ||
        (state_ == TableState::Edit && viewIndex == position_))
        return fieldText(buffer_.data(), fieldIndex);
    if (viewIndex < 0 || viewIndex >= viewSize()) return {};
    return fieldText(store_->record(viewAt(viewIndex)), fieldIndex);
}

// ---------------------------------------------------------------- navigation

bool TTable::isEmpty() const { return viewSize() == 0 && state_ != TableState::Insert; }
int TTable::recordCount() const { return viewSize(); }

int TTable::recNo() const {
    if (state_ == TableState::Insert) return viewSize();
    return position_;
}

void TTable::checkBrowseMode() {
    if (state_ == TableState::SetKey) {
        state_ = TableState::Browse;
        notifyState();
        return;
    }
    if (state_ != TableState::Edit && state_ != TableState::Insert) return;
    notifyUpdateData();
    if (modified_)
        post();
    else
        cancel();
}

void TTable::setPosition(int viewIndex, bool notify) {
    const int n = viewSize();
    const int old = position_;
    position_ = n == 0 ? -1 : std::clamp(viewIndex, 0, n - 1);
    if (notify && old != position_) notifyScrolled();
}

void TTable::first() {
    requireActive("Переход к первой записи");
    checkBrowseMode();
    setPosition(0, true);
    bof_ = true;
    eof_ = viewSize() == 0;
}

void TTable::last() {
    requireActive("Переход к последней записи");
    checkBrowseMode();
    setPosition(viewSize() - 1, true);
    eof_ = true;
    bof_ = viewSize() == 0;
}

void TTable::next() {
    requireActive("Переход к следующей записи");
    checkBrowseMode();
    const int n = viewSize();
    if (n == 0 || position_ >= n - 1) {
        eof_ = true;
        return;
    }
    setPosition(position_ + 1, true);
    eof_ = false;
    bof_ = false;
}

void TTable::prior() {
    requireActive("Переход к предыдущей записи");
    checkBrowseMode();
    if (viewSize() == 0 || position_ <= 0) {
        bof_ = true;
        return;
    }
    setPosition(position_ - 1, true);
    eof_ = false;
    bof_ = false;
}

void TTable::moveTo(int viewIndex) {
    requireActive("Переход к записи");
    if (state_ == TableState::Insert && viewIndex == viewSize()) return;   // the row being inserted
    if (state_ == TableState::Edit && viewIndex == position_) return;
    // The record asked for; a place outside the view goes to its nearest end.
    const std::int64_t target =
        viewIndex >= 0 && viewIndex < viewSize() ? static_cast<std::int64_t>(viewAt(viewIndex)) : std::int64_t(-1);
    checkBrowseMode();
    // A post may have moved records around: go to the record that was asked for.
    int index = viewIndex;
    if (target >= 0) {
        const int found = indexInView(static_cast<std::uint32_t>(target));
        if (found >= 0) index = found;
    }
    setPosition(index, true);
    eof_ = bof_ = viewSize() == 0;
}

// ---------------------------------------------------------------- fields by name

TField& TTable::field(int index) {
    requireActive("Обращение к полю");
    if (index < 0 || index >= fieldCount()) throw DatabaseError("Нет поля с номером " + std::to_string(index));
    return *fieldObjects_[static_cast<std::size_t>(index)];
}

TField* TTable::findField(std::string_view name) {
    if (!store_) return nullptr;
    for (auto& f : fieldObjects_)
        if (f->fieldName() == name) return f.get();
    const std::string wanted = upperUtf8(trimBlanks(name));
    for (auto& f : fieldObjects_)
        if (f->upperName_ == wanted) return f.get();
    return nullptr;
}

TField& TTable::fieldByName(std::string_view name) {
    requireActive("Обращение к полю");
    if (TField* f = findField(name)) return *f;
    throw DatabaseError("Поле '" + std::string(name) + "' не найдено в таблице " + tableName_);
}

void TTable::writeField(int fieldIndex, std::string_view storedBytes) {
    if (state_ != TableState::Edit && state_ != TableState::Insert)
        throw DatabaseError("Таблица " + tableName_ + " не в режиме редактирования или вставки");
    const FieldDef& def = store_->fields()[static_cast<std::size_t>(fieldIndex)];
    std::memcpy(buffer_.data() + def.offset, storedBytes.data(), static_cast<std::size_t>(def.width));
    modified_ = true;
    notifyRecordChanged(fieldObjects_[static_cast<std::size_t>(fieldIndex)].get());
}

void TTable::setKeyText(int fieldIndex, std::string text) {
    keyTexts_[static_cast<std::size_t>(fieldIndex)] = std::move(text);
}

std::string TTable::keyText(int fieldIndex) const { return keyTexts_[static_cast<std::size_t>(fieldIndex)]; }

// ---------------------------------------------------------------- editing

void TTable::setState(TableState s) {
    if (state_ == s) return;
    state_ = s;
    notifyState();
}

void TTable::append() {
    requireActive("Добавление записи");
    checkBrowseMode();
    if (beforeInsert) beforeInsert(*this);
    insertReturn_ = position_;
    buffer_.assign(static_cast<std::size_t>(store_->recordLength()), ' ');
    modified_ = false;
    setState(TableState::Insert);
    eof_ = bof_ = false;
    notifyDataSetChanged();
    if (onNewRecord) onNewRecord(*this);
    if (state_ == TableState::Insert) modified_ = false;
    if (afterInsert) afterInsert(*this);
}

void TTable::edit() {
    requireActive("Изменение записи");
    if (state_ == TableState::Edit || state_ == TableState::Insert) return;
    if (state_ == TableState::SetKey) checkBrowseMode();
    const std::int64_t rec = currentRecord();
    if (rec < 0) throw DatabaseError("Таблица " + tableName_ + " пуста: нет записи для изменения");
    buffer_.assign(store_->record(static_cast<std::uint32_t>(rec)), static_cast<std::size_t>(store_->recordLength()));
    modified_ = false;
    setState(TableState::Edit);
}

void TTable::post() {
    requireActive("Сохранение записи");
    if (inPost_) return;
    if (state_ == TableState::SetKey) return checkBrowseMode();
    if (state_ != TableState::Edit && state_ != TableState::Insert)
        throw DatabaseError("Таблица " + tableName_ + " не в режиме редактирования или вставки");
    inPost_ = true;
    try {
        notifyUpdateData();
    } catch (...) {
        inPost_ = false;
        throw;
    }
    inPost_ = false;
    std::uint32_t rec = 0;
    const int oldPosition = position_;
    bool stays = false;   // the record keeps its place in the view
    if (state_ == TableState::Edit) {
        rec = static_cast<std::uint32_t>(currentRecord());
        // Orders whose key changes are taken out while the old key is still in the store.
        const char* old = store_->record(rec);
        auto changed = [&](int field) {
            const FieldDef& def = store_->fields()[static_cast<std::size_t>(field)];
            return std::memcmp(old + def.offset, buffer_.data() + def.offset, static_cast<std::size_t>(def.width)) != 0;
        };
        moved_.clear();
        for (auto& o : orders_)
            if (changed(o->field())) moved_.push_back(o.get());
        stays = moved_.empty() && !(activeFilter_ && changed(activeFilter_->field));
        for (RecordOrder* o : moved_) o->erase(rec);
        try {
            store_->writeRecord(rec, buffer_);
        } catch (RecordChangedElsewhere& e) {
            for (RecordOrder* o : moved_) o->insert(rec);
            e.setTable(this);
            throw;
        } catch (...) {
            for (RecordOrder* o : moved_) o->insert(rec);   // the store still holds the old record
            throw;
        }
        for (RecordOrder* o : moved_) o->insert(rec);
    } else {
        // Another program may have added records since this one last read or wrote the file:
        // they are read in first, so that the new record goes after them, not over one.
        if (store_->grownOnDisk()) {
            readAgain();
            rebuildView(-1, position_);
        }
        rec = store_->appendRecord(buffer_);
        live_.push_back(rec);
        for (auto& o : orders_) o->insert(rec);
    }
    modified_ = false;
    state_ = TableState::Browse;
    // The saved record takes its place in the order; one the filter no longer lets through
    // leaves the view and the record now at its old place becomes current. A record whose
    // ordered and filtered fields are as they were stays where it stands.
    if (!stays) {
        rebuildView(rec, -1);
        if (indexInView(rec) < 0 && viewSize() > 0) position_ = std::clamp(oldPosition, 0, viewSize() - 1);
    }
    eof_ = bof_ = false;
    notifyState();
    notifyDataSetChanged();
}

void TTable::cancel() {
    requireActive("Отмена изменений");
    if (state_ == TableState::SetKey) return checkBrowseMode();
    if (state_ != TableState::Edit && state_ != TableState::Insert) return;
    const bool wasInsert = state_ == TableState::Insert;
    buffer_.clear();
    modified_ = false;
    state_ = TableState::Browse;
    if (wasInsert) setPosition(insertReturn_, false);
    eof_ = viewSize() == 0;
    bof_ = viewSize() == 0;
    notifyState();
    if (wasInsert)
        notifyDataSetChanged();
    else
        notifyRecordChanged(nullptr);
}

void TTable::deleteRecord() {
    requireActive("Удаление записи");
    if (state_ == TableState::Insert || state_ == TableState::SetKey) return cancel();
    if (state_ == TableState::Edit) cancel();
    const std::int64_t rec = currentRecord();
    if (rec < 0) throw DatabaseError("Удаление невозможно: таблица " + tableName_ + " пуста");
    if (beforeDelete) beforeDelete(*this);
    const int oldPosition = position_;
    const std::uint32_t r = static_cast<std::uint32_t>(rec);
    try {
        store_->markDeleted(r);
    } catch (RecordChangedElsewhere& e) {
        e.setTable(this);
        throw;
    }
    auto it = std::lower_bound(live_.begin(), live_.end(), r);
    if (it != live_.end() && *it == r) live_.erase(it);
    for (auto& o : orders_) o->erase(r);
    rebuildView(-1, oldPosition);
    eof_ = viewSize() == 0;
    bof_ = viewSize() == 0;
    notifyDataSetChanged();
}

void TTable::refresh() {
    requireActive("Обновление таблицы");
    checkBrowseMode();
    if (store_->changedOnDisk()) {
        const std::int64_t keep = currentRecord();
        const int oldPosition = position_;
        if (!takeChangesInPlace()) readAgain();
        const bool stillThere = keep >= 0 && static_cast<std::uint32_t>(keep) < store_->recordCount() &&
                                !store_->isDeleted(static_cast<std::uint32_t>(keep));
        rebuildView(stillThere ? keep : -1, oldPosition);
    }
    notifyDataSetChanged();
}

// A few records changed (another copy of the program wrote them): they leave the live list
// and the orders while the store still holds their old keys, and come back with their new
// ones, so that a large table is not ordered anew for them. False when the store cannot say
// what changed; with many changes the list and the orders are built anew.
bool TTable::takeChangesInPlace() {
    constexpr std::size_t kFew = 512;
    std::vector<std::uint32_t> touched, added;
    if (!store_->prepareChanges(touched)) return false;
    const bool few = touched.size() <= kFew;
    if (few)
        for (auto& o : orders_)
            for (const std::uint32_t rec : touched) o->erase(rec);
    store_->takeChanges(added);
    if (!few || added.size() > kFew) {
        rebuildFromStore();
        return true;
    }
    for (const std::uint32_t rec : touched)
        if (auto it = std::lower_bound(live_.begin(), live_.end(), rec); it != live_.end() && *it == rec) live_.erase(it);
    touched.insert(touched.end(), added.begin(), added.end());
    for (const std::uint32_t rec : touched) {
        if (store_->isDeleted(rec)) continue;
        live_.insert(std::lower_bound(live_.begin(), live_.end(), rec), rec);
        for (auto& o : orders_) o->insert(rec);
    }
    return true;
}

void TTable::readAgain() {
    const std::vector<FieldDef> layout = store_->fields();
    store_->reload();
    makeFields(&layout);   // the file's layout is read anew with it
    rebuildFromStore();
}

// The live list and the orders in use, built again from what the store holds now.
void TTable::rebuildFromStore() {
    std::vector<int> built;
    for (auto& o : orders_) built.push_back(o->field());
    const int activeField = activeOrder_ ? activeOrder_->field() : -1;
    openStore();
    for (int f : built)
        if (f < fieldCount()) orderFor(f);
    activeOrder_ = activeField >= 0 && activeField < fieldCount() ? &orderFor(activeField) : nullptr;
}

// ---------------------------------------------------------------- key search

void TTable::setKey() {
    requireActive("Поиск по ключу");
    checkBrowseMode();
    for (std::string& k : keyTexts_) k.clear();   // keeps their room for the next key
    setState(TableState::SetKey);
}

void TTable::searchKey(bool exact, bool& found) {
    requireActive("Поиск по ключу");
    if (state_ == TableState::SetKey) setState(TableState::Browse);
    found = false;
    if (!activeOrder_) throw DatabaseError("Таблица " + tableName_ + ": для поиска по ключу не задан индекс");
    const RecordOrder& o = *activeOrder_;
    const std::string& text = keyTexts_[static_cast<std::size_t>(o.field())];
    const char type = store_->fields()[static_cast<std::size_t>(o.field())].type;
    std::string& bytes = searchBytes_;
    bytes.clear();
    double number = 0;
    if (o.numeric()) {
        number = static_cast<double>(parseFloat(text));
    } else if (type == 'D') {
        if (const auto d = parseDate(text)) bytes = dateBytes(*d);
    } else {
        // A key with a character the code page lacks is no key of any record.
        if (exact && !store_->codePage().canEncode(text)) return;
        store_->codePage().fromUtf8(text, bytes);
    }
    const RecordOrder::Key key = o.key(bytes, number);
    const int n = viewSize();
    const std::uint32_t* view = viewOwn_ ? own_.data() : viewBase_->data() + viewLo_;
    const int lo = static_cast<int>(o.lowerBound(view, static_cast<std::size_t>(n), key));
    if (exact) {
        if (lo < n && o.compareWithKey(viewAt(lo), key) == 0) {
            found = true;
            setPosition(lo, true);
        }
        return;
    }
    // Nearest: the first key equal or greater; past every key, the last record.
    found = lo < n;
    if (n > 0) setPosition(std::min(lo, n - 1), true);
    eof_ = bof_ = false;
}

bool TTable::gotoKey() {
    bool found = false;
    searchKey(true, found);
    return found;
}

void TTable::gotoNearest() {
    bool found = false;
    searchKey(false, found);
}

void TTable::findNearest(const std::vector<std::string>& values) {
    setKey();
    if (activeOrder_ && !values.empty()) keyTexts_[static_cast<std::size_t>(activeOrder_->field())] = values[0];
    gotoNearest();
}

bool TTable::findKey(const std::vector<std::string>& values) {
    setKey();
    if (activeOrder_ && !values.empty()) keyTexts_[static_cast<std::size_t>(activeOrder_->field())] = values[0];
    return gotoKey();
}

// ---------------------------------------------------------------- bookmarks

Bookmark TTable::getBookmark() const { return Bookmark(currentRecord()); }

bool TTable::bookmarkValid(const Bookmark& bookmark) const {
    return store_ && bookmark.valid() && indexInView(static_cast<std::uint32_t>(bookmark.record_)) >= 0;
}

void TTable::gotoBookmark(const Bookmark& bookmark) {
    requireActive("Переход к закладке");
    checkBrowseMode();
    const int i = bookmark.valid() ? indexInView(static_cast<std::uint32_t>(bookmark.record_)) : -1;
    if (i < 0) throw DatabaseError("Запись не найдена в таблице " + tableName_);
    setPosition(i, true);
    eof_ = bof_ = false;
}

// ---------------------------------------------------------------- what the view does not show

std::vector<std::string> TTable::deletedTexts(std::string_view fieldName) {
    const TField& f = fieldByName(fieldName);
    std::vector<std::string> texts;
    const std::uint32_t count = store_->recordCount();
    if (live_.size() == count) return texts;
    for (std::uint32_t rec = 0; rec < count; ++rec)
        if (store_->isDeleted(rec)) texts.push_back(fieldText(store_->record(rec), f.index()));
    return texts;
}

// ---------------------------------------------------------------- the whole table

void TTable::checkWritable() const {
    requireActive("Запись в таблицу");
    store_->maintenance().checkCanWrite();
}

void TTable::flushToDisk() {
    requireActive("Запись в таблицу");
    store_->maintenance().flushToDisk();
}

void TTable::emptyTable() {
    if (store_) {
        if (!exclusive_) throw DatabaseError("Очистка таблицы " + tableName_ + " требует монопольного доступа");
        checkBrowseMode();
        store_->maintenance().empty();
        openStore();
        applyOrder();
        rebuildView(-1, 0);
        eof_ = bof_ = true;
        notifyDataSetChanged();
        return;
    }
    if (!exclusive_) throw DatabaseError("Очистка таблицы " + tableName_ + " требует монопольного доступа");
    settlePack(true);   // a pack of it still being written holds the file until it ends
    openNewStore(storeFactory() ? tableName_ : filePath(), OpenMode::Exclusive)->maintenance().empty();
}

void TTable::packTable() {
    requireActive("Упаковка таблицы");
    if (!exclusive_) throw DatabaseError("Упаковка таблицы " + tableName_ + " требует монопольного доступа");
    checkBrowseMode();
    store_->maintenance().pack();
    afterPack();
}

void TTable::packTableInBackground(std::function<void(const std::string&)> onFailure) {
    requireActive("Упаковка таблицы");
    if (!exclusive_) throw DatabaseError("Упаковка таблицы " + tableName_ + " требует монопольного доступа");
    checkBrowseMode();
    settlePack(true);   // an earlier pack's failure is told by its own handler
    store_->maintenance().startPack();
    packFailure_ = std::move(onFailure);
    afterPack();
}

void TTable::settlePack(bool wait) {
    RecordStore* store = store_ ? store_.get() : parked_ ? parked_->store.get() : nullptr;
    if (store && store->maintenance().settlePack(wait) == PackProgress::Failed) packFailedUntold_ = store->maintenance().packFailure();
    const std::optional<std::string> reason = std::exchange(packFailedUntold_, std::nullopt);
    if (!reason) return;
    if (std::function<void(const std::string&)> failed = std::exchange(packFailure_, {})) failed(*reason);
}

void TTable::afterPack() {
    renumberAfterPack();
    applyOrder();
    rebuildView(-1, 0);
    eof_ = viewSize() == 0;
    bof_ = true;
    notifyDataSetChanged();
}

// The packed file holds the live records in their order, numbered from 0: the live list and
// every order built so far are renumbered instead of read again from the records, and the
// orders keep their place for the keys that did not change.
void TTable::renumberAfterPack() {
    const std::uint32_t n = store_->recordCount();
    if (live_.size() != n) {   // not the records this component knew: read them again
        openStore();
        return;
    }
    const std::uint32_t oldCount = n == 0 ? 0 : live_.back() + 1;
    std::vector<std::uint32_t> renumbered(oldCount);
    for (std::uint32_t i = 0; i < n; ++i) renumbered[live_[i]] = i;
    for (auto& o : orders_) o->renumber(renumbered, live_);
    for (std::uint32_t i = 0; i < n; ++i) live_[i] = i;
}

// ---------------------------------------------------------------- data sources

void TTable::attachSource(TDataSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void TTable::detachSource(TDataSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

namespace {
// Every link of every source; a source or a link that leaves during the round (a control
// that reacts by destroying another) is not called any more.
template <class F>
void forEachLink(const std::vector<TDataSource*>& sources, F f) {
    // A copy on purpose: `sources` is the table's own list, which the round may change.
    const auto round = sources;   // NOLINT(performance-unnecessary-copy-initialization)
    for (TDataSource* s : round)
        if (std::find(sources.begin(), sources.end(), s) != sources.end()) s->forEachLink(f);
}
}  // namespace

void TTable::notifyDataSetChanged() { forEachLink(sources_, [](DataLink* l) { l->dataSetChanged(); }); }
void TTable::notifyScrolled() { forEachLink(sources_, [](DataLink* l) { l->dataSetScrolled(); }); }
void TTable::notifyRecordChanged(const TField* f) { forEachLink(sources_, [f](DataLink* l) { l->recordChanged(f); }); }
void TTable::notifyState() { forEachLink(sources_, [](DataLink* l) { l->stateChanged(); }); }
void TTable::notifyActive() { forEachLink(sources_, [](DataLink* l) { l->activeChanged(); }); }
void TTable::notifyUpdateData() { forEachLink(sources_, [](DataLink* l) { l->updateData(); }); }
