// A database with the firm's requisites, a client and invoices, opened as the program opens it, for the tests of the print preparation and the documents.
#include "print_fixture.h"

#include "data/schema.h"
#include "data/table.h"
#include "data/text_format.h"

PrintFixture::PrintFixture() {
    setDecimalSeparator('.');
    createDatabase(dir.dir());
    lineGrid.log = &gridLog;
    clientGrid.log = &gridLog;
}

PrintFixture::~PrintFixture() { AllowLineInsert = false; }

void PrintFixture::putFirmAndClient() {
    fillTable(dir.dir(), "post_r.dbf",
              {{{"ПОСТАВЩИК", "ООО «Ромашка»"},
                {"АДРЕС", "г. Москва, ул. Ленина, 1"},
                {"ТЕЛ", "123-45-67"},
                {"РС", "40702810900000000001"},
                {"КС", "30101810400000000225"},
                {"БАНК", "АКБ «Надежный»"},
                {"БИК", "044525225"},
                {"ИНН", "7701234567"},
                {"РУКОВОДИТ", "Иванов И. И."},
                {"БУХГАЛТЕР", "Петрова А. С."},
                {"КАССИР", "Сидорова Е. В."}}});
    fillTable(dir.dir(), "client.DBF",
              {{{"КОД_КЛ", "1"}, {"КЛИЕНТ", "Другой клиент"}, {"ГОРОД", "Клин"}},
               {{"КОД_КЛ", "3"},
                {"КЛИЕНТ", "ЗАО «Василек»"},
                {"ГОРОД", "Тверь"},
                {"АДРЕС", "ул. Мира, 5"},
                {"ТЕЛ", "22-33-44"},
                {"БАНК", "Тверьбанк"},
                {"Н_СЧЕТА", "40702810000000000003"},
                {"Н_КОР", "30101810000000000777"},
                {"Н_ИНН", "6901000001"},
                {"БИК", "042809777"},
                {"ЮР_АДРЕС", "г. Тверь, ул. Мира, 5"},
                {"ПАСПОРТ", "28 00 123456"},
                {"СВИДЕТ", "№ 1234 от 01.01.1999"},
                {"ОКОНХ", "71100"},
                {"ОКПО", "12345678"},
                {"Н_ДОГОВ", "7/24"},
                {"ДАТА_ДОГОВ", "01.02.2024"}}});
}

void PrintFixture::putInvoice(int key, int number, const std::string& clientCode, const std::vector<TypedLine>& lines) {
    Row header{{"ЗАКАЗ", std::to_string(key)},   {"НОМЕР_Ф", std::to_string(number)},
               {"ДАТА_РАЗ", "05.03.2024"},       {"ДАТА_ОПЛ", "15.03.2024"},
               {"ДОПОЛНЕНИЕ", "по договору 7"}};
    if (!clientCode.empty()) {
        header.push_back({"КОД_КЛ", clientCode});
        header.push_back({"КЛИЕНТ", "ЗАО «Василек»"});
    }
    fillTable(dir.dir(), "sv_zakaz.DBF", {header});
    std::vector<Row> rows;
    int n = 0;
    for (const TypedLine& l : lines) {
        ++n;
        const std::string code = std::to_string(100 * key + n);
        Row row{{"ЗАКАЗ", std::to_string(key)},  {"ТОВАР", code},          {"АРТИКУЛ", "А-" + code},
                {"ОПИСАНИЕ", "Товар " + code},    {"СТРАНА", "Россия"},    {"ГТД", "ГТД-" + code},
                {"ЕД_ИЗМ", "шт"}};
        for (const auto& [field, text] : {std::pair{"ЦЕНА_Р", l.price}, {"КОЛ_ВО", l.quantity}, {"НДС", l.rate}})
            if (!text.empty()) row.push_back({field, text});
        rows.push_back(row);
    }
    fillTable(dir.dir(), "zakaz.DBF", rows);
}

void PrintFixture::open() { openMasterTables(dm, dir.dir()); }

void PrintFixture::goToInvoice(int key) {
    TTable& t = dm.Table6;
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName("ЗАКАЗ").asInteger() == key) return;
    ADD_FAILURE() << "no invoice " << key;
}
