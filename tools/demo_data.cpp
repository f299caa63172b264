// Filling a freshly created database with demo data: the firm's requisites, goods, clients and a few invoices.
#include "tools/demo_data.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/table.h"
#include "data/text_format.h"
#include "rules/document_requisites.h"
#include "rules/document_tables.h"
#include "rules/invoice_rules.h"
#include "rules/reference_rules.h"

namespace {

struct Good {
    const char* group;
    const char* article;
    const char* name;
    const char* country;
    const char* customs;   // customs declaration of imported goods, "" for Russian ones
    const char* unit;      // "" for a few goods: a line then keeps its "шт"
    int vat;
    const char* purchasePrice;
    const char* markup;
};

// Text forms with a point: the tool writes them while the separator is a point.
const std::vector<Good> kGoods = {
    {"01", "ГВ-100", "Гвозди строительные 100 мм", "Россия", "", "кг", 22, "95.00", "30"},
    {"01", "ГВ-40Ф", "Гвозди финишные 40 мм", "Россия", "", "упак", 22, "64.50", "35"},
    {"01", "ШД-4040", "Шурупы по дереву 4x40, 200 шт", "Россия", "", "упак", 22, "118.00", "30"},
    {"01", "СМ-4216", "Саморезы по металлу 4,2x16, 500 шт", "Китай", "10702070/150324/0012345", "упак", 22, "210.00", "40"},
    {"01", "ДГ-640", "Дюбель-гвоздь 6x40, 100 шт", "Россия", "", "упак", 22, "89.90", "35"},
    {"01", "БМ10-50", "Болт М10x50 оцинкованный", "Россия", "", "шт", 22, "7.20", "50"},
    {"01", "ГМ10", "Гайка М10 оцинкованная", "Россия", "", "шт", 22, "1.85", "60"},
    {"01", "ШМ10", "Шайба М10 плоская", "Россия", "", "кг", 22, "240.00", "25"},
    {"01", "АБ-10100", "Анкерный болт 10x100", "Германия", "10216100/220224/0003411", "шт", 22, "38.40", "45"},
    {"02", "КМ-Б25", "Краска масляная белая 2,5 кг", "Россия", "", "шт", 22, "412.00", "25"},
    {"02", "ПФ115-С", "Эмаль ПФ-115 синяя 1,9 кг", "Россия", "", "шт", 22, "356.00", "25"},
    {"02", "КФА-14", "Краска фасадная акриловая 14 кг", "Финляндия", "10228010/110124/0000781", "шт", 22, "3150.00", "20"},
    {"02", "ГР-10", "Грунтовка глубокого проникновения 10 л", "Россия", "", "шт", 22, "690.00", "30"},
    {"02", "ЛП-25", "Лак паркетный полуматовый 2,5 л", "Германия", "10216100/050224/0002907", "шт", 22, "1870.00", "22.5"},
    {"02", "Р646-05", "Растворитель 646, 0,5 л", "Россия", "", "шт", 22, "84.00", "40"},
    {"02", "ОН-1", "Олифа натуральная 1 л", "Россия", "", "шт", 22, "265.00", "30"},
    {"02", "КП-50", "Кисть плоская 50 мм", "Китай", "10702070/150324/0012345", "шт", 22, "46.00", "60"},
    {"02", "ВМ-180", "Валик малярный 180 мм с ручкой", "Китай", "10702070/150324/0012345", "шт", 22, "152.00", "45"},
    {"02", "ШФ-20", "Шпатлёвка финишная 20 кг", "Россия", "", "шт", 22, "720.00", "25"},
    {"02", "СМ-50", "Скотч малярный 50 мм", "Россия", "", "", 22, "58.00", "50"},
    {"03", "МС-500", "Молоток слесарный 500 г", "Россия", "", "шт", 22, "310.00", "35"},
    {"03", "ОК-PH2", "Отвёртка крестовая PH2", "Китай", "10702070/020424/0015520", "шт", 22, "95.00", "50"},
    {"03", "НКР-8", "Набор ключей рожковых, 8 шт", "Китай", "10702070/020424/0015520", "компл", 22, "640.00", "40"},
    {"03", "РУ-5", "Рулетка 5 м", "Китай", "10702070/020424/0015520", "шт", 22, "175.00", "50"},
    {"03", "УС-600", "Уровень строительный 600 мм", "Россия", "", "шт", 22, "420.00", "35"},
    {"03", "НД-450", "Ножовка по дереву 450 мм", "Россия", "", "шт", 22, "380.00", "35"},
    {"03", "ДУ-750", "Дрель ударная 750 Вт", "Китай", "10702070/180324/0013102", "шт", 22, "2890.00", "25"},
    {"03", "ША-18", "Шуруповёрт аккумуляторный 18 В", "Китай", "10702070/180324/0013102", "шт", 22, "4650.00", "25"},
    {"03", "СБ-8120", "Сверло по бетону 8x120", "Германия", "10216100/220224/0003411", "шт", 22, "112.00", "45"},
    {"03", "ДО-125", "Диск отрезной по металлу 125 мм", "Россия", "", "шт", 22, "48.00", "50"},
    {"03", "ПР-ХБ", "Перчатки рабочие х/б", "Россия", "", "пар", 22, "32.00", "55"},
    {"04", "ВВГ-325", "Кабель ВВГнг 3x2,5", "Россия", "", "м", 22, "86.40", "30"},
    {"04", "ПВС-215", "Провод ПВС 2x1,5", "Россия", "", "м", 22, "41.20", "30"},
    {"04", "РН-З", "Розетка накладная с заземлением", "Россия", "", "шт", 22, "128.00", "40"},
    {"04", "ВО-1", "Выключатель одноклавишный", "Россия", "", "шт", 22, "96.00", "40"},
    {"04", "ЛС-10E27", "Лампа светодиодная 10 Вт E27", "Китай", "10702070/250124/0004410", "шт", 22, "74.00", "55"},
    {"04", "ИЛ-19", "Изолента ПВХ синяя 19 мм", "Россия", "", "", 22, "38.00", "60"},
    {"04", "АВ-16", "Автоматический выключатель 16 А", "Франция", "10005030/300124/0001175", "шт", 22, "265.00", "35"},
    {"05", "ТПП-20", "Труба полипропиленовая 20 мм", "Россия", "", "м", 20, "52.00", "40"},
    {"05", "КШ-12", "Кран шаровой 1/2\" латунный", "Италия", "10130010/140224/0002218", "шт", 20, "445.00", "30"},
    {"05", "СК-1", "Смеситель для кухни однорычажный", "Чехия", "10130010/140224/0002218", "шт", 20, "3280.00", "25"},
    {"05", "ГС-280", "Герметик силиконовый санитарный 280 мл", "Россия", "", "шт", 20, "215.00", "40"},
    {"05", "ЛФ-12", "Лента ФУМ 12 мм", "Китай", "10702070/250124/0004410", "", 20, "22.00", "80"},
    {"06", "Ц500-50", "Цемент М500 50 кг", "Россия", "", "меш", 22, "520.00", "20"},
    {"06", "ПБ300-40", "Пескобетон М300 40 кг", "Россия", "", "меш", 22, "265.00", "25"},
    {"06", "ГКЛ-125", "Гипсокартон 12,5 мм 1200x2500", "Россия", "", "лист", 22, "398.00", "20"},
    {"06", "ПП-6027", "Профиль ПП 60x27, 3 м", "Россия", "", "шт", 22, "168.00", "25"},
    {"06", "ПМ-750", "Пена монтажная 750 мл", "Польша", "10209100/070324/0009944", "шт", 22, "412.00", "30"},
    {"06", "КП-25", "Клей для плитки 25 кг", "Россия", "", "меш", 22, "455.00", "25"},
    {"06", "ДО-50150", "Доска обрезная 50x150x6000", "Россия", "", "м3", 22, "16500.00", "15"},
    {"06", "ПЛ-200", "Плёнка полиэтиленовая 200 мкм", "Россия", "", "м", 22, "34.00", "40"},
    {"07", "КН-РК", "Книга «Ремонт квартиры своими руками»", "Россия", "", "шт", 10, "310.00", "30"},
    {"07", "КН-СМ", "Справочник мастера-отделочника", "Россия", "", "шт", 10, "280.00", "30"},
    {"07", "ПД-ВЗ", "Поддон деревянный (возвратный)", "Россия", "", "шт", 0, "250.00", "0"},
};

struct Client {
    const char* name;
    const char* city;
    const char* address;
    const char* phone;
    const char* bank;
    const char* account;
    const char* corrAccount;
    const char* taxNumber;
    const char* bik;
    const char* legalAddress;
    const char* passport;
    const char* certificate;
    const char* okonh;
    const char* okpo;
    const char* contract;
    const char* contractDate;
};

const std::vector<Client> kClients = {
    {"ООО «Ромашка»", "Москва", "ул. Садовая, д. 12, офис 4", "(495)123-45-67", "ПАО «Северный банк»",
     "40702810400000012345", "30101810400000000225", "7701234560", "044525225", "г. Москва, ул. Садовая, д. 12",
     "", "", "71100", "12345678", "14/24", "15.01.2024"},
    {"ИП Иванов Сергей Петрович", "Тула", "пр. Ленина, д. 45, кв. 10", "(4872)55-01-02", "АО «Тульский кредит»",
     "40802810900000004411", "30101810300000000608", "710400123443", "047003608", "г. Тула, пр. Ленина, д. 45",
     "70 05 123456, выдан ОВД Центрального р-на г. Тулы", "ОГРНИП 304710401200010", "", "", "3", "01.02.2024"},
    {"АО \"Стройинвест\"", "Санкт-Петербург", "Невский пр., д. 100", "(812)312-00-11", "ПАО «Балтийский банк»",
     "40702810555000000777", "30101810500000000653", "7802345676", "044030653", "г. Санкт-Петербург, Невский пр., д. 100",
     "", "", "61100", "23456789", "С-7", "20.12.2023"},
    {"ООО «Кафе \"У Михалыча\"»", "Калуга", "ул. Кирова, д. 3", "(4842)56-78-90", "ПАО «Северный банк»",
     "40702810222240000123", "30101810100000000612", "4027001129", "042908612", "г. Калуга, ул. Кирова, д. 3",
     "", "", "90130", "34567890", "", ""},
    {"ООО \"Д'Арт Декор\"", "Москва", "Ленинский пр., д. 52", "(495)938-11-22", "АО «Городской банк»",
     "40702810800000098765", "30101810200000000700", "7725987651", "044525700", "г. Москва, Ленинский пр., д. 52",
     "", "", "71100", "45678901", "22", "10.03.2024"},
    {"ИП О'Брайен Анна Олеговна", "Рязань", "ул. Есенина, д. 7", "(4912)24-35-46", "ПАО «Северный банк»",
     "40802810153000001234", "30101810500000000614", "623000987688", "046126614", "г. Рязань, ул. Есенина, д. 7",
     "61 03 654321, выдан УВД г. Рязани", "ОГРНИП 312623400011122", "", "", "", ""},
    {"ООО «Теплый дом»", "Владимир", "ул. Большая Московская, д. 18", "(4922)32-10-10", "АО «Владимирский банк»",
     "40702810710000004567", "30101810000000000602", "3328123457", "041708602", "г. Владимир, ул. Большая Московская, д. 18",
     "", "", "61100", "56789012", "В-11", "05.02.2024"},
    {"ЗАО «Монолит-Строй»", "Ярославль", "Московский пр., д. 88", "(4852)72-72-72", "ПАО «Волжский банк»",
     "40702810577000006789", "30101810500000000760", "7604012347", "047888760", "г. Ярославль, Московский пр., д. 88",
     "", "", "61100", "67890123", "", ""},
    {"ИП Петрова Мария Ивановна", "Москва", "ул. Профсоюзная, д. 21, кв. 5", "(495)330-20-30", "АО «Городской банк»",
     "40802810600000055501", "30101810200000000700", "772812345609", "044525700", "г. Москва, ул. Профсоюзная, д. 21",
     "45 10 112233, выдан ОВД р-на Черёмушки", "ОГРНИП 310774600123456", "", "", "5", "12.04.2024"},
    {"ООО «Ремонт-Сервис»", "Тверь", "ул. Советская, д. 9", "(4822)34-56-78", "ПАО «Северный банк»",
     "40702810763000007788", "30101810700000000679", "6901234502", "042809679", "г. Тверь, ул. Советская, д. 9",
     "", "", "", "78901234", "", ""},
    {"ООО «Альфа-Плюс»", "Подольск", "ул. Кирова, д. 40", "(4967)63-00-01", "АО «Городской банк»",
     "40702810900000033344", "30101810200000000700", "5036098768", "044525700", "Московская обл., г. Подольск, ул. Кирова, д. 40",
     "", "", "71100", "89012345", "А-3", "30.01.2024"},
    {"ООО \"Уют\"", "Смоленск", "ул. Большая Советская, д. 1", "(4812)38-38-38", "ПАО «Северный банк»",
     "40702810659000001111", "30101810000000000632", "6731012348", "046614632", "г. Смоленск, ул. Большая Советская, д. 1",
     "", "", "", "", "", ""},
    {"ООО «ДомСтрой»", "Москва", "Варшавское ш., д. 125", "(495)380-00-00", "ПАО «Балтийский банк»",
     "40702810155000004321", "30101810500000000653", "7726543218", "044030653", "г. Москва, Варшавское ш., д. 125",
     "", "", "61100", "90123456", "ДС-1", "09.01.2024"},
    {"ИП Сидоров Алексей Викторович", "Серпухов", "ул. Ворошилова, д. 15", "(4967)72-11-22", "АО «Тульский кредит»",
     "40802810400000006677", "30101810300000000608", "504301234540", "047003608", "Московская обл., г. Серпухов, ул. Ворошилова, д. 15",
     "46 02 345678, выдан Серпуховским ГОВД", "ОГРНИП 305504300011225", "", "", "", ""},
    {"ООО «Мастерская окон»", "Обнинск", "пр. Маркса, д. 30", "(48439)6-00-00", "ПАО «Северный банк»",
     "40702810222240000456", "30101810100000000612", "4025001236", "042908612", "Калужская обл., г. Обнинск, пр. Маркса, д. 30",
     "", "", "", "01234567", "", ""},
    {"ООО «Север-Лес»", "Вологда", "ул. Мира, д. 6", "(8172)72-00-72", "ПАО «Волжский банк»",
     "40702810512000002020", "30101810900000000644", "3525012347", "041909644", "г. Вологда, ул. Мира, д. 6",
     "", "", "", "", "СЛ-2", "25.03.2024"},
    {"ТСЖ «Берёзка»", "Москва", "ул. Берёзовая аллея, д. 5", "(499)201-01-01", "АО «Городской банк»",
     "40703810700000000101", "30101810200000000700", "7715012342", "044525700", "г. Москва, ул. Берёзовая аллея, д. 5",
     "", "", "", "", "", ""},
    {"ООО «Гранит»", "Иваново", "ул. Лежневская, д. 120", "(4932)41-41-41", "ПАО «Волжский банк»",
     "40702810317000003030", "30101810000000000608", "3702012348", "042406608", "г. Иваново, ул. Лежневская, д. 120",
     "", "", "", "", "", ""},
    {"ИП Кузнецов Олег Юрьевич", "Коломна", "ул. Октябрьской революции, д. 200", "(496)615-15-15", "ПАО «Северный банк»",
     "40802810040000008899", "30101810400000000225", "502201234581", "044525225", "Московская обл., г. Коломна",
     "46 05 778899, выдан ОВД г. Коломны", "ОГРНИП 308502200033441", "", "", "", ""},
    {"ООО «Стекло и Ко»", "Москва", "ул. Нижегородская, д. 70", "(495)911-22-33", "АО «Городской банк»",
     "40702810300000077001", "30101810200000000700", "7722098767", "044525700", "г. Москва, ул. Нижегородская, д. 70",
     "", "", "71100", "11223344", "СК-9", "18.03.2024"},
};

struct Line {
    int good;        // place in kGoods
    int quantity;
};

enum class Paid { No, InFull, InPart };

struct Invoice {
    int client;      // place in kClients
    int daysAgo;     // date of the invoice, counted back from today
    const char* remark;
    std::vector<Line> lines;
    Paid paid;
    bool byEntrepreneur = false;   // written while the entrepreneur's requisites are current
};

const std::vector<Invoice> kInvoices = {
    {0, 40, "", {{0, 12}, {2, 10}, {9, 4}, {17, 6}}, Paid::InFull},
    {2, 33, "Доставка за счёт покупателя", {{43, 60}, {44, 40}, {45, 120}, {46, 200}, {47, 36}, {49, 2}}, Paid::InPart},
    {3, 26, "", {{39, 3}, {40, 2}, {41, 5}}, Paid::No},
    {4, 19, "По договору № 22", {{26, 1}, {27, 2}, {28, 10}, {52, 3}}, Paid::No},
    {1, 12, "", {{31, 150}, {32, 100}, {33, 12}, {34, 8}, {35, 40}}, Paid::No},
    {12, 5, "Самовывоз", {{11, 8}, {12, 6}, {19, 20}, {51, 4}, {53, 1}}, Paid::No},
    {5, 1, "", {{20, 1}}, Paid::No},
    // Books only: 10 %.
    {16, 9, "Книги для библиотеки ТСЖ", {{51, 5}, {52, 3}}, Paid::InFull},
    // A shipment of November 2025, printed again: its lines at the 20 % of that day.
    {6, 420, "Отгрузка 2025 года", {{0, 5}, {5, 100}, {21, 4}}, Paid::InFull},
    // Written by the entrepreneur's firm, on the simplified tax without VAT.
    {8, 3, "Без налога (НДС)", {{25, 2}, {24, 1}}, Paid::No, true},
};

// The newest invoice is a long one: sixty lines, which the VAT invoice prints over three pages.
Invoice longInvoice() {
    Invoice inv{7, 0, "Поставка по заявке № 15", {}, Paid::No};
    for (int i = 0; i < 60; ++i) inv.lines.push_back({i % static_cast<int>(kGoods.size()), 1 + i % 9});
    return inv;
}

Date daysBefore(const Date& date, int days) {
    using namespace std::chrono;
    const sys_days d = year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                                      day{static_cast<unsigned>(date.day)}};
    const year_month_day r{d - std::chrono::days{days}};
    return {static_cast<int>(r.year()), static_cast<int>(static_cast<unsigned>(r.month())),
            static_cast<int>(static_cast<unsigned>(r.day()))};
}

