// Controls outliving their data source: they let go of it and show nothing, and nothing is left dangling.
#include <gtest/gtest.h>

#include <memory>

#include "widget_fixture.h"
#include "widgets/db_edit.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"

TEST(SourceLifetime, ControlsLetGoOfADataSourceThatIsDestroyedFirst) {
    OpenTable t("TOVAR.DBF", someGoods());
    auto source = std::make_unique<TDataSource>("DataSource2", &t.table);
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField("ОПИСАНИЕ");
    DBGrid grid;
    grid.setDataSource(source.get());
    DBNavigator navigator;
    navigator.setDataSource(source.get());
    ASSERT_EQ(edit.text(), "Молоток");
    ASSERT_EQ(grid.model()->rowCount(), 4);

    source.reset();

    EXPECT_EQ(edit.dataSource(), nullptr);
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(grid.dataSource(), nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(navigator.dataSource(), nullptr);
    // The table moving on reaches none of them any more, and destroying them touches no freed source.
    t.table.next();
}
