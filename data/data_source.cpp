// Data sources: the link between a table component and the data-aware controls that show it.
#include "data/data_source.h"

#include <algorithm>

#include "data/table.h"

TDataSource::TDataSource(std::string name, TTable* dataSet) : name_(std::move(name)) {
    setDataSet(dataSet);
}

TDataSource::~TDataSource() {
    if (dataSet_) dataSet_->detachSource(this);
    const auto links = links_;
    links_.clear();
    for (DataLink* link : links) link->sourceDestroyed();
}

void TDataSource::setDataSet(TTable* table) {
    if (table == dataSet_) return;
    if (dataSet_) dataSet_->detachSource(this);
    dataSet_ = table;
    if (dataSet_) dataSet_->attachSource(this);
    const auto links = links_;
    for (DataLink* link : links) link->activeChanged();
}

void TDataSource::addLink(DataLink* link) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::removeLink(DataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}
