/*
 * Wraps setenv, overwriting any old value; a null value unsets the variable instead.
 */
#include "platform/sys/environment.h"

#include <cstdlib>

bool SetEnvironmentVariableA(const char* name, const char* value) {
    if (value) return ::setenv(name, value, 1) == 0;
    return ::unsetenv(name) == 0;
}