void set(TTable& t, const char* field, const std::string& text) { t.fieldByName(field).setAsString(text); }

// The further requisites of the current requisites record, of the clients and of a few
// invoices, kept in the tables beside the seven.
void fillFirmData(TDM& dm, const FieldTexts& values) { saveFirmData(dm, values); }

void fillRequisites(TDM& dm) {
    TTable& t = dm.Table12;
    t.append();
    set(t, "ПОСТАВЩИК", "ООО «Торговый дом \"Крепёж и Краски\"»");
    set(t, "АДРЕС", "141400, Московская обл., г. Химки, ул. Заводская, д. 8, стр. 2");
    set(t, "ТЕЛ", "(495)572-34-10");
    set(t, "РС", "40702810938000123456");
    set(t, "КС", "30101810400000000225");
    set(t, "БАНК", "ПАО «Северный банк», г. Москва");
    set(t, "БИК", "044525225");
    set(t, "ИНН", "5047123455");
    set(t, "РУКОВОДИТ", "Соколов В. А.");
    set(t, "БУХГАЛТЕР", "Морозова Е. Н.");
    set(t, "КАССИР", "Лебедева О. С.");
    t.post();
    fillFirmData(dm, {{"ВИД", "О"}, {"КПП", "504701001"}, {"ОГРН", "1025047123452"}, {"ДАТА_ОГРН", "12.08.2002"},
                      {"ЮР_АДРЕС", "141400, Московская обл., г. Химки, ул. Заводская, д. 8, стр. 2"},
                      {"РЕЖИМ", "ОСН"}, {"ОКПО", "12345678"}});
    // A second firm: an entrepreneur on the simplified tax without VAT.
    t.append();
    set(t, "ПОСТАВЩИК", "ИП Соколов Владимир Андреевич");
    set(t, "АДРЕС", "141407, Московская обл., г. Химки, ул. Лавочкина, д. 3, кв. 41");
    set(t, "ТЕЛ", "(495)572-34-11");
    set(t, "РС", "40802810938000654321");
    set(t, "КС", "30101810400000000225");
    set(t, "БАНК", "ПАО «Северный банк», г. Москва");
    set(t, "БИК", "044525225");
    set(t, "ИНН", "504798765472");
    set(t, "РУКОВОДИТ", "Соколов В. А.");
    set(t, "КАССИР", "Соколов В. А.");
    t.post();
    fillFirmData(dm, {{"ВИД", "И"}, {"ОГРН", "321504700012340"}, {"ДАТА_ОГРН", "15.03.2021"},
                      {"ЮР_АДРЕС", "141407, Московская обл., г. Химки"}, {"РЕЖИМ", "УСНБ"}});
    t.first();
}

