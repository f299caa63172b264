// Tests of the guard, the message boxes, the settings store, the drop-down button and the placement of windows.
#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <stdexcept>

#include "data/errors.h"
#include "support/recording_messages.h"
#include "gui_helpers.h"
#include "widgets/dropdown_button.h"
#include "widgets/guard.h"
#include "widgets/message_box.h"
#include "widgets/placement.h"
#include "widgets/qt_texts.h"
#include "widgets/settings_store.h"

namespace {

TEST(Guard, ShowsTheMessageOfEachKindOfFailureAndEndsTheHandlerThere) {
    RecordingMessages messages;
    MessagesScope scope(messages);
    int steps = 0;
    EXPECT_FALSE(guard([&] { ++steps; throw DatabaseError("Таблица не найдена"); ++steps; }));
    EXPECT_FALSE(guard([&] { throw ConvertError("'abc' is not a valid integer value"); }));
    EXPECT_FALSE(guard([&] { throw std::runtime_error("другое"); }));
    EXPECT_TRUE(guard([&] { ++steps; }));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(messages.errors(), (std::vector<std::string>{"Таблица не найдена", "'abc' is not a valid integer value",
                                                           "другое"}));
}

TEST(Guard, ConnectedHandlersRunGuardedWithOrWithoutTheSignalsArguments) {
    RecordingMessages messages;
    MessagesScope scope(messages);
    QPushButton button;
    button.setCheckable(true);
    bool seen = false;
    connectGuarded(&button, &QPushButton::toggled, &button, [&](bool on) { seen = on; });
    connectGuarded(&button, &QPushButton::clicked, &button, [] { throw DatabaseError("Ошибка"); });
    button.click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(messages.errors(), std::vector<std::string>{"Ошибка"});
}

TEST(BoxMessages, QuestionsAreInformationBoxesAndOnlyYesGoesOn) {
    BoxMessages boxes;
    for (bool yes : {true, false}) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        ModalDriver driver([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            text = box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(boxes.askYesNo("Удалить запись?"), yes);
        EXPECT_TRUE(driver.acted());
        EXPECT_EQ(icon, QMessageBox::Information);
        EXPECT_EQ(text, "Удалить запись?");
        EXPECT_EQ(driver.modalTitle(), BoxMessages::title());
    }
}

TEST(BoxMessages, MessagesAndErrorsHaveOneOkButton) {
    BoxMessages boxes;
    struct Seen {
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    std::vector<Seen> seen;
    auto closeIt = [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        seen.push_back({box->icon(), box->standardButtons()});
        box->button(QMessageBox::Ok)->click();
    };
    {
        ModalDriver driver(closeIt);
        boxes.showMessage(" Не внесен код клиента! ");
    }
    {
        ModalDriver driver(closeIt);
        boxes.showError("Таблица не найдена");
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen[1].icon, QMessageBox::Critical);
    EXPECT_EQ(seen[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(seen[1].buttons, QMessageBox::Ok);
}

TEST(SettingsStore, ValuesSurviveIntoANewStoreInTheTestProcesssOwnLocation) {
    ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
    {
        SettingsStore store;
        store.removeGroup("Form10");
        EXPECT_FALSE(store.contains("Form10", "N2.Checked"));
        EXPECT_TRUE(store.readBool("Form10", "N2.Checked", true)) << "the default when nothing is stored";
        store.writeBool("Form10", "N1.Checked", false);
        store.writeBool("Form10", "N2.Checked", true);
        store.writeInt("Form10", "WindowState", 2);
        store.writeString("Form10", "Имя", "Выбор товара");
    }
    SettingsStore again;
    EXPECT_FALSE(again.readBool("Form10", "N1.Checked", true));
    EXPECT_TRUE(again.readBool("Form10", "N2.Checked", false));
    EXPECT_EQ(again.readInt("Form10", "WindowState"), 2);
    EXPECT_EQ(again.readString("Form10", "Имя"), "Выбор товара");
    // Never the user's own store: the test run's folder of this process.
    EXPECT_EQ(again.fileName().toStdString().rfind(testTempRoot().string(), 0), 0u) << again.fileName().toStdString();
    again.removeGroup("Form10");
}

TEST(SettingsStore, ATextTypedIntoTheFileIsReadWholeAndAWrittenOneComesBackAsItWas) {
    const QString group = QStringLiteral("Whole");
    struct Typed {
        const char* line;   // as typed after "key=" in the file
        const char* read;
    };
    const Typed typed[] = {
        {"PROG --x=a,b %f", "PROG --x=a,b %f"},
        {"a, b ,c", "a, b ,c"},
        {"\"quoted, with a comma\"", "quoted, with a comma"},
        {"calc \\\"my files\\\",x %f", "calc \"my files\",x %f"},
        {"Фирма,\\x41 \\\\ , тест", "Фирма,A \\ , тест"},
        {"plain text", "plain text"},
    };
    QString fileName;
    {
        SettingsStore store;
        store.removeGroup(group);
        store.sync();
        fileName = store.fileName();
    }
    {
        QFile file(fileName);
        QDir().mkpath(QFileInfo(fileName).path());   // a store that never wrote has no folder yet
        ASSERT_TRUE(file.open(QIODevice::Append));
        QByteArray text = "\n[Whole]\n";
        for (std::size_t i = 0; i < std::size(typed); ++i)
            text += "key" + QByteArray::number(static_cast<int>(i)) + "=" + typed[i].line + "\n";
        file.write(text);
    }
    {
        SettingsStore store;
        for (std::size_t i = 0; i < std::size(typed); ++i)
            EXPECT_EQ(store.readString(group, QStringLiteral("key%1").arg(i)).toStdString(), typed[i].read)
                << typed[i].line;
        store.removeGroup(group);
    }

    const QString written[] = {QStringLiteral("PROG --x=a,b %f"), QStringLiteral(" a,b "), QStringLiteral("\"x,y\" \\z;w=1"),
                               QStringLiteral("@at, the start")};
    {
        SettingsStore store;
        for (std::size_t i = 0; i < std::size(written); ++i) store.writeString(group, QStringLiteral("w%1").arg(i), written[i]);
    }
    SettingsStore again;
    for (std::size_t i = 0; i < std::size(written); ++i)
        EXPECT_EQ(again.readString(group, QStringLiteral("w%1").arg(i)), written[i]) << written[i].toStdString();
    again.removeGroup(group);
}

TEST(DropDownButton, OpensItsMenuAtOnceAndShowsTheDefaultItemBold) {
    DropDownButton button;
    QMenu menu;
    QAction* all = menu.addAction("Оплачено все");
    menu.addAction("Оплачено часть");
    button.setDropDownMenu(&menu);
    button.setDefaultAction(all);
    EXPECT_EQ(button.popupMode(), QToolButton::InstantPopup);
    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(menu.defaultAction(), all);
    EXPECT_EQ(button.defaultAction(), all);
}

TEST(Placement, TopRightOfTheMainWindow) {
    QWidget main;
    main.setGeometry(100, 80, 643, 447);
    QWidget window;
    window.resize(374, 370);
    main.show();
    window.show();
    placeTopRight(&window, &main);
    EXPECT_EQ(window.frameGeometry().top(), main.frameGeometry().top() + 22);
    EXPECT_EQ(window.frameGeometry().right(), main.frameGeometry().right());
}

}  // namespace

// Qt draws some dialogs itself (saving a PDF, printing): their buttons and labels speak Russian.
TEST(QtTexts, QtsOwnDialogsSpeakRussian) {
    ASSERT_TRUE(installRussianQtTexts()) << "Qt's translations are not installed";
    EXPECT_TRUE(installRussianQtTexts());   // a second call changes nothing
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().remove('&'), QStringLiteral("Сохранить"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Отмена"));
    QFileDialog dialog(nullptr, QStringLiteral("Сохранить в PDF"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName).remove('&'), QStringLiteral("Имя файла:"));
}
