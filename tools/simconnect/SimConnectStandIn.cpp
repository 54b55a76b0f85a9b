// SimConnect.dll stand-in for tests and for trying the link without a simulator. It has the nine entry
// points that Keymesh calls, writes every call as one line to "simconnect-calls.txt" beside itself,
// and plays the simulator's side:
// - Open fails while a file "simconnect-offline" lies beside the DLL; otherwise it queues an OPEN
//   record and posts the caller's user message, as the library does when records wait.
// - Lines appended to "simconnect-commands.txt" beside the DLL queue further records (checked every
//   20 ms; each line is read once):
//     quit                           a QUIT record
//     event ID DATA                  an EVENT record
//     exception CODE SENDID INDEX    an EXCEPTION record
//     float REQUEST DEFINE VALUE     a SIMOBJECT_DATA record with a 64-bit float
//     string REQUEST DEFINE TEXT     a SIMOBJECT_DATA record with a 256-byte string (TEXT to the end)
//     raw SIZE HEX                   SIZE bytes (the HEX bytes, then zeros), delivered with cbData SIZE
//     die                            the simulator ends without its quit record (killed): from then on
//                                    CallDispatch and the event calls fail, as the library's do over
//                                    a broken connection, until the next Open
// - CallDispatch hands every queued record to the dispatch procedure, on the calling thread.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "win32/SimConnectApi.h"

namespace {

namespace sc = km::simconnect;
namespace api = km::win32::simconnect_api;

std::mutex lock; // the poller thread and the caller's thread share the queue and the files
std::deque<std::vector<std::uint8_t>> queue;
HWND target = nullptr;
DWORD targetMessage = 0;
unsigned connections = 0;
bool polling = false;
bool gone = false; // the simulator was killed: calls fail until the next Open

std::string Beside(const char* fileName) {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&Beside), &self);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(self, path, MAX_PATH);
    std::string folder(path);
    folder.resize(folder.find_last_of("\\/") + 1);
    return folder + fileName;
}

void Log(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock);
    if (FILE* file = std::fopen(Beside("simconnect-calls.txt").c_str(), "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

std::string Quoted(const char* text) {
    return text ? "\"" + std::string(text) + "\"" : "null";
}

unsigned HandleNumber(HANDLE handle) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(handle));
}

template <class Record>
std::vector<std::uint8_t> Bytes(Record record, DWORD id) {
    record.Header = {sizeof record, 4, id};
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

std::vector<std::uint8_t> DataRecord(DWORD request, DWORD define, const void* datum, std::size_t size) {
    sc::SIMCONNECT_RECV_SIMOBJECT_DATA record{};
    record.dwRequestID = request;
    record.dwDefineID = define;
    record.dwentrynumber = record.dwoutof = record.dwDefineCount = 1;
    std::vector<std::uint8_t> bytes = Bytes(record, sc::SIMCONNECT_RECV_ID_SIMOBJECT_DATA);
    bytes.resize(sc::SimObjectDataOffset + size);
    std::memcpy(bytes.data() + sc::SimObjectDataOffset, datum, size);
    const DWORD total = static_cast<DWORD>(bytes.size());
    std::memcpy(bytes.data(), &total, sizeof total);
    return bytes;
}

// One command line as a record; empty when the line is no command.
std::vector<std::uint8_t> RecordOf(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "quit") {
        const sc::SIMCONNECT_RECV header{sizeof header, 4, sc::SIMCONNECT_RECV_ID_QUIT};
        std::vector<std::uint8_t> bytes(sizeof header);
        std::memcpy(bytes.data(), &header, sizeof header);
        return bytes;
    }
    if (command == "event") {
        sc::SIMCONNECT_RECV_EVENT record{};
        in >> record.uEventID >> record.dwData;
        return Bytes(record, sc::SIMCONNECT_RECV_ID_EVENT);
    }
    if (command == "exception") {
        sc::SIMCONNECT_RECV_EXCEPTION record{};
        in >> record.dwException >> record.dwSendID >> record.dwIndex;
        return Bytes(record, sc::SIMCONNECT_RECV_ID_EXCEPTION);
    }
    DWORD request = 0, define = 0;
    if (command == "float") {
        double value = 0;
        in >> request >> define >> value;
        return DataRecord(request, define, &value, sizeof value);
    }
    if (command == "string") {
        in >> request >> define;
        std::string text;
        std::getline(in >> std::ws, text);
        char datum[sc::SIMCONNECT_STRING256_SIZE] = {};
        std::memcpy(datum, text.data(), std::min(text.size(), sizeof datum));
        return DataRecord(request, define, datum, sizeof datum);
    }
    if (command == "raw") {
        std::size_t size = 0;
        std::string hex;
        in >> size >> hex;
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size && 2 * i + 1 < hex.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(std::strtoul(hex.substr(2 * i, 2).c_str(), nullptr, 16));
        return bytes;
    }
    return {};
}

