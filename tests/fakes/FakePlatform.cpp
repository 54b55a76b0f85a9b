/*
 * Implements the in-memory platform fakes of the native tests: a file system of path-to-bytes maps
 * with folders and unreadable paths, a message queue, timers driven by the fake clock, a desktop
 * window table, Raw Input devices and data kept by lParam, a hook library and a keyboard that
 * record calls, and a code page covering Latin-1 and a sliver of 1252. Several fakes append to an
 * optional Calls log, so a test can check the order of platform calls across them.
 */
#include "fakes/FakePlatform.h"

#include <algorithm>
#include <cctype>

#include "base/StringUtils.h"

namespace km::fakes {

void FakeFileSystem::Note(const char* what, const std::string& path) const {
    // Paths under Folder are logged relative to it: with Folder 'root\\', a write of 'root\\a.xml'
    // logs 'Files.Write a.xml'.
    if (Calls)
        Calls->push_back(std::string("Files.") + what + " " +
                         (path.rfind(Folder, 0) == 0 ? path.substr(Folder.size()) : path));
}

std::optional<std::string> FakeFileSystem::ReadFile(const std::string& path) const {
    Note("Read", path);
    auto it = Files.find(path);
    // A path listed in Unreadable reads as absent even when its bytes are there.
    if (it == Files.end() || IsUnreadable(path))
        return std::nullopt;
    return it->second;
}

bool FakeFileSystem::WriteFile(const std::string& path, const std::string& bytes) {
    Note("Write", path);
    // A write onto a path that is a folder fails, as does any write while FailWrites is set; the
    // call is logged before either check.
    if (FailWrites || FolderExists(path))
        return false;
    Files[path] = bytes;
    return true;
}

bool FakeFileSystem::CopyFile(const std::string& from, const std::string& to) {
    auto it = Files.find(from);
    if (FailWrites || it == Files.end() || IsUnreadable(from) || FolderExists(to))
        return false;
    Files[to] = it->second;
    return true;
}

bool FakeFileSystem::IsUnreadable(const std::string& path) const {
    return std::find(Unreadable.begin(), Unreadable.end(), path) != Unreadable.end();
}

bool FakeFileSystem::FolderExists(const std::string& path) const {
    for (const auto& folder : Folders)
        if (folder == path)
            return true;
    return false;
}

std::vector<std::string> FakeFileSystem::ListFiles(const std::string& folder,
                                                   const std::string& extension) const {
    std::vector<std::string> names;
    const std::string prefix = folder + "\\";
    for (const auto& [path, bytes] : Files) {
        // Only direct children whose ending matches the extension under SameText are listed, and
        // the size check keeps the suffix cut below in range; folder 'd' with '.xml' lists 'a.xml'
        // from 'd\\a.xml' but nothing from 'd\\sub\\a.xml'.
        if (path.rfind(prefix, 0) != 0 || path.size() < prefix.size() + extension.size())
            continue;
        std::string name = path.substr(prefix.size());
        if (name.find('\\') == std::string::npos &&
            SameText(std::string_view(name).substr(name.size() - extension.size()), extension))
            names.push_back(name);
    }
    return names;
}

bool FakeMessageQueue::Post(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) {
    if (FailPosts)
        return false;
    Messages.push_back({msg, wparam, lparam, 0});
    return true;
}

// Takes the oldest message of this number and leaves all the others in order, so a caller can pick
// one kind out of a mixed queue.
bool FakeMessageQueue::TakeMessage(std::uint32_t msg, WindowMessage& out) {
    for (auto it = Messages.begin(); it != Messages.end(); ++it) {
        if (it->Msg == msg) {
            out = *it;
            Messages.erase(it);
            return true;
        }
    }
    return false;
}

bool FakeMessageQueue::TakeNext(WindowMessage& out) {
    if (Messages.empty())
        return false;
    out = Messages.front();
    Messages.pop_front();
    return true;
}

std::uint32_t FakeTimers::StartTimer(std::uint32_t intervalMs, Callback onTick) {
    std::uint32_t id = nextId_++;
    timers_[id] = Timer{intervalMs, clock_.Tick + intervalMs, std::move(onTick)};
    return id;
}

// Fires due timers in time order up to the end of the step, setting the clock to each due time
// before its callback, then leaves the clock at the end. A timer with interval 10 started at tick
// 0 and advanced by 25 fires at 10 and 20; an interval of 0 re-arms one tick later, so the loop
// still ends.
void FakeTimers::Advance(std::uint32_t ms) {
    const std::uint32_t end = clock_.Tick + ms;
    for (;;) {
        // The earliest due timer within the step; a callback may start or stop timers.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.Due <= end && (next == timers_.end() || it->second.Due < next->second.Due))
                next = it;
        if (next == timers_.end())
            break;
        clock_.Tick = next->second.Due;
        next->second.Due += next->second.Interval == 0 ? 1 : next->second.Interval;
        Callback callback = next->second.OnTick; // the timer may be stopped inside
        callback();
    }
    clock_.Tick = end;
}

WindowHandle FakeDesktop::FindTopLevel(const std::string& className, const std::string& title) {
    for (const auto& w : Windows)
        if (w.ClassName == className && w.Title == title)
            return w.Handle;
    return 0;
}

WindowHandle FakeDesktop::FindTopLevelOfClass(const std::string& className) {
    // An empty class name never matches, not even a window whose class is empty.
    for (const auto& w : Windows)
        if (!className.empty() && w.ClassName == className)
            return w.Handle;
    return 0;
}

std::optional<std::vector<RawDeviceEntry>> FakeRawInput::ListDevices() {
    if (Calls)
        Calls->push_back("RawInput.ListDevices");
    return Devices;
}

std::optional<RawDeviceEntry> FakeRawInput::DeviceInfo(DeviceHandle device) {
    // With Devices unset, ListDevices and every look-up give nothing.
    if (Devices)
        for (const auto& entry : *Devices)
            if (entry.Handle == device)
                return entry;
    return std::nullopt;
}

void FakeRawInput::Register(WindowHandle target) {
    if (Calls)
        Calls->push_back("RawInput.Register");
    Registered.push_back(target);
}

bool FakeRawInput::Read(std::intptr_t lparam, RawInputData& out) {
    auto it = Data.find(lparam);
    if (it == Data.end())
        return false;
    out = it->second;
    return true;
}

std::intptr_t FakeRawInput::Add(const RawInputData& data) {
    // Each added datum gets the next lParam, so earlier data stays readable by its own lParam.
    std::intptr_t lparam = nextLParam_++;
    Data[lparam] = data;
    return lparam;
}

bool FakeHookLibrary::FreeHook() {
    if (Calls)
        Calls->push_back("Hook.FreeHook");
    ++FreeHookCalls;
    return true;
}

bool FakeHookLibrary::SetHook(WindowHandle window, std::uint32_t questionMessage) {
    if (Calls)
        Calls->push_back("Hook.SetHook");
    ++SetHookCalls;
    HookWindow = window;
    HookMessage = questionMessage;
    return SetHookResult;
}

void FakeKeyboard::KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extra) {
    InjectedKey key{vk, scan, flags, extra};
    Injected.push_back(key);
    if (OnInject)
        OnInject(key);
}

