/*
 * Turns an in-memory entry tree into one archive image, and reads a file-system folder into such a
 * tree. buildArchive gives every entry a file record, root first, with each folder's children
 * contiguous and folders in breadth-first order. It then builds a name table and stores each file
 * as plain, LZ or Huffman bytes, optionally XOR-scrambled with a key derived from the key text and
 * the file's path. The output is a header, then the data, then a head of names, file records and
 * directory records. The head may be LZ plus Huffman compressed and scrambled with a key from the
 * key text alone. readFolderTree sorts names by their code page 932 bytes, so a folder gives the
 * same tree whatever order readdir returns.
 */
#include "archive_writer.h"

#include "platform/sys/text.h"

#include "archive/archive_format.h"
#include "archive/archive_key.h"
#include "archive/code_page.h"
#include "lz_encoder.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// Attribute written for files. Folders and the root get archiveDirectoryBit instead.
constexpr std::uint64_t fileAttribute = 0x20;

template <class T>
void append(std::vector<std::uint8_t>& out, const T& value) {
    // Copies the value's raw memory bytes, so the layout and byte order are those of the host.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

struct Record {
    const PackEntry* entry;
    std::size_t directory;  // index of the directory holding it (none for the root's own record)
    std::uint64_t nameOffset;
    // For files, this is the offset into the data region. For folders, it is the byte offset of
    // the folder's directory record.
    std::uint64_t dataAddress;  // a folder: its directory record
    std::uint64_t dataSize = 0;
    // allOnes marks a stage the file does not use. storeFile overwrites these for the LZ and
    // Huffman forms.
    std::uint64_t lzSize = allOnes;
    std::uint64_t huffmanSize = allOnes;
};

struct Directory {
    std::size_t ownRecord;
    std::size_t parent;  // index, or SIZE_MAX for the root
    // firstRecord and recordCount give the range of this folder's children in records.
    std::size_t firstRecord = 0;
    std::size_t recordCount = 0;
};

void appendName(std::vector<std::uint8_t>& table, std::uint32_t codePage, const std::string& name) {
    const std::string upper = upperCaseName(codePage, name);
    ArchiveNameHead head{};
    // units = size/4 + 1, so each copy is padded with at least one zero byte. For example, a
    // 2-byte name gives 1 unit (4 bytes each), while a 4-byte name gives 2 units (8 bytes, 4 of
    // them zeros).
    head.units = static_cast<std::uint16_t>(name.size() / 4 + 1);
    // The checksum is the sum of the upper-case bytes, wrapping at 16 bits. The upper-case form
    // has the same length as name, so both copies pad alike.
    for (unsigned char c : upper) head.checksum = static_cast<std::uint16_t>(head.checksum + c);
    append(table, head);
    for (const std::string* s : {&upper, &name}) {
        table.insert(table.end(), s->begin(), s->end());
        table.insert(table.end(), std::size_t{head.units} * 4 - s->size(), 0);
    }
}

// The Huffman stage under the partial rule: a stage longer than twice the
// end size codes only its first and last part; the middle follows raw.
bool huffmanStage(const std::vector<std::uint8_t>& stage, const PackOptions& o, std::vector<std::uint8_t>* stored,
                  std::uint64_t* huffmanSize) {
    // Returns false without an encoder; storeFile turns that into its error message.
    if (!o.huffmanEncoder) return false;
    const std::size_t ends = static_cast<std::size_t>(o.huffmanKB) * 1024;
    // For example, with huffmanKB 4 the ends are 4096 bytes each. A 10000-byte stage is over 8192,
    // so the first and last 4096 bytes are coded and the middle 1808 are appended raw.
    // huffmanKBAll codes the whole stage.
    const bool partial = o.huffmanKB != huffmanKBAll && stage.size() > 2 * ends;
    std::vector<std::uint8_t> coded;
    if (partial) {
        coded.assign(stage.begin(), stage.begin() + static_cast<std::ptrdiff_t>(ends));
        coded.insert(coded.end(), stage.end() - static_cast<std::ptrdiff_t>(ends), stage.end());
    } else {
        coded = stage;
    }
    *stored = o.huffmanEncoder(coded.data(), coded.size());
    *huffmanSize = stored->size();
    if (partial)
        stored->insert(stored->end(), stage.begin() + static_cast<std::ptrdiff_t>(ends),
                       stage.end() - static_cast<std::ptrdiff_t>(ends));
    return true;
}

// The stored bytes of one file, unscrambled.
bool storeFile(Record* r, const PackOptions& o, std::vector<std::uint8_t>* stored, std::string* error) {
    const std::string& data = r->entry->data;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    r->dataSize = data.size();
    // lzEncode writes sizes as 32-bit fields, so larger data cannot take an LZ form.
    const bool lzFits = data.size() < 0xF0000000u;
    StoredForm form = r->entry->form;
    std::vector<std::uint8_t> lz;
    // LZ is computed for the automatic, lz and huffmanLz forms, and only when the data fits.
    if (form != StoredForm::plain && form != StoredForm::huffman && lzFits) lz = lzEncode(bytes, data.size());
    // Automatic picks LZ only when it is strictly smaller. A tie, or data too large for LZ (lz
    // left empty), gives plain.
    if (form == StoredForm::automatic) form = lzFits && lz.size() < data.size() ? StoredForm::lz : StoredForm::plain;
    if ((form == StoredForm::lz || form == StoredForm::huffmanLz) && !lzFits) {
        *error = "an entry is too large for the LZ form: " + r->entry->name;
        return false;
    }
    switch (form) {
        case StoredForm::plain:
        // automatic never reaches here after the line above, but it is handled like plain.
        case StoredForm::automatic: stored->assign(bytes, bytes + data.size()); return true;
        case StoredForm::lz:
            r->lzSize = lz.size();
            *stored = std::move(lz);
            return true;
        case StoredForm::huffman:
            if (huffmanStage(std::vector<std::uint8_t>(bytes, bytes + data.size()), o, stored, &r->huffmanSize)) return true;
            break;
        case StoredForm::huffmanLz:
            // For huffmanLz, lzSize is the length of the LZ stream that the Huffman stage then
            // codes.
            r->lzSize = lz.size();
            if (huffmanStage(lz, o, stored, &r->huffmanSize)) return true;
            break;
    }
    *error = "the Huffman form needs an encoder";
    return false;
}

std::string keyTextOf(const PackOptions& o) { return o.keyText.substr(0, keyTextMax); }

// The file's key text: the key text, its upper-case name, then its folders
// outward (the root excluded), cut to 2,040 bytes.
ArchiveKey fileKeyOf(const std::vector<Record>& records, const std::vector<Directory>& dirs, const Record& r,
                     const PackOptions& o) {
    // For example, file "a.txt" in "sub" inside "top" gives the key text + "A.TXT" + "SUB" +
    // "TOP". The loop stops at the root, whose parent is SIZE_MAX.
    std::string text = keyTextOf(o) + upperCaseName(o.codePage, r.entry->name);
    for (std::size_t d = r.directory; dirs[d].parent != SIZE_MAX; d = dirs[d].parent)
        text += upperCaseName(o.codePage, records[dirs[d].ownRecord].entry->name);
    if (text.size() > 2040) text.resize(2040);
    return deriveArchiveKey(text.data(), text.size());
}

}  // namespace

