// The title menu's list pages: the save list, the information page and the
// operation-log list, drawn over the main page and driven by its input model.
#pragma once

// Page origins; the pages' item boxes are relative to them.
constexpr int listPageX = 640;
constexpr int listPageY = 192;
constexpr int infoPageX = 336;
constexpr int infoPageY = 32;

// Items of the list pages.
constexpr int itemSaveBack = 84;
constexpr int itemFirstSave = 85;    // slots 1..11: 85..95
constexpr int itemInfoBack = 98;
constexpr int itemLogBack = 100;
constexpr int itemFirstLog = 101;    // logs 1..10: 101..110 (111 stands for none)

void drawListPage();
void listPageKey(int code);
void listPageAction(int item);
