// Data sources: the link between a table component and the data-aware controls that show it.
#include "data/data_source.h"

#include <algorithm>

#include "data/table.h"

DataLink::~DataLink() {
    if (source_) source_->removeLink(this);
}

void DataLink::setDataSource(TDataSource* source) {
    if (source == source_) return;
    if (source_) source_->removeLink(this);
    source_ = source;
    if (source_) source_->links_.push_back(this);
    activeChanged();
}

TTable* DataLink::dataSet() const { return source_ ? source_->dataSet() : nullptr; }

TDataSource::TDataSource(std::string name, TTable* dataSet) : name_(std::move(name)) {
    setDataSet(dataSet);
}

TDataSource::~TDataSource() {
    if (dataSet_) dataSet_->detachSource(this);
    // Each link is let go of before it hears it, so that what it does then (rebinding to
    // another source, reading its table) never reaches this source again.
    while (!links_.empty()) {
        DataLink* link = links_.front();
        links_.erase(links_.begin());
        link->source_ = nullptr;
        link->activeChanged();
    }
}

void TDataSource::setDataSet(TTable* table) {
    if (table == dataSet_) return;
    if (dataSet_) dataSet_->detachSource(this);
    dataSet_ = table;
    if (dataSet_) dataSet_->attachSource(this);
    forEachLink([](DataLink* link) { link->activeChanged(); });
}

bool TDataSource::linked(const DataLink* link) const {
    return std::find(links_.begin(), links_.end(), link) != links_.end();
}

void TDataSource::removeLink(DataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}
