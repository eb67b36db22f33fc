#include "data/slot_write.h"

#include "data/log.h"
#include "platform/kit/image.h"
#include "platform/sys/paths.h"

int thumbnailImage = -1;

namespace {

GameFileWriter fileWriter = nullptr;

// After the file was written whose new thumbnail could not be: removes the
// older picture, which shows another game. Only a picture the game wrote: a
// link or folder there is the player's.
void removeOlderThumbnail(const char* path, const char* label) {
    if (!regularFileEntry(path)) return;
    if (removeFile(path) == 0)
        logFormatted(true, "%sファイル：古いサムネイル%sを削除しました。", label, path);
    else
        logFormatted(true, "%sファイル：古いサムネイル%sが削除できません。", label, path);
}

}  // namespace

void setGameFileWriter(GameFileWriter writer) { fileWriter = writer; }

int writeGameFileBytes(const char* path, const void* data, std::size_t size) {
    if (fileWriter) return fileWriter(path, data, size);
    return writeFileAtomically(path, data, size);
}

int stageThumbnail(const char* path, StagedFile* picture) {
    if (placeTakenByNonFile(path)) return -1;
    static int blank = -1;
    int image = thumbnailImage;
    int w = 0, h = 0;
    if (GetImageSize(image, &w, &h) != 0) {
        if (GetImageSize(blank, &w, &h) != 0) blank = CreateArgbSoftImage(thumbnailWidth, thumbnailHeight);
        image = blank;
    }
    return stageSoftImageBmp(path, image, picture);
}

int writeThumbnail(const char* path) {
    StagedFile picture;
    return stageThumbnail(path, &picture) == 0 ? picture.place() : -1;
}

int writeSlotFile(const SlotWrite& slot, SlotImageBuilder build) {
    if (placeTakenByNonFile(slot.fileName)) {
        logFormatted(true, slot.cannotCreate, slot.label, slot.fileName);
        return -1;
    }
    // The picture is written before the file and put in place after it: a
    // file not written leaves the slot's older picture (the new one's
    // temporary goes with `picture`), and a write cut short between the two
    // renames leaves the new file beside the older picture at worst.
    StagedFile picture;
    bool pictureWritten = stageThumbnail(slot.bmpName, &picture) == 0;
    if (!pictureWritten) logFormatted(true, slot.cannotCreate, slot.label, slot.bmpName);

    FileImage image;
    if (build(slot.title, &image) != 0 || image.failed ||
        writeGameFileBytes(slot.fileName, image.bytes.data(), image.bytes.size()) != 0) {
        logFormatted(true, slot.cannotCreate, slot.label, slot.fileName);
        return -1;
    }
    if (pictureWritten && picture.place() != 0) {
        logFormatted(true, slot.cannotCreate, slot.label, slot.bmpName);
        pictureWritten = false;
    }
    if (!pictureWritten) removeOlderThumbnail(slot.bmpName, slot.label);
    return 0;
}
