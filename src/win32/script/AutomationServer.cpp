/*
 * Registers and unregisters the automation class and its type library in the current user's part
 * of the registry, and, while the program runs, offers a class factory for that class to COM.
 * RegisterAutomationServer loads the type library from the executable and registers it for the
 * user. It then writes the class and ProgID keys under Software\Classes, and writes a copy in the
 * merged classes view only when CopyRegistrationMachineWide agrees. UnregisterAutomationServer
 * undoes both, reading the machine view only after the per-user keys are gone.
 * AutomationServer::Start registers a ClassFactory that gives each client a new KeymeshIntf
 * sharing one ApiLink; Stop revokes it and clears the link's Api.
 */
#include "win32/script/AutomationServer.h"

#include <string>

#include "scripting/ServerRegistration.h"
#include "win32/TextConversion.h"

// Exported by oleaut32 since Vista; mingw's headers do not declare them.
extern "C" {
HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* fullPath, OLECHAR* helpDir);
HRESULT WINAPI UnRegisterTypeLibForUser(REFGUID libId, WORD major, WORD minor, LCID lcid, SYSKIND kind);
}

namespace km::win32 {

namespace {
constexpr const wchar_t* ClassesKey = L"Software\\Classes\\";
constexpr const wchar_t* ClassDescription = L"TKeymeshIntf Object";

// StringFromGUID2 writes the braced text form into a zero-filled buffer that is larger than it
// needs, so a failed call still yields an empty string.
std::wstring GuidText(REFGUID guid) {
    wchar_t text[64] = {};
    StringFromGUID2(guid, text, 64);
    return text;
}

// Builds "what: system message" for either a registry code or an HRESULT. FormatMessageW allocates
// the message, and when it finds none the decimal code is used instead, e.g. an HRESULT of
// 0x80004005 prints as -2147467259. LocalFree on a null pointer does nothing.
std::wstring ErrorText(const wchar_t* what, LONG code) {
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&message), 0, nullptr);
    std::wstring text = std::wstring(what) + L": " + (message ? message : std::to_wstring(code));
    LocalFree(message);
    return text;
}

// Writes the default value (name null) or a named value of a key under Software\Classes of `root`.
LONG SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value,
              HKEY root = HKEY_CURRENT_USER) {
    HKEY handle = nullptr;
    LONG rc = RegCreateKeyExW(root, (root == HKEY_CLASSES_ROOT ? key : ClassesKey + key).c_str(), 0, nullptr,
                              0, KEY_SET_VALUE, nullptr, &handle, nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The byte count includes the terminating null: "1.0" is 4 wide characters, which is 8 bytes.
    rc = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return rc;
}

// Removes a key and all its subkeys under the user's Software\Classes; a key that is already
// absent counts as removed.
LONG DeleteTree(const std::wstring& key) {
    const LONG rc = RegDeleteTreeW(HKEY_CURRENT_USER, (ClassesKey + key).c_str());
    if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    return rc;
}

// Detects Wine by the export its ntdll adds; on Windows GetProcAddress finds no such export and
// returns null.
bool UnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The server command that registration writes for `exePath`.
std::wstring ServerCommand(const std::wstring& exePath) {
    // Quoted so that a path containing spaces stays one argument; unregistration builds the same
    // string to compare against the machine view's value.
    return L"\"" + exePath + L"\"";
}

// The default value of a key in the machine's view of the classes; empty when there is none.
std::wstring MachineValue(const std::wstring& key) {
    // The size is in bytes and holds back one wide character for the terminator. A missing key, a
    // non-string value or one too long for the buffer yields empty.
    wchar_t value[MAX_PATH * 4] = L"";
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return {};
    return value;
}

SYSKIND OwnSysKind() {
    // Picks the SYSKIND that matches this build's pointer size: 8-byte pointers give SYS_WIN64.
    return sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
}

// Class object that creates a new KeymeshIntf for each request, each one sharing the factory's
// ApiLink, so clearing the link's Api reaches every object handed out. It starts with one
// reference, which its creator owns.
class ClassFactory : public IClassFactory {
public:
    explicit ClassFactory(std::shared_ptr<ApiLink> link) : link_(std::move(link)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }
    // The new object starts at one reference. QueryInterface adds the caller's reference and the
    // Release drops the creator's, so on an unsupported iid the object is destroyed and out stays
    // null.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Each client gets its own object over the same services.
        auto* object = new KeymeshIntf(link_);
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    // Lock requests are accepted and ignored; the class object stays registered until Stop.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    virtual ~ClassFactory() = default;
    std::shared_ptr<ApiLink> link_;
    LONG refs_ = 1;
};
} // namespace

// Returns empty when the call fails or the path fills the whole buffer, since the path may then be
// truncated.
std::wstring ProgramPath() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    return length > 0 && length < std::size(path) ? std::wstring(path, length) : std::wstring();
}

