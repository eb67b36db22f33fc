// Rules of the sidings that follow the platforms: which instruction button
// row is a siding's, and the siding that editions before 2016 lack.
#pragma once
#include "tables/button_words.h"
#include "tables/global_data.h"
#include "tables/names.h"

// The sidings after the last platform own the instruction rows
// 0..sidingButtonRows - 1, in order. The row of a siding, or -1 when the
// location is none.
inline int sidingButtonRow(int siding) { return isSiding(siding) ? siding - platformCount - 1 : -1; }
// The siding of a row 0..sidingButtonRows - 1.
inline int buttonRowSiding(int row) { return platformCount + 1 + row; }

// Editions before 2016 lack siding 16: they have no built-in button for it
// and, where it is a turnback siding, show no panel for it.
constexpr int lateSiding = 16;
constexpr int lateSidingEdition = 2016;
inline bool editionLacksSiding(int location) { return location == lateSiding && editionYear < lateSidingEdition; }
