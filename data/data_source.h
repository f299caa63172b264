// Data sources: the link between a table component and the data-aware controls that show it.
#pragma once

#include <string>
#include <vector>

class TTable;
class TField;

// What a data-aware control hears from the table it is bound to.
class DataLink {
public:
    virtual ~DataLink() = default;
    virtual void activeChanged() {}                     // opened, closed, or the source rebound
    virtual void dataSetChanged() {}                    // the view changed as a whole
    virtual void dataSetScrolled() {}                   // another record of the same view is current
    virtual void recordChanged(const TField* field) {}  // a field of the current record was set (nullptr: all)
    virtual void stateChanged() {}                      // browse, edit, insert ...
    // Asked before a post: write any text typed but not yet given to the field into it now.
    virtual void updateData() {}
    // The data source is going away: the control lets go of it (it then shows nothing).
    virtual void sourceDestroyed() {}
};

class TDataSource {
public:
    explicit TDataSource(std::string name, TTable* dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    const std::string& name() const { return name_; }
    void setDataSet(TTable* table);
    TTable* dataSet() const { return dataSet_; }

    void addLink(DataLink* link);
    void removeLink(DataLink* link);
    const std::vector<DataLink*>& links() const { return links_; }

private:
    std::string name_;
    TTable* dataSet_ = nullptr;
    std::vector<DataLink*> links_;
};
