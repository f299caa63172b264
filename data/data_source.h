// Data sources: the link between a table component and the data-aware controls that show it.
#pragma once

#include <string>
#include <vector>

class TTable;
class TField;
class TDataSource;

// What a data-aware control hears from the table it is bound to. A link belongs to at most
// one data source at a time and leaves it when it is destroyed, so a source never calls a
// link that is gone.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    // Leaves the source it had and joins `source` (null: none); then hears activeChanged().
    // Setting the source it has already does nothing.
    void setDataSource(TDataSource* source);
    TDataSource* dataSource() const { return source_; }
    // The source's table, open or not; null without a source or a table.
    TTable* dataSet() const;

    // Opened, closed, the source set, rebound to another table or destroyed (the link has
    // no source then, and the control shows nothing).
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}                    // the view changed as a whole
    virtual void dataSetScrolled() {}                   // another record of the same view is current
    virtual void recordChanged(const TField* field) {}  // a field of the current record was set (nullptr: all)
    virtual void stateChanged() {}                      // browse, edit, insert ...
    // Asked before a post: write any text typed but not yet given to the field into it now.
    virtual void updateData() {}

private:
    friend class TDataSource;
    TDataSource* source_ = nullptr;
};

class TDataSource {
public:
    explicit TDataSource(std::string name, TTable* dataSet = nullptr);
    // The links left are told (activeChanged) that they have no source any more.
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    const std::string& name() const { return name_; }
    void setDataSet(TTable* table);
    TTable* dataSet() const { return dataSet_; }

    const std::vector<DataLink*>& links() const { return links_; }
    // Calls `f` with every link, in the order they joined. A link that leaves during the round
    // (a control that reacts by destroying or rebinding another) is not called any more; one
    // that joins meanwhile waits for the next round.
    template <class F>
    void forEachLink(F f) const {
        const std::vector<DataLink*> round = links_;
        for (DataLink* link : round)
            if (linked(link)) f(link);
    }

private:
    friend class DataLink;
    bool linked(const DataLink* link) const;
    void removeLink(DataLink* link);

    std::string name_;
    TTable* dataSet_ = nullptr;
    std::vector<DataLink*> links_;
};
