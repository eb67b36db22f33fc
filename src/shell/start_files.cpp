/*
 * Reads the pass files. Only a bad key file is logged and shown, and any nonzero result becomes
 * -1.
 */
#include "shell/start_files.h"

#include "data/log.h"
#include "platform/sys/message_box.h"
#include "play/pass_start.h"
#include "shell/pass_state.h"

int loadStartFiles() {
    char message[256];
    const int r = loadPassFiles(windowCaption, message, sizeof message);
    if (r == passKeysBad) {
        logAlways(message);
        MessageBoxA(nullptr, message, windowCaption, MB_ICONERROR);
    }
    return r == 0 ? 0 : -1;
}
