/*
 * Implements the automation object that scripts and other programs call. IDispatch calls go
 * through the type library embedded in the executable to the typed IKeymeshIntf methods. Each
 * method converts its BSTR, DECIMAL or VARIANT arguments, calls IKeymeshApi through the shared
 * ApiLink and converts the result back. Every method passes through Guard, which refuses when the
 * link's Api is gone or the watch reports a refusal, and which turns any exception into COM error
 * information with E_FAIL. Result adds VARIANT output on top of Guard, and all objects share one
 * type info loaded once per process.
 */
#include "win32/script/KeymeshIntf.h"

#include <exception>
#include <string>

#include "base/Errors.h"
#include "win32/TextConversion.h"
#include "win32/script/ScriptWatch.h"

namespace km::win32 {

namespace {
// Converts by the BSTR's length rather than up to the first null, so embedded nulls are kept.
std::string Text(BSTR text) {
    // A null BSTR is the empty text.
    return text ? WideToUtf8(std::wstring_view(text, SysStringLen(text))) : std::string();
}

// Sets vt according to the alternative held. An alternative not listed here leaves out untouched,
// so it stays VT_EMPTY from Result's VariantInit. A returned BSTR belongs to the caller.
void SetResult(VARIANT* out, const TScriptValue& value) {
    if (auto* b = std::get_if<bool>(&value)) {
        out->vt = VT_BOOL;
        out->boolVal = *b ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (auto* i = std::get_if<std::int32_t>(&value)) {
        out->vt = VT_I4;
        out->lVal = *i;
    } else if (auto* l = std::get_if<std::int64_t>(&value)) {
        out->vt = VT_I8;
        out->llVal = *l;
    } else if (auto* f = std::get_if<float>(&value)) {
        out->vt = VT_R4;
        out->fltVal = *f;
    } else if (auto* d = std::get_if<double>(&value)) {
        out->vt = VT_R8;
        out->dblVal = *d;
    } else if (auto* s = std::get_if<std::string>(&value)) {
        // The string is allocated before vt is set, so on failure out is still empty when the
        // error reaches Guard.
        BSTR text = SysAllocString(Utf8ToWide(*s).c_str());
        if (!text)
            throw km::Error("Out of memory.");
        out->vt = VT_BSTR;
        out->bstrVal = text;
    }
}

// A script's value as Keymesh takes it; references are followed.
TScriptValue FromVariant(const VARIANT& in) {
    // VariantCopyInd follows VT_BYREF, so a value passed by reference is read as its target.
    // Working on a copy leaves the caller's argument unchanged, and every later exit clears the
    // copy.
    VARIANT v;
    VariantInit(&v);
    if (FAILED(VariantCopyInd(&v, const_cast<VARIANT*>(&in))))
        throw km::Error("The value cannot be read.");
    TScriptValue out;
    // Small integers become int32, while unsigned 32-bit and all 64-bit ones become int64, so
    // 4000000000 keeps its value. In the integer cases a failed conversion, e.g. a VT_UI8 above
    // the int64 range, leaves the result empty rather than throwing.
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_BOOL:
        out = v.boolVal != VARIANT_FALSE;
        break;
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_INT:
        if (SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I4)))
            out = static_cast<std::int32_t>(v.lVal);
        break;
    case VT_UI4:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
        if (SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I8)))
            out = static_cast<std::int64_t>(v.llVal);
        break;
    case VT_R4:
        out = v.fltVal;
        break;
    case VT_BSTR:
        out = Text(v.bstrVal);
        break;
    // Any other type is tried as a double. Only this branch throws on failure, and the number in
    // the message is in's own vt, including any VT_BYREF bit.
    default:
        if (SUCCEEDED(VariantChangeType(&v, &v, 0, VT_R8)))
            out = v.dblVal;
        else {
            VariantClear(&v);
            throw km::Error("A value of variant type " + std::to_string(in.vt) + " is not supported.");
        }
    }
    VariantClear(&v);
    return out;
}
} // namespace