// КПП of the organisations among the clients (the entrepreneurs have none), by place.
const char* const kClientKpp[] = {"770101001", nullptr,     "780201001", "402701001", "772501001",
                                  nullptr,     "332801001", "760401001", nullptr,     "690101001",
                                  "503601001", "673101001", "772601001", nullptr,     "402501001",
                                  "352501001", "771501001", "370201001", nullptr,     "772201001"};

void fillClientData(TDM& dm, const std::vector<std::int64_t>& keys) {
    for (std::size_t i = 0; i < keys.size() && i < kClients.size(); ++i) {
        FieldTexts values{{"ЮР_АДРЕС", kClients[i].legalAddress}};
        if (kClientKpp[i]) values["КПП"] = kClientKpp[i];
        if (i == 2) {
            values["ГРУЗОПОЛ"] = "АО \"Стройинвест\", склад № 3";
            values["ГРУЗ_АДР"] = "198095, г. Санкт-Петербург, ул. Складская, д. 5";
        }
        saveClientData(dm, keys[i], values);
    }
}

std::vector<std::int64_t> fillGoods(TTable& t) {
    std::vector<std::int64_t> keys;
    for (const Good& g : kGoods) {
        t.append();   // the key numbering gives ТОВАР and saves the record
        t.edit();
        set(t, "КОД", g.group);
        set(t, "АРТИКУЛ", g.article);
        set(t, "ОПИСАНИЕ", g.name);
        set(t, "СТРАНА", g.country);
        set(t, "ГТД", g.customs);
        set(t, "ЕД_ИЗМ", g.unit);
        t.fieldByName("НДС").setAsInteger(g.vat);
        set(t, "Ц_ПОСТ", g.purchasePrice);
        set(t, "НАЦ_ЦП", g.markup);
        setSalePrice(t);
        t.post();
        keys.push_back(t.fieldByName("ТОВАР").asInteger());
    }
    return keys;
}

