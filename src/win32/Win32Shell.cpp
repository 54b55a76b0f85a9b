#include "win32/Win32Shell.h"

#include <windows.h>
#include <shellapi.h>

#include "win32/TextConversion.h"

namespace km::win32 {

void Win32Shell::Open(WindowHandle owner, const std::string& program, const std::string& arguments) {
    const std::wstring wideProgram = Utf8ToWide(program);
    const std::wstring wideArguments = Utf8ToWide(arguments);
    // ShellExecute shows no error box of its own; a program that does not start is simply not started.
    ShellExecuteW(reinterpret_cast<HWND>(owner), nullptr, wideProgram.c_str(),
                  wideArguments.empty() ? nullptr : wideArguments.c_str(), nullptr, SW_SHOWNORMAL);
}

} // namespace km::win32