// C++ runs the static initialiser once even with concurrent callers, and the result is kept for
// the whole process. A failed first load is never retried, so every later call returns null as
// well.
ITypeInfo* KeymeshTypeInfo() {
    static ITypeInfo* const info = [] {
        wchar_t path[MAX_PATH * 4];
        const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
        ITypeLib* library = nullptr;
        ITypeInfo* found = nullptr;
        // A length equal to the buffer size means the path was truncated, so it is treated as a
        // failure.
        if (length == 0 || length >= std::size(path) || FAILED(LoadTypeLibEx(path, REGKIND_NONE, &library)))
            return found;
        if (FAILED(library->GetTypeInfoOfGuid(IID_IKeymeshIntf, &found)))
            found = nullptr;
        library->Release();
        return found; // kept for the life of the program
    }();
    return info;
}

// Fills a thread error object that the caller can read through GetErrorInfo; if any step fails,
// the error object is simply skipped, and E_FAIL is returned either way.
HRESULT ReportComError(const std::wstring& description) {
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetGUID(IID_IKeymeshIntf);
        create->SetSource(const_cast<LPOLESTR>(L"Keymesh.KeymeshIntf"));
        create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return E_FAIL;
}

KeymeshIntf::KeymeshIntf(std::shared_ptr<ApiLink> link) : link_(std::move(link)) {}

// IUnknown and IDispatch both map to the IKeymeshIntf base, so each returns the same pointer;
// ISupportErrorInfo gets the other base.
HRESULT KeymeshIntf::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IKeymeshIntf)
        *out = static_cast<IKeymeshIntf*>(this);
    else if (iid == IID_ISupportErrorInfo)
        *out = static_cast<ISupportErrorInfo*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// The destructor is private, so reaching zero here is the only way the object ends.
ULONG KeymeshIntf::Release() {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

// Tells clients that a failing IKeymeshIntf method leaves error information for them to read, as
// set by ReportComError.
HRESULT KeymeshIntf::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_IKeymeshIntf ? S_OK : S_FALSE;
}

// Reports 0 when the type library cannot be loaded, so clients know there is no type info to ask
// for.
HRESULT KeymeshIntf::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = KeymeshTypeInfo() ? 1 : 0;
    return S_OK;
}

// The shared type info gets a new reference for the caller, who must release it.
HRESULT KeymeshIntf::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    if (!KeymeshTypeInfo())
        return TYPE_E_CANTLOADLIBRARY;
    *info = KeymeshTypeInfo();
    (*info)->AddRef();
    return S_OK;
}

// Names are resolved through the type info, so only members the library describes can be called by
// name.
HRESULT KeymeshIntf::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!KeymeshTypeInfo())
        return TYPE_E_CANTLOADLIBRARY;
    return DispGetIDsOfNames(KeymeshTypeInfo(), names, count, ids);
}

// DispInvoke unpacks params according to the type info and calls the matching vtable method on
// this object.
HRESULT KeymeshIntf::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* excep, UINT* argError) {
    if (!KeymeshTypeInfo())
        return TYPE_E_CANTLOADLIBRARY;
    return DispInvoke(static_cast<IKeymeshIntf*>(this), KeymeshTypeInfo(), id, flags, params, result, excep,
                      argError);
}

// The checks run in order: a missing link or Api means the services are gone, then a non-empty
// refusal from the watch stops the call before the API is touched. Exceptions are caught here so
// that none crosses the COM boundary, and std::exception text is converted from UTF-8 for the
// description.
template <class Call>
HRESULT KeymeshIntf::Guard(Call&& call) {
    try {
        if (!link_ || !link_->Api)
            return ReportComError(L"Keymesh is closing.");
        if (link_->Watch) {
            const std::wstring refusal = link_->Watch->Refusal();
            if (!refusal.empty())
                return ReportComError(refusal);
        }
        // Any value call returns is dropped; getters deliver theirs through the VARIANT captured
        // by Result.
        call(*link_->Api);
        return S_OK;
    } catch (const std::exception& e) {
        return ReportComError(Utf8ToWide(e.what()));
    } catch (...) {
        return ReportComError(L"An unexpected error occurred in Keymesh.");
    }
}

// Because out is set up before Guard runs, a refusal or exception still leaves the caller a valid
// VT_EMPTY; SetResult writes to out only after call returns.
template <class Call>
HRESULT KeymeshIntf::Result(VARIANT* out, Call&& call) {
    if (!out)
        return E_POINTER;
    // Out-parameters arrive uninitialised: set up, never cleared.
    VariantInit(out);
    return Guard([&](IKeymeshApi& api) { SetResult(out, call(api)); });
}

