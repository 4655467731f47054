; The Windows setup program: sealwick-VERSION-windows-x86_64-setup.exe
; (scripts/package-windows makes it with makensis). It installs sealwick.exe
; and sealwick-cli.exe for all users, a Start menu entry, the file types
; .sfe and .locked opening in Sealwick, an entry in the list of installed
; programs, and an uninstaller that removes all of it. /S installs and
; uninstalls silently; /D=FOLDER (last on the command line) chooses the
; folder.
;
; makensis -DVERSION=0.1.0 -DSTAGING=folder -DOUTFILE=setup.exe sealwick.nsi
; STAGING holds sealwick.exe, sealwick-cli.exe, sealwick-cli.txt,
; LICENSE.txt and sealwick.ico.

; A 64-bit setup program (Debian's nsis has the amd64 stubs): it runs
; where the programs run, also on a system (or a wine) without 32-bit
; support.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh

!define PRODUCT "Sealwick"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sealwick"
!define APP_PATHS "Software\Microsoft\Windows\CurrentVersion\App Paths"
!define SAFE_TYPE "Sealwick.Safe"
!define LOCKED_TYPE "Sealwick.Locked"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A folder chosen before is offered again (the 64-bit view of the registry).
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Sealwick setup"
VIAddVersionKey "CompanyName" "the Sealwick authors"
VIAddVersionKey "LegalCopyright" "Copyright 2026 the Sealwick authors. GNU General Public License, version 3 or later (GPL-3.0-or-later)."

!define MUI_ICON "${STAGING}\sealwick.ico"
!define MUI_UNICON "${STAGING}\sealwick.ico"
!define MUI_ABORTWARNING
!define MUI_LICENSEPAGE_TEXT_TOP "Sealwick is free software under the GNU General Public License, version 3 or later."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may use Sealwick without accepting this licence; it sets the terms under which you may copy, change and pass it on."
!define MUI_LICENSEPAGE_BUTTON "&Next >"
!define MUI_FINISHPAGE_RUN "$INSTDIR\sealwick.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Sealwick"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGING}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

; A file type: TYPE (the program's name for it) for files ending in EXT,
; opened by the window ("sealwick.exe FILE", as `sealwick FILE` on Linux).
!macro FileType EXT TYPE DESCRIPTION
    WriteRegStr HKLM "Software\Classes\${EXT}" "" "${TYPE}"
    WriteRegStr HKLM "Software\Classes\${EXT}\OpenWithProgids" "${TYPE}" ""
    WriteRegStr HKLM "Software\Classes\${TYPE}" "" "${DESCRIPTION}"
    WriteRegStr HKLM "Software\Classes\${TYPE}\DefaultIcon" "" '"$INSTDIR\sealwick.exe",0'
    WriteRegStr HKLM "Software\Classes\${TYPE}\shell\open\command" "" '"$INSTDIR\sealwick.exe" "%1"'
!macroend

; Takes the type away again, and the extension's default only while it is
; still Sealwick's (another program may have taken it since).
!macro un.FileType EXT TYPE
    DeleteRegKey HKLM "Software\Classes\${TYPE}"
    DeleteRegValue HKLM "Software\Classes\${EXT}\OpenWithProgids" "${TYPE}"
    DeleteRegKey /ifempty HKLM "Software\Classes\${EXT}\OpenWithProgids"
    ReadRegStr $0 HKLM "Software\Classes\${EXT}" ""
    ${If} $0 == "${TYPE}"
        DeleteRegValue HKLM "Software\Classes\${EXT}" ""
    ${EndIf}
    DeleteRegKey /ifempty HKLM "Software\Classes\${EXT}"
!macroend

Section "Sealwick"
    SetOutPath "$INSTDIR"
    File "${STAGING}\sealwick.exe"
    File "${STAGING}\sealwick-cli.exe"
    File "${STAGING}\sealwick-cli.txt"
    File "${STAGING}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\Sealwick.lnk" "$INSTDIR\sealwick.exe" "" "$INSTDIR\sealwick.exe" 0 \
        SW_SHOWNORMAL "" "Encrypt messages and files, and keep passwords in a safe"

    !insertmacro FileType ".sfe" "${SAFE_TYPE}" "Sealwick safe"
    !insertmacro FileType ".locked" "${LOCKED_TYPE}" "File locked by Sealwick"
    ; "sealwick" and "sealwick-cli" in the Run box and for start.
    WriteRegStr HKLM "${APP_PATHS}\sealwick.exe" "" "$INSTDIR\sealwick.exe"
    WriteRegStr HKLM "${APP_PATHS}\sealwick-cli.exe" "" "$INSTDIR\sealwick-cli.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the Sealwick authors"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\sealwick.exe",0'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}

    ; Explorer shows the new file types at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\Sealwick.lnk"
    !insertmacro un.FileType ".sfe" "${SAFE_TYPE}"
    !insertmacro un.FileType ".locked" "${LOCKED_TYPE}"
    DeleteRegKey HKLM "${APP_PATHS}\sealwick.exe"
    DeleteRegKey HKLM "${APP_PATHS}\sealwick-cli.exe"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    Delete "$INSTDIR\sealwick.exe"
    Delete "$INSTDIR\sealwick-cli.exe"
    Delete "$INSTDIR\sealwick-cli.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    ; Only if empty: files of the user's own stay.
    RMDir "$INSTDIR"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
