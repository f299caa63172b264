// Backups of a database: every table of the program in one .zip file, checked by reading it back, and bringing such a copy back in place of the tables.
#include "rules/backup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "data/data_module.h"
#include "data/replacement_file.h"
#include "data/schema.h"
#include "rules/database_folder.h"

namespace fs = std::filesystem;

namespace {

// The tables without which an archive is no copy of a database: those the program opens.
const char* const kMasterTables[] = {kGoodsTable, kClientsTable, kInvoicesTable, kInvoiceLinesTable, kRequisitesTable};

constexpr std::size_t kPiece = 1 << 20;
// Of the whole backup, the writing takes this share and the reading back the rest.
constexpr double kWriteShare = 0.75;

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string withoutSeparator(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string isoDate(const Date& d) { return std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day); }

// A file descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Descriptor& operator=(Descriptor&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Takes a lock without waiting; false when another opening holds one that conflicts.
bool lockWithoutWaiting(int fd, int how) {
    for (;;) {
        if (::flock(fd, how | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;   // a file system that keeps no locks lets everybody in
    }
}

void syncFile(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        throw DatabaseError("Не удалось записать файл " + path + ": " + systemError(errno));
}

void syncFolder(const std::string& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// The Russian text of what libzip reports.
std::string zipProblem(zip_error_t* error) {
    const int sys = zip_error_code_system(error);
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_REMOVE: return sys != 0 ? systemError(sys) : "ошибка ввода-вывода";
    case ZIP_ER_MEMORY: return "не хватает памяти";
    case ZIP_ER_NOZIP: return "это не архив zip";
    case ZIP_ER_CRC: return "контрольная сумма не сходится: архив повреждён";
    case ZIP_ER_INCONS:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPRESSED_DATA: return "архив повреждён";
    case ZIP_ER_COMPNOTSUPP: return "архив сжат неизвестным способом";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return "архив зашифрован";
    case ZIP_ER_NOENT: return "нет такого файла";
    case ZIP_ER_CANCELLED: return "прервано";
    default: return std::string("ошибка архива (") + zip_error_strerror(error) + ")";
    }
}

std::string zipProblem(zip_t* archive) { return zipProblem(zip_get_error(archive)); }
std::string zipFileProblem(zip_file_t* file) { return zipProblem(zip_file_get_error(file)); }

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ArchiveFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

Archive openForReading(const std::string& path, const std::string& shownName) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        if (code == ZIP_ER_OPEN) zip_error_set(&error, code, errno);
        const std::string what = zipProblem(&error);
        zip_error_fini(&error);
        throw DatabaseError("Не удалось прочитать архив " + shownName + ": " + what);
    }
    return Archive(z);
}

// What the backup's callbacks see.
struct WriteState {
    BackupProgress* progress = nullptr;
    bool stopped = false;
};

void onWriteProgress(zip_t*, double done, void* state) {
    auto* s = static_cast<WriteState*>(state);
    if (s->progress && !s->stopped && !s->progress->advance(done * kWriteShare)) s->stopped = true;
}

int onWriteCancel(zip_t*, void* state) { return static_cast<WriteState*>(state)->stopped ? 1 : 0; }

// A table of the folder held for the backup.
struct HeldTable {
    std::string name;     // as the folder spells it
    Descriptor fd;        // its lock lasts as long as this descriptor or libzip's copy of it
    std::uint64_t size = 0;
};

// Whether the data module holds the table file `name` of `folder` exclusively itself.
bool heldExclusivelyByUs(TDM& dm, const std::string& folder, const std::string& name) {
    for (TTable* t : {&dm.Table1, &dm.Table5, &dm.Table6, &dm.Table7, &dm.Table12, &dm.Table11, &dm.Table14})
        if (t->active() && t->exclusive() && lowerAscii(t->tableName()) == lowerAscii(name) &&
            withoutSeparator(folderPath(t->databaseName())) == folder)
            return true;
    return false;
}

// Reads every entry of the archive written from `tables` back, to its end: libzip checks
// each entry's check sum once it has been read whole.
void readBack(const std::string& path, const std::string& shownName, const std::vector<HeldTable>& tables,
              BackupProgress* progress) {
    Archive archive = openForReading(path, shownName);
    auto fail = [&](const std::string& what) {
        return DatabaseError("Резервная копия " + shownName + " не прошла проверку: " + what);
    };
    if (zip_get_num_entries(archive.get(), 0) != static_cast<zip_int64_t>(tables.size()))
        throw fail("в архиве не столько таблиц, сколько записано");
    std::uint64_t total = 0, done = 0;
    for (const HeldTable& t : tables) total += t.size;
    std::vector<char> buffer(kPiece);
    for (const HeldTable& t : tables) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(archive.get(), t.name.c_str(), ZIP_FL_ENC_RAW, &st) != 0) throw fail("нет таблицы " + t.name);
        if (st.size != t.size) throw fail("таблица " + t.name + " записана не целиком");
        ArchiveFile file(zip_fopen_index(archive.get(), st.index, 0));
        if (!file) throw fail("таблица " + t.name + ": " + zipProblem(archive.get()));
        std::uint64_t read = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
            if (n < 0) throw fail("таблица " + t.name + ": " + zipFileProblem(file.get()));
            if (n == 0) break;
            read += static_cast<std::uint64_t>(n);
            done += static_cast<std::uint64_t>(n);
            if (progress && total > 0 &&
                !progress->advance(kWriteShare + (1 - kWriteShare) * static_cast<double>(done) / static_cast<double>(total)))
                throw BackupCancelled("Резервная копия прервана");
        }
        if (read != t.size) throw fail("таблица " + t.name + " записана не целиком");
    }
}

}  // namespace

