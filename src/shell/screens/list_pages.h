// The title menu's list pages: the save list, the information page and the
// operation-log list, drawn over the main page and driven by its input model.
#pragma once

void drawListPage();
void listPageKey(int code);
void listPageAction(int item);
