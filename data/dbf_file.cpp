// The .DBF table file as a record store: mapped at open, every change written through, packed by replacing the file.
#include "data/dbf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "data/dbf_header.h"
#include "data/errors.h"
#include "data/file_lock.h"
#include "data/replacement_file.h"

namespace {

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}


// Why the system refuses to let a file or a directory (`what`) be written.
std::string writeRefusal(int err, const std::string& what = "файл") {
    switch (err) {
    case EACCES: return "нет права записи в " + what;
    case EPERM: return what + " защищён от изменений";
    case EROFS: return "диск доступен только для чтения";
    default: return systemError(err);
    }
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Puts a rename in the directory on the disk. Nothing is undone when that fails: the new name
// is in place already, and file systems that cannot sync a directory keep their renames anyway.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Opens the table file for reading and writing (for reading only when writing is not
// allowed: `readOnly` is then why, an errno) and takes its lock. Returns the descriptor;
// throws DatabaseError naming the file.
int openLocked(const std::string& path, OpenMode mode, int& readOnly) {
    readOnly = 0;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        const int refusal = errno;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) readOnly = refusal;
    }
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw DatabaseError("Таблица не найдена: " + path);
        throw DatabaseError("Не удалось открыть таблицу " + path + ": " + systemError(errno));
    }
    if (!lockFile(fd, mode)) {
        ::close(fd);
        if (mode == OpenMode::Shared)
            throw DatabaseError("Таблица " + baseName(path) + " открыта другой программой монопольно");
        throw DatabaseError("Таблица " + baseName(path) + " занята другой программой");
    }
    return fd;
}

std::mutex notifierMutex;
std::function<void()> packEndedNotifier;

void notifyPackEnded() {
    std::lock_guard<std::mutex> lock(notifierMutex);
    if (packEndedNotifier) packEndedNotifier();
}

}  // namespace

std::string systemError(int err) {
    switch (err) {
    case EACCES:
    case EPERM: return "нет доступа";
    case ENOSPC: return "нет места на диске";
    case EDQUOT: return "превышена дисковая квота";
    case EROFS: return "диск доступен только для чтения";
    case EIO: return "ошибка ввода-вывода";
    case EISDIR: return "это каталог, а не файл";
    case ENOENT: return "нет такого файла или каталога";
    case ENOTDIR: return "в пути есть не каталог";
    case EBADF: return "файл открыт только для чтения";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case ENOMEM: return "не хватает памяти";
    case EFBIG: return "файл слишком велик";
    case ENAMETOOLONG: return "слишком длинное имя файла";
    default: return "системная ошибка " + std::to_string(err) + " (" + std::strerror(err) + ")";
    }
}

void setPackEndedNotifier(std::function<void()> notifier) {
    std::lock_guard<std::mutex> lock(notifierMutex);
    packEndedNotifier = std::move(notifier);
}

// A pack whose new file is written on a helper thread. The old file stays locked exclusively
// until the new one has taken its place, so nobody can write it meanwhile and the writing
// needs no copy of the image: the store only reads it until then.
struct DbfFile::BackgroundPack {
    Replacement replacement;
    int oldFd = -1;
    std::thread thread;
    std::mutex mutex;              // guards `done` and `lock`
    bool done = false;
    // The lock the store's user wants once the writing has ended (none: given up): a close
    // and a reopening while the pack runs change it; the helper puts it on the file that
    // stands at the end, the new one or (failed) the old one.
    std::optional<OpenMode> lock = OpenMode::Exclusive;

    void write() {
        if (writeReplacement(replacement)) replacement.stamp.wroteWhole(replacement.fd);
        {
            std::lock_guard<std::mutex> guard(mutex);
            const int fd = replacement.error == 0 ? replacement.fd : oldFd;
            if (!lock)
                unlockFile(fd);
            else if (*lock == OpenMode::Shared)
                lockFile(fd, OpenMode::Shared);   // from exclusive to shared: cannot be refused
            done = true;
        }
        notifyPackEnded();
    }
    bool ended() {
        std::lock_guard<std::mutex> guard(mutex);
        return done;
    }
    // Sets the lock wanted at the end while the writing runs; false when it has ended.
    bool setLockIfRunning(std::optional<OpenMode> wanted) {
        std::lock_guard<std::mutex> guard(mutex);
        if (done) return false;
        lock = wanted;
        return true;
    }
};

