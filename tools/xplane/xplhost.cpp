// Plays X-Plane for the tests: loads the XPLM_64.dll stand-in and fills its dataref table from a file,
// loads a plug-in and calls it as X-Plane does (start, enable, the flight loop every few milliseconds,
// disable, stop). After every flight loop the table is written to DUMP and the plug-in's log output to
// DUMP.log when they changed, so a test sees what the plug-in wrote. When DUMP.reload appears, the
// plug-in is stopped, unloaded, loaded and started again, as X-Plane does when it reloads its plug-ins,
// and the file is deleted once the new start runs.
//
//   xplhost PLUGIN TABLE DUMP [/noloop] [/badanswer TAG] [/period MS] [/seconds N]
//     /noloop         never run the flight loop: the plug-in is loaded but does not answer
//     /badanswer TAG  no plug-in: answer every request with a resolved dataref of value type TAG
//     /period MS      milliseconds between flight loops (default 1; X-Plane runs one a frame)
//     /seconds N      end after N seconds (default 300), or earlier when DUMP.stop appears
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/XplExchange.h"

namespace {

using LoadTableFn = int (*)(const char*);
using TextFn = int (*)(char*, int);
using RunLoopFn = void (*)(float);
using StartFn = int (*)(char*, char*, char*);
using VoidFn = void (*)();
using EnableFn = int (*)();

// A function of a loaded module; through void(*)() so that the cast says what it means.
template <class Fn>
Fn Function(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                  : nullptr;
}

std::string ReadAll(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces the file in one step, so a polling test never reads half of it.
void WriteAll(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
    }
    MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string Text(TextFn fn) {
    const int size = fn(nullptr, 0);
    std::string text(size + 1, '\0');
    fn(text.data(), size + 1);
    text.resize(size);
    return text;
}

// A malformed peer: every request is "answered" with a value whose tag is not a plain number.
void BadAnswer(km::xpl::TXplExchange& block, std::uint16_t tag) {
    std::atomic_ref<std::uint8_t> answered(block.Answered);
    if (answered.load(std::memory_order_acquire) != 0 || (block.Command != 1 && block.Command != 2))
        return;
    block.DataRef = 1;
    block.DataType = km::xpl::TypeInt;
    block.Value.Tag = tag;
    std::memset(block.Value.Data, 0x41, sizeof block.Value.Data);
    answered.store(1, std::memory_order_release);
}

// Loads the plug-in and starts and enables it as X-Plane does; null (after saying why) when it fails.
HMODULE StartPlugin(const char* path) {
    HMODULE plugin = LoadLibraryA(path);
    auto start = Function<StartFn>(plugin, "XPluginStart");
    auto enable = Function<EnableFn>(plugin, "XPluginEnable");
    char name[256] = {}, signature[256] = {}, description[256] = {};
    if (!plugin || !start || !enable || !start(name, signature, description) || !enable()) {
        std::fprintf(stderr, "xplhost: plug-in %s did not start\n", path);
        return nullptr;
    }
    std::printf("xplhost: started %s (%s)\n", name, signature);
    std::fflush(stdout);
    return plugin;
}

void StopPlugin(HMODULE plugin) {
    Function<VoidFn>(plugin, "XPluginDisable")();
    Function<VoidFn>(plugin, "XPluginStop")();
    FreeLibrary(plugin);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(
            stderr,
            "usage: xplhost PLUGIN TABLE DUMP [/noloop] [/badanswer TAG] [/period MS] [/seconds N]\n");
        return 2;
    }
    const std::string dump = argv[3];
    bool loop = true;
    int badTag = -1;
    int seconds = 300;
    int period = 1;
    for (int i = 4; i < argc; ++i) {
        if (!std::strcmp(argv[i], "/noloop"))
            loop = false;
        else if (!std::strcmp(argv[i], "/badanswer") && i + 1 < argc)
            badTag = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "/period") && i + 1 < argc)
            period = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "/seconds") && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
    }
    HMODULE xplm = LoadLibraryA("XPLM_64.dll");
    if (!xplm) {
        std::fprintf(stderr, "xplhost: XPLM_64.dll not found\n");
        return 1;
    }
    auto loadTable = Function<LoadTableFn>(xplm, "StandinLoadTable");
    auto dumpTable = Function<TextFn>(xplm, "StandinDumpTable");
    auto debugText = Function<TextFn>(xplm, "StandinDebugText");
    auto runLoop = Function<RunLoopFn>(xplm, "StandinRunFlightLoop");
    if (!loadTable || !dumpTable || !debugText || !runLoop || !loadTable(ReadAll(argv[2]).c_str())) {
        std::fprintf(stderr, "xplhost: stand-in or table not usable\n");
        return 1;
    }

    HMODULE plugin = nullptr;
    HANDLE mapping = nullptr;
    km::xpl::TXplExchange* block = nullptr;
    if (badTag >= 0) {
        const DWORD size = 4 + km::xpl::ExchangeSize;
        mapping =
            CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, km::xpl::MappingName);
        auto* view = mapping ? static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size))
                             : nullptr;
        if (!view)
            return 1;
        block = reinterpret_cast<km::xpl::TXplExchange*>(view + 4);
    } else {
        plugin = StartPlugin(argv[1]);
        if (!plugin) {
            WriteAll(dump + ".log", Text(debugText)); // X-Plane's log keeps what the plug-in said
            return 1;
        }
    }

    std::string lastDump, lastLog;
    const DWORD end = GetTickCount() + seconds * 1000u;
    bool first = true;
    while (static_cast<LONG>(end - GetTickCount()) > 0 &&
           GetFileAttributesA((dump + ".stop").c_str()) == INVALID_FILE_ATTRIBUTES) {
        const std::string reload = dump + ".reload";
        if (plugin && GetFileAttributesA(reload.c_str()) != INVALID_FILE_ATTRIBUTES) {
            StopPlugin(plugin);
            plugin = StartPlugin(argv[1]);
            if (!plugin)
                return 1;
            DeleteFileA(reload.c_str());
        }
        if (block)
            BadAnswer(*block, static_cast<std::uint16_t>(badTag));
        else if (loop)
            runLoop(0.01f);
        const std::string table = Text(dumpTable);
        const std::string log = Text(debugText);
        if (first || table != lastDump)
            WriteAll(dump, lastDump = table);
        if (first || log != lastLog)
            WriteAll(dump + ".log", lastLog = log);
        first = false;
        Sleep(period);
    }
    if (plugin)
        StopPlugin(plugin);
    WriteAll(dump, Text(dumpTable));
    return 0;
}
