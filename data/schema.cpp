// The field layouts of the seven tables of a database, and creating them in a directory.
#include "data/schema.h"

#include <filesystem>

#include "data/codepage.h"
#include "data/dbf_file.h"
#include "data/errors.h"

namespace {

FieldDef C(const char* name, int width) { return {name, 'C', width, 0, 0}; }
FieldDef N(const char* name, int width, int decimals = 0) { return {name, 'N', width, decimals, 0}; }
FieldDef D(const char* name) { return {name, 'D', 8, 0, 0}; }

std::vector<TableLayout> makeLayouts() {
    return {
        {"TOVAR.DBF",
         {N("ТОВАР", 8), C("КОД", 3), C("АРТИКУЛ", 20), C("ОПИСАНИЕ", 60), C("СТРАНА", 20),
          C("ГТД", 30), C("ЕД_ИЗМ", 6), N("НДС", 3), N("Ц_ПОСТ", 12, 2), N("НАЦ_ЦП", 7, 2),
          N("Ц_РЕАЛ", 12, 2)}},
        {"client.DBF",
         {N("КОД_КЛ", 8), C("КЛИЕНТ", 50), C("ГОРОД", 20), C("АДРЕС", 60), C("ТЕЛ", 15),
          C("БАНК", 40), C("Н_СЧЕТА", 20), C("Н_КОР", 20), C("Н_ИНН", 20), C("БИК", 20),
          C("ЮР_АДРЕС", 60), C("ПАСПОРТ", 60), C("СВИДЕТ", 60), C("ОКОНХ", 10), C("ОКПО", 10),
          C("Н_ДОГОВ", 20), D("ДАТА_ДОГОВ")}},
        {"sv_zakaz.DBF",
         {N("ЗАКАЗ", 10), N("НОМЕР_Ф", 10), C("КЛИЕНТ", 50), N("КОД_КЛ", 8), C("ГОР_ПОЛ", 20),
          C("АДР_ПОЛ", 60), D("ДАТА_РАЗ"), D("ДАТА_ОПЛ"), C("ДОПОЛНЕНИЕ", 80),
          N("СУМ_С_НДС", 15, 2), N("ОПЛАТА_С", 15, 2), D("ОПЛАТА_Д")}},
        {"zakaz.DBF",
         {N("ЗАКАЗ", 10), N("ТОВАР", 8), C("АРТИКУЛ", 20), C("ОПИСАНИЕ", 60), C("СТРАНА", 20),
          C("ГТД", 30), C("ЕД_ИЗМ", 6), N("КОЛ_ВО", 10), N("ЦЕНА_Р", 12, 3), N("НДС", 3),
          N("ЦЕНА", 13, 3), N("СУММА", 15, 2)}},
        {"post_r.dbf",
         {C("ПОСТАВЩИК", 80), C("АДРЕС", 100), C("ТЕЛ", 30), C("РС", 20), C("КС", 20),
          C("БАНК", 80), C("БИК", 12), C("ИНН", 20), C("РУКОВОДИТ", 40), C("БУХГАЛТЕР", 40),
          C("КАССИР", 40)}},
        {"FACTURA.DBF",
         {C("ОПИСАНИЕ", 60), C("АРТИКУЛ", 20), C("ТОВАР", 8), C("СТРАНА", 20), C("ГТД", 30),
          C("ЕД_ИЗМ", 6), N("НДС", 3), N("КОЛ_ВО", 10), N("ЦЕНА_РЕАЛ", 14, 3),
          N("Ц_ШТ_НДС", 14, 3), N("СУМ_Б_НДС", 16, 3), N("СУМ_НДС", 16, 3), N("НДС_СУМ", 16, 3)}},
        {"SV_FACT.DBF",
         {N("ЗАКАЗ", 10), C("ДАТА_РАЗ", 10), C("ДАТА_ОПЛ", 10), C("ДОПОЛНЕНИЕ", 80),
          N("С_НДС_20", 15, 2), N("НДС_20", 15, 2), N("С_НДС_10", 15, 2), N("НДС_10", 15, 2),
          N("С_НДС_0", 15, 2), N("НДС_0", 15, 2), C("КЛИЕНТ", 50), C("ГОРОД", 20),
          C("АДРЕС", 60), C("Н_СЧЕТА", 20), C("Н_КОР", 20), C("БАНК", 40), C("Н_ИНН", 20),
          C("БИК", 20), C("ОКПО", 10), C("ОКОНХ", 10), C("Н_ДОГОВ", 20), C("ДАТА_ДОГОВ", 10),
          C("ПАСПОРТ", 60), C("СВИДЕТ", 60)}},
    };
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

const std::vector<TableLayout>& databaseLayouts() {
    static const std::vector<TableLayout> layouts = makeLayouts();
    return layouts;
}

const TableLayout& layoutOf(const std::string& fileName) {
    for (const auto& layout : databaseLayouts())
        if (lower(layout.fileName) == lower(fileName)) return layout;
    throw DatabaseError("Нет описания таблицы " + fileName);
}

void createDatabase(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(directory, ec);
    // Refuse before writing anything: a database is created whole or not at all.
    if (fs::exists(directory)) {
        for (const auto& entry : fs::directory_iterator(directory)) {
            const std::string name = lower(entry.path().filename().string());
            for (const auto& layout : databaseLayouts())
                if (lower(layout.fileName) == name)
                    throw DatabaseError("Таблица " + entry.path().string() +
                                        " уже существует; база данных не создана");
        }
    }
    for (const auto& layout : databaseLayouts())
        DbfFile::create((fs::path(directory) / layout.fileName).string(), layout.fields,
                        kNewTableCodePage);
}
