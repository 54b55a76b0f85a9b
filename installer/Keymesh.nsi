; The per-user installer of Keymesh, built by scripts/package, which defines:
;   VERSION (2.0), VERSION_QUAD (2.0.0.0), ARCH (x64 or x86), FILES (the generated file list:
;   the macros InstallProgramFiles and RemoveProgramFiles), HOOK_LIBRARY (the file name of the build's
;   hook library, Winhook-<version>-<id>.dll) and OUTFILE.
; Installs for the current user without elevation; /S installs silently with the defaults, /D=FOLDER
; (last on the command line) picks the folder, /AUTOSTART also starts Keymesh with Windows.
; Both bitnesses install into the same folder under the same entry: the one installed last replaces
; the other and keeps the user's macros.

!if "${ARCH}" == "x64"
    Target amd64-unicode
    !define BITNESS_NOTE ""
!else
    Target x86-unicode
    !define BITNESS_NOTE " (32-bit)"
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include Sections.nsh
!include /CHARSET=UTF8 "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Keymesh"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Keymesh"
!define SHORTCUT "$SMPROGRAMS\Keymesh.lnk"
; The main window's class: a running Keymesh is found and closed through it.
!define WINDOW_CLASS "TKeymeshForm"

Name "Keymesh${BITNESS_NOTE}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Keymesh"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "Keymesh ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "Keymesh"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Keymesh${BITNESS_NOTE} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "The Keymesh developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Keymesh developers"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\keymesh.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Keymesh now"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Closes a running Keymesh the way the user would (WM_CLOSE: it saves its macros and frees its hook),
; after asking; never ends the process. Aborts when the user says no or Keymesh does not close.
!macro DEFINE_CLOSE_RUNNING UN
Function ${UN}CloseRunningKeymesh
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 == 0
        Return
    ${EndIf}
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Keymesh is running. Setup closes it now; Keymesh saves \
        your macros as it always does when it closes.$\n$\nChoose Cancel to leave Keymesh running and \
        stop setup." /SD IDOK IDOK close
    Abort "Keymesh is still running: nothing was changed."
close:
    DetailPrint "Closing Keymesh"
    StrCpy $1 0
    ${Do}
        FindWindow $0 "${WINDOW_CLASS}"
        ${If} $0 == 0
            ${Break}
        ${EndIf}
        ; Asked again now and then: a Keymesh busy in a script answers late.
        IntOp $2 $1 % 20
        ${If} $2 == 0
            SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
        ${EndIf}
        IntOp $1 $1 + 1
        ${If} $1 > 120
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Keymesh has not closed; it may be waiting for \
                an answer in one of its windows. Close Keymesh yourself, then choose Retry." \
                /SD IDCANCEL IDRETRY retry
            Abort "Keymesh is still running: nothing was changed."
        retry:
            StrCpy $1 0
        ${EndIf}
        Sleep 250
    ${Loop}
    ; The window goes before the process ends; its program file is free once it has.
    ${If} ${FileExists} "$INSTDIR\keymesh.exe"
        StrCpy $1 0
        ${Do}
            ClearErrors
            FileOpen $2 "$INSTDIR\keymesh.exe" a
            ${IfNot} ${Errors}
                FileClose $2
                ${Break}
            ${EndIf}
            IntOp $1 $1 + 1
            ${If} $1 > 80
                ${Break}
            ${EndIf}
            Sleep 250
        ${Loop}
    ${EndIf}
FunctionEnd
!macroend
!insertmacro DEFINE_CLOSE_RUNNING ""
!insertmacro DEFINE_CLOSE_RUNNING "un."

; The Run entry goes only when it starts this folder's Keymesh: a portable copy's entry stays.
!macro DEFINE_REMOVE_RUN_ENTRY UN
Function ${UN}RemoveOwnRunEntry
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} $0 == '"$INSTDIR\keymesh.exe"'
    ${OrIf} $0 == "$INSTDIR\keymesh.exe"
        DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}
FunctionEnd
!macroend
!insertmacro DEFINE_REMOVE_RUN_ENTRY ""
!insertmacro DEFINE_REMOVE_RUN_ENTRY "un."