std::string backupFileName(const Date& day) { return "invoices-" + isoDate(day) + ".zip"; }

std::vector<std::string> makeBackup(TDM& dm, const std::string& databaseDirectory, const std::string& archivePath,
                                    BackupProgress* progress) {
    const std::string folder = withoutSeparator(folderPath(databaseDirectory));
    const std::string shownName = archivePath;
    dm.settlePacks(true);

    std::vector<HeldTable> tables;
    for (const FolderTable& t : tablesIn(folder)) {
        HeldTable held;
        held.name = t.fileName;
        const std::string path = folder + "/" + t.fileName;
        held.fd = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (held.fd.get() < 0)
            throw DatabaseError("Не удалось прочитать таблицу " + t.fileName + ": " + systemError(errno));
        if (!heldExclusivelyByUs(dm, folder, t.fileName) && !lockWithoutWaiting(held.fd.get(), LOCK_SH))
            throw DatabaseError("Таблица " + t.fileName +
                                " занята другой программой (она очищает или упаковывает её). Резервная копия не сделана.");
        struct stat st {};
        if (::fstat(held.fd.get(), &st) != 0)
            throw DatabaseError("Не удалось прочитать таблицу " + t.fileName + ": " + systemError(errno));
        held.size = static_cast<std::uint64_t>(st.st_size);
        tables.push_back(std::move(held));
    }
    if (tables.empty()) throw DatabaseError("В каталоге " + folder + " нет таблиц программы: копировать нечего.");

    // The archive is written under a name of its own beside the target and takes the
    // target's name only once it has been read back whole.
    const std::string partPath = archivePath + ".~part";
    struct RemovePart {
        const std::string& path;
        bool keep = false;
        ~RemovePart() {
            if (!keep) ::unlink(path.c_str());
        }
    } removePart{partPath};
    ::unlink(partPath.c_str());

    auto failed = [&](const std::string& what) {
        return DatabaseError("Резервная копия не записана в " + shownName + ": " + what);
    };
    {
        int code = 0;
        Archive archive(zip_open(partPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
        if (!archive) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const std::string what = zipProblem(&error);
            zip_error_fini(&error);
            throw failed(what);
        }
        for (HeldTable& t : tables) {
            // libzip reads through its own descriptor of the same open file: the lock stays.
            const int copy = ::fcntl(t.fd.get(), F_DUPFD_CLOEXEC, 0);
            std::FILE* stream = copy >= 0 ? ::fdopen(copy, "rb") : nullptr;
            if (!stream) {
                if (copy >= 0) ::close(copy);
                throw failed(systemError(errno));
            }
            zip_error_t error;
            zip_error_init(&error);
            zip_source_t* source = zip_source_filep_create(stream, 0, static_cast<zip_int64_t>(t.size), &error);
            if (!source) {
                std::fclose(stream);
                const std::string what = zipProblem(&error);
                zip_error_fini(&error);
                throw failed(what);
            }
            zip_error_fini(&error);
            const zip_int64_t index = zip_file_add(archive.get(), t.name.c_str(), source, ZIP_FL_ENC_RAW);
            if (index < 0) {
                zip_source_free(source);
                throw failed(zipProblem(archive.get()));
            }
            // The quickest deflate: tables are mostly blanks and digits, which it packs well.
            zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        }
        WriteState state{progress};
        zip_register_progress_callback_with_state(archive.get(), 0.005, onWriteProgress, nullptr, &state);
        zip_register_cancel_callback_with_state(archive.get(), onWriteCancel, nullptr, &state);
        if (zip_close(archive.get()) != 0) {
            if (state.stopped) throw BackupCancelled("Резервная копия прервана");
            throw failed(zipProblem(archive.get()));
        }
        archive.release();   // closed
    }
    readBack(partPath, shownName, tables, progress);
    syncFile(partPath);
    if (::rename(partPath.c_str(), archivePath.c_str()) != 0) throw failed(systemError(errno));
    removePart.keep = true;
    syncFolder(fs::path(archivePath).parent_path().string().empty() ? "." : fs::path(archivePath).parent_path().string());

    std::vector<std::string> names;
    for (const HeldTable& t : tables) names.push_back(t.name);
    return names;
}

std::string restoreKeepFolder(const std::string& databaseDirectory, const Date& day) {
    const std::string base = withoutSeparator(folderPath(databaseDirectory)) + "/before-restore-" + isoDate(day);
    std::string candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate + "/";
}

std::string restoreQuestion(const std::string& archivePath, const std::string& keepFolder) {
    return "Заменить таблицы базы данных таблицами из копии " + archivePath + "? Нынешние таблицы будут сохранены в каталоге " +
           withoutSeparator(keepFolder) + ".";
}

std::vector<std::string> restoreBackup(TDM& dm, const std::string& databaseDirectory, const std::string& archivePath,
                                       const std::string& keepFolder, BackupProgress* progress) {
    const std::string folder = withoutSeparator(folderPath(databaseDirectory));
    const std::string shownName = archivePath;
    auto notACopy = [&](const std::string& what) {
        return DatabaseError("Архив " + shownName + " не является копией таблиц программы: " + what +
                             ". Таблицы не изменены.");
    };

    // The archive is looked through whole before anything is touched.
    Archive archive = openForReading(archivePath, shownName);
    struct Entry {
        zip_uint64_t index;
        std::string programName;
        std::string target;   // the table file it replaces, as the folder spells it
        std::uint64_t size;
    };
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !st.name)
            throw notACopy(zipProblem(archive.get()));
        const std::string name = st.name;
        if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
            throw notACopy("путь " + name + " выходит за пределы каталога");
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
            throw notACopy("в архиве есть вложенный каталог: " + name);
        std::string programName;
        for (const TableLayout& layout : databaseLayouts())
            if (lowerAscii(layout.fileName) == lowerAscii(name)) programName = layout.fileName;
        if (programName.empty()) throw notACopy("файл " + name + " не является таблицей программы");
        for (const Entry& e : entries)
            if (e.programName == programName) throw notACopy("таблица " + name + " встречается дважды");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw notACopy("таблица " + name + " зашифрована");
        entries.push_back({static_cast<zip_uint64_t>(i), programName, programName, st.size});
        total += st.size;
    }
    for (const char* master : kMasterTables) {
        bool found = false;
        for (const Entry& e : entries) found = found || e.programName == master;
        if (!found) throw notACopy(std::string("нет таблицы ") + master);
    }

    // The data module lets go of its tables; the caller opens them again.
    dm.settlePacks(true);
    for (TTable* t : {&dm.Table1, &dm.Table5, &dm.Table6, &dm.Table7, &dm.Table12, &dm.Table11, &dm.Table14}) {
        t->close();
        t->setExclusive(false);
    }

    // Every table file of the folder is held exclusively until the end: another program
    // that has one open stops the restore here.
    const std::vector<FolderTable> current = tablesIn(folder);
    std::vector<Descriptor> held;
    for (const FolderTable& t : current) {
        const std::string path = folder + "/" + t.fileName;
        Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0)
            throw DatabaseError("Не удалось открыть таблицу " + t.fileName + ": " + systemError(errno) +
                                ". Таблицы не изменены.");
        if (!lockWithoutWaiting(fd.get(), LOCK_EX))
            throw DatabaseError("Таблица " + t.fileName + " открыта другой программой. Таблицы не изменены.");
        held.push_back(std::move(fd));
        for (Entry& e : entries)
            if (e.programName == t.programName) e.target = t.fileName;
    }

    // The archive's tables, each written whole beside the table it replaces.
    struct Written {
        std::string path;
        Descriptor fd;
    };
    std::vector<Written> written;
    struct RemoveWritten {
        std::vector<Written>& files;
        bool keep = false;
        ~RemoveWritten() {
            if (!keep)
                for (Written& w : files) ::unlink(w.path.c_str());
        }
    } removeWritten{written};
    std::vector<char> buffer(kPiece);
    std::uint64_t done = 0;
    for (const Entry& e : entries) {
        const std::string target = replacementTarget(folder + "/" + e.target);
        Written w;
        const int fd = createReplacement(target, OpenMode::Exclusive, w.path);
        if (fd < 0)
            throw DatabaseError("Не удалось записать таблицу " + e.target + ": " + systemError(errno) +
                                ". Таблицы не изменены.");
        w.fd = Descriptor(fd);
        written.push_back(std::move(w));
        ArchiveFile file(zip_fopen_index(archive.get(), e.index, 0));
        if (!file) throw notACopy("таблица " + e.programName + ": " + zipProblem(archive.get()));
        std::uint64_t got = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
            if (n < 0) throw notACopy("таблица " + e.programName + ": " + zipFileProblem(file.get()));
            if (n == 0) break;
            for (zip_int64_t off = 0; off < n;) {
                const ssize_t put = ::write(fd, buffer.data() + off, static_cast<std::size_t>(n - off));
                if (put < 0 && errno == EINTR) continue;
                if (put < 0)
                    throw DatabaseError("Не удалось записать таблицу " + e.target + ": " + systemError(errno) +
                                        ". Таблицы не изменены.");
                off += put;
            }
            got += static_cast<std::uint64_t>(n);
            done += static_cast<std::uint64_t>(n);
            if (progress && total > 0 && !progress->advance(0.9 * static_cast<double>(done) / static_cast<double>(total)))
                throw BackupCancelled("Восстановление прервано. Таблицы не изменены.");
        }
        if (got != e.size) throw notACopy("таблица " + e.programName + " обрывается");
        if (::fsync(fd) != 0)
            throw DatabaseError("Не удалось записать таблицу " + e.target + ": " + systemError(errno) +
                                ". Таблицы не изменены.");
        const std::string what = layoutMismatch(written.back().path, e.programName);
        if (!what.empty()) throw notACopy("таблица " + e.programName + ": " + what);
    }

    // The current tables are kept aside first, then each new table takes its place.
    const std::string keep = withoutSeparator(keepFolder);
    std::error_code ec;
    if (!fs::create_directory(keep, ec) || ec)
        throw DatabaseError("Не удалось создать каталог " + keep + ": " + systemError(ec ? ec.value() : EEXIST) +
                            ". Таблицы не изменены.");
    for (const FolderTable& t : current) {
        const std::string to = keep + "/" + t.fileName;
        fs::copy_file(folder + "/" + t.fileName, to, ec);
        if (ec)
            throw DatabaseError("Не удалось сохранить таблицу " + t.fileName + " в " + keep + ": " +
                                systemError(ec.value()) + ". Таблицы не изменены.");
        syncFile(to);
    }
    syncFolder(keep);
    if (progress && !progress->advance(0.95)) throw BackupCancelled("Восстановление прервано. Таблицы не изменены.");

    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string target = replacementTarget(folder + "/" + entries[i].target);
        if (::rename(written[i].path.c_str(), target.c_str()) != 0)
            throw DatabaseError("Не удалось поставить на место таблицу " + entries[i].target + ": " +
                                systemError(errno) + ". Прежние таблицы сохранены в " + keep + ".");
        written[i].path.clear();
        names.push_back(entries[i].target);
    }
    removeWritten.keep = true;
    syncFolder(folder);
    if (progress) progress->advance(1.0);
    return names;
}