std::uint32_t FakeKeyboard::MapVirtualKey(std::uint32_t code, std::uint32_t mapType) {
    // Not the real scan codes, but distinct and recognisable: the code plus 0x100 in the high byte,
    // of which callers keep the low byte.
    return mapType == 0 ? (0x100 | (code & 0xFF)) : 0;
}

namespace {
// US layout of the printable ASCII characters: character -> VkKeyScan result.
std::uint16_t UsKeyScan(char ch) {
    // Returns the virtual key in the low byte and 0x100 for Shift, as the callers' masks read it:
    // 'a' gives 0x41, 'A' gives 0x141, '!' gives 0x131, and an unmapped character gives 0xFFFF.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint16_t>(std::toupper(c));
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint16_t>(0x100 | c);
    if (c >= '0' && c <= '9')
        return c;
    static const std::string shiftedDigits = ")!@#$%^&*(";
    if (auto pos = shiftedDigits.find(ch); pos != std::string::npos)
        return static_cast<std::uint16_t>(0x100 | ('0' + pos));
    struct Row {
        char Plain, Shifted;
        std::uint8_t Vk;
    };
    static const Row rows[] = {{';', ':', 0xBA},  {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD},
                               {'.', '>', 0xBE},  {'/', '?', 0xBF}, {'`', '~', 0xC0}, {'[', '{', 0xDB},
                               {'\\', '|', 0xDC}, {']', '}', 0xDD}, {'\'', '"', 0xDE}};
    for (const auto& row : rows) {
        if (ch == row.Plain)
            return row.Vk;
        if (ch == row.Shifted)
            return static_cast<std::uint16_t>(0x100 | row.Vk);
    }
    if (ch == ' ')
        return 0x20;
    if (ch == '\t')
        return 0x09;
    if (ch == '\r' || ch == '\n')
        return 0x0D;
    return 0xFFFF;
}
} // namespace