bool Gone() {
    std::lock_guard<std::mutex> guard(lock);
    return gone;
}

void Queue(std::vector<std::uint8_t> record) {
    HWND window = nullptr;
    DWORD message = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        queue.push_back(std::move(record));
        window = target;
        message = targetMessage;
    }
    if (window)
        PostMessageA(window, message, 0, 0);
}

DWORD WINAPI PollCommands(void*) {
    std::size_t done = 0; // lines of the command file already carried out
    for (;;) {
        std::vector<std::string> lines;
        if (FILE* file = std::fopen(Beside("simconnect-commands.txt").c_str(), "rb")) {
            char buffer[2048];
            while (std::fgets(buffer, sizeof buffer, file)) {
                std::string line(buffer);
                if (line.empty() || line.back() != '\n')
                    break; // not finished yet: read again next time
                line.erase(line.find_last_not_of("\r\n") + 1);
                lines.push_back(line);
            }
            std::fclose(file);
        }
        for (; done < lines.size(); ++done) {
            if (lines[done] == "die") {
                Log("Command die");
                std::lock_guard<std::mutex> guard(lock);
                gone = true;
                queue.clear();
                continue;
            }
            std::vector<std::uint8_t> record = RecordOf(lines[done]);
            Log("Command " + lines[done] + (record.empty() ? " (unknown)" : ""));
            if (!record.empty())
                Queue(std::move(record));
        }
        Sleep(20);
    }
}

void StartPolling() {
    if (polling)
        return;
    polling = true;
    // The thread keeps the library loaded: it must not lose its code when the caller frees it.
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&PollCommands),
                       &self);
    if (HANDLE thread = CreateThread(nullptr, 0, PollCommands, nullptr, 0, nullptr))
        CloseHandle(thread);
}

} // namespace

// The incomplete variant lacks one entry point: a library that Keymesh must refuse as a whole.
#ifdef KEYMESH_STANDIN_WITHOUT_TEXT
#define TEXT_EXPORT
#else
#define TEXT_EXPORT __declspec(dllexport)
#endif

