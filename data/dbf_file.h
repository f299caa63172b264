// The .DBF table file as a record store: mapped at open, every change written through, packed by replacing the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/file_image.h"
#include "data/file_stamp.h"
#include "data/record_store.h"

// A table file held in memory while it is open, mapped (FileImage), every change written
// through to the file at once: a post or a deletion mark is a write into the mapping, an
// append a write of the record with the end-of-file mark and then the new count.
//
// Reading tolerates what other dBase readers tolerate: a missing end-of-file mark, bytes
// after it, a header longer than its field list (the header length in the file rules), field
// names in any case. A record count that disagrees with the file size: every whole record
// that the file holds is read (a partial record at the end is left out), repairNote() says
// what was found, and the first write puts the right count into the header.
//
// The production-index mark of the header (offset 28) is cleared at the first write, since
// the engine keeps its orders in memory and does not maintain .MDX files.
class DbfFile : public RecordStore, public TableMaintenance {
public:
    TableMaintenance& maintenance() override { return *this; }
    // Opens `path` with a shared or exclusive lock. Throws DatabaseError naming the file:
    // missing, held by another program, damaged header, unknown field type.
    static std::unique_ptr<DbfFile> open(const std::string& path, OpenMode mode);

    // Creates a new empty table file in the given code page; refuses (DatabaseError) to
    // overwrite an existing file. Field offsets are worked out here.
    static void create(const std::string& path, std::vector<FieldDef> fields, CodePageId codePage);

    ~DbfFile() override;

    const std::string& fileName() const override { return path_; }
    const std::vector<FieldDef>& fields() const override { return fields_; }
    int recordLength() const override { return recordLength_ - 1; }
    const char* recordBlock() const override { return translated_ ? nullptr : image_.data() + headerLength_; }
    const CodePage& codePage() const override { return *codePage_; }
    std::uint32_t recordCount() const override;
    bool isDeleted(std::uint32_t rec) const override;
    const char* record(std::uint32_t rec) const override;
    void writeRecord(std::uint32_t rec, std::string_view bytes) override;
    std::uint32_t appendRecord(std::string_view bytes) override;
    void markDeleted(std::uint32_t rec) override;
    void pack() override;
    void empty() override;
    // The new file is written on a helper thread where the store holds the file exclusively
    // (so that nobody else can write the old one meanwhile); otherwise as pack().
    void startPack() override;
    PackProgress settlePack(bool wait) override;
    const std::string& packFailure() const override { return packFailure_; }
    void checkCanWrite() const override;
    void flushToDisk() override;
    void reload() override;
    bool changedOnDisk() const override;
    bool grownOnDisk() const override;
    const std::string& repairNote() const override { return repairNote_; }
    void release() override;
    bool reacquire(OpenMode mode) override;

    std::uint8_t languageDriver() const { return languageDriver_; }
    int headerLength() const { return headerLength_; }

private:
    // What one reading of the file yields.
    struct Contents {
        std::vector<FieldDef> fields;
        const CodePage* codePage = nullptr;
        std::uint8_t languageDriver = 0;
        int headerLength = 0;
        int recordLength = 0;
        FileImage image;            // header, then count records; no end-of-file mark
        std::uint32_t count = 0;
        bool eofMark = true;        // an end-of-file mark follows the last record
        std::string repairNote;
        FileStamp stamp;
    };

    // A new file being made to take the table file's place: created and locked beside it,
    // then written from the image (`pieces`), read in and renamed over the old one.
    struct Replacement {
        std::string temp;
        std::string target;
        int fd = -1;
        std::vector<char> header;
        std::vector<iovec> pieces;   // into `header` and the store's image
        std::size_t size = 0;        // without the end mark
        std::uint32_t count = 0;
        FileImage image;
        FileStamp stamp;
        int error = 0;               // errno of the step that failed; 0: it has taken the old file's place
    };
    struct BackgroundPack;

    DbfFile() = default;
    static Contents readContents(int fd, const std::string& path, bool writable);
    void adopt(Contents&& contents);
    void readAll();
    std::string displayName() const;
    void checkWritable() const;
    void checkRecord(std::uint32_t rec) const;
    void checkLength(std::string_view bytes) const;
    // The first 32 header bytes with today's date, the given count and no index mark.
    std::vector<char> headerBytes(std::uint32_t count) const;
    // Puts the header right (count, date, index mark, end-of-file mark) before the first write.
    void writeHeaderCount();
    std::vector<std::uint32_t> liveRecords() const;   // of the file, not marked deleted
    void replaceFile(const std::vector<std::uint32_t>& keep);
    Replacement prepareReplacement(const std::vector<std::uint32_t>& keep) const;
    static bool writeReplacement(Replacement& r);
    void adoptReplacement(Replacement&& r);
    void finishPack();   // waits for a pack under way on a helper thread and takes in its end
    // The record of the file that stands at the store's record number `rec`.
    std::uint32_t inFile(std::uint32_t rec) const { return translated_ ? fileRecords_[rec] : rec; }
    std::size_t recordOffset(std::uint32_t rec) const { return headerLength_ + std::size_t(inFile(rec)) * recordLength_; }
    const char* recordPtr(std::uint32_t rec) const { return image_.data() + recordOffset(rec); }

    std::string path_;
    OpenMode mode_ = OpenMode::Shared;
    int fd_ = -1;
    int readOnly_ = 0;              // the file could only be opened for reading: why (an errno)
    std::vector<FieldDef> fields_;
    const CodePage* codePage_ = nullptr;
    std::uint8_t languageDriver_ = 0;
    int headerLength_ = 0;
    int recordLength_ = 0;          // with the deletion mark
    FileImage image_;               // the header bytes as in the file, then the records
    std::uint32_t count_ = 0;       // records in the file, live and deleted
    // While a pack's new file is being written, or after that failed, the store numbers its
    // records as packed: record i is the file's record fileRecords_[i] (rising), and the deleted
    // records between them are hidden.
    bool translated_ = false;
    std::vector<std::uint32_t> fileRecords_;
    std::unique_ptr<BackgroundPack> pending_;   // a pack whose new file is being written
    bool packFailed_ = false;                   // a pack on the helper thread failed, not told yet
    std::string packFailure_;                   // why the last pack on a helper thread failed
    bool headerDirty_ = true;       // count, date or index mark still to be put right
    bool eofMark_ = true;           // the file has its end-of-file mark after the last record
    std::string repairNote_;
    FileStamp stamp_;               // what the file looked like when its content was last known
};
