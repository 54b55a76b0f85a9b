// The type library that keymesh.exe carries (TYPELIB 1), checked method by method against one table,
// and the automation object's dispatch through it: argument types, results, errors.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Keymesh_h.h"
#include "base/Errors.h"
#include "win/RecordingApi.h"
#include "win32/script/KeymeshIntf.h"

namespace {

// One expected parameter: the name GetNames must report and, for inputs, the exact VARTYPE its
// ELEMDESC must carry; the Out marker is checked instead as a pointer to VARIANT flagged out and
// retval.
struct Param {
    const wchar_t* Name;
    VARTYPE Type; // VT_VARIANT | VT_BYREF stands for [out, retval] VARIANT*
};
// One row of the expected table: the method name, the DISPID the library must give it as memid,
// and its parameters in declaration order, which is also the order GetNames reports them after the
// method name.
struct Method {
    const wchar_t* Name;
    DISPID Id;
    std::vector<Param> Params;
};

// The loop compares each parameter's Type with this marker by equality, and no input type in the
// table carries VT_BYREF, so inputs and results cannot be confused.
constexpr VARTYPE Out = VT_VARIANT | VT_BYREF;

// In interface order.
const std::vector<Method> Methods = {
    {L"Sleep", 201, {{L"pMsec", VT_INT}}},
    {L"FSXtext", 202, {{L"lValue", VT_BSTR}}},
    {L"FSXEvent", 203, {{L"pName", VT_BSTR}, {L"pParam", VT_DECIMAL}}},
    {L"MouseClick", 204, {{L"pLeft", VT_INT}, {L"pTop", VT_INT}, {L"pAction", VT_I2}}},
    {L"SendKeys", 205, {{L"pSeqence", VT_BSTR}}},
    {L"RegisterFSXVariable", 206, {{L"pName", VT_BSTR}, {L"pUnits", VT_BSTR}}},
    {L"GetFSXVariable", 207, {{L"pName", VT_BSTR}, {L"pResult", Out}}},
    {L"SetFSXVariable", 208, {{L"pName", VT_BSTR}, {L"pUnits", VT_BSTR}, {L"pValue", VT_R8}}},
    {L"GetFSUIPCFloat", 209, {{L"pOffset", VT_INT}, {L"pSize", VT_I2}, {L"pResult", Out}}},
    {L"GetFSUIPCInt", 210, {{L"pOffset", VT_INT}, {L"pSize", VT_I2}, {L"pResult", Out}}},
    {L"SetFSUIPCInt", 211, {{L"pOffset", VT_INT}, {L"pSize", VT_I2}, {L"pValue", VT_INT}}},
    {L"SetFSUIPCFloat", 212, {{L"pOffset", VT_INT}, {L"pSize", VT_I2}, {L"pValue", VT_R8}}},
    {L"GetFSUIPCRaw", 213, {{L"pOffset", VT_INT}, {L"pSize", VT_I2}, {L"pResult", Out}}},
    {L"PlaySound", 214, {{L"aFileName", VT_BSTR}}},
    {L"Debug", 215, {{L"pMessage", VT_BSTR}}},
    {L"GetFSUIPCString", 218, {{L"pOffset", VT_INT}, {L"pSize", VT_I2}, {L"pResult", Out}}},
    {L"SetBuffer", 219, {{L"pValue", VT_BSTR}}},
    {L"AddToBuffer", 220, {{L"pValue", VT_BSTR}}},
    {L"ClearBuffer", 221, {}},
    {L"GetBuffer", 222, {{L"pValue", Out}}},
    {L"IsButtonPressed", 223, {{L"pDevice", VT_BSTR}, {L"pNumber", VT_I2}, {L"pResult", Out}}},
    {L"StrRPad", 224, {{L"pString", VT_BSTR}, {L"pChar", VT_BSTR}, {L"pLength", VT_I2}, {L"pResult", Out}}},
    {L"GetXplVariable", 225, {{L"aName", VT_BSTR}, {L"aRes", Out}}},
    {L"SetXplVariable", 226, {{L"pName", VT_BSTR}, {L"pValue", VT_VARIANT}}},
    {L"GetXplArrayItem", 227, {{L"pName", VT_BSTR}, {L"pIndex", VT_INT}, {L"pValue", Out}}},
    {L"SetXplArrayItem", 228, {{L"pName", VT_BSTR}, {L"pIndex", VT_INT}, {L"pValue", VT_VARIANT}}},
    {L"GetAxis", 216, {{L"pDevice", VT_BSTR}, {L"pAxis", VT_BSTR}, {L"pResult", Out}}},
    {L"RegisterAxisEvent",
     217,
     {{L"pDevice", VT_BSTR}, {L"pAxis", VT_BSTR}, {L"pProcName", VT_BSTR}, {L"pDelta", VT_INT}}},
    {L"UnRegisterAxisEvent", 229, {{L"pDevice", VT_BSTR}, {L"pAxis", VT_BSTR}}},
    {L"Axis2Int",
     230,
     {{L"pValue", VT_INT}, {L"pLowValue", VT_INT}, {L"pHighValue", VT_INT}, {L"pResult", Out}}},
    {L"Axis2Float",
     231,
     {{L"pValue", VT_INT}, {L"pLowValue", VT_R8}, {L"pHighValue", VT_R8}, {L"pResult", Out}}},
    {L"AxisRemap",
     232,
     {{L"pValue", VT_INT},
      {L"pMin", VT_R8},
      {L"pMax", VT_R8},
      {L"pLowValue", VT_R8},
      {L"pHighValue", VT_R8},
      {L"pDefault", VT_R8},
      {L"pResult", Out}}},
    {L"SetLayer", 233, {{L"pDevice", VT_BSTR}, {L"pLayer", VT_BSTR}}},
    {L"GetLayer", 234, {{L"pDevice", VT_BSTR}, {L"pResult", Out}}},
};

// Takes the path of the running test program and keeps everything up to and including its last
// backslash or slash, so keymesh.exe is looked up beside it; with no separator find_last_of gives
// npos, adding one wraps to 0, and the result is empty.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Each test runs with OLE initialised on its thread, and every OleInitialize in the constructor is
// paired with one OleUninitialize in the destructor.
struct Com : ::testing::Test {
    Com() { OleInitialize(nullptr); }
    ~Com() override { OleUninitialize(); }
};

using TypeLibrary = Com;

// Reads the library, its coclass and its interface straight from the executable, then walks the
// interface's functions by index against the Methods table, so the table must list them in
// interface order.
TEST_F(TypeLibrary, EveryMethodHasItsSlotIdNameParametersAndTypes) {
    ITypeLib* library = nullptr;
    // REGKIND_NONE loads the type library embedded in the executable without writing anything to
    // the registry.
    ASSERT_EQ(LoadTypeLibEx((ProgramFolder() + L"keymesh.exe").c_str(), REGKIND_NONE, &library), S_OK);
    TLIBATTR* libAttr = nullptr;
    ASSERT_EQ(library->GetLibAttr(&libAttr), S_OK);
    EXPECT_TRUE(IsEqualGUID(libAttr->guid, LIBID_Keymesh));
    EXPECT_EQ(libAttr->wMajorVerNum, 1);
    EXPECT_EQ(libAttr->wMinorVerNum, 1);
    // 0x0409 is the locale identifier of English (United States).
    EXPECT_EQ(libAttr->lcid, 0x0409u);
    library->ReleaseTLibAttr(libAttr);
    BSTR name = nullptr, doc = nullptr;
    // Index -1 asks for the documentation of the library itself rather than of one of its types.
    ASSERT_EQ(library->GetDocumentation(-1, &name, &doc, nullptr, nullptr), S_OK);
    EXPECT_STREQ(name, L"Keymesh");
    EXPECT_STREQ(doc, L"Keymesh_noFSX Library");
    SysFreeString(name);
    SysFreeString(doc);

    ITypeInfo* coclass = nullptr;
    ASSERT_EQ(library->GetTypeInfoOfGuid(CLSID_TKeymeshIntf, &coclass), S_OK);
    TYPEATTR* classAttr = nullptr;
    coclass->GetTypeAttr(&classAttr);
    EXPECT_EQ(classAttr->typekind, TKIND_COCLASS);
    EXPECT_TRUE(classAttr->wTypeFlags & TYPEFLAG_FCANCREATE);
    coclass->ReleaseTypeAttr(classAttr);
    coclass->Release();

    ITypeInfo* dispatch = nullptr;
    ASSERT_EQ(library->GetTypeInfoOfGuid(IID_IKeymeshIntf, &dispatch), S_OK);
    // For a dual interface the dispinterface's type info refers, through implemented type -1, to
    // its vtable half, which holds the slot offsets checked below; if there is no such reference
    // the dispinterface's own info is used and the following expectations decide.
    ITypeInfo* vtable = dispatch;
    HREFTYPE ref = 0;
    if (SUCCEEDED(dispatch->GetRefTypeOfImplType(-1, &ref))) {
        ASSERT_EQ(dispatch->GetRefTypeInfo(ref, &vtable), S_OK);
    }
    TYPEATTR* attr = nullptr;
    vtable->GetTypeAttr(&attr);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    // cFuncs counts only the interface's own functions, not those inherited from IUnknown and
    // IDispatch, so it must equal the 34 rows of the table exactly.
    ASSERT_EQ(attr->cFuncs, Methods.size());
    vtable->ReleaseTypeAttr(attr);

    for (UINT i = 0; i < Methods.size(); ++i) {
        const Method& m = Methods[i];
        FUNCDESC* f = nullptr;
        ASSERT_EQ(vtable->GetFuncDesc(i, &f), S_OK);
        // IUnknown's three and IDispatch's four methods fill the first seven vtable slots, so row
        // i sits at slot 7 + i: Sleep, row 0, lies at byte 56 with 8-byte pointers or 28 with
        // 4-byte ones.
        EXPECT_EQ(f->oVft, static_cast<SHORT>((7 + i) * sizeof(void*))) << i;
        // DISPIDs do not rise with the rows: GetFSUIPCString (218) follows Debug (215), and
        // GetAxis (216) comes after SetXplArrayItem (228).
        EXPECT_EQ(f->memid, m.Id) << i;
        EXPECT_EQ(f->invkind, INVOKE_FUNC) << i;
        // Results come back through the retval parameter, so the declared return type is the
        // HRESULT.
        EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_HRESULT) << i;
        ASSERT_EQ(f->cParams, static_cast<SHORT>(m.Params.size())) << i;
        // 16 entries are enough: the largest request is AxisRemap, its name plus seven parameter
        // names, eight in all.
        BSTR names[16] = {};
        UINT count = 0;
        vtable->GetNames(f->memid, names, 16, &count);
        ASSERT_EQ(count, m.Params.size() + 1) << i;
        EXPECT_STREQ(names[0], m.Name) << i;
        for (UINT k = 0; k < m.Params.size(); ++k) {
            EXPECT_STREQ(names[k + 1], m.Params[k].Name) << m.Name;
            const ELEMDESC& e = f->lprgelemdescParam[k];
            // The mask keeps other flags out of the comparison, so both out and retval must be
            // set.
            if (m.Params[k].Type == Out) {
                EXPECT_EQ(e.tdesc.vt, VT_PTR) << m.Name;
                EXPECT_EQ(e.tdesc.lptdesc->vt, VT_VARIANT) << m.Name;
                EXPECT_EQ(e.paramdesc.wParamFlags & (PARAMFLAG_FOUT | PARAMFLAG_FRETVAL),
                          PARAMFLAG_FOUT | PARAMFLAG_FRETVAL)
                    << m.Name;
            } else {
                // Inputs must match exactly: MouseClick's pAction, for instance, must be VT_I2,
                // not VT_INT.
                EXPECT_EQ(e.tdesc.vt, m.Params[k].Type) << m.Name << " " << k;
                EXPECT_TRUE(e.paramdesc.wParamFlags & PARAMFLAG_FIN) << m.Name << " " << k;
            }
        }
        // Only the count names GetNames filled were allocated; the rest of the array is still
        // null.
        for (UINT k = 0; k < count; ++k)
            SysFreeString(names[k]);
        vtable->ReleaseFuncDesc(f);
    }
    // GetRefTypeInfo handed out a reference of its own; when the fallback kept the dispatch info,
    // vtable is the same object and is released once, below.
    if (vtable != dispatch)
        vtable->Release();
    dispatch->Release();
    library->Release();
}

} // namespace

