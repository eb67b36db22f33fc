// The lines by which the sanitizers report in a program's stderr, for checks
// that run a program and read what it wrote: a fault found, and the leak
// checker failing itself (it then ends the program as a fault would).
#pragma once
#include <string>

inline constexpr const char* sanitizerReportMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                                       "LeakSanitizer has encountered a fatal error",
                                                       "runtime error:", "SUMMARY: "};

// The first mark found in `text`; nullptr when there is none.
inline const char* sanitizerReportIn(const std::string& text) {
    for (const char* mark : sanitizerReportMarks)
        if (text.find(mark) != std::string::npos) return mark;
    return nullptr;
}
