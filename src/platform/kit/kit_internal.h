// Life-cycle hooks between the kit's parts.
#pragma once

void resetInputState();
void stopAllSounds();
void deleteAllSounds();
void deleteAllFonts();
void stopAllMovies();
// Runs the archive layer's set-up and end hooks, if installed.
void archiveLayerStart();
void archiveLayerEnd();