std::string upperCaseName(std::uint32_t codePage, const std::string& name) {
    // Steps by whole characters as readArchiveChar measures them, so multi-byte characters are
    // handled as units. upperCaseChar rewrites in place, keeping the length.
    const int cp = effectiveCodePage(codePage);
    std::string upper = name;
    auto* p = reinterpret_cast<std::uint8_t*>(upper.data());
    for (std::size_t i = 0; i < upper.size();) {
        std::uint32_t code;
        const std::size_t n = readArchiveChar(cp, p + i, upper.size() - i, &code);
        upperCaseChar(cp, p + i, n, code);
        i += n;
    }
    return upper;
}

int buildArchive(const PackEntry& root, const PackOptions& o, std::vector<std::uint8_t>* out, std::string* error) {
    // Checked before any work, so a failing call leaves out untouched.
    if (o.compressHead && !o.huffmanEncoder) {
        *error = "a compressed head needs a Huffman encoder";
        return -1;
    }
    // Lay out the records: the root's own record first, then each folder's
    // records together, folders taken in breadth-first order.
    std::vector<Record> records{Record{&root, SIZE_MAX, 0, 0}};
    std::vector<Directory> dirs{Directory{0, SIZE_MAX}};
    // dirs grows inside this loop, which gives breadth-first order. For example, a root holding
    // folder A and file b, with A holding c, gives records root, A, b, c. Root's children are then
    // 1 to 2 and A's child is 3.
    for (std::size_t d = 0; d < dirs.size(); ++d) {
        const PackEntry& folder = *records[dirs[d].ownRecord].entry;
        dirs[d].firstRecord = records.size();
        dirs[d].recordCount = folder.children.size();
        for (const PackEntry& child : folder.children) records.push_back(Record{&child, d, 0, 0});
        for (std::size_t k = 0; k < folder.children.size(); ++k) {
            Record& r = records[dirs[d].firstRecord + k];
            if (!r.entry->isFolder) continue;
            // dirs.size() is the index the new directory is about to take, so this is its record's
            // byte offset in the directory table.
            r.dataAddress = dirs.size() * sizeof(ArchiveDirectoryRecord);
            dirs.push_back(Directory{dirs[d].firstRecord + k, d});
        }
    }

    std::vector<std::uint8_t> names;
    for (Record& r : records) {
        // The name table opens the head, so name offsets are relative to the head's start.
        r.nameOffset = names.size();
        appendName(names, o.codePage, r.entry->name);
    }

    // The stored data, each file one scrambled stream from position dataSize.
    std::vector<std::uint8_t> data;
    for (Record& r : records) {
        // The root and folders have no data, so their dataSize stays 0.
        if (r.entry->isFolder || &r == &records[0]) continue;
        std::vector<std::uint8_t> stored;
        if (!storeFile(&r, o, &stored, error)) return -1;
        // The key depends on the file's path, so identical files in different folders scramble
        // differently.
        if (o.scramble) xorWithArchiveKey(stored.data(), stored.size(), r.dataSize, fileKeyOf(records, dirs, r, o));
        // The address is relative to the data region, which starts right after the header
        // (dataStart).
        r.dataAddress = data.size();
        data.insert(data.end(), stored.begin(), stored.end());
    }

    std::vector<std::uint8_t> head = names;
    // The file table follows the names directly, with no padding.
    const std::uint64_t fileTableOffset = head.size();
    for (const Record& r : records) {
        ArchiveFileRecord f{};
        f.nameOffset = r.nameOffset;
        f.attributes = r.entry->isFolder || &r == &records[0] ? archiveDirectoryBit : fileAttribute;
        f.creationTime = f.lastAccessTime = f.lastWriteTime = o.fileTime;
        f.dataAddress = r.dataAddress;
        f.dataSize = r.dataSize;
        f.lzSize = r.lzSize;
        f.huffmanSize = r.huffmanSize;
        append(head, f);
    }
    const std::uint64_t directoryTableOffset = head.size();
    for (const Directory& d : dirs) {
        ArchiveDirectoryRecord rec{};
        rec.fileRecordOffset = d.ownRecord * sizeof(ArchiveFileRecord);
        // Table positions are written as byte offsets. The root's parent is allOnes.
        rec.parentOffset = d.parent == SIZE_MAX ? allOnes : d.parent * sizeof(ArchiveDirectoryRecord);
        rec.fileCount = d.recordCount;
        rec.firstFileOffset = d.firstRecord * sizeof(ArchiveFileRecord);
        append(head, rec);
    }
    // headSize is a 32-bit field.
    if (head.size() > 0xFFFFFFFFu) {
        *error = "the head block is too large";
        return -1;
    }

    ArchiveHeader h{};
    h.magic = archiveMagic;
    h.version = archiveVersion;
    h.headSize = static_cast<std::uint32_t>(head.size());
    h.dataStart = sizeof h;
    // The data follows the header directly, and the head follows the data.
    h.headOffset = sizeof h + data.size();
    h.fileTableOffset = fileTableOffset;
    h.directoryTableOffset = directoryTableOffset;
    h.codePage = o.codePage;
    // Each flag bit is set when its feature is off.
    h.flags = (o.scramble ? 0 : archiveNotScrambled) | (o.compressHead ? 0 : archiveHeadPlain);
    h.huffmanKB = static_cast<std::uint8_t>(o.huffmanKB);

    std::vector<std::uint8_t> storedHead = head;
    if (o.compressHead) {
        const std::vector<std::uint8_t> lz = lzEncode(head.data(), head.size());
        // The head is always coded whole, with no partial Huffman rule.
        storedHead = o.huffmanEncoder(lz.data(), lz.size());
    }
    if (o.scramble) {
        const std::string key = keyTextOf(o);
        // The head is scrambled from position 0 with a key from the key text alone, not from any
        // path.
        xorWithArchiveKey(storedHead.data(), storedHead.size(), 0, deriveArchiveKey(key.data(), key.size()));
    }
    out->resize(sizeof h + data.size() + storedHead.size());
    std::memcpy(out->data(), &h, sizeof h);
    std::copy(data.begin(), data.end(), out->begin() + sizeof h);
    std::copy(storedHead.begin(), storedHead.end(), out->begin() + static_cast<std::ptrdiff_t>(sizeof h + data.size()));
    return 0;
}