extern "C" {

__declspec(dllexport) HRESULT WINAPI
    SimConnect_Open(HANDLE* handle, LPCSTR name, HWND window, DWORD userMessage, HANDLE eventHandle,
                    DWORD configIndex) {
    const std::string call = "Open " + Quoted(name) + " " + std::to_string(userMessage) + " " +
                             std::to_string(HandleNumber(eventHandle)) + " " + std::to_string(configIndex);
    if (GetFileAttributesA(Beside("simconnect-offline").c_str()) != INVALID_FILE_ATTRIBUTES) {
        Log(call + " -> failed");
        return E_FAIL;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        *handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(++connections));
        target = window;
        targetMessage = userMessage;
        queue.clear(); // whatever waited for an earlier connection is gone with it
        gone = false;
    }
    Log(call + " -> " + std::to_string(HandleNumber(*handle)));
    sc::SIMCONNECT_RECV_OPEN open{};
    std::strcpy(open.szApplicationName, "Stand-in Simulator");
    open.dwApplicationVersionMajor = 10;
    open.dwApplicationBuildMajor = 61472;
    open.dwSimConnectVersionMajor = 10;
    open.dwSimConnectBuildMajor = 61259;
    Queue(Bytes(open, sc::SIMCONNECT_RECV_ID_OPEN));
    StartPolling();
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    SimConnect_CallDispatch(HANDLE handle, api::DispatchProc dispatch, void* context) {
    Log("CallDispatch " + std::to_string(HandleNumber(handle)));
    if (Gone())
        return E_FAIL;
    for (;;) {
        std::vector<std::uint8_t> record;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (queue.empty())
                break;
            record = std::move(queue.front());
            queue.pop_front();
        }
        DWORD id = 0;
        if (record.size() >= sizeof(sc::SIMCONNECT_RECV))
            std::memcpy(&id, record.data() + offsetof(sc::SIMCONNECT_RECV, dwID), sizeof id);
        Log("Dispatch " + std::to_string(id) + " " + std::to_string(record.size()));
        // A copy of exactly the record's size, so that a reader going past it reads no neighbour.
        auto* copy = static_cast<std::uint8_t*>(HeapAlloc(GetProcessHeap(), 0, record.size() + 1));
        std::memcpy(copy, record.data(), record.size());
        dispatch(reinterpret_cast<sc::SIMCONNECT_RECV*>(copy), static_cast<DWORD>(record.size()), context);
        HeapFree(GetProcessHeap(), 0, copy);
    }
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    SimConnect_SubscribeToSystemEvent(HANDLE handle, DWORD eventId, const char* name) {
    Log("SubscribeToSystemEvent " + std::to_string(HandleNumber(handle)) + " " + std::to_string(eventId) +
        " " + Quoted(name));
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    SimConnect_MapClientEventToSimEvent(HANDLE handle, DWORD eventId, const char* name) {
    Log("MapClientEventToSimEvent " + std::to_string(HandleNumber(handle)) + " " + std::to_string(eventId) +
        " " + Quoted(name));
    if (Gone())
        return E_FAIL;
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    SimConnect_TransmitClientEvent(HANDLE handle, DWORD objectId, DWORD eventId, DWORD data, DWORD groupId,
                                   DWORD flags) {
    Log("TransmitClientEvent " + std::to_string(HandleNumber(handle)) + " " + std::to_string(objectId) + " " +
        std::to_string(eventId) + " " + std::to_string(data) + " " + std::to_string(groupId) + " " +
        std::to_string(flags));
    if (Gone())
        return E_FAIL;
    return S_OK;
}

TEXT_EXPORT HRESULT WINAPI SimConnect_Text(HANDLE handle, DWORD textType, float seconds, DWORD eventId,
                                           DWORD size, void* text) {
    const auto* bytes = static_cast<const char*>(text);
    const bool terminated = size > 0 && bytes[size - 1] == '\0';
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1f", seconds);
    Log("Text " + std::to_string(HandleNumber(handle)) + " " + std::to_string(textType) + " " + duration +
        " " + std::to_string(eventId) + " " + std::to_string(size) + " " +
        (terminated ? Quoted(bytes) : std::string("<not NUL-terminated>")));
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    SimConnect_AddToDataDefinition(HANDLE handle, DWORD defineId, const char* datumName,
                                   const char* unitsName, DWORD datumType, float epsilon, DWORD datumId) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", epsilon);
    Log("AddToDataDefinition " + std::to_string(HandleNumber(handle)) + " " + std::to_string(defineId) + " " +
        Quoted(datumName) + " " + Quoted(unitsName) + " " + std::to_string(datumType) + " " + number + " " +
        std::to_string(datumId));
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    SimConnect_RequestDataOnSimObject(HANDLE handle, DWORD requestId, DWORD defineId, DWORD objectId,
                                      DWORD period, DWORD flags, DWORD origin, DWORD interval, DWORD limit) {
    Log("RequestDataOnSimObject " + std::to_string(HandleNumber(handle)) + " " + std::to_string(requestId) +
        " " + std::to_string(defineId) + " " + std::to_string(objectId) + " " + std::to_string(period) + " " +
        std::to_string(flags) + " " + std::to_string(origin) + " " + std::to_string(interval) + " " +
        std::to_string(limit));
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    SimConnect_SetDataOnSimObject(HANDLE handle, DWORD defineId, DWORD objectId, DWORD flags,
                                  DWORD arrayCount, DWORD unitSize, void* data) {
    double value = 0;
    if (unitSize == sizeof value)
        std::memcpy(&value, data, sizeof value);
    char number[40];
    std::snprintf(number, sizeof number, "%g", value);
    Log("SetDataOnSimObject " + std::to_string(HandleNumber(handle)) + " " + std::to_string(defineId) + " " +
        std::to_string(objectId) + " " + std::to_string(flags) + " " + std::to_string(arrayCount) + " " +
        std::to_string(unitSize) + " " + number);
    return S_OK;
}

} // extern "C"

// The exports have exactly the types that Keymesh calls through.
static_assert(std::is_same_v<decltype(&SimConnect_Open), api::OpenFn>);
static_assert(std::is_same_v<decltype(&SimConnect_CallDispatch), api::CallDispatchFn>);
static_assert(std::is_same_v<decltype(&SimConnect_SubscribeToSystemEvent), api::SubscribeToSystemEventFn>);
static_assert(
    std::is_same_v<decltype(&SimConnect_MapClientEventToSimEvent), api::MapClientEventToSimEventFn>);
static_assert(std::is_same_v<decltype(&SimConnect_TransmitClientEvent), api::TransmitClientEventFn>);
static_assert(std::is_same_v<decltype(&SimConnect_Text), api::TextFn>);
static_assert(std::is_same_v<decltype(&SimConnect_AddToDataDefinition), api::AddToDataDefinitionFn>);
static_assert(std::is_same_v<decltype(&SimConnect_RequestDataOnSimObject), api::RequestDataOnSimObjectFn>);
static_assert(std::is_same_v<decltype(&SimConnect_SetDataOnSimObject), api::SetDataOnSimObjectFn>);
