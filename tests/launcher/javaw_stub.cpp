// Stand-in for runtime\bin\javaw.exe: records the command line it was given and its
// working directory, as UTF-8 lines, in record.txt beside itself.
#include <windows.h>

namespace {

void write_utf8(HANDLE file, const wchar_t* text) {
    char buffer[65536];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
    DWORD written = 0;
    if (n > 1)
        WriteFile(file, buffer, static_cast<DWORD>(n - 1), &written, nullptr);
    WriteFile(file, "\n", 1, &written, nullptr);
}

}  // namespace

int wmain() {
    static wchar_t path[4096];
    DWORD n = GetModuleFileNameW(nullptr, path, 4096);
    while (n > 0 && path[n - 1] != L'\\')
        --n;
    lstrcpyW(path + n, L"record.tmp");
    static wchar_t final_path[4096];
    lstrcpyW(final_path, path);
    lstrcpyW(final_path + n, L"record.txt");

    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    write_utf8(file, GetCommandLineW());
    static wchar_t cwd[4096];
    GetCurrentDirectoryW(4096, cwd);
    write_utf8(file, cwd);
    CloseHandle(file);
    // Renamed when complete, so a reader never sees half a record.
    MoveFileExW(path, final_path, MOVEFILE_REPLACE_EXISTING);
    return 0;
}
