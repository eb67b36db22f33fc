// The file prefix and edition year derived from a program's name.
#include "tables/names.h"

#include "platform/sys/text.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char gameProgramName[] = "Re2022";
constexpr char editionNameLead[] = "Hx";  // a name beginning so names its edition

// Letters that would make the prefix name another folder or hide a name
// part; they become "_" (the names of ordinary executables have none).
bool unsafeNameByte(unsigned char c) { return c < 0x20 || c == '/' || c == '\\' || c == '.' || c == ':'; }

void sanitizeName(char* name) {
    bool trail = false;
    for (char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (trail) {
            trail = false;
            continue;
        }
        if (isCp932LeadByte(c) && p[1] != '\0') {
            trail = true;
            continue;
        }
        if (unsafeNameByte(c) || isCp932LeadByte(c)) *p = '_';
    }
}

// Position of the last "v" that is a whole character, or -1.
int lastLetterV(const char* name) {
    int found = -1;
    bool trail = false;
    for (int i = 0; name[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (trail) {
            trail = false;
            continue;
        }
        if (isCp932LeadByte(c)) trail = true;
        else if (c == 'v') found = i;
    }
    return found;
}

}  // namespace

void deriveExecutableNames(const char* baseName, char* prefix, int prefixSize, int* year) {
    char name[filePrefixSize];
    copyText(name, sizeof name, baseName);
    sanitizeName(name);
    const int v = lastLetterV(name);
    if (v >= 0) name[v] = '\0';

    const std::size_t lead = sizeof editionNameLead - 1;
    if (std::strncmp(name, editionNameLead, lead) != 0) {
        std::strcpy(name, gameProgramName);
        *year = editionYearDefault;
    } else {
        char digits[5] = {};
        std::memcpy(digits, name + lead, strnlen(name + lead, 4));
        const int y = std::atoi(digits);
        *year = (y < editionYearNamedFirst || y > editionYearLast) ? editionYearDefault : y;
    }
    // "User" replaces everything from the seventh character; a shorter name stays as it is.
    if (std::strlen(name) >= 6) std::strcpy(name + cp932PrefixLength(name, 6), "User");
    copyText(prefix, static_cast<std::size_t>(prefixSize), name);
}

void editionProgramName(int year, char* name, int nameSize) {
    const std::size_t size = static_cast<std::size_t>(nameSize);
    if (year == editionYearDefault)
        copyText(name, size, gameProgramName);
    else
        formatText(name, size, "%s%d", editionNameLead, year);
}

void editionFilePrefix(int year, char* prefix, int prefixSize) {
    char name[filePrefixSize];
    editionProgramName(year, name, sizeof name);
    int derivedYear = 0;
    deriveExecutableNames(name, prefix, prefixSize, &derivedYear);
}

void useEditionNames(int year) {
    char name[filePrefixSize];
    editionProgramName(year, name, sizeof name);
    deriveExecutableNames(name, filePrefix, filePrefixSize, &editionYear);
}
