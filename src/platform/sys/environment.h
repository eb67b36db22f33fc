#pragma once
// Sets an environment variable of the process. Returns true on success.
bool SetEnvironmentVariableA(const char* name, const char* value);
