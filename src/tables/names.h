// Names derived once from the executable's name, and the fixed product code.
#pragma once

constexpr int filePrefixSize = 32;
constexpr int editionYearDefault = 2022;

extern char filePrefix[filePrefixSize];  // stem of the log, save and log-file names
extern const char productCode[];         // stem of the start data, settings and archive
extern int editionYear;                  // 1994..2050 in a running pass
