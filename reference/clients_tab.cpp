// The tab "Клиенты": the client grid and its navigator, under a strip of commands.
#include "reference/clients_tab.h"

#include <QHBoxLayout>
#include <QLineEdit>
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

ClientsTab::ClientsTab(TDM& dm, TForm1& form, QWidget* parent) : QWidget(parent), dm_(dm), form_(form) {
    Panel4 = named(new QWidget(this), "Panel4");
    Panel4->setFixedHeight(40);
    SpeedButton23 = makeIconButton(Panel4, "SpeedButton23", Picture::NewPage,
                                   QStringLiteral("<Новый клиент>"), QStringLiteral("<Новый клиент>"), 25);
    Button2 = named(new QPushButton(QStringLiteral("Новый клиент"), Panel4), "Button2");
    RxSpeedButton3 = named(new DropDownButton(Panel4), "RxSpeedButton3");
    RxSpeedButton3->setAccessibleName(QStringLiteral("Режим поиска"));
    RxSpeedButton3->setFixedSize(17, 22);
    Edit5 = named(new QLineEdit(Panel4), "Edit5");
    Edit5->setFixedWidth(125);
    Edit5->setToolTip(QStringLiteral("Поиск"));
    setControlName(Edit5, QStringLiteral("Поиск"));
    setBackground(Edit5, kSearchGrey);
    const QString sales = QStringLiteral("Анализ продаж по клиенту");
    SpeedButton15 = makeIconButton(Panel4, "SpeedButton15", Picture::Magnifier, sales, sales, 25);
    SpeedButton14 = makeIconButton(Panel4, "SpeedButton14", Picture::Page,
                                   QStringLiteral("Карточка клиента"), QStringLiteral("Карточка клиента"), 25);

    auto* strip = new QHBoxLayout(Panel4);
    strip->setContentsMargins(4, 4, 4, 4);
    strip->setSpacing(3);
    // The commands of the client list are not wired yet.
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton23), static_cast<QWidget*>(Button2),
                       static_cast<QWidget*>(RxSpeedButton3), static_cast<QWidget*>(Edit5)}) {
        w->setEnabled(false);
        strip->addWidget(w);
    }
    strip->addStretch(1);
    SpeedButton15->setEnabled(false);
    SpeedButton14->setEnabled(false);
    strip->addWidget(SpeedButton15);
    strip->addWidget(SpeedButton14);

    DBGrid4 = named(new DBGrid(this), "DBGrid4");
    DBGrid4->setOptions(DBGrid::Editing | DBGrid::Indicator | DBGrid::ColumnResize | DBGrid::AlwaysShowSelection |
                        DBGrid::ConfirmDelete | DBGrid::Tabs | DBGrid::Titles);
    DBGrid4->addColumn(QStringLiteral("КОД_КЛ"), QStringLiteral("Код"), 40)
        .setReadOnly(true)
        .setBackground(QColor(0, 255, 255))
        .setFontColour(QColor(Qt::black));
    DBGrid4->addColumn(QStringLiteral("КЛИЕНТ"), QStringLiteral("Название"), 250)
        .setBackground(QColor(Qt::white))
        .setFontColour(QColor(Qt::black));
    DBGrid4->addColumn(QStringLiteral("ГОРОД"), QStringLiteral("Город"), 100);
    DBGrid4->addColumn(QStringLiteral("АДРЕС"), QStringLiteral("Адрес"), 134);
    DBGrid4->addColumn(QStringLiteral("ТЕЛ"), QStringLiteral("Тел."), 60);
    DBGrid4->setAccessibleName(QStringLiteral("Клиенты"));
    DBGrid4->setDataSource(&dm_.DataSource5);

    DBNavigator5 = named(new DBNavigator(this), "DBNavigator5");
    DBNavigator5->setDataSource(&dm_.DataSource5);
    DBNavigator5->setVisibleButtons(DBNavigator::First | DBNavigator::Prior | DBNavigator::Next |
                                    DBNavigator::Last | DBNavigator::Delete | DBNavigator::Post);
    DBNavigator5->setAccessibleName(QStringLiteral("Клиенты: навигатор"));
    DBNavigator5->setFixedSize(6 * 25, 22);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Panel4);
    layout->addWidget(DBGrid4, 1);
    layout->addWidget(DBNavigator5, 0, Qt::AlignLeft);
}
