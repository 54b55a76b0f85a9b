#pragma once
#include <string>
#include <vector>

namespace km {

// A script control: one script engine instance with its code. Until scripting is built, running a
// procedure does nothing.
class TScriptControl {
public:
    void Run(const std::string& procedure) { (void)procedure; }
};

class TScriptEngine {
public:
    TScriptControl* RunControl() { return &runControl_; }

    bool AllowUI = false;
    int Timeout = 10; // seconds
    std::string Language = "VBScript";
    std::string ProcBegin;
    std::string ProcEnd;

private:
    TScriptControl runControl_;
};

} // namespace km
