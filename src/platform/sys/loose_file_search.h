// A search of the file system for a table of file operations (file_ops.h):
// the matches of a code page 932 pattern, each with its size and write time.
// The plain table and the archive's table share it for files outside an
// archive; each turns the names into UTF-16 its own way.
#pragma once
#include "platform/sys/file_ops.h"
#include "platform/sys/file_search.h"
#include "platform/sys/paths.h"

class LooseFileSearch {
public:
    // The first match. False when the pattern's folder does not resolve or
    // nothing matches.
    bool first(const char* pattern, FindData* found);
    // The next match, or false at the end.
    bool next(FindData* found);
    // The find record of a match, all but its name (left empty): attributes,
    // size, and the write time read through the pattern's folder.
    FindDataW record(const FindData& found) const;

private:
    FileSearch search_;
    char folder_[sysPathMax] = {};  // resolved folder of the pattern, with its "/"
};
