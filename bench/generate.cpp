// Generated databases of a firm's size for the benchmarks: goods, clients, invoices and their lines.
#include "bench/generate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "data/codepage.h"
#include "data/dbf_file.h"
#include "data/schema.h"

namespace fs = std::filesystem;

namespace {

// Writes records straight after the header of a freshly created, empty table: far faster
// than appending a million records one by one, and the result is the same file.
class BulkWriter {
public:
    explicit BulkWriter(const std::string& path) : path_(path) {
        auto probe = DbfFile::open(path, OpenMode::Shared);
        fields_ = probe->fields();
        recordLength_ = probe->recordLength() + 1;
        headerLength_ = probe->headerLength();
        codePage_ = &probe->codePage();
        record_.assign(static_cast<std::size_t>(recordLength_), ' ');
    }

    void set(const char* name, const std::string& utf8) {
        for (const auto& f : fields_)
            if (f.name == name) {
                std::string bytes = codePage_->fromUtf8(utf8);
                if (f.type == 'N') bytes.insert(0, static_cast<std::size_t>(std::max(0, f.width - static_cast<int>(bytes.size()))), ' ');
                bytes.resize(static_cast<std::size_t>(f.width), ' ');
                std::memcpy(record_.data() + 1 + f.offset, bytes.data(), bytes.size());
                return;
            }
        std::fprintf(stderr, "no field %s\n", name);
        std::abort();
    }
    void set(const char* name, double v, int decimals) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        set(name, std::string(buf));
    }
    void endRecord() {
        data_ += record_;
        std::fill(record_.begin(), record_.end(), ' ');
        ++count_;
    }
    void finish() {
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(headerLength_);
        f.write(data_.data(), static_cast<std::streamsize>(data_.size()));
        const char eof = 0x1A;
        f.write(&eof, 1);
        f.seekp(4);
        const unsigned char c[4] = {static_cast<unsigned char>(count_), static_cast<unsigned char>(count_ >> 8),
                                    static_cast<unsigned char>(count_ >> 16), static_cast<unsigned char>(count_ >> 24)};
        f.write(reinterpret_cast<const char*>(c), 4);
    }

private:
    std::string path_;
    std::vector<FieldDef> fields_;
    int recordLength_ = 0;
    int headerLength_ = 0;
    const CodePage* codePage_ = nullptr;
    std::string record_;
    std::string data_;
    std::uint32_t count_ = 0;
};

}  // namespace

const std::vector<std::string>& goodsWords() {
    static const std::vector<std::string> words = {
        "Гвоздь", "Шуруп", "Саморез", "Болт", "Гайка", "Шайба", "Дюбель", "Анкер", "Краска", "Эмаль",
        "Грунтовка", "Шпатлёвка", "Клей", "Герметик", "Пена", "Лак", "Олифа", "Растворитель", "Кисть", "Валик",
        "Шпатель", "Молоток", "Отвёртка", "Ключ", "Плоскогубцы", "Ножовка", "Рулетка", "Уровень", "Дрель", "Сверло",
        "Бур", "Диск", "Круг", "Наждак", "Перчатки", "Скотч", "Плёнка", "Утеплитель", "Гипсокартон", "Профиль",
        "Цемент", "Песок", "Щебень", "Кирпич", "Блок", "Доска", "Брус", "Фанера", "Ламинат", "Линолеум",
        "Обои", "Плитка", "Затирка", "Кабель", "Провод", "Розетка", "Выключатель", "Лампа", "Патрон", "Автомат",
        "Труба", "Муфта", "Уголок", "Тройник", "Кран", "Смеситель", "Сифон", "Шланг", "Хомут", "Ёрш"};
    return words;
}

