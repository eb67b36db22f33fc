// Names derived once from the executable's name, and the fixed product code.
#pragma once

constexpr int filePrefixSize = 32;
constexpr int editionYearDefault = 2022;

// The editions that run: editionYearFirst..editionYearLast. A program's name
// may name a year from editionYearNamedFirst on, earlier than the first that
// runs, so that such a name reaches the start's refusal; a year outside
// editionYearNamedFirst..editionYearLast is taken as editionYearDefault.
constexpr int editionYearFirst = 1994;
constexpr int editionYearLast = 2050;
constexpr int editionYearNamedFirst = 1950;

extern char filePrefix[filePrefixSize];  // stem of the log, save and log-file names
extern const char productCode[];         // stem of the start data, settings and archive
extern int editionYear;                  // editionYearFirst..editionYearLast in a running pass

// Derives the file prefix and edition year from the executable's base name:
// cut at its last "v"; a name that does not begin with "Hx" is the game's own
// (Re2022, edition 2022), one that does names its year in the four
// characters after it (outside editionYearNamedFirst..editionYearLast:
// editionYearDefault); "User" replaces everything from the seventh
// character. `prefix` receives at most prefixSize - 1 characters.
void deriveExecutableNames(const char* baseName, char* prefix, int prefixSize, int* year);

// The base name of the program that runs edition `year`: the game's own
// (Re2022) for its edition, "Hx" and the year (the link Hx2019) for another.
void editionProgramName(int year, char* name, int nameSize);

// The file prefix of edition `year`, as its program derives it from its name
// (Re2022User for 2022, Hx2019User for 2019).
void editionFilePrefix(int year, char* prefix, int prefixSize);

// Sets filePrefix and editionYear as the program of edition `year` derives
// them from its name (Re2022User for 2022, Hx2019User for 2019), so a run
// without the program reads and writes that edition's files.
void useEditionNames(int year);
