// Render half of the prompt panel: the panel its model half chose this pass
// (instruction panel, pick-a-train or give-a-platform request, status notice)
// with its buttons, plates and error line. Changes nothing.
#pragma once
#include "play/prompt_model.h"

void drawPrompt(PromptPanel panel, const PromptWaiting& waiting);
