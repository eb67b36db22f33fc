/*
 * Puts the built archive in a new temporary folder, reads keyTexts from the key file (recording
 * any error) and sets the prefix and edition; with no archive, dir stays null and nothing else
 * changes.
 */
#include "game_folder.h"

#include "data/key_file.h"
#include "platform/sys/text.h"
#include "tables/names.h"
#include "tool_run.h"

GameFolder archiveGameFolder(const char* keyFile) {
    GameFolder g;
    const std::string archive = builtArchive();
    if (archive.empty()) return g;
    g.dir = std::make_unique<TempDir>();
    g.dir->write("Re2022a-u.bin", archive);
    char error[256];
    if (loadKeyFile(keyFile, &keyTexts, error, sizeof error) != 0) g.error = error;
    copyText(filePrefix, filePrefixSize, "Re2022User");
    editionYear = 2022;
    return g;
}
