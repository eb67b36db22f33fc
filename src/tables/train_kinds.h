// Look-ups in the train kinds of the game-data block.
#pragma once

// Index of the first train kind (category -1 or above) whose prefix equals
// `prefix`; 0 for an empty text or no match.
int findKindByPrefix(const char* prefix);
