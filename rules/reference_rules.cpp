// The rules of the goods and client lists: new goods and clients, repricing, moving the goods to the standard VAT rate in force, the sales of one client.
#include "rules/reference_rules.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/table.h"
#include "rules/document_requisites.h"
#include "rules/document_tables.h"
#include "rules/vat_rates.h"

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
    // One unit: on a server the prices change together or not at all. A good whose price
    // comes out as stored is not written again.
    dm.runAsOne([&] {
        TField& price = goods.fieldByName("Ц_РЕАЛ");
        while (!goods.eof()) {
            const std::string stored = price.asString();
            goods.edit();
            setSalePrice(goods);
            if (price.asString() == stored) goods.cancel();
            else goods.post();
            goods.next();
        }
    });
}

void moveGoodsToStandardRate(TDM& dm, const Date& day, Messages& messages) {
    TTable& goods = dm.Table1;
    const VatRateTable rates = VatRateTable::load(goods.databaseName());
    const TaxRegime regime = firmRegime(dm);
    const std::optional<int> target = rates.standardRate(day, regime);
    if (!target) {
        messages.showMessage("На " + formatDate(day) + " в таблице ставок нет основной ставки НДС.");
        return;
    }
    goods.first();   // saves a pending change first
    TField& rate = goods.fieldByName("НДС");
    int count = 0;
    std::vector<int> former;
    for (; !goods.eof(); goods.next()) {
        const int r = static_cast<int>(rate.asInteger());
        if (r == *target || !rates.isStandardKind(r, regime)) continue;
        ++count;
        if (std::find(former.begin(), former.end(), r) == former.end()) former.push_back(r);
    }
    const std::string to = rates.label(*target);
    if (count == 0) {
        messages.showMessage("Товаров с прежней основной ставкой нет: все уже по ставке " + to + ".");
        return;
    }
    std::string from;
    for (int r : former) from += (from.empty() ? "" : ", ") + rates.label(r);
    if (!messages.askYesNo("Перевести товары (" + std::to_string(count) + ") со ставки " + from + " на ставку " + to +
                           "? Другие данные товаров не меняются."))
        return;
    ControlsDetached detached(dm.DataSource1, goods);
    dm.runAsOne([&] {
        for (goods.first(); !goods.eof(); goods.next()) {
            const int r = static_cast<int>(rate.asInteger());
            if (r == *target || !rates.isStandardKind(r, regime)) continue;
            goods.edit();
            rate.setAsInteger(*target);
            goods.post();
        }
    });
}

// --- clients

void newClient(TDM& dm) {
    TTable& clients = dm.Table5;
    clients.append();
    // A code taken again after its client was deleted starts without that client's data.
    removeKeyedRecord(clients.databaseName(), kClientDataFile, "КОД_КЛ", clients.fieldByName("КОД_КЛ").asInteger());
}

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