std::vector<std::int64_t> fillClients(TTable& t) {
    std::vector<std::int64_t> keys;
    for (const Client& c : kClients) {
        t.append();   // the key numbering gives КОД_КЛ and saves the record
        t.edit();
        set(t, "КЛИЕНТ", c.name);
        set(t, "ГОРОД", c.city);
        set(t, "АДРЕС", c.address);
        set(t, "ТЕЛ", c.phone);
        set(t, "БАНК", c.bank);
        set(t, "Н_СЧЕТА", c.account);
        set(t, "Н_КОР", c.corrAccount);
        set(t, "Н_ИНН", c.taxNumber);
        set(t, "БИК", c.bik);
        set(t, "ЮР_АДРЕС", c.legalAddress);
        set(t, "ПАСПОРТ", c.passport);
        set(t, "СВИДЕТ", c.certificate);
        set(t, "ОКОНХ", c.okonh);
        set(t, "ОКПО", c.okpo);
        set(t, "Н_ДОГОВ", c.contract);
        set(t, "ДАТА_ДОГОВ", c.contractDate);
        t.post();
        keys.push_back(t.fieldByName("КОД_КЛ").asInteger());
    }
    return keys;
}

// Makes the record with the key current, in the order of the key field.
void goToKey(TTable& t, const char* keyField, std::int64_t key) {
    t.setIndexFieldNames(keyField);
    if (!t.findKey({std::to_string(key)}))
        throw DatabaseError("Демонстрационные данные: нет записи " + std::to_string(key) + " в " + t.tableName());
}

