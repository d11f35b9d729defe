// console-ctrl-c PROGRAM [ARGUMENTS]: starts PROGRAM in a console of this
// helper's, as a command prompt would, and presses Ctrl+C on that console
// once this helper gets a Ctrl+C itself (under Wine: SIGINT to its process).
// Every process attached to the console then gets CTRL_C_EVENT, PROGRAM
// too when it attached. Exits with PROGRAM's exit code (120 when it could
// not be started).
//
// PROGRAM gets this helper's standard error and no standard output, so a
// windowed program attaches to the console to write its output there.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr int kNotStarted = 120;
// How the helper starts itself as the holder of its console.
constexpr wchar_t kHoldConsole[] = L"--hold-console";

// Set by the first Ctrl+C; the console's own Ctrl+C, which reaches this
// helper too, changes nothing.
HANDLE ctrlCPressed = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT) {
        SetEvent(ctrlCPressed);
    }
    return TRUE;  // the helper stays to report the program's exit code
}

// The command line after its first argument, which Windows reads up to the
// closing quote when it starts with one, else up to a blank.
wchar_t* afterFirstArgument(wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != 0 && *line != L'"') {
            ++line;
        }
        if (*line == L'"') {
            ++line;
        }
    } else {
        while (*line != 0 && *line != L' ' && *line != L'\t') {
            ++line;
        }
    }
    while (*line == L' ' || *line == L'\t') {
        ++line;
    }
    return line;
}

// The holder: a console program started without a window, so Windows (and
// Wine) gives it a console of its own with no window. It keeps that console
// for the helper, ignoring its Ctrl+C, until the helper ends.
// Arguments: the handles of the event it sets once the console exists and
// of the helper's process.
int holdConsole(const wchar_t* arguments) {
    unsigned long long ready = 0, helper = 0;
    if (std::swscanf(arguments, L"%llu %llu", &ready, &helper) != 2) {
        return kNotStarted;
    }
    SetConsoleCtrlHandler(nullptr, TRUE);
    SetEvent(reinterpret_cast<HANDLE>(ready));
    WaitForSingleObject(reinterpret_cast<HANDLE>(helper), INFINITE);
    return 0;
}

HANDLE inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
    return copy;
}

// Wine gives a console program started without a terminal a stand-in
// console that cannot generate control events. The holder's console takes
// its place: a real one, and without a window, which would take the
// keyboard focus from the program's dialogs.
bool attachToHeldConsole() {
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE readyForHolder = inheritable(ready);
    const HANDLE helperForHolder = inheritable(GetCurrentProcess());
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    wchar_t command[MAX_PATH + 96] = {};
    std::swprintf(command, sizeof command / sizeof command[0], L"\"%ls\" %ls %llu %llu", self, kHoldConsole,
                  reinterpret_cast<unsigned long long>(readyForHolder),
                  reinterpret_cast<unsigned long long>(helperForHolder));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION holder = {};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &holder)) {
        return false;
    }
    CloseHandle(readyForHolder);
    CloseHandle(helperForHolder);
    const HANDLE waits[] = {ready, holder.hProcess};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        return false;
    }
    FreeConsole();
    return AttachConsole(holder.dwProcessId) != 0;
}

}  // namespace

int main() {
    wchar_t* command = afterFirstArgument(GetCommandLineW());
    if (std::wcsncmp(command, kHoldConsole, std::wcslen(kHoldConsole)) == 0) {
        return holdConsole(command + std::wcslen(kHoldConsole));
    }
    if (*command == 0) {
        std::fprintf(stderr, "usage: console-ctrl-c PROGRAM [ARGUMENTS]\n");
        return kNotStarted;
    }
    // Taken before the console changes: attaching to one takes the standard
    // handles over.
    const HANDLE errorOutput = inheritable(GetStdHandle(STD_ERROR_HANDLE));
    if (!attachToHeldConsole()) {
        std::fprintf(stderr, "console-ctrl-c: no console (error %lu)\n", GetLastError());
        return kNotStarted;
    }
    ctrlCPressed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = errorOutput;
    PROCESS_INFORMATION program = {};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &program)) {
        std::fprintf(stderr, "console-ctrl-c: cannot start %ls (error %lu)\n", command, GetLastError());
        return kNotStarted;
    }
    CloseHandle(program.hThread);

    const HANDLE waits[] = {program.hProcess, ctrlCPressed};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
            std::fprintf(stderr, "console-ctrl-c: Ctrl+C not generated (error %lu)\n", GetLastError());
        }
        WaitForSingleObject(program.hProcess, INFINITE);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(program.hProcess, &exitCode);
    return static_cast<int>(exitCode);
}
