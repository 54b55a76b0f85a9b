#include "win32/script/ActiveScriptControl.h"

#include <cstdio>
#include <utility>

#include "base/Errors.h"
#include "win32/TextConversion.h"
#include "win32/script/ScriptSite.h"
#include "win32/script/VbScriptErrors.h"

namespace km::win32 {

namespace {
std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

std::string BstrText(BSTR text) {
    return text ? WideToUtf8(std::wstring_view(text, SysStringLen(text))) : std::string();
}

void FreeInfo(EXCEPINFO& info) {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    info = EXCEPINFO{};
}

// The description of a failure. Wine's VBScript leaves it empty: the number then names the standard
// text, and a failure to compile without a known number is a syntax error.
// `windowRefused`: the call asked for a window the UI setting refused; the engines report that only as
// a bare failure code, so a bare failure then names the setting instead.
std::string Describe(EXCEPINFO& info, HRESULT hr, bool compiling, bool windowRefused) {
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    std::string text = BstrText(info.bstrDescription);
    if (!text.empty())
        return text;
    HRESULT code = info.scode ? info.scode : hr;
    if (info.scode == 0 && info.wCode != 0)
        code = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, info.wCode);
    // Wine's engines report some run-time errors with the dispatch error they stand for.
    const std::pair<HRESULT, unsigned> dispatchErrors[] = {
        {DISP_E_DIVBYZERO, 11},         {DISP_E_OVERFLOW, 6},      {DISP_E_TYPEMISMATCH, 13},
        {DISP_E_BADINDEX, 9},           {DISP_E_UNKNOWNNAME, 438}, {DISP_E_BADPARAMCOUNT, 450},
        {DISP_E_PARAMNOTOPTIONAL, 449}, {E_OUTOFMEMORY, 7},
    };
    for (const auto& [dispatchError, number] : dispatchErrors)
        if (code == dispatchError)
            code = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number);
    if (HRESULT_FACILITY(code) == FACILITY_CONTROL)
        text = VbScriptErrorText(HRESULT_CODE(code));
    if (text.empty() && windowRefused)
        text = "The script tried to show a window (a message box or input box). Scripts may do so when "
               "\"Allow script GUI\" is on in the Settings.";
    if (text.empty())
        text = compiling ? "Syntax error" : "Script error " + Hex(code);
    return text;
}

VARIANT ToVariant(const TScriptValue& value) {
    VARIANT v;
    VariantInit(&v);
    if (auto* b = std::get_if<bool>(&value)) {
        v.vt = VT_BOOL;
        v.boolVal = *b ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (auto* i = std::get_if<std::int32_t>(&value)) {
        v.vt = VT_I4;
        v.lVal = *i;
    } else if (auto* l = std::get_if<std::int64_t>(&value)) {
        v.vt = VT_I8;
        v.llVal = *l;
    } else if (auto* f = std::get_if<float>(&value)) {
        v.vt = VT_R4;
        v.fltVal = *f;
    } else if (auto* d = std::get_if<double>(&value)) {
        v.vt = VT_R8;
        v.dblVal = *d;
    } else if (auto* s = std::get_if<std::string>(&value)) {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(Utf8ToWide(*s).c_str());
    }
    return v;
}
} // namespace

ActiveScriptControl::ActiveScriptControl(ScriptWatch& watch) : watch_(watch) {
    if (FAILED(CLSIDFromProgID(L"VBScript", &clsid_)))
        clsid_ = CLSID_NULL;
}

ActiveScriptControl::~ActiveScriptControl() {
    Close();
}

void ActiveScriptControl::SetLanguage(const std::string& name) {
    CLSID clsid{};
    if (name.empty() || FAILED(CLSIDFromProgID(Utf8ToWide(name).c_str(), &clsid)))
        throw km::Error("The script language " + name + " is not installed.");
    if (IsEqualCLSID(clsid, clsid_)) {
        language_ = name;
        return; // the language in force: the code stays
    }
    RequireIdle();
    language_ = name;
    Close();
    clsid_ = clsid;
}

void ActiveScriptControl::Start() {
    if (script_)
        return;
    HRESULT hr = CoCreateInstance(clsid_, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                  reinterpret_cast<void**>(&script_));
    if (FAILED(hr)) {
        script_ = nullptr;
        throw km::Error("The script language " + language_ + " cannot be started (" + Hex(hr) + ").");
    }
    hr = script_->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parse_));
    if (FAILED(hr)) {
        parse_ = nullptr;
        Close();
        throw km::Error("The script language " + language_ + " cannot parse code (" + Hex(hr) + ").");
    }
    site_ = new ScriptSite(*this);
    script_->SetScriptSite(site_);
    parse_->InitNew();
    // Objects before code: an engine remembers a name it failed to find.
    for (const auto& item : items_)
        script_->AddNamedItem(item.Name.c_str(),
                              SCRIPTITEM_ISVISIBLE | (item.AddMembers ? SCRIPTITEM_GLOBALMEMBERS : 0));
    // Code parsed before the engine is connected would only be queued.
    script_->SetScriptState(SCRIPTSTATE_CONNECTED);
}