// Reads every name and closes the folder before sorting. The sort on code page 932 bytes makes the
// tree independent of readdir order. Entries that fail stat, or are neither folders nor regular
// files, are skipped silently. Errors from subfolders are passed upward.
int readFolderTree(const std::string& folder, PackEntry* root, std::string* error) {
    DIR* d = opendir(folder.c_str());
    if (!d) {
        *error = "cannot read the folder " + folder;
        return -1;
    }
    // The file system gives UTF-8 names; the archive stores code page 932.
    struct Name {
        std::string stored;  // code page 932
        std::string onDisk;  // UTF-8
    };
    std::vector<Name> names;
    bool converted = true;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        char stored[1024];
        // The first name with no code page 932 form stops the scan. The folder is still closed
        // before -1 is returned.
        if (utf8ToCp932(e->d_name, stored, sizeof stored) < 0) {
            *error = "the name " + folder + "/" + e->d_name + " has no form in code page 932";
            converted = false;
            break;
        }
        names.push_back({stored, e->d_name});
    }
    closedir(d);
    if (!converted) return -1;
    std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.stored < b.stored; });
    root->isFolder = true;
    for (const Name& entry : names) {
        const std::string& name = entry.stored;
        const std::string path = folder + "/" + entry.onDisk;
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0) continue;
        PackEntry child;
        child.name = name;
        if (S_ISDIR(st.st_mode)) {
            if (readFolderTree(path, &child, error) != 0) return -1;
        } else if (S_ISREG(st.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            child.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // Reaching end of file is the normal end of reading; any other stream failure is an
            // error.
            if (!in.good() && !in.eof()) {
                *error = "cannot read " + path;
                return -1;
            }
        } else {
            continue;
        }
        root->children.push_back(std::move(child));
    }
    return 0;
}
