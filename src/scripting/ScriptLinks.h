#pragma once
// Every service of the script API over the program's own links. The services object owns one, next to
// the links it refers to, and hands Services() to the API.
#include "scripting/GameScriptLinks.h"
#include "scripting/SimScriptLinks.h"

namespace km {

class TScriptLinks {
public:
    TScriptLinks(TFSXcontrol& fsx, TFSUIPCcontrol& fsuipc, TXPLcontrol& xpl, TGameControl& games)
        : fsx_(fsx), fsuipc_(fsuipc), xpl_(xpl), games_(games) {}
    TScriptLinks(const TScriptLinks&) = delete;
    TScriptLinks& operator=(const TScriptLinks&) = delete;

    TScriptServices Services() { return {&fsx_, &fsuipc_, &xpl_, &games_}; }

private:
    TFsxScriptLink fsx_;
    TFsuipcScriptLink fsuipc_;
    TXplScriptLink xpl_;
    TGameScriptLink games_;
};

} // namespace km