HRESULT KeymeshIntf::Sleep(int pMsec) {
    return Guard([&](IKeymeshApi& api) { api.Sleep(pMsec); });
}

HRESULT KeymeshIntf::FSXtext(BSTR lValue) {
    return Guard([&](IKeymeshApi& api) { api.FSXtext(Text(lValue)); });
}

// The DECIMAL is converted inside the guard, so a value outside double's range reaches the script
// as described error text.
HRESULT KeymeshIntf::FSXEvent(BSTR pName, DECIMAL pParam) {
    return Guard([&](IKeymeshApi& api) {
        double value = 0;
        if (FAILED(VarR8FromDec(&pParam, &value)))
            throw km::Error("The event parameter is not a number.");
        api.FSXEvent(Text(pName), value);
    });
}

HRESULT KeymeshIntf::MouseClick(int pLeft, int pTop, short pAction) {
    return Guard([&](IKeymeshApi& api) { api.MouseClick(pLeft, pTop, pAction); });
}

HRESULT KeymeshIntf::SendKeys(BSTR pSeqence) {
    return Guard([&](IKeymeshApi& api) { api.SendKeys(Text(pSeqence)); });
}

HRESULT KeymeshIntf::RegisterFSXVariable(BSTR pName, BSTR pUnits) {
    return Guard([&](IKeymeshApi& api) { api.RegisterFSXVariable(Text(pName), Text(pUnits)); });
}

HRESULT KeymeshIntf::GetFSXVariable(BSTR pName, VARIANT* pResult) {
    // This getter, GetXplVariable and GetXplArrayItem already return a TScriptValue; the other
    // getters wrap their results, so the VARIANT type follows the C++ type the API returns.
    return Result(pResult, [&](IKeymeshApi& api) { return api.GetFSXVariable(Text(pName)); });
}

HRESULT KeymeshIntf::SetFSXVariable(BSTR pName, BSTR pUnits, double pValue) {
    return Guard([&](IKeymeshApi& api) { api.SetFSXVariable(Text(pName), Text(pUnits), pValue); });
}

HRESULT KeymeshIntf::GetFSUIPCFloat(int pOffset, short pSize, VARIANT* pResult) {
    return Result(pResult,
                  [&](IKeymeshApi& api) { return TScriptValue(api.GetFSUIPCFloat(pOffset, pSize)); });
}

HRESULT KeymeshIntf::GetFSUIPCInt(int pOffset, short pSize, VARIANT* pResult) {
    return Result(pResult, [&](IKeymeshApi& api) { return TScriptValue(api.GetFSUIPCInt(pOffset, pSize)); });
}

HRESULT KeymeshIntf::SetFSUIPCInt(int pOffset, short pSize, int pValue) {
    return Guard([&](IKeymeshApi& api) { api.SetFSUIPCInt(pOffset, pSize, pValue); });
}

HRESULT KeymeshIntf::SetFSUIPCFloat(int pOffset, short pSize, double pValue) {
    return Guard([&](IKeymeshApi& api) { api.SetFSUIPCFloat(pOffset, pSize, pValue); });
}

HRESULT KeymeshIntf::GetFSUIPCRaw(int pOffset, short pSize, VARIANT* pResult) {
    return Result(pResult, [&](IKeymeshApi& api) { return TScriptValue(api.GetFSUIPCRaw(pOffset, pSize)); });
}

HRESULT KeymeshIntf::PlaySound(BSTR aFileName) {
    return Guard([&](IKeymeshApi& api) { api.PlaySound(Text(aFileName)); });
}

HRESULT KeymeshIntf::Debug(BSTR pMessage) {
    return Guard([&](IKeymeshApi& api) { api.Debug(Text(pMessage)); });
}

HRESULT KeymeshIntf::GetFSUIPCString(int pOffset, short pSize, VARIANT* pResult) {
    return Result(pResult,
                  [&](IKeymeshApi& api) { return TScriptValue(api.GetFSUIPCString(pOffset, pSize)); });
}

HRESULT KeymeshIntf::SetBuffer(BSTR pValue) {
    return Guard([&](IKeymeshApi& api) { api.SetBuffer(Text(pValue)); });
}

HRESULT KeymeshIntf::AddToBuffer(BSTR pValue) {
    return Guard([&](IKeymeshApi& api) { api.AddToBuffer(Text(pValue)); });
}