void ActiveScriptControl::Close() {
    if (script_)
        script_->Close();
    if (parse_)
        parse_->Release();
    if (script_)
        script_->Release();
    if (site_) {
        site_->Detach();
        site_->Release();
    }
    parse_ = nullptr;
    script_ = nullptr;
    site_ = nullptr;
}

void ActiveScriptControl::RequireIdle() const {
    if (busy_ > 0)
        throw km::Error("The scripts cannot change while a script runs.");
}

void ActiveScriptControl::Reset() {
    RequireIdle();
    Close();
    items_.clear();
    error_ = {};
}

void ActiveScriptControl::AddObject(const std::string& name, IScriptObject& object, bool addMembers) {
    auto* com = dynamic_cast<ComScriptObject*>(&object);
    if (!com)
        throw km::Error("The object " + name + " cannot be published to scripts.");
    const std::wstring wide = Utf8ToWide(name);
    for (const auto& item : items_)
        if (_wcsicmp(item.Name.c_str(), wide.c_str()) == 0)
            throw km::Error("An object named " + name + " was added already.");
    items_.push_back({wide, com->Object(), addMembers});
    if (script_)
        script_->AddNamedItem(wide.c_str(),
                              SCRIPTITEM_ISVISIBLE | (addMembers ? SCRIPTITEM_GLOBALMEMBERS : 0));
}

void ActiveScriptControl::ScriptFailed(IActiveScriptError* error) {
    EXCEPINFO info{};
    const HRESULT hr = error->GetExceptionInfo(&info);
    DWORD context = 0;
    ULONG line = 0;
    LONG column = 0;
    if (FAILED(error->GetSourcePosition(&context, &line, &column)))
        line = 0, column = 0;
    error_.Line = static_cast<int>(line) + 1;
    error_.Column = static_cast<int>(column);
    error_.Description = Describe(info, SUCCEEDED(hr) ? E_FAIL : hr, compiling_, windowRefused_);
    FreeInfo(info);
    reported_ = true;
}

void ActiveScriptControl::Fail(HRESULT hr, EXCEPINFO& info) {
    if (!reported_) {
        error_ = {};
        error_.Description = Describe(info, hr, compiling_, windowRefused_);
    }
    FreeInfo(info);
    throw km::Error(error_.Description);
}

void ActiveScriptControl::AddCode(const std::string& code) {
    Start();
    error_ = {};
    reported_ = false;
    windowRefused_ = false;
    compiling_ = true;
    EXCEPINFO info{};
    watch_.Enter(script_, timeout_);
    ++busy_;
    const HRESULT hr = parse_->ParseScriptText(Utf8ToWide(code).c_str(), nullptr, nullptr, nullptr, 0, 0,
                                               SCRIPTTEXT_ISVISIBLE, nullptr, &info);
    --busy_;
    watch_.Leave();
    compiling_ = false;
    if (FAILED(hr))
        Fail(hr, info);
    FreeInfo(info);
}

void ActiveScriptControl::Run(const std::string& procedure, const std::vector<TScriptValue>& args) {
    Start();
    error_ = {};
    reported_ = false;
    windowRefused_ = false;
    IDispatch* global = nullptr;
    if (FAILED(script_->GetScriptDispatch(nullptr, &global)) || !global)
        throw km::Error("The script engine offers no procedures.");
    std::wstring name = Utf8ToWide(procedure);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(global->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
        global->Release();
        error_ = {};
        error_.Description = "The procedure " + procedure + " is not defined.";
        throw km::Error(error_.Description);
    }
    // Arguments go in reverse order.
    std::vector<VARIANT> values;
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        values.push_back(ToVariant(*it));
    DISPPARAMS params{values.empty() ? nullptr : values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    UINT argError = 0;
    watch_.Enter(script_, timeout_);
    ++busy_;
    const HRESULT hr = global->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result,
                                      &info, &argError);
    --busy_;
    watch_.Leave();
    global->Release();
    VariantClear(&result);
    for (auto& v : values)
        VariantClear(&v);
    if (FAILED(hr))
        Fail(hr, info);
    FreeInfo(info);
}

} // namespace km::win32