namespace km {
namespace {

// Builds the automation object over a RecordingApi, so calls through IDispatch can be checked
// against the recorded lines; the object is created with new and given back with Release before
// OLE is uninitialised.
struct Dispatch : ::testing::Test {
    Dispatch() {
        OleInitialize(nullptr);
        auto link = std::make_shared<win32::ApiLink>();
        // api is a member already constructed when this body runs; the object reaches it through
        // the shared link.
        link->Api = &api;
        object = new win32::KeymeshIntf(link);
    }
    ~Dispatch() override {
        object->Release();
        OleUninitialize();
    }
    // Invokes a method by name with arguments in call order.
    HRESULT Call(const wchar_t* name, std::vector<VARIANT> args, VARIANT* result,
                 std::wstring* error = nullptr) {
        // An unknown name fails at GetIDsOfNames, and that failure is returned without calling
        // Invoke.
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(hr))
            return hr;
        // IDispatch expects arguments right to left, rgvarg[0] being the last, so a call written
        // as {a, b, c} is passed as {c, b, a}.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        // Zeroed so the fields Invoke leaves unset stay null; SysFreeString on null does nothing.
        EXCEPINFO info{};
        hr = object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, &info, nullptr);
        // The description is copied into the caller's string before the BSTRs are freed.
        if (error && info.bstrDescription)
            *error = info.bstrDescription;
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        return hr;
    }
    // A null text gives a VT_BSTR with a null bstrVal, the form COM uses for an empty string.
    static VARIANT Text(const wchar_t* text) {
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = text ? SysAllocString(text) : nullptr;
        return v;
    }
    static VARIANT Int(LONG i) {
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = i;
        return v;
    }