std::wstring RegisterAutomationServer(const std::wstring& exePath) {
    ITypeLib* library = nullptr;
    // REGKIND_NONE loads the library embedded in the executable without registering it, so that
    // the per-user registration below is the only one.
    HRESULT hr = LoadTypeLibEx(exePath.c_str(), REGKIND_NONE, &library);
    if (FAILED(hr))
        return ErrorText(L"The type library cannot be loaded", hr);
    hr = RegisterTypeLibForUser(library, const_cast<OLECHAR*>(exePath.c_str()), nullptr);
    library->Release();
    if (FAILED(hr))
        return ErrorText(L"The type library cannot be registered", hr);
    const std::wstring clsid = L"CLSID\\" + GuidText(CLSID_TKeymeshIntf);
    // Each entry is a key, then a value name (null for the default value) and its data; the same
    // list is written per user and, when allowed, to the merged view.
    const std::pair<std::wstring, std::pair<const wchar_t*, std::wstring>> values[] = {
        {clsid, {nullptr, ClassDescription}},
        {clsid + L"\\LocalServer32", {nullptr, ServerCommand(exePath)}},
        {clsid + L"\\ProgID", {nullptr, KeymeshProgId}},
        {clsid + L"\\TypeLib", {nullptr, GuidText(LIBID_Keymesh)}},
        {clsid + L"\\Version", {nullptr, L"1.0"}},
        {KeymeshProgId, {nullptr, ClassDescription}},
        {std::wstring(KeymeshProgId) + L"\\CLSID", {nullptr, GuidText(CLSID_TKeymeshIntf)}},
    };
    // Stops at the first failure and leaves the keys already written in place.
    for (const auto& [key, value] : values)
        if (LONG rc = SetValue(key, value.first, value.second); rc != ERROR_SUCCESS)
            return ErrorText(L"The class cannot be registered", rc);
    // Checks whether the ProgID now resolves through COM after the per-user write;
    // CopyRegistrationMachineWide combines that with the Wine check to decide whether to repeat
    // the writes in HKEY_CLASSES_ROOT.
    CLSID seen{};
    if (CopyRegistrationMachineWide(SUCCEEDED(CLSIDFromProgID(KeymeshProgId, &seen)), UnderWine()))
        for (const auto& [key, value] : values)
            SetValue(key, value.first, value.second, HKEY_CLASSES_ROOT);
    return {};
}

// Both known library versions are unregistered and their results ignored, then the per-user class
// and ProgID trees are deleted. The merged-view copy is removed only when RemoveMachineWideCopy
// accepts its server command against this program's own command.
std::wstring UnregisterAutomationServer() {
    // A library that was never registered is gone already: its result does not matter.
    // Version 1.0 is what builds before the layer methods registered.
    UnRegisterTypeLibForUser(LIBID_Keymesh, 1, 1, 0x0409, OwnSysKind());
    UnRegisterTypeLibForUser(LIBID_Keymesh, 1, 0, 0x0409, OwnSysKind());
    const std::wstring clsid = L"CLSID\\" + GuidText(CLSID_TKeymeshIntf);
    for (const std::wstring& key : {clsid, std::wstring(KeymeshProgId)})
        if (LONG rc = DeleteTree(key); rc != ERROR_SUCCESS)
            return ErrorText(L"The class cannot be unregistered", rc);
    // Read after the per-user keys are gone, so that the view shows only what is machine-wide.
    if (RemoveMachineWideCopy(UnderWine(), WideToUtf8(MachineValue(clsid + L"\\LocalServer32")),
                              WideToUtf8(ServerCommand(ProgramPath()))))
        for (const std::wstring& key : {clsid, std::wstring(KeymeshProgId)})
            RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    return {};
}

// A nonzero cookie means the class object is already registered. REGCLS_MULTIPLEUSE lets one
// factory serve every client. On success COM holds its own reference, so releasing the creator's
// reference keeps the factory alive exactly while it is registered; on failure the release
// destroys it.
bool AutomationServer::Start() {
    if (cookie_)
        return true;
    auto* factory = new ClassFactory(link_);
    const HRESULT hr =
        CoRegisterClassObject(CLSID_TKeymeshIntf, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    factory->Release();
    if (FAILED(hr))
        cookie_ = 0;
    return SUCCEEDED(hr);
}

// After the revoke, clearing Api makes Guard refuse calls in every outstanding KeymeshIntf,
// because they all share this ApiLink. cookie_ is zeroed, so a second call, such as the
// destructor's, does nothing more.
void AutomationServer::Stop() {
    if (cookie_)
        CoRevokeClassObject(cookie_);
    cookie_ = 0;
    if (link_)
        link_->Api = nullptr;
}

} // namespace km::win32