// Each invoice is written as a user writes it: "Новая фактура" (which brings the first line),
// the client chosen, a good chosen into each line ("+ Товар" for the further ones), the
// quantity typed, "Сумма", and the payment.
void fillInvoices(InvoiceRules& rules, const std::vector<std::int64_t>& goodKeys,
                  const std::vector<std::int64_t>& clientKeys) {
    TDM& dm = rules.dm();
    TTable& h = dm.Table6;
    TTable& lines = dm.Table7;
    const Date now = today();
    std::vector<Invoice> invoices = kInvoices;
    invoices.push_back(longInvoice());
    for (const Invoice& inv : invoices) {
        // The firm whose requisites are current writes the invoice: its tax regime decides the
        // rates of the lines.
        if (inv.byEntrepreneur) dm.Table12.last();
        else dm.Table12.first();
        // No window follows the current invoice here: the lines are narrowed to the new
        // invoice as the invoice change of the main window does.
        lines.setFiltered(false);
        rules.newInvoice(daysBefore(now, inv.daysAgo));
        rules.narrowLinesToInvoice(h.fieldByName("ЗАКАЗ").asString());

        goToKey(dm.Table5, "КОД_КЛ", clientKeys[static_cast<std::size_t>(inv.client)]);
        rules.copyClientToHeader();
        h.edit();
        set(h, "ДОПОЛНЕНИЕ", inv.remark);
        h.post();

        for (std::size_t i = 0; i < inv.lines.size(); ++i) {
            const Line& l = inv.lines[i];
            if (i > 0) rules.addLine();
            goToKey(dm.Table1, "ТОВАР", goodKeys[static_cast<std::size_t>(l.good)]);
            rules.copyGoodToLine();
            lines.edit();
            lines.fieldByName("КОЛ_ВО").setAsInteger(l.quantity);
            lines.post();
        }
        rules.totalAction();
        const std::int64_t key = h.fieldByName("ЗАКАЗ").asInteger();
        if (key == 1)
            saveInvoiceData(dm, key, {{"ОТГР_ДОК", kDefaultShipmentDocument}, {"ПЛАТ_НОМ", "118"},
                                      {"ПЛАТ_ДАТА", formatDate(daysBefore(now, inv.daysAgo + 2))},
                                      {"ДОГ_НОМ", "14/24"}, {"ДОГ_ДАТА", "15.01.2024"}});
        if (key == 2)
            saveInvoiceData(dm, key, {{"ОТГР_ДОК", "Товарная накладная"},
                                      {"АВАНС", "№ 10 от " + formatDate(daysBefore(now, inv.daysAgo + 10))},
                                      {"ДОГ_НОМ", "С-7"}, {"ДОГ_ДАТА", "20.12.2023"},
                                      {"ГОСКОНТР", "2502345678926000000100"}});

        if (inv.paid == Paid::No) continue;
        h.edit();
        if (inv.paid == Paid::InFull) {
            set(h, "ОПЛАТА_С", h.fieldByName("СУМ_С_НДС").asString());
            set(h, "ОПЛАТА_Д", formatDate(daysBefore(now, inv.daysAgo - 3)));
        } else {
            h.fieldByName("ОПЛАТА_С").setAsFloat(static_cast<double>(RoundFixed(h.fieldByName("СУМ_С_НДС").asFloat() / 2, 0)));
            set(h, "ОПЛАТА_Д", formatDate(daysBefore(now, inv.daysAgo - 7)));
        }
        h.post();
    }
}

}  // namespace

void fillDemoData(const std::string& directory) {
    // The texts above are written with a point.
    const char separator = decimalSeparator();
    setDecimalSeparator('.');
    struct Restore {
        char s;
        ~Restore() { setDecimalSeparator(s); }
    } restore{separator};

    // The tables beside the seven, when the database was made without them.
    createMissingDocumentTables(directory);
    TDM dm;
    TTable* masters[] = {&dm.Table1, &dm.Table5, &dm.Table6, &dm.Table7, &dm.Table12};
    for (TTable* t : masters) {
        t->setDatabaseName(directory);
        t->open();
    }
    fillRequisites(dm);
    const auto goodKeys = fillGoods(dm.Table1);
    const auto clientKeys = fillClients(dm.Table5);
    fillClientData(dm, clientKeys);
    InvoiceRules rules(dm, directory);
    fillInvoices(rules, goodKeys, clientKeys);
    dm.Table12.first();
    for (TTable* t : masters) t->close();
}