GeneratedDatabase generateDatabase(int goods, int invoices, int linesPerInvoice, int lastInvoiceLines, int clients) {
    std::string pattern = (fs::temp_directory_path() / "invoices-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    static std::string cleanup;
    cleanup = pattern;
    std::atexit([] { std::error_code ec; fs::remove_all(cleanup, ec); });
    return generateDatabaseIn(pattern + "/", goods, invoices, linesPerInvoice, lastInvoiceLines, CodePageId::Cp866,
                              clients);
}

GeneratedDatabase generateDatabaseIn(const std::string& directory, int goods, int invoices, int linesPerInvoice,
                                     int lastInvoiceLines, CodePageId codePage, int clients) {
    GeneratedDatabase db;
    db.directory = directory;
    if (db.directory.empty() || db.directory.back() != '/') db.directory += '/';
    if (codePage == kNewTableCodePage) {
        createDatabase(db.directory);
    } else {
        fs::create_directories(db.directory);
        for (const auto& layout : databaseLayouts()) DbfFile::create(db.directory + layout.fileName, layout.fields, codePage);
    }
    // Names in quotes the code page can hold: cp866 has no «».
    const CodePage& cp = CodePage::get(codePage);
    const std::string open = cp.canEncode("«") ? "«" : "\"", close = cp.canEncode("»") ? "»" : "\"";

    std::mt19937 rng(2026);
    const auto& words = goodsWords();
    std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
    const char* units[] = {"шт", "кг", "м", "упак", ""};
    const char* countries[] = {"Россия", "Китай", "Германия", "Турция", "Беларусь"};
    const int rates[] = {20, 20, 20, 10, 0};

    {
        BulkWriter w(db.directory + "TOVAR.DBF");
        for (int i = 1; i <= goods; ++i) {
            w.set("ТОВАР", std::to_string(i));
            w.set("КОД", std::to_string(1 + i % 40));
            w.set("АРТИКУЛ", "A-" + std::to_string(100000 + (i * 7919) % 900000));
            w.set("ОПИСАНИЕ", words[word(rng)] + " " + words[word(rng)] + " " + std::to_string(i % 1000) + " мм");
            w.set("СТРАНА", countries[i % 5]);
            w.set("ЕД_ИЗМ", units[i % 5]);
            w.set("НДС", std::to_string(rates[i % 5]));
            const double cost = 1 + (i % 5000) / 10.0;
            w.set("Ц_ПОСТ", cost, 2);
            w.set("НАЦ_ЦП", 25, 2);
            w.set("Ц_РЕАЛ", cost * 1.25, 2);
            w.endRecord();
        }
        w.finish();
    }
    clients = std::max(clients, 1);
    std::vector<std::string> clientNames(static_cast<std::size_t>(clients) + 1);
    {
        BulkWriter w(db.directory + "client.DBF");
        for (int i = 1; i <= clients; ++i) {
            std::string& name = clientNames[static_cast<std::size_t>(i)];
            name = "ООО ";
            name.append(open).append(words[word(rng)]).append("-").append(std::to_string(i)).append(close);
            w.set("КОД_КЛ", std::to_string(i));
            w.set("КЛИЕНТ", clientNames[static_cast<std::size_t>(i)]);
            w.set("ГОРОД", "Москва");
            w.set("АДРЕС", "ул. Ленина, д. " + std::to_string(i));
            w.endRecord();
        }
        w.finish();
    }
    const auto clientOf = [clients](int k) { return k % 100 == 0 || clients < 2 ? 1 : 2 + k % (clients - 1); };
    std::uniform_int_distribution<int> lineCount(1, 2 * linesPerInvoice - 1);
    {
        BulkWriter h(db.directory + "sv_zakaz.DBF");
        BulkWriter l(db.directory + "zakaz.DBF");
        for (int k = 1; k <= invoices; ++k) {
            h.set("ЗАКАЗ", std::to_string(k));
            h.set("НОМЕР_Ф", std::to_string(k));
            const int c = clientOf(k);
            h.set("КОД_КЛ", std::to_string(c));
            h.set("КЛИЕНТ", clientNames[static_cast<std::size_t>(c)]);
            h.set("ДАТА_РАЗ", "20240115");
            h.set("ДАТА_ОПЛ", "20240125");
            h.set("СУМ_С_НДС", 1000.0 + k % 777, 2);
            h.endRecord();
            const int n = k == invoices && lastInvoiceLines > 0 ? lastInvoiceLines : lineCount(rng);
            for (int j = 0; j < n; ++j) {
                const int g = 1 + static_cast<int>(rng() % static_cast<unsigned>(goods));
                l.set("ЗАКАЗ", std::to_string(k));
                l.set("ТОВАР", std::to_string(g));
                l.set("АРТИКУЛ", "A-" + std::to_string(g));
                l.set("ОПИСАНИЕ", words[word(rng)] + " " + std::to_string(g));
                l.set("СТРАНА", countries[g % 5]);
                l.set("ГТД", "10130000/010124/" + std::to_string(1000000 + g));
                l.set("ЕД_ИЗМ", "шт");
                l.set("КОЛ_ВО", std::to_string(1 + g % 20));
                l.set("ЦЕНА_Р", 1 + (g % 5000) / 10.0, 3);
                l.set("НДС", "20");
                l.endRecord();
                ++db.lines;
            }
        }
        h.finish();
        l.finish();
    }
    {
        BulkWriter w(db.directory + "post_r.dbf");
        w.set("ПОСТАВЩИК", "ООО " + open + "Торговый дом" + close);
        w.endRecord();
        w.finish();
    }
    db.goods = goods;
    db.invoices = invoices;
    db.clients = clients;
    db.busyClient = clientNames[1];
    return db;
}