; The hook library has a name per build (HOOK_LIBRARY). Programs that took input while an earlier
; Keymesh ran may still have its library loaded: such a copy cannot be removed now and stays until a
; later install or the uninstall finds it free; every other copy goes. This build's own library, still
; loaded when the same build is installed again, is renamed aside (a mapped file can be renamed, not
; replaced) and written anew.
Function RemoveOldHookLibraries
    Delete "$INSTDIR\Winhook*.dll"
    Delete "$INSTDIR\Winhook*.old"
    ${IfNot} ${FileExists} "$INSTDIR\${HOOK_LIBRARY}"
        Return
    ${EndIf}
    StrCpy $0 1
    ${While} ${FileExists} "$INSTDIR\${HOOK_LIBRARY}.$0.old"
        IntOp $0 $0 + 1
    ${EndWhile}
    Rename "$INSTDIR\${HOOK_LIBRARY}" "$INSTDIR\${HOOK_LIBRARY}.$0.old"
FunctionEnd

Section "Keymesh" SecProgram
    SectionIn RO
    Call CloseRunningKeymesh
    Call RemoveOldHookLibraries
    ; Only the program's own files are written: keymesh.xml, keymesh.xml.bad, debug.log and the
    ; user's own language files stay as they are.
    !insertmacro InstallProgramFiles
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The automation server, for this user (HKCU\Software\Classes).
    ExecWait '"$INSTDIR\keymesh.exe" /regserver' $0
    ${If} $0 != 0
        DetailPrint "Keymesh could not register its automation object (code $0)."
    ${EndIf}

    CreateShortcut "${SHORTCUT}" "$INSTDIR\keymesh.exe" "" "$INSTDIR\keymesh.exe" 0 SW_SHOWNORMAL "" \
        "Macros for the keys of one chosen device"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Keymesh${BITNESS_NOTE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Keymesh developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\keymesh.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Start Keymesh when Windows starts" SecAutoStart
SectionEnd

; After the choice above: the same Run entry as the Settings page's "Start with Windows".
Section "-AutoStartEntry"
    ${If} ${SectionIsSelected} ${SecAutoStart}
        WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\keymesh.exe"'
    ${Else}
        Call RemoveOwnRunEntry
    ${EndIf}
SectionEnd

Function .onInit
    ; An upgrade keeps the choice made before (here or on the Settings page); /AUTOSTART asks for it.
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/AUTOSTART" $2
    ${IfNot} ${Errors}
    ${OrIf} $0 == '"$INSTDIR\keymesh.exe"'
        !insertmacro SelectSection ${SecAutoStart}
    ${EndIf}
FunctionEnd

Section "un.Keymesh" UnSecProgram
    SectionIn RO
    Call un.CloseRunningKeymesh
    ExecWait '"$INSTDIR\keymesh.exe" /unregserver'
    !insertmacro RemoveProgramFiles
    ; A hook library still mapped into another program goes once that program lets go of it; the
    ; libraries of earlier builds too, as far as they are free.
    StrCpy $1 0
    ${DoWhile} ${FileExists} "$INSTDIR\${HOOK_LIBRARY}"
        IntOp $1 $1 + 1
        ${If} $1 > 20
            ${Break}
        ${EndIf}
        Sleep 250
        Delete "$INSTDIR\${HOOK_LIBRARY}"
    ${Loop}
    Delete "$INSTDIR\Winhook*.dll"
    Delete "$INSTDIR\Winhook*.old"
    ; The diagnostic log holds the keys typed while it ran: it does not outlive the program.
    Delete "$INSTDIR\debug.log"
    Delete "${SHORTCUT}"
    Call un.RemoveOwnRunEntry
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.exe"
SectionEnd

; Off by default, and silent mode keeps them too.
Section /o "un.Also remove my macros" UnSecMacros
    Delete "$INSTDIR\keymesh.xml"
    ; .bad, .bad2, ...: every copy of a damaged file
    Delete "$INSTDIR\keymesh.xml.bad*"
    Delete "$INSTDIR\keymesh.ini"
SectionEnd

Section "-un.Folder"
    ; Only when empty: what the user keeps keeps the folder.
    RMDir "$INSTDIR\lang"
    RMDir "$INSTDIR"
SectionEnd
