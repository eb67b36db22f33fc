// Puts the asset archive's file layer under the kit: the archive settings
// the kit records go to the layer, the layer starts and ends with the kit,
// and switching the archive on installs its file operations.
#pragma once

// Installs the layer's hooks and its default key text (from keyTexts, so
// after loadKeys). Repeating it is harmless.
void installArchiveLayer();
