#pragma once
// The automation object TKeymeshIntf: IKeymeshIntf with IDispatch through the program's type library.
// Each method converts its arguments, calls Keymesh's script API and converts the result; a failure
// reaches the caller as COM error information whose description the script sees.
#include <windows.h>

#include <memory>

#include "Keymesh_h.h"
#include "platform/ScriptApi.h"

namespace km::win32 {

class ScriptWatch;

// What the objects work on. The program clears Api when its services go, and every call fails after.
struct ApiLink {
    IKeymeshApi* Api = nullptr;
    ScriptWatch* Watch = nullptr; // the running script's time limit; may be null
};

// IKeymeshIntf's description in the type library embedded in this program (TYPELIB 1); null when
// it cannot be loaded.
ITypeInfo* KeymeshTypeInfo();

class KeymeshIntf : public IKeymeshIntf, public ISupportErrorInfo {
public:
    // The new object has one reference, which the caller owns.
    explicit KeymeshIntf(std::shared_ptr<ApiLink> link);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override;
    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excep, UINT* argError) override;
    // IKeymeshIntf
    HRESULT STDMETHODCALLTYPE Sleep(int pMsec) override;
    HRESULT STDMETHODCALLTYPE FSXtext(BSTR lValue) override;
    HRESULT STDMETHODCALLTYPE FSXEvent(BSTR pName, DECIMAL pParam) override;
    HRESULT STDMETHODCALLTYPE MouseClick(int pLeft, int pTop, short pAction) override;
    HRESULT STDMETHODCALLTYPE SendKeys(BSTR pSeqence) override;
    HRESULT STDMETHODCALLTYPE RegisterFSXVariable(BSTR pName, BSTR pUnits) override;
    HRESULT STDMETHODCALLTYPE GetFSXVariable(BSTR pName, VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE SetFSXVariable(BSTR pName, BSTR pUnits, double pValue) override;
    HRESULT STDMETHODCALLTYPE GetFSUIPCFloat(int pOffset, short pSize, VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE GetFSUIPCInt(int pOffset, short pSize, VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE SetFSUIPCInt(int pOffset, short pSize, int pValue) override;
    HRESULT STDMETHODCALLTYPE SetFSUIPCFloat(int pOffset, short pSize, double pValue) override;
    HRESULT STDMETHODCALLTYPE GetFSUIPCRaw(int pOffset, short pSize, VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE PlaySound(BSTR aFileName) override;
    HRESULT STDMETHODCALLTYPE Debug(BSTR pMessage) override;
    HRESULT STDMETHODCALLTYPE GetFSUIPCString(int pOffset, short pSize, VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE SetBuffer(BSTR pValue) override;
    HRESULT STDMETHODCALLTYPE AddToBuffer(BSTR pValue) override;
    HRESULT STDMETHODCALLTYPE ClearBuffer() override;
    HRESULT STDMETHODCALLTYPE GetBuffer(VARIANT* pValue) override;
    HRESULT STDMETHODCALLTYPE IsButtonPressed(BSTR pDevice, short pNumber, VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE StrRPad(BSTR pString, BSTR pChar, short pLength, VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE GetXplVariable(BSTR aName, VARIANT* aRes) override;
    HRESULT STDMETHODCALLTYPE SetXplVariable(BSTR pName, VARIANT pValue) override;
    HRESULT STDMETHODCALLTYPE GetXplArrayItem(BSTR pName, int pIndex, VARIANT* pValue) override;
    HRESULT STDMETHODCALLTYPE SetXplArrayItem(BSTR pName, int pIndex, VARIANT pValue) override;
    HRESULT STDMETHODCALLTYPE GetAxis(BSTR pDevice, BSTR pAxis, VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE RegisterAxisEvent(BSTR pDevice, BSTR pAxis, BSTR pProcName,
                                                int pDelta) override;
    HRESULT STDMETHODCALLTYPE UnRegisterAxisEvent(BSTR pDevice, BSTR pAxis) override;
    HRESULT STDMETHODCALLTYPE Axis2Int(int pValue, int pLowValue, int pHighValue, VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE Axis2Float(int pValue, double pLowValue, double pHighValue,
                                         VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE AxisRemap(int pValue, double pMin, double pMax, double pLowValue,
                                        double pHighValue, double pDefault, VARIANT* pResult) override;
    HRESULT STDMETHODCALLTYPE SetLayer(BSTR pDevice, BSTR pLayer) override;
    HRESULT STDMETHODCALLTYPE GetLayer(BSTR pDevice, VARIANT* pResult) override;

private:
    virtual ~KeymeshIntf() = default;
    // Runs `call` with the API; any error becomes error information and a failing result.
    template <class Call>
    HRESULT Guard(Call&& call);
    template <class Call>
    HRESULT Result(VARIANT* out, Call&& call);

    std::shared_ptr<ApiLink> link_;
    LONG refs_ = 1;
};

// Sets the thread's error information for IKeymeshIntf and returns the failing result.
HRESULT ReportComError(const std::wstring& description);

} // namespace km::win32