void DbfFile::release() {
    if (pending_ && pending_->setLockIfRunning(std::nullopt)) return;
    finishPack();
    if (fd_ >= 0) unlockFile(fd_);
}

bool DbfFile::reacquire(OpenMode mode) {
    // While the pack runs the store holds the file exclusively; the lock asked for is taken
    // when it ends.
    if (pending_ && pending_->setLockIfRunning(mode)) return true;
    finishPack();
    if (fd_ < 0 || !lockFile(fd_, mode)) return false;
    mode_ = mode;
    return true;
}

DbfFile::~DbfFile() {
    finishPack();
    if (fd_ >= 0) ::close(fd_);
}

std::string DbfFile::displayName() const { return baseName(path_); }

std::unique_ptr<DbfFile> DbfFile::open(const std::string& path, OpenMode mode) {
    std::unique_ptr<DbfFile> file(new DbfFile);
    file->path_ = path;
    file->mode_ = mode;
    file->fd_ = openLocked(path, mode, file->readOnly_);
    // What a pack that was killed left beside the file; no pack of the file can be under way
    // unless it holds its replacement locked.
    removeLeftoverReplacements(replacementTarget(path));
    file->readAll();
    return file;
}

void DbfFile::readAll() { adopt(readContents(fd_, path_, !readOnly_)); }

