// The archive-backed file operations: a path under a folder for which an
// archive file (the folder's name plus the archive extension) exists is read
// from that archive, every other path from the file system. The game
// installs ArchivedFileOps into the kit together with the settings stores and
// the layer's set-up and end (the kit's archive hooks).
#pragma once
#include "platform/sys/file_ops.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t archivedSlotCount = 0x8000;
constexpr std::size_t archiveTableSize = 4096;
constexpr std::size_t archivedSearchCount = 4096;
constexpr KitFileHandle archivedHandleTag = 0xF0000000u;
constexpr std::size_t archiveInnerPathMax = 1536;
constexpr std::size_t archiveFullPathMax = 1535;
// The longest archive file path the layer opens (its absolute form, in UTF-16
// units: one per byte of an ASCII path). A folder whose path leaves no room
// for its archive's name under it has no archive.
constexpr std::size_t archiveFilePathMax = 519;
constexpr std::size_t archiveExtensionMax = 63;

// The table of the kit's file operations: 12 of the 13 (the working-directory
// query without a size is not offered).
extern const KitFileOps ArchivedFileOps;

KitFileHandle openArchivedFile(const char16_t* path, int mode, int unused, int async);
int closeArchivedFile(KitFileHandle handle);
std::uint64_t tellArchivedFile(KitFileHandle handle);
int seekArchivedFile(KitFileHandle handle, std::int64_t offset, int origin);
std::int64_t readArchivedFile(void* buffer, std::size_t size, std::size_t count, KitFileHandle handle);
int isArchivedFileAtEnd(KitFileHandle handle);
int isArchivedFileIdle(KitFileHandle handle);
int setWorkingDirectory(const char16_t* path);
int getWorkingDirectorySized(char16_t* buffer, std::size_t size);
KitSearchHandle findFirstArchived(const char16_t* path, FindDataW* out);
int findNextArchived(KitSearchHandle search, FindDataW* out);
int findCloseArchived(KitSearchHandle search);

// The archive standing for a folder of `path` (one reference taken) and the
// rest of the path inside it in the archive's code page; -1 when none.
// Only folders at or below the working directory are tried.
int resolveArchivePath(const char16_t* path, std::uint8_t* inner, std::size_t innerSize, std::size_t* innerLength);
// Gives back a reference taken by resolveArchivePath (never below 0).
void releaseArchive(int index);
// Closes every open archive that nothing references.
void closeIdleArchives();

// The longest folder path from which the archive file `fileName` (an ASCII
// name with its extension) in that folder still opens: archiveFilePathMax
// less the separator and the name.
std::size_t archiveFolderPathMax(const char* fileName);
// True when the working folder's path, of any length, is too long for the
// archive file `fileName` in it to open; *folderUnits gets that path's length
// in UTF-16 units, the unit of archiveFolderPathMax (its bytes read as code
// page 932: one per character, one per byte that is not code page 932).
// False when the working folder cannot be read.
bool archiveFolderTooLong(const char* fileName, std::size_t* folderUnits);

// Set up when the kit starts, ended when it ends; -1 when already so.
int initArchiveLayer();
int endArchiveLayer();

// Settings made before the kit starts. An extension of 1 to 63 characters is
// stored; any other clears it, so "DXA" applies. A key text is cut to 63
// bytes; nullptr clears it (archives then open with the default key text).
void storeArchiveExtension(const char16_t* text);
void storeArchiveKeyText(const char* text);

// Where the layer's two messages (UTF-16) go; the kit's log. nullptr drops them.
void setArchiveMessageSink(void (*sink)(const char16_t* message));

// State for tests and tools.
int openArchiveCount();
int openArchivedHandleCount();
int archiveReferenceCount(int index);  // -1 for no such entry
