// The rules of the goods and client lists: new goods and clients, repricing, the sales of one client.
#include "rules/reference_rules.h"

#include "data/data_module.h"
#include "data/table.h"

namespace {

// Lets the controls of a data source go for the life of the object and binds them again at
// its end, also when a step fails: a pass over a whole table then moves no grid row by row.
class ControlsDetached {
public:
    ControlsDetached(TDataSource& source, TTable& table) : source_(source), table_(table) { source_.setDataSet(nullptr); }
    ~ControlsDetached() { source_.setDataSet(&table_); }
    ControlsDetached(const ControlsDetached&) = delete;
    ControlsDetached& operator=(const ControlsDetached&) = delete;

private:
    TDataSource& source_;
    TTable& table_;
};

}  // namespace

// --- goods

void newGood(TDM& dm) { dm.Table1.append(); }

Extended salePrice(Extended cost, Extended markup) {
    const Extended t = cost * 0.01L;
    const Extended u = markup * t;
    return cost + u;
}

void setSalePrice(TTable& goods) {
    const Extended cost = goods.fieldByName("Ц_ПОСТ").asFloat();
    const Extended markup = goods.fieldByName("НАЦ_ЦП").asFloat();
    goods.fieldByName("Ц_РЕАЛ").setAsFloat(static_cast<double>(salePrice(cost, markup)));
}

void recomputeSalePrices(TDM& dm) {
    TTable& goods = dm.Table1;
    // Saves a pending change first, with what the controls still hold.
    goods.first();
    ControlsDetached detached(dm.DataSource1, goods);
    while (!goods.eof()) {
        goods.edit();
        setSalePrice(goods);
        goods.post();
        goods.next();
    }
}

// --- clients

void newClient(TDM& dm) { dm.Table5.append(); }

std::string salesFilter(const std::string& name) { return "[КЛИЕНТ]='" + name + "'"; }

std::string openSalesOfClient(TDM& dm) {
    TTable& header = dm.Table6;
    std::string name = dm.Table5.fieldByName("КЛИЕНТ").asString();
    header.setIndexFieldNames("КЛИЕНТ");
    header.setFilter(salesFilter(name));
    header.setFiltered(true);
    return name;
}

void closeSalesOfClient(TDM& dm) {
    TTable& header = dm.Table6;
    const Bookmark mark = header.getBookmark();
    header.setFiltered(false);
    if (mark.valid() && header.bookmarkValid(mark)) header.gotoBookmark(mark);
}
