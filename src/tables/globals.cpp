// Storage of the settings record and the names derived from the executable.
#include "tables/names.h"
#include "tables/settings_record.h"

SettingsRecord gC;
char filePrefix[filePrefixSize] = "Re2022User";
const char productCode[] = "Re2022";
int editionYear = editionYearDefault;
