/*
 * Looks up a title-menu option item's label by scanning a fixed table of number and label pairs,
 * so the table's order is free.
 */
#include "menu_words.h"

namespace {

struct OptionWord {
    int item;
    const char* word;
};
constexpr OptionWord optionWords[] = {
    {0, "既定の時刻"}, {1, "08:00"},      {2, "10:00"},      {3, "12:00"},    {4, "15:00"},   {5, "18:00"},
    {6, "20:00"},      {7, "自動運転１"}, {8, "自動運転２"}, {9, "遅延回復"}, {10, "最多"},   {11, "多め"},
    {12, "普通"},      {13, "少なめ"},    {15, "１番線"},    {16, "２番線"},  {17, "３番線"}, {18, "４番線"},
    {19, "５番線"},    {20, "６番線"},    {21, "７番線"},    {22, "８番線"},  {23, "９番線"}, {24, "10番線"},
    {14, "11番線"},    {55, "消音"},      {64, "遅れを甘く数える"},
};

}  // namespace

const char* optionWord(int item) {
    for (const OptionWord& w : optionWords)
        if (w.item == item) return w.word;
    // An item missing from the table, such as 25, gets an empty label rather than null.
    return "";
}
