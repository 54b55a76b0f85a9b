#pragma once
// The script host of the running program: Active Scripting controls that share one time limit, the
// automation object over Keymesh's API, and the system calls of that object.
#include <memory>

#include "platform/ScriptHost.h"
#include "win32/script/KeymeshIntf.h"
#include "win32/script/ScriptWatch.h"

namespace km::win32 {

class Win32ScriptHost : public IScriptHost {
public:
    std::unique_ptr<IScriptControl> CreateControl() override;
    std::unique_ptr<IScriptObject> CreateApiObject(IKeymeshApi& api) override;

    ScriptWatch& Watch() { return watch_; }
    // The link of the objects made so far; the automation server hands the same one to other programs.
    const std::shared_ptr<ApiLink>& Link() const { return link_; }

private:
    ScriptWatch watch_;
    std::shared_ptr<ApiLink> link_ = std::make_shared<ApiLink>();
};

class Win32ScriptSystem : public IScriptSystem {
public:
    void Sleep(std::uint32_t ms) override;
    void ProcessMessages() override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    void MouseEvent(std::uint32_t flags, std::int32_t x, std::int32_t y, std::int32_t data) override;
};

} // namespace km::win32
