// A table of a fresh database in a temporary directory, opened with a data source, for the widget tests.
#pragma once

#include <string>
#include <vector>

#include "data/data_source.h"
#include "data/schema.h"
#include "data/table.h"
#include "support/db_builder.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"
#include "gui_helpers.h"

// One table of the program's database, filled with `rows` and open in physical order. The
// messages of the controls go to `messages` while the fixture lives.
struct OpenTable {
    OpenTable(const std::string& fileName, const std::vector<Row>& rows) : scope(messages) {
        createDatabase(dir.dir());
        fillTable(dir.dir(), fileName, rows);
        table.setDatabaseName(dir.dir());
        table.setTableName(fileName);
        table.open();
    }
    std::string text(const std::string& field) { return table.fieldByName(field).asString(); }
    std::vector<std::string> column(const std::string& field) { return viewColumn(table, field); }

    RecordingMessages messages;
    MessagesScope scope;
    TempDir dir;
    TTable table{"Table1"};
    TDataSource source{"DataSource1", &table};
};

// Goods: number, article, name, price.
inline std::vector<Row> someGoods() {
    return {
        {{"ТОВАР", "5"}, {"АРТИКУЛ", "A-5"}, {"ОПИСАНИЕ", "Молоток"}, {"Ц_РЕАЛ", "10.5"}},
        {{"ТОВАР", "12"}, {"АРТИКУЛ", "B-12"}, {"ОПИСАНИЕ", "Гвозди"}, {"Ц_РЕАЛ", "2"}},
        {{"ТОВАР", "3"}, {"АРТИКУЛ", "C-3"}, {"ОПИСАНИЕ", "Пила"}, {"Ц_РЕАЛ", "30"}},
        {{"ТОВАР", "40"}, {"АРТИКУЛ", "A-40"}, {"ОПИСАНИЕ", "Гвоздодёр"}, {"Ц_РЕАЛ", "15.25"}},
    };
}
