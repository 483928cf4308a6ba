// Starts a program with an exact command line, which wine's own argument quoting cannot
// give: reads the application path (line 1) and the command line (line 2, may hold tabs
// and quotes) from a UTF-8 file, waits for the program and exits with its exit code.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2)
        return 100;
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 101;
    static char bytes[1 << 16];
    DWORD size = 0;
    ReadFile(file, bytes, sizeof bytes - 1, &size, nullptr);
    CloseHandle(file);
    bytes[size] = 0;
    char* second = bytes;
    while (*second && *second != '\n')
        ++second;
    if (!*second)
        return 102;
    *second++ = 0;
    char* end = second;
    while (*end && *end != '\n')
        ++end;
    *end = 0;

    static wchar_t app[4096], cmd[32768];
    if (!MultiByteToWideChar(CP_UTF8, 0, bytes, -1, app, 4096) || !MultiByteToWideChar(CP_UTF8, 0, second, -1, cmd, 32768))
        return 103;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(app, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 104;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 105;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<int>(code);
}