DbfFile::Contents DbfFile::readContents(int fd, const std::string& path, bool writable) {
    const std::string name = baseName(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw DatabaseError("Не удалось прочитать таблицу " + name + ": " + systemError(errno));
    if (!S_ISREG(st.st_mode)) throw DatabaseError("Таблица " + name + " не является файлом");

    Contents c;
    c.stamp.beforeRead(fd);
    if (!c.image.load(fd, static_cast<std::size_t>(st.st_size), writable)) {
        if (errno == ENOMEM) throw DatabaseError("Таблица " + name + ": не хватает памяти, чтобы прочитать файл");
        throw DatabaseError("Не удалось прочитать таблицу " + name + ": " + systemError(errno));
    }
    const std::size_t got = c.image.size();

    DbfHeader h = readDbfHeader(c.image.data(), got, name);
    c.fields = std::move(h.fields);
    c.codePage = h.codePage;
    c.languageDriver = h.languageDriver;
    c.headerLength = h.headerLength;
    c.recordLength = h.recordLength;
    const std::uint32_t headerCount = h.count;

    const RecordSpan span = findRecords(c.image.data() + c.headerLength, got - static_cast<std::size_t>(c.headerLength),
                                        static_cast<std::size_t>(c.recordLength), headerCount, name);
    c.count = span.count;
    c.eofMark = span.eofMark;
    c.repairNote = span.note;
    const std::size_t end = static_cast<std::size_t>(c.headerLength) + std::size_t(span.count) * c.recordLength;
    c.image.shrink(end);
    return c;
}

void DbfFile::adopt(Contents&& c) {
    // The field list stays where it is while the file keeps its layout: the table component's
    // fields point into it.
    if (c.fields != fields_) fields_ = std::move(c.fields);
    codePage_ = c.codePage;
    languageDriver_ = c.languageDriver;
    headerLength_ = c.headerLength;
    recordLength_ = c.recordLength;
    image_ = std::move(c.image);
    count_ = c.count;
    eofMark_ = c.eofMark;
    headerDirty_ = true;   // the first write puts count, date and index mark right
    repairNote_ = std::move(c.repairNote);
    stamp_ = c.stamp;
    translated_ = false;
    fileRecords_.clear();
}

void DbfFile::reload() {
    finishPack();
    struct stat onDisk {}, held {};
    if (::stat(path_.c_str(), &onDisk) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw DatabaseError("Таблица не найдена: " + path_);
        throw DatabaseError("Не удалось открыть таблицу " + path_ + ": " + systemError(errno));
    }
    if (::fstat(fd_, &held) == 0 && held.st_dev == onDisk.st_dev && held.st_ino == onDisk.st_ino) {
        readAll();
        return;
    }
    // Another program has put a new file in the old one's place: open that one instead,
    // with the same lock.
    int readOnly = 0;
    const int fd = openLocked(path_, mode_, readOnly);
    try {
        Contents c = readContents(fd, path_, !readOnly);
        ::close(fd_);
        fd_ = fd;
        readOnly_ = readOnly;
        adopt(std::move(c));
    } catch (...) {
        ::close(fd);
        throw;
    }
}

std::uint32_t DbfFile::recordCount() const {
    return translated_ ? static_cast<std::uint32_t>(fileRecords_.size()) : count_;
}

void DbfFile::checkRecord(std::uint32_t rec) const {
    const std::uint32_t count = recordCount();
    if (rec >= count)
        throw DatabaseError("Таблица " + displayName() + ": нет записи номер " + std::to_string(rec + 1) +
                            " (в таблице " + countOf(count, "запись", "записи", "записей") + ")");
}

bool DbfFile::changedOnDisk() const {
    if (pending_) {
        // Nobody else can reach the file while the pack holds it; at its end the file in
        // place is the new one, or the old one if it failed.
        if (!pending_->ended()) return false;
        if (pending_->replacement.error == 0) return pending_->replacement.stamp.changed(path_);
    }
    return stamp_.changed(path_);
}

bool DbfFile::grownOnDisk() const {
    if (pending_) {
        if (!pending_->ended()) return false;
        if (pending_->replacement.error == 0) return pending_->replacement.stamp.grown(path_);
    }
    return stamp_.grown(path_);
}

void DbfFile::checkLength(std::string_view bytes) const {
    if (bytes.size() != static_cast<std::size_t>(recordLength_ - 1))
        throw DatabaseError("Таблица " + displayName() + ": запись длиной " + std::to_string(bytes.size()) +
                            " байт вместо " + std::to_string(recordLength_ - 1));
}

void DbfFile::checkWritable() const {
    if (readOnly_)
        throw DatabaseError("Таблица " + displayName() + " доступна только для чтения: " + writeRefusal(readOnly_));
}

void DbfFile::checkCanWrite() const {
    checkWritable();
    // The file may have been made read-only or unchangeable since it was opened; a pack and an
    // emptying also put a new file into its directory and rename it over the old one.
    const std::string target = replacementTarget(path_);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw DatabaseError("Таблица " + displayName() + " доступна только для чтения: " + writeRefusal(errno));
    const std::string directory = directoryOf(target);
    if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        throw DatabaseError("Таблица " + displayName() + " не может быть переписана: в каталоге " + directory +
                            " нельзя создать файл, " + writeRefusal(errno, "каталог"));
}

bool DbfFile::isDeleted(std::uint32_t rec) const {
    checkRecord(rec);
    return *recordPtr(rec) == '*';
}

const char* DbfFile::record(std::uint32_t rec) const {
    checkRecord(rec);
    return recordPtr(rec) + 1;
}

std::vector<char> DbfFile::headerBytes(std::uint32_t count) const {
    std::vector<char> h(image_.data(), image_.data() + kDbfBaseHeaderSize);
    stampDbfHeader(h.data(), count);
    return h;
}

static DatabaseError writeError(const std::string& name, int err) {
    return DatabaseError("Не удалось записать в таблицу " + name + ": " + systemError(err));
}

void DbfFile::flushToDisk() {
    // A file system without syncing says EINVAL; its writes are as safe as they get.
    if (::fdatasync(fd_) != 0 && errno != EINVAL) throw writeError(displayName(), errno);
}

void DbfFile::writeHeaderCount() {
    if (!headerDirty_) return;
    const std::vector<char> h = headerBytes(count_);
    if (!image_.write(fd_, 0, h.data(), h.size())) throw writeError(displayName(), errno);
    if (!eofMark_) {
        if (!pwriteAll(fd_, &kDbfEofMark, 1, static_cast<off_t>(image_.size())))
            throw writeError(displayName(), errno);
        eofMark_ = true;
    }
    headerDirty_ = false;
}

void DbfFile::writeRecord(std::uint32_t rec, std::string_view bytes) {
    finishPack();
    checkRecord(rec);
    checkLength(bytes);
    checkWritable();
    stamp_.beforeWriteInPlace(fd_);
    try {
        writeHeaderCount();
        if (!image_.write(fd_, recordOffset(rec) + 1, bytes.data(), bytes.size())) throw writeError(displayName(), errno);
    } catch (...) {
        stamp_.lost();
        throw;
    }
    stamp_.afterWriteInPlace(fd_);
}

void DbfFile::markDeleted(std::uint32_t rec) {
    finishPack();
    checkRecord(rec);
    checkWritable();
    stamp_.beforeWriteInPlace(fd_);
    try {
        writeHeaderCount();
        const char mark = '*';
        if (!image_.write(fd_, recordOffset(rec), &mark, 1)) throw writeError(displayName(), errno);
    } catch (...) {
        stamp_.lost();
        throw;
    }
    stamp_.afterWriteInPlace(fd_);
}

std::uint32_t DbfFile::appendRecord(std::string_view bytes) {
    finishPack();
    checkLength(bytes);
    checkWritable();
    if (count_ == UINT32_MAX) throw DatabaseError("Таблица " + displayName() + ": больше записей не поместится");
    // The record and a new end mark in one write, at the end of the counted records (over a
    // partial record, if the file had one); then the count. An interruption between the two
    // leaves a whole record past the count, which the next reading finds.
    std::string block;
    block.reserve(bytes.size() + 2);
    block.push_back(' ');
    block.append(bytes);
    block.push_back(kDbfEofMark);
    const off_t at = static_cast<off_t>(image_.size());
    // On failure the end mark goes back in front of whatever part of the record was written;
    // if even that fails, the next write puts it there.
    auto fail = [&](int err) {
        if (!pwriteAll(fd_, &kDbfEofMark, 1, at)) {
            eofMark_ = false;
            headerDirty_ = true;
        }
        stamp_.lost();
        return writeError(displayName(), err);
    };
    stamp_.beforeWrite(fd_);
    if (!pwriteAll(fd_, block.data(), block.size(), at)) throw fail(errno);
    if (!image_.grow(block.data(), static_cast<std::size_t>(recordLength_))) throw fail(errno);
    const std::vector<char> h = headerBytes(count_ + 1);
    if (!image_.write(fd_, 0, h.data(), h.size())) {
        image_.shrink(static_cast<std::size_t>(at));
        throw fail(errno);
    }
    headerDirty_ = false;
    eofMark_ = true;
    stamp_.afterWrite(fd_);
    const std::uint32_t rec = count_++;
    if (!translated_) return rec;
    fileRecords_.push_back(rec);
    return static_cast<std::uint32_t>(fileRecords_.size() - 1);
}

std::vector<std::uint32_t> DbfFile::liveRecords() const {
    std::vector<std::uint32_t> keep;
    keep.reserve(count_);
    const char* at = image_.data() + headerLength_;
    for (std::uint32_t rec = 0; rec < count_; ++rec, at += recordLength_)
        if (*at != '*') keep.push_back(rec);
    return keep;
}

void DbfFile::pack() {
    finishPack();
    replaceFile(liveRecords());
}

void DbfFile::empty() {
    finishPack();
    replaceFile({});
}

void DbfFile::startPack() {
    finishPack();
    checkCanWrite();
    std::vector<std::uint32_t> keep = liveRecords();
    if (mode_ != OpenMode::Exclusive || keep.empty()) return replaceFile(keep);
    auto job = std::make_unique<BackgroundPack>();
    job->replacement = prepareReplacement(keep);
    job->oldFd = fd_;
    // From here on the store numbers its records as packed, over the old file.
    fileRecords_ = std::move(keep);
    translated_ = true;
    try {
        job->thread = std::thread([p = job.get()] { p->write(); });
    } catch (const std::system_error&) {
        job->write();   // no thread to be had: written here and now
    }
    pending_ = std::move(job);
}

PackProgress DbfFile::settlePack(bool wait) {
    if (pending_) {
        if (!wait && !pending_->ended()) return PackProgress::Running;
        finishPack();
    }
    if (!packFailed_) return PackProgress::Settled;
    packFailed_ = false;
    return PackProgress::Failed;
}

void DbfFile::finishPack() {
    if (!pending_) return;
    if (pending_->thread.joinable()) pending_->thread.join();
    std::unique_ptr<BackgroundPack> job = std::move(pending_);
    if (job->lock) mode_ = *job->lock;
    if (job->replacement.error != 0) {
        // The old file stays, with its deletion marks; the store goes on hiding those records.
        packFailed_ = true;
        packFailure_ = writeError(displayName(), job->replacement.error).what();
        return;
    }
    adoptReplacement(std::move(job->replacement));
}

void DbfFile::replaceFile(const std::vector<std::uint32_t>& keep) {
    checkCanWrite();
    Replacement r = prepareReplacement(keep);
    if (!writeReplacement(r)) throw writeError(displayName(), r.error);
    r.stamp.wroteWhole(r.fd);
    adoptReplacement(std::move(r));
}

DbfFile::Replacement DbfFile::prepareReplacement(const std::vector<std::uint32_t>& keep) const {
    const std::string name = displayName();
    const std::size_t recordLength = static_cast<std::size_t>(recordLength_);
    Replacement r;
    r.count = static_cast<std::uint32_t>(keep.size());
    r.header = headerBytes(r.count);
    r.size = static_cast<std::size_t>(headerLength_) + keep.size() * recordLength;

    // The new file beside the old one (same directory, so the rename is one step on one file
    // system). A symbolic link stays a link: the file it points to is replaced.
    r.target = replacementTarget(path_);
    r.fd = createReplacement(r.target, mode_, r.temp);
    if (r.fd < 0) throw DatabaseError("Не удалось создать новый файл таблицы " + name + ": " + systemError(errno));
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        (void)::fchmod(r.fd, st.st_mode & 07777);
        if (::fchown(r.fd, st.st_uid, st.st_gid) != 0) {
            // Only the owner's group can be kept by an ordinary user; the file stays ours.
        }
    }
    // The new file is locked from its creation, so nobody can slip in before it takes the old
    // one's name: it is the file this store holds from now on, with the same lock.

    // The header, then the kept records (numbers of the file) as runs of neighbours gathered
    // into a few large writes, then the end mark.
    char* image = const_cast<char*>(image_.data());
    r.pieces.reserve(keep.size() / 64 + 3);
    r.pieces.push_back({r.header.data(), r.header.size()});
    r.pieces.push_back({image + kDbfBaseHeaderSize, static_cast<std::size_t>(headerLength_) - kDbfBaseHeaderSize});
    for (std::size_t i = 0; i < keep.size();) {
        std::size_t j = i + 1;
        while (j < keep.size() && keep[j] == keep[j - 1] + 1) ++j;
        r.pieces.push_back({image + headerLength_ + std::size_t(keep[i]) * recordLength, (j - i) * recordLength});
        i = j;
    }
    r.pieces.push_back({const_cast<char*>(&kDbfEofMark), 1});
    return r;
}

