# Sourced by the stage scripts: the lines by which the sanitizers report in a
# program's stderr, a fault found or the leak checker failing itself.
#   sanitizer_report FILE   succeeds when FILE holds one
sanitizer_report() {
    grep -qE "ERROR: (Address|Leak)Sanitizer|LeakSanitizer has encountered a fatal error|runtime error:|SUMMARY: " "$1"
}
