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
#include <new>

#include "data/dbf_header.h"
#include "data/errors.h"
#include "data/file_lock.h"
#include "data/replacement_file.h"

namespace {

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Russian text for the errors a table file meets.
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

// Opens the table file for reading and writing (for reading only when writing is not
// allowed) and takes its lock. Returns the descriptor; throws DatabaseError naming the file.
int openLocked(const std::string& path, OpenMode mode, bool& readOnly) {
    readOnly = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        readOnly = fd >= 0;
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

}  // namespace

void DbfFile::release() {
    if (fd_ >= 0) unlockFile(fd_);
}

bool DbfFile::reacquire(OpenMode mode) {
    if (fd_ < 0 || !lockFile(fd_, mode)) return false;
    mode_ = mode;
    return true;
}

DbfFile::~DbfFile() {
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
}

void DbfFile::reload() {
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
    bool readOnly = false;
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

std::uint32_t DbfFile::recordCount() const { return count_; }

void DbfFile::checkRecord(std::uint32_t rec) const {
    if (rec >= count_)
        throw DatabaseError("Таблица " + displayName() + ": нет записи номер " + std::to_string(rec + 1) +
                            " (в таблице " + countOf(count_, "запись", "записи", "записей") + ")");
}

void DbfFile::checkLength(std::string_view bytes) const {
    if (bytes.size() != static_cast<std::size_t>(recordLength_ - 1))
        throw DatabaseError("Таблица " + displayName() + ": запись длиной " + std::to_string(bytes.size()) +
                            " байт вместо " + std::to_string(recordLength_ - 1));
}

void DbfFile::checkWritable() const {
    if (readOnly_)
        throw DatabaseError("Таблица " + displayName() + " доступна только для чтения: нет права записи в файл");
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
    checkRecord(rec);
    checkLength(bytes);
    checkWritable();
    stamp_.beforeWrite(fd_);
    try {
        writeHeaderCount();
        if (!image_.write(fd_, recordOffset(rec) + 1, bytes.data(), bytes.size())) throw writeError(displayName(), errno);
    } catch (...) {
        stamp_.lost();
        throw;
    }
    stamp_.afterWrite(fd_);
}

void DbfFile::markDeleted(std::uint32_t rec) {
    checkRecord(rec);
    checkWritable();
    stamp_.beforeWrite(fd_);
    try {
        writeHeaderCount();
        const char mark = '*';
        if (!image_.write(fd_, recordOffset(rec), &mark, 1)) throw writeError(displayName(), errno);
    } catch (...) {
        stamp_.lost();
        throw;
    }
    stamp_.afterWrite(fd_);
}

std::uint32_t DbfFile::appendRecord(std::string_view bytes) {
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
    return count_++;
}

void DbfFile::pack() {
    std::vector<std::uint32_t> keep;
    keep.reserve(count_);
    for (std::uint32_t rec = 0; rec < count_; ++rec)
        if (*recordPtr(rec) != '*') keep.push_back(rec);
    replaceFile(keep);
}

void DbfFile::empty() { replaceFile({}); }

void DbfFile::replaceFile(const std::vector<std::uint32_t>& keep) {
    checkWritable();
    const std::string name = displayName();
    const std::size_t recordLength = static_cast<std::size_t>(recordLength_);
    const std::vector<char> h = headerBytes(static_cast<std::uint32_t>(keep.size()));

    // The kept records as runs of neighbours in the file.
    struct Run {
        std::size_t from;
        std::size_t bytes;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < keep.size();) {
        std::size_t j = i + 1;
        while (j < keep.size() && keep[j] == keep[j - 1] + 1) ++j;
        runs.push_back({static_cast<std::size_t>(recordPtr(keep[i]) - image_.data()), (j - i) * recordLength});
        i = j;
    }

    // The new file beside the old one (same directory, so the rename is one step on one file
    // system). A symbolic link stays a link: the file it points to is replaced.
    const std::string target = replacementTarget(path_);
    std::string temp;
    const int fd = createReplacement(target, mode_, temp);
    if (fd < 0) throw DatabaseError("Не удалось создать новый файл таблицы " + name + ": " + systemError(errno));
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return writeError(name, err);
    };
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        (void)::fchmod(fd, st.st_mode & 07777);
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only the owner's group can be kept by an ordinary user; the file stays ours.
        }
    }
    // The new file is locked from its creation, so nobody can slip in before it takes the old
    // one's name: it is the file this store holds from now on, with the same lock.

    // The new file is written from the image as it stands, the kept runs gathered into a few
    // large writes, and taken as this store's image before it takes the old file's name. A
    // failure on the way leaves the image, the field list and the old file as they were: the
    // store goes on as if the pack had not been asked for.
    std::vector<iovec> pieces;
    pieces.reserve(runs.size() + 2);
    pieces.push_back({const_cast<char*>(h.data()), h.size()});
    pieces.push_back({const_cast<char*>(image_.data()) + kDbfBaseHeaderSize,
                      static_cast<std::size_t>(headerLength_) - kDbfBaseHeaderSize});
    for (const Run& run : runs) pieces.push_back({const_cast<char*>(image_.data()) + run.from, run.bytes});
    pieces.push_back({const_cast<char*>(&kDbfEofMark), 1});
    if (!pwritevAll(fd, pieces, 0)) throw fail(errno);
    const std::size_t size = static_cast<std::size_t>(headerLength_) + keep.size() * recordLength;
    FileImage image;
    if (!image.load(fd, size, true)) throw fail(errno);
    if (image.size() != size) throw fail(EIO);
    image.shrink(size);   // no end mark
    // The rename replaces the old file in one step. The program does not wait for the disk
    // here, no more than for a post: a pack that is interrupted leaves the old file or the
    // new one, never a mix, and file systems that keep a replacing rename in order with the
    // data written before it (ext4 by default) keep that so across a power cut as well.
    if (::rename(temp.c_str(), target.c_str()) != 0) throw fail(errno);

    // The old file goes on a helper thread with its lock: closing the last hold on a replaced
    // file of a million records frees its blocks, which nobody needs to wait for.
    FileImage::releaseInBackground(std::move(image_), fd_);
    image_ = std::move(image);
    fd_ = fd;
    count_ = static_cast<std::uint32_t>(keep.size());
    headerDirty_ = false;
    eofMark_ = true;
    stamp_.wroteWhole(fd_);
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