std::uint16_t FakeKeyboard::VkKeyScan(char ch) {
    return UsKeyScan(ch);
}

bool FakeKeyboard::GetKeyboardState(KeyboardState& state) {
    if (FailGetState)
        return false;
    state = State;
    return true;
}

bool FakeKeyboard::SetKeyboardState(const KeyboardState& state) {
    State = state;
    return true;
}

int FakeKeyboard::ToAscii(std::uint32_t vk, std::uint32_t, const KeyboardState& state, std::string& out) {
    const bool shift = (state[0x10] & 0x80) != 0;
    // Finds the first printable character whose key and Shift state match, so ToAscii inverts
    // UsKeyScan; with Shift down, key 0x31 gives '!'. Only the Shift byte of the state is read.
    for (int c = 0x20; c < 0x7F; ++c) {
        std::uint16_t scan = UsKeyScan(static_cast<char>(c));
        if ((scan & 0xFF) == vk && ((scan & 0x100) != 0) == shift) {
            out = std::string(1, static_cast<char>(c));
            return 1;
        }
    }
    out.clear();
    return 0;
}

std::string FakeCodePage::AnsiToUtf8(const std::string& ansi) {
    std::string out;
    for (unsigned char c : ansi) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Bytes at 0x80 and above become two-byte UTF-8, which covers Latin-1 exactly: 0xE9
            // gives C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string FakeCodePage::Utf8ToAnsi(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            unsigned code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
            out += code < 0x100 ? static_cast<char>(code) : '?';
        } else {
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
                ++i;
            out += '?';
        }
    }
    return out;
}

std::optional<std::string> FakeCodePage::CodePageToUtf8(std::uint32_t codePage, std::string_view bytes) {
    // Only Latin-1 (28591), US-ASCII (20127) and Windows-1252 are known, and other code pages give
    // nothing. ASCII refuses any high byte, 1252 maps 0x80 to the euro sign and refuses the rest
    // of 0x81 to 0x9F, and every other byte goes through AnsiToUtf8.
    if (codePage != 28591 && codePage != 20127 && codePage != 1252)
        return std::nullopt;
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x80 && codePage == 20127)
            return std::nullopt;
        if (c >= 0x80 && c < 0xA0 && codePage == 1252) {
            if (c != 0x80)
                return std::nullopt; // enough of the block for the tests: only the euro sign
            out += "\xE2\x82\xAC";
            continue;
        }
        out += AnsiToUtf8(std::string(1, static_cast<char>(c)));
    }
    return out;
}

} // namespace km::fakes