HRESULT KeymeshIntf::ClearBuffer() {
    return Guard([&](IKeymeshApi& api) { api.ClearBuffer(); });
}

HRESULT KeymeshIntf::GetBuffer(VARIANT* pValue) {
    return Result(pValue, [&](IKeymeshApi& api) { return TScriptValue(api.GetBuffer()); });
}

HRESULT KeymeshIntf::IsButtonPressed(BSTR pDevice, short pNumber, VARIANT* pResult) {
    return Result(
        pResult, [&](IKeymeshApi& api) { return TScriptValue(api.IsButtonPressed(Text(pDevice), pNumber)); });
}

HRESULT KeymeshIntf::StrRPad(BSTR pString, BSTR pChar, short pLength, VARIANT* pResult) {
    return Result(pResult, [&](IKeymeshApi& api) {
        return TScriptValue(api.StrRPad(Text(pString), Text(pChar), pLength));
    });
}

HRESULT KeymeshIntf::GetXplVariable(BSTR aName, VARIANT* aRes) {
    return Result(aRes, [&](IKeymeshApi& api) { return api.GetXplVariable(Text(aName)); });
}

// FromVariant runs inside the guard, so an unsupported variant type reaches the script as error
// text; pValue stays owned by the caller.
HRESULT KeymeshIntf::SetXplVariable(BSTR pName, VARIANT pValue) {
    return Guard([&](IKeymeshApi& api) { api.SetXplVariable(Text(pName), FromVariant(pValue)); });
}

HRESULT KeymeshIntf::GetXplArrayItem(BSTR pName, int pIndex, VARIANT* pValue) {
    return Result(pValue, [&](IKeymeshApi& api) { return api.GetXplArrayItem(Text(pName), pIndex); });
}

HRESULT KeymeshIntf::SetXplArrayItem(BSTR pName, int pIndex, VARIANT pValue) {
    return Guard([&](IKeymeshApi& api) { api.SetXplArrayItem(Text(pName), pIndex, FromVariant(pValue)); });
}

HRESULT KeymeshIntf::GetAxis(BSTR pDevice, BSTR pAxis, VARIANT* pResult) {
    return Result(pResult,
                  [&](IKeymeshApi& api) { return TScriptValue(api.GetAxis(Text(pDevice), Text(pAxis))); });
}

HRESULT KeymeshIntf::RegisterAxisEvent(BSTR pDevice, BSTR pAxis, BSTR pProcName, int pDelta) {
    return Guard([&](IKeymeshApi& api) {
        api.RegisterAxisEvent(Text(pDevice), Text(pAxis), Text(pProcName), pDelta);
    });
}

HRESULT KeymeshIntf::UnRegisterAxisEvent(BSTR pDevice, BSTR pAxis) {
    return Guard([&](IKeymeshApi& api) { api.UnRegisterAxisEvent(Text(pDevice), Text(pAxis)); });
}

HRESULT KeymeshIntf::Axis2Int(int pValue, int pLowValue, int pHighValue, VARIANT* pResult) {
    return Result(
        pResult, [&](IKeymeshApi& api) { return TScriptValue(api.Axis2Int(pValue, pLowValue, pHighValue)); });
}

HRESULT KeymeshIntf::Axis2Float(int pValue, double pLowValue, double pHighValue, VARIANT* pResult) {
    return Result(pResult, [&](IKeymeshApi& api) {
        return TScriptValue(api.Axis2Float(pValue, pLowValue, pHighValue));
    });
}

HRESULT KeymeshIntf::AxisRemap(int pValue, double pMin, double pMax, double pLowValue, double pHighValue,
                               double pDefault, VARIANT* pResult) {
    return Result(pResult, [&](IKeymeshApi& api) {
        return TScriptValue(api.AxisRemap(pValue, pMin, pMax, pLowValue, pHighValue, pDefault));
    });
}

HRESULT KeymeshIntf::SetLayer(BSTR pDevice, BSTR pLayer) {
    return Guard([&](IKeymeshApi& api) { api.SetLayer(Text(pDevice), Text(pLayer)); });
}

HRESULT KeymeshIntf::GetLayer(BSTR pDevice, VARIANT* pResult) {
    return Result(pResult, [&](IKeymeshApi& api) { return TScriptValue(api.GetLayer(Text(pDevice))); });
}

} // namespace km::win32
