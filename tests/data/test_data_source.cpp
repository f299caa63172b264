// Tests of data sources and their links: joining, leaving, and links or sources that go away while they are told something.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_source.h"
#include "data/schema.h"
#include "data/table.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"

namespace {

// A link that writes down what it hears, and may act on it.
class Listener : public DataLink {
public:
    explicit Listener(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    std::function<void()> onScrolled;
    void activeChanged() override { log_.push_back(name_ + " active"); }
    void dataSetScrolled() override {
        log_.push_back(name_ + " scrolled");
        if (onScrolled) onScrolled();
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

struct Goods {
    TempDir dir;
    TTable table{"Table1"};
    Goods() {
        createDatabase(dir.dir());
        fillTable(dir.dir(), "TOVAR.DBF", {{{"ТОВАР", "1"}}, {{"ТОВАР", "2"}}, {{"ТОВАР", "3"}}});
        table.setDatabaseName(dir.dir());
        table.setTableName("TOVAR.DBF");
        table.open();
    }
};

}  // namespace

TEST(DataSource, ALinkJoinsOneSourceAtATimeAndLeavesItWhenDestroyed) {
    Goods goods;
    TDataSource first("DataSource1", &goods.table);
    TDataSource second("DataSource2", &goods.table);
    std::vector<std::string> log;
    {
        Listener link("a", log);
        link.setDataSource(&first);
        EXPECT_EQ(log, (std::vector<std::string>{"a active"}));
        EXPECT_EQ(link.dataSet(), &goods.table);
        link.setDataSource(&first);   // the same again: nothing
        link.setDataSource(&second);
        EXPECT_TRUE(first.links().empty());
        EXPECT_EQ(second.links(), (std::vector<DataLink*>{&link}));
        log.clear();
        goods.table.next();
        EXPECT_EQ(log, (std::vector<std::string>{"a scrolled"})) << "told once, through the source it is in";
    }
    // Gone before its source: the source no longer knows it, so neither a move of the table
    // nor the end of the source reaches it.
    EXPECT_TRUE(second.links().empty());
    log.clear();
    goods.table.next();
    EXPECT_TRUE(log.empty());
}

TEST(DataSource, ALinkOrSourceDestroyedDuringARoundIsNotCalledAnyMore) {
    Goods goods;
    auto source = std::make_unique<TDataSource>("DataSource1", &goods.table);
    auto other = std::make_unique<TDataSource>("DataSource2", &goods.table);
    std::vector<std::string> log;
    auto a = std::make_unique<Listener>("a", log);
    auto b = std::make_unique<Listener>("b", log);
    Listener c("c", log);
    a->setDataSource(source.get());
    b->setDataSource(source.get());
    c.setDataSource(other.get());
    // The first to hear of the move destroys the next link of its source, and the other source.
    a->onScrolled = [&] {
        b.reset();
        other.reset();
    };
    log.clear();
    goods.table.next();
    EXPECT_EQ(log, (std::vector<std::string>{"a scrolled", "c active"}))
        << "b is gone; c heard that its source went, and nothing from it after that";
    EXPECT_EQ(c.dataSource(), nullptr);
    EXPECT_EQ(source->links(), (std::vector<DataLink*>{a.get()}));
}

TEST(DataSource, ASourceDestroyedTellsItsLinksThatTheyHaveNone) {
    Goods goods;
    auto source = std::make_unique<TDataSource>("DataSource1", &goods.table);
    std::vector<std::string> log;
    Listener a("a", log);
    Listener b("b", log);
    a.setDataSource(source.get());
    b.setDataSource(source.get());
    log.clear();
    source.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"a active", "b active"}));
    EXPECT_EQ(a.dataSource(), nullptr);
    EXPECT_EQ(a.dataSet(), nullptr);
    // The table's moves reach neither.
    log.clear();
    goods.table.next();
    EXPECT_TRUE(log.empty());
}
