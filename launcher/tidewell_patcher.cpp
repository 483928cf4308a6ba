// TidewellPatcher: starts the desktop patch tool (app\patcher.jar) on the Java runtime that
// lies beside the launcher (runtime\bin\javaw.exe), with the launcher's directory as the
// working directory, and exits without waiting. No C runtime: the entry point is the
// whole program and ends in ExitProcess.
#include <windows.h>

#include "launch_paths.h"

namespace {

wchar_t dir_buffer[launch::dir_size];
wchar_t app_buffer[launch::app_size];
wchar_t cmd_buffer[launch::cmd_size];

const launch::Texts<wchar_t> texts = {
    L"runtime\\bin\\javaw.exe",
    L"\" -Dfile.encoding=UTF-8 -Dsun.java2d.uiScale.enabled=true -jar \"",
    L"app\\patcher.jar\" ",
};

const wchar_t failure_text[] =
    L"Cannot start runtime\\bin\\javaw.exe.\n"
    L"Keep the launcher next to the 'runtime' and 'app' folders.\n"
    L"\n"
    L"\u041d\u0435 \u0443\u0434\u0430\u043b\u043e\u0441\u044c \u0437\u0430\u043f\u0443\u0441\u0442\u0438\u0442\u044c "
    L"runtime\\bin\\javaw.exe.\n"
    L"\u041b\u0430\u0443\u043d\u0447\u0435\u0440 \u0434\u043e\u043b\u0436\u0435\u043d "
    L"\u043b\u0435\u0436\u0430\u0442\u044c \u0440\u044f\u0434\u043e\u043c \u0441 "
    L"\u043f\u0430\u043f\u043a\u0430\u043c\u0438 runtime \u0438 app.";
static_assert(sizeof failure_text / sizeof(wchar_t) - 1 == 192, "the failure text is 192 characters");

bool start_runtime() {
    unsigned n = GetModuleFileNameW(nullptr, dir_buffer, launch::dir_size);
    if (n >= launch::dir_size)
        n = launch::dir_size - 1;
    launch::keep_directory(dir_buffer, n);
    if (!launch::build_command<wchar_t>(dir_buffer, launch::arguments<wchar_t>(GetCommandLineW()), texts, app_buffer,
                                        cmd_buffer))
        return false;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(app_buffer, cmd_buffer, nullptr, nullptr, FALSE, 0, nullptr, dir_buffer, &startup, &process))
        return false;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

}  // namespace

extern "C" void launcher_main() {
    if (!start_runtime()) {
        MessageBoxW(nullptr, failure_text, L"PLX Patcher", MB_OK | MB_ICONERROR);
        ExitProcess(1);
    }
    ExitProcess(0);
}