    test::RecordingApi api;
    win32::KeymeshIntf* object = nullptr;
};

TEST_F(Dispatch, ArgumentsAndResultsGoThroughTheTypeLibrary) {
    VARIANT result;
    std::memset(&result, 0xCC, sizeof result); // out-parameters arrive uninitialised
    // The offset and size arrive as VT_I4; the type library's parameter types (VT_INT, VT_I2)
    // decide the coercion Invoke applies.
    ASSERT_EQ(Call(L"GetFSUIPCInt", {Int(0x560), Int(8)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I8);
    EXPECT_EQ(result.llVal, 0x10000000007LL);
    ASSERT_EQ(Call(L"StrRPad", {Text(L"ab"), Text(nullptr), Int(4)}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_STREQ(result.bstrVal, L"ab||4"); // a null BSTR is the empty text
    VariantClear(&result);
    // Int(1) is VT_I4 while pNumber is declared VT_I2, so the argument is narrowed on the way in.
    ASSERT_EQ(Call(L"IsButtonPressed", {Text(L"Stick"), Int(1)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, -128);
    VARIANT minusOne = Int(-1);
    ASSERT_EQ(Call(L"FSXEvent", {Text(L"GEAR"), minusOne}, nullptr), S_OK); // coerced to DECIMAL
    EXPECT_EQ(api.Calls.back(), "FSXEvent GEAR -1");
    // 4294967295 is above the largest 32-bit signed integer, so it only survives a coercion into a
    // type as wide as DECIMAL.
    VARIANT big;
    big.vt = VT_R8;
    big.dblVal = 4294967295.0;
    ASSERT_EQ(Call(L"FSXEvent", {Text(L"GEAR"), big}, nullptr), S_OK);
    EXPECT_EQ(api.Calls.back(), "FSXEvent GEAR 4294967295");
    VARIANT value = Int(3);
    // The argument is a reference to another VARIANT; the method sees the value behind it, not the
    // wrapper.
    VARIANT byRef;
    byRef.vt = VT_VARIANT | VT_BYREF;
    byRef.pvarVal = &value;
    ASSERT_EQ(Call(L"SetXplVariable", {Text(L"a/b"), byRef}, nullptr), S_OK);
    EXPECT_EQ(api.Calls.back(), "SetXplVariable a/b kind 2"); // the 32-bit integer behind the reference
    ASSERT_EQ(Call(L"SetLayer", {Text(L"Pad"), Text(L"Fn")}, nullptr), S_OK);
    EXPECT_EQ(api.Calls.back(), "SetLayer Pad Fn");
    ASSERT_EQ(Call(L"GetLayer", {Text(L"Pad")}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_STREQ(result.bstrVal, L"Pad:Fn");
    VariantClear(&result);
}

// The method's error makes Invoke return DISP_E_EXCEPTION, and its message arrives in EXCEPINFO's
// description.
TEST_F(Dispatch, AMethodsErrorReachesTheCallerAsErrorInformation) {
    std::wstring error;
    EXPECT_EQ(Call(L"SendKeys", {Text(L"bad")}, nullptr, &error), DISP_E_EXCEPTION);
    EXPECT_EQ(error, L"Repeat count is not a number.");
    // Called through the vtable directly, a null BSTR is taken as the empty sequence.
    EXPECT_EQ(object->SendKeys(nullptr), S_OK);
    EXPECT_EQ(api.Calls.back(), "SendKeys []");
    // A null result pointer is refused with E_POINTER instead of being written through.
    EXPECT_EQ(object->GetBuffer(nullptr), E_POINTER);
}

} // namespace
} // namespace km
