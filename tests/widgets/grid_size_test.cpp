// The grid over a table of a million records: attaching, following and repainting stay instant.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstring>
#include <fstream>

#include "data/dbf_file.h"
#include "data/table.h"
#include "support/temp_dir.h"
#include "widgets/db_grid.h"

namespace {

// Writes a table of `count` records (number, name) straight into the file: building it
// through the table component would take longer than what is measured here.
void writeBigTable(const std::string& path, int count) {
    DbfFile::create(path, {{"ТОВАР", 'N', 8, 0, 0}, {"ОПИСАНИЕ", 'C', 20, 0, 0}}, CodePageId::Cp1251);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char header[12];
    file.read(reinterpret_cast<char*>(header), sizeof header);
    const int headerLength = header[8] | (header[9] << 8);
    const int recordLength = header[10] | (header[11] << 8);
    ASSERT_EQ(recordLength, 1 + 8 + 20);
    const unsigned char n[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
    file.seekp(4);
    file.write(reinterpret_cast<const char*>(n), 4);
    file.seekp(headerLength);
    std::string records(static_cast<std::size_t>(recordLength) * static_cast<std::size_t>(count), ' ');
    char buf[32];
    for (int i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(recordLength);
        std::snprintf(buf, sizeof buf, "%8d", i + 1);
        records.replace(at + 1, 8, buf);
        std::snprintf(buf, sizeof buf, "item %d", i + 1);
        records.replace(at + 9, std::strlen(buf), buf);
    }
    records.push_back('\x1a');
    file.write(records.data(), static_cast<std::streamsize>(records.size()));
}

TEST(DBGridSize, AMillionRecordsShowAtOnce) {
    constexpr int kCount = 1000000;
    TempDir dir;
    writeBigTable(dir.file("BIG.DBF"), kCount);
    TTable table("Big");
    table.setDatabaseName(dir.dir());
    table.setTableName("BIG.DBF");
    table.open();
    ASSERT_EQ(table.recordCount(), kCount);
    TDataSource source("Big", &table);

    DBGrid grid;
    grid.setOptions(DBGrid::Indicator | DBGrid::Titles | DBGrid::RowSelect);
    grid.addColumn("ТОВАР", "Код", 60);
    grid.addColumn("ОПИСАНИЕ", "Наименование", 150);
    grid.resize(400, 300);
    grid.show();

    QElapsedTimer clock;
    clock.start();
    grid.setDataSource(&source);
    QApplication::processEvents();
    const qint64 attach = clock.restart();
    table.last();
    QApplication::processEvents();
    const qint64 last = clock.restart();
    table.refresh();
    QApplication::processEvents();
    const qint64 changed = clock.restart();
    grid.setDataSource(nullptr);
    grid.setDataSource(&source);
    QApplication::processEvents();
    const qint64 again = clock.restart();

    EXPECT_EQ(grid.model()->rowCount(), kCount);
    EXPECT_EQ(grid.currentIndex().row(), kCount - 1);
    EXPECT_EQ(grid.model()->index(kCount - 1, 1).data().toString(), "item 1000000");
    // Generous bounds: a slow machine must pass, per-row work on a million rows must not.
    EXPECT_LT(attach, 1000) << "attach " << attach << " ms";
    EXPECT_LT(last, 1000) << "last " << last << " ms";
    EXPECT_LT(changed, 1000) << "refresh " << changed << " ms";
    EXPECT_LT(again, 1000) << "detach and attach " << again << " ms";
    std::printf("attach %lld ms, last %lld ms, refresh %lld ms, reattach %lld ms\n", attach, last, changed, again);
}

}  // namespace
