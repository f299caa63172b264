// The tab "Список товаров": the goods grid and its navigator, under a strip of commands.
#include "reference/goods_tab.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "widgets/as_you_type_search.h"
#include "widgets/colours.h"
#include "widgets/component_name.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/dropdown_button.h"
#include "widgets/icons.h"

GoodsTab::GoodsTab(TDM& dm, TForm1& form, QWidget* parent) : QWidget(parent), dm_(dm), form_(form) {
    Panel3 = named(new QWidget(this), "Panel3");
    Panel3->setFixedHeight(40);
    SpeedButton16 = makeIconButton(Panel3, "SpeedButton16", Picture::NewPage,
                                   QStringLiteral("Новый товар"), QString(), 25);
    Button14 = named(new QPushButton(QStringLiteral("Новый товар"), Panel3), "Button14");
    RxSpeedButton1 = named(new DropDownButton(Panel3), "RxSpeedButton1");
    RxSpeedButton1->setAccessibleName(QStringLiteral("Режим поиска"));
    RxSpeedButton1->setFixedSize(17, 22);
    Edit1 = named(new QLineEdit(Panel3), "Edit1");
    Edit1->setFixedWidth(80);
    Edit1->setToolTip(QStringLiteral("Поиск"));
    setControlName(Edit1, QStringLiteral("Поиск"));
    setBackground(Edit1, kSearchGrey);
    SpeedButton19 = makeIconButton(Panel3, "SpeedButton19", Picture::Page,
                                   QStringLiteral("Открыть в электронной таблице"), QString(), 25);
    SpeedButton17 = makeIconButton(Panel3, "SpeedButton17", Picture::Calculator,
                                   QStringLiteral("Пересчитать цены"), QString(), 25);

    auto* strip = new QHBoxLayout(Panel3);
    strip->setContentsMargins(4, 4, 4, 4);
    strip->setSpacing(3);
    // The commands of the goods list are not wired yet.
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton16), static_cast<QWidget*>(Button14),
                       static_cast<QWidget*>(RxSpeedButton1), static_cast<QWidget*>(Edit1),
                       static_cast<QWidget*>(SpeedButton19), static_cast<QWidget*>(SpeedButton17)}) {
        w->setEnabled(false);
        strip->addWidget(w);
    }
    strip->addStretch(1);

    DBGrid1 = named(new DBGrid(this), "DBGrid1");
    DBGrid1->setOptions(DBGrid::Editing | DBGrid::Indicator | DBGrid::ColumnResize | DBGrid::ConfirmDelete |
                        DBGrid::Tabs | DBGrid::Titles);
    const QColor aqua(0, 255, 255);
    DBGrid1->addColumn(QStringLiteral("ТОВАР"), QStringLiteral("№"), 40).setReadOnly(true).setBackground(aqua);
    DBGrid1->addColumn(QStringLiteral("КОД"), QStringLiteral("Гр."), 20);
    DBGrid1->addColumn(QStringLiteral("АРТИКУЛ"), QStringLiteral("Артикул"), 67);
    DBGrid1->addColumn(QStringLiteral("ОПИСАНИЕ"), QStringLiteral("Наименование"), 220);
    DBGrid1->addColumn(QStringLiteral("СТРАНА"), QStringLiteral("Страна"), 70);
    DBGrid1->addColumn(QStringLiteral("ГТД"), QStringLiteral("Номер ГТД"), 70);
    DBGrid1->addColumn(QStringLiteral("ЕД_ИЗМ"), QStringLiteral("Ед.изм."), 45);
    DBGrid1->addColumn(QStringLiteral("НДС"), QString(), 30);
    DBGrid1->addColumn(QStringLiteral("Ц_ПОСТ"), QStringLiteral("Цена пост."), 60);
    DBGrid1->addColumn(QStringLiteral("НАЦ_ЦП"), QStringLiteral("Нац. %"), 40);
    DBGrid1->addColumn(QStringLiteral("Ц_РЕАЛ"), QStringLiteral("Цена реал."), 60);
    DBGrid1->setAccessibleName(QStringLiteral("Список товаров"));
    DBGrid1->setDataSource(&dm_.DataSource1);

    DBNavigator1 = named(new DBNavigator(this), "DBNavigator1");
    DBNavigator1->setDataSource(&dm_.DataSource1);
    DBNavigator1->setVisibleButtons(DBNavigator::First | DBNavigator::Prior | DBNavigator::Next |
                                    DBNavigator::Last | DBNavigator::Post);
    DBNavigator1->setAccessibleName(QStringLiteral("Товары: навигатор"));
    DBNavigator1->setFixedSize(5 * 25, 22);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Panel3);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBNavigator1, 0, Qt::AlignLeft);
}