// Writes the new file and puts it in the old one's place; touches nothing of the store but
// the bytes of its image, so that it can run on a helper thread. A failure removes the new
// file and leaves the old one as it was.
bool DbfFile::writeReplacement(Replacement& r) {
    auto fail = [&r](int err) {
        ::close(r.fd);
        r.fd = -1;
        ::unlink(r.temp.c_str());
        r.image = FileImage();
        r.error = err;
        return false;
    };
    if (!pwritevAll(r.fd, r.pieces, 0)) return fail(errno);
    // The new file is on the disk before it takes the old one's name, and the new name after
    // it: a pack cut short, by a kill or by a power cut, leaves the old file or the whole new
    // one, on any file system. A disk that fills only when the data are put onto it says so
    // here, while the old file is still in place. (A file system without syncing says EINVAL.)
    if (::fdatasync(r.fd) != 0 && errno != EINVAL) return fail(errno);
    if (!r.image.load(r.fd, r.size, true)) return fail(errno);
    if (r.image.size() != r.size) return fail(EIO);
    r.image.shrink(r.size);   // no end mark
    // The rename replaces the old file in one step.
    if (::rename(r.temp.c_str(), r.target.c_str()) != 0) return fail(errno);
    syncDirectory(directoryOf(r.target));
    return true;
}

// The new file, in place, becomes the store's. The old file goes on a helper thread with its
// lock: closing the last hold on a replaced file of a million records frees its blocks, which
// nobody needs to wait for.
void DbfFile::adoptReplacement(Replacement&& r) {
    FileImage::releaseInBackground(std::move(image_), fd_);
    image_ = std::move(r.image);
    fd_ = r.fd;
    count_ = r.count;
    headerDirty_ = false;
    eofMark_ = true;
    stamp_ = r.stamp;
    translated_ = false;
    fileRecords_.clear();
}

void DbfFile::create(const std::string& path, std::vector<FieldDef> fields, CodePageId codePageId) {
    const std::string bytes = newDbfHeader(fields, CodePage::get(codePageId), baseName(path));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) throw DatabaseError("Таблица " + path + " уже существует");
        throw DatabaseError("Не удалось создать таблицу " + path + ": " + systemError(errno));
    }
    if (!pwriteAll(fd, bytes.data(), bytes.size(), 0) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        throw DatabaseError("Не удалось создать таблицу " + path + ": " + systemError(err));
    }
    ::close(fd);
}
