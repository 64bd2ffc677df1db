; Balayo 2001's installer and uninstaller, for the current user only: no
; administrator's rights are asked, and the program goes where its user can
; write (it keeps its options beside itself). scripts/package.sh builds it:
;
;   makensis -DVERSION=1.0.0 -DSTAGE=dir -DPAYLOAD=payload.nsh -DICON=balayo.ico
;            -DOUTFILE=setup.exe installer/balayo.nsi
;
; STAGE holds what is installed (balayo.exe, LISEZMOI.txt, skin\...), and
; PAYLOAD, made from that same folder, the two lists of its files: the one
; that installs them and the one by which the uninstaller removes them. The
; uninstaller removes nothing else of the program's folder but the user's
; settings and journal, and those only when asked to; it never removes a
; folder that still holds anything.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include "${PAYLOAD}"

!define PRODUCT "Balayo 2001"
!define COMPANY "Les auteurs de Balayo"
!define COPYRIGHT "Copyright (C) 2026 Les auteurs de Balayo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Balayo 2001"
!define UNINSTALLER "desinstaller.exe"
; What the program itself writes (src/system/Startup.*, src/system/Links.*):
; the start-up entry's value in either root's Run key, and its shortcuts,
; named after the application's title.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Balayo"
!define LINK "Balayo 2001.lnk"
; The program's names for the request to quit and for what it holds while
; it runs (src/app/main.cpp).
!define QUIT_REQUEST "Balayo2001.Quitter"
!define INSTANCE_MUTEX "Local\Balayo2001.Instance"
; How long a running copy is given to quit before the user is asked again.
!define QUIT_WAIT_STEPS 40
!define QUIT_WAIT_STEP_MS 250

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the installed copy is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "Balayo 2001 sera installé pour vous seul, dans le dossier ci-dessous. Il garde ses options à côté de lui : choisissez un dossier où vous pouvez écrire (pas C:\Program Files). Une installation par-dessus une ancienne garde vos réglages et le journal."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\balayo.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\LISEZMOI.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Lire LISEZMOI.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "French"

; The installer's own version resource (French, as the program's).
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_FRENCH} "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=${LANG_FRENCH} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileDescription" "Installation de ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "OriginalFilename" "Balayo-2001-${VERSION}-installation.exe"

; ---------------------------------------------------------------------------
; A running copy.

; $0: 1 while a copy of the program runs. The window's copy holds the
; instance mutex; a copy without the window (a preview) holds only its
; program file, which cannot be written to while it runs.
!macro IS_RUNNING_FUNCTION un
Function ${un}IsRunning
  StrCpy $0 0
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${INSTANCE_MUTEX}") p .r9'
  ${If} $9 P<> 0
    System::Call 'kernel32::CloseHandle(p r9)'
    StrCpy $0 1
    Return
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\balayo.exe"
    ClearErrors
    FileOpen $9 "$INSTDIR\balayo.exe" a
    ${If} ${Errors}
      StrCpy $0 1
    ${Else}
      FileClose $9
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro IS_RUNNING_FUNCTION ""
!insertmacro IS_RUNNING_FUNCTION "un."

; Asks a running copy to quit, as its tray menu's "Quitter" does (a run
; under way stops first), and waits for it a bounded time; the user may wait
; again or give up, which stops the installation (or the uninstallation).
; The program is never ended by force: a cleaning run that is cut short is
; the program's to end.
!macro CLOSE_RUNNING_FUNCTION un
Function ${un}CloseRunning
  Call ${un}IsRunning
  ${If} $0 = 0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Balayo 2001 est ouvert : il va être fermé pour continuer (un nettoyage en cours s'arrête)." /SD IDOK IDOK +2
  Abort "Balayo 2001 est resté ouvert."
  ${Do}
    DetailPrint "Fermeture de Balayo 2001..."
    System::Call 'user32::RegisterWindowMessageW(w "${QUIT_REQUEST}") i .r8'
    ${If} $8 <> 0
      System::Call 'user32::PostMessageW(p ${HWND_BROADCAST}, i r8, p 0, p 0)'
    ${EndIf}
    StrCpy $7 0
    ${Do}
      Sleep ${QUIT_WAIT_STEP_MS}
      Call ${un}IsRunning
      ${If} $0 = 0
        Return
      ${EndIf}
      IntOp $7 $7 + 1
    ${LoopUntil} $7 >= ${QUIT_WAIT_STEPS}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Balayo 2001 est toujours ouvert (peut-être un nettoyage sans fenêtre, « balayo.exe auto », en cours).$\n$\nFermez-le (menu de l'icône près de l'horloge, « Quitter ») ou attendez la fin du nettoyage, puis cliquez sur Recommencer." /SD IDCANCEL IDRETRY +2
    Abort "Balayo 2001 est resté ouvert."
  ${Loop}
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_FUNCTION ""
!insertmacro CLOSE_RUNNING_FUNCTION "un."

; ---------------------------------------------------------------------------
; Installation.

; $0: empty when the user may write in $INSTDIR, otherwise why not. What is
; tried is the deepest folder of $INSTDIR that exists already: a new file
; there, under a name that the system makes unique, removed at once. No
; folder is made on the way.
Function CheckWritable
  StrCpy $0 ""
  StrCpy $1 "$INSTDIR"
  ${DoUntil} ${FileExists} "$1\*.*"
    ${GetParent} "$1" $2
    ${If} $2 == ""
    ${OrIf} $2 == $1
      StrCpy $0 "Le dossier $INSTDIR n'est pas sur un disque que vous pouvez atteindre. Choisissez-en un autre."
      Return
    ${EndIf}
    StrCpy $1 $2
  ${Loop}
  System::Call 'kernel32::GetTempFileNameW(w r1, w "bal", i 0, w .r2) i .r3'
  ${If} $3 = 0
    StrCpy $0 "Vous ne pouvez pas écrire dans le dossier $1 : Balayo 2001 ne pourrait pas y garder ses options. Choisissez un dossier à vous, par exemple $LOCALAPPDATA\Programs\${PRODUCT}."
    Return
  ${EndIf}
  Delete "$2"
FunctionEnd

Function DirectoryLeave
  Call CheckWritable
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0"
    Abort
  ${EndIf}
FunctionEnd

Section "Balayo 2001" SecProgram
  SectionIn RO
  ; A folder given on the command line (/D=) has not been through the page.
  Call CheckWritable
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0" /SD IDOK
    Abort "$0"
  ${EndIf}
  Call CloseRunning

  ; The program's files, replaced by the new ones. None of them is one that
  ; the user's settings or journal are kept in: those stay as they are. The
  ; skin list is new too, but the skin in use is given back to it when the
  ; new list still has it.
  ReadINIStr $R9 "$INSTDIR\skin\skin.ini" "Skin" "Defaut"
  ; A file that cannot be written is otherwise skipped in a silent
  ; installation, which would then end as if all went well.
  ClearErrors
  !insertmacro BALAYO_INSTALL_FILES
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "Des fichiers de Balayo 2001 n'ont pas pu être écrits dans $INSTDIR : l'installation n'est pas complète. Fermez les programmes qui les utilisent, puis relancez l'installation." /SD IDOK
    Abort "Des fichiers de Balayo 2001 n'ont pas pu être écrits."
  ${EndIf}
  ${If} $R9 != ""
    ReadINIStr $R8 "$INSTDIR\skin\skin.ini" "$R9" "Titre"
    ${If} $R8 != ""
      WriteINIStr "$INSTDIR\skin\skin.ini" "Skin" "Defaut" "$R9"
    ${EndIf}
  ${EndIf}

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateDirectory "$SMPROGRAMS"
  CreateShortCut "$SMPROGRAMS\${LINK}" "$INSTDIR\balayo.exe" "" "$INSTDIR\balayo.exe" 0 \
                 SW_SHOWNORMAL "" "Nettoie le disque et efface les traces"

  ; The entry of the system's list of programs, for this user.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\balayo.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecProgram} $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; ---------------------------------------------------------------------------
; Uninstallation.

Var Remains  ; what the closing message tells, one paragraph each

; Adds a paragraph to the closing message.
!macro REMAINS text
  ${If} $Remains != ""
    StrCpy $Remains "$Remains$\n$\n"
  ${EndIf}
  StrCpy $Remains "$Remains${text}"
!macroend

; $0: 1 when the command line or path in $1 starts this folder's program:
; the program's path itself, or that path in double quotes (the start-up
; entry's form, followed by its word). Paths are compared without regard to
; case, as the system does.
Function un.StartsThisProgram
  StrCpy $0 0
  StrCpy $2 "$INSTDIR\balayo.exe"
  ${If} $1 == $2
    StrCpy $0 1
    Return
  ${EndIf}
  StrCpy $2 '"$INSTDIR\balayo.exe"'
  StrLen $3 $2
  StrCpy $4 $1 $3
  ${If} $4 == $2
    StrCpy $0 1
  ${EndIf}
FunctionEnd

; $1: the target of the shortcut file $1, read through the shell's own link
; object, or "" when it cannot be read.
Function un.LinkTarget
  StrCpy $5 $1
  StrCpy $1 ""
  System::Call 'ole32::CoCreateInstance(g "{00021401-0000-0000-C000-000000000046}", p 0, i 1, g "{000214F9-0000-0000-C000-000000000046}", *p .r6) i .r9'
  ${If} $9 <> 0
    Return
  ${EndIf}
  ; IShellLinkW: QueryInterface (0) for IPersistFile, whose Load (5) reads the
  ; file; then GetPath (3).
  System::Call '$6->0(g "{0000010b-0000-0000-C000-000000000046}", *p .r7) i .r9'
  ${If} $9 = 0
    System::Call '$7->5(w r5, i 0) i .r9'
    ${If} $9 = 0
      System::Call '$6->3(w .r1, i ${NSIS_MAX_STRLEN}, p 0, i 0) i .r9'
      ${If} $9 <> 0
        StrCpy $1 ""
      ${EndIf}
    ${EndIf}
    System::Call '$7->2()'
  ${EndIf}
  System::Call '$6->2()'
FunctionEnd

; Removes the shortcut file $1 only when it starts this folder's program: a
; shortcut of that name to another copy, or to anything else, stays.
Function un.RemoveOurLink
  ${IfNot} ${FileExists} "$1"
    Return
  ${EndIf}
  StrCpy $R0 $1
  Call un.LinkTarget
  Call un.StartsThisProgram
  ${If} $0 = 1
    Delete "$R0"
    DetailPrint "Raccourci supprimé : $R0"
  ${EndIf}
FunctionEnd

Function un.RemoveStartupEntries
  ; The user's own entry.
  ReadRegStr $1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  Call un.StartsThisProgram
  ${If} $0 = 1
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    DetailPrint "Démarrage automatique retiré (pour vous)."
  ${EndIf}
  ; The entry for every user, which the program writes first when the system
  ; lets it: only an administrator may remove it, so when it is still there
  ; the closing message says where.
  ReadRegStr $1 HKLM "${RUN_KEY}" "${RUN_VALUE}"
  Call un.StartsThisProgram
  ${If} $0 = 1
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
    ClearErrors
    ReadRegStr $1 HKLM "${RUN_KEY}" "${RUN_VALUE}"
    ${IfNot} ${Errors}
      !insertmacro REMAINS "Balayo 2001 reste inscrit au démarrage de chaque utilisateur : seul un administrateur peut retirer la valeur « ${RUN_VALUE} » de la clé HKEY_LOCAL_MACHINE\${RUN_KEY}."
    ${Else}
      DetailPrint "Démarrage automatique retiré (pour tous les utilisateurs)."
    ${EndIf}
  ${EndIf}
FunctionEnd

; The files in which the program keeps the user's settings and journal,
; beside itself.
!macro USER_FILES_DO what
  ${what} "$INSTDIR\options.ini"
  ${what} "$INSTDIR\navigateurs.ini"
  ${what} "$INSTDIR\garder.txt"
  ${what} "$INSTDIR\sites-gardes.txt"
  ${what} "$INSTDIR\apercu.ini"
  ${what} "$INSTDIR\balayo.log"
  ${what} "$INSTDIR\balayo.1.log"
!macroend
!macro IF_EXISTS_SET_R1 file
  ${If} ${FileExists} "${file}"
    StrCpy $R1 1
  ${EndIf}
!macroend
!define IfExistsSetR1 "!insertmacro IF_EXISTS_SET_R1"

Section "Uninstall"
  StrCpy $Remains ""
  Call un.CloseRunning

  ; The settings and journal: kept unless the user says otherwise (and kept
  ; in a silent uninstallation).
  StrCpy $R1 0
  !insertmacro USER_FILES_DO "${IfExistsSetR1}"
  StrCpy $R2 1
  ${If} $R1 = 1
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON1 "Garder vos réglages et le journal des nettoyages (options.ini, garder.txt, balayo.log...) ?$\n$\nOui : ils restent dans $INSTDIR et resserviront si vous réinstallez Balayo 2001.$\nNon : ils sont supprimés aussi." /SD IDYES IDYES +2
    StrCpy $R2 0
  ${EndIf}

  !insertmacro BALAYO_REMOVE_FILES
  Delete "$INSTDIR\${UNINSTALLER}"
  ${If} $R2 = 0
    !insertmacro USER_FILES_DO Delete
  ${EndIf}

  ; The installer's shortcut, and those that the program made.
  StrCpy $1 "$SMPROGRAMS\${LINK}"
  Call un.RemoveOurLink
  StrCpy $1 "$DESKTOP\${LINK}"
  Call un.RemoveOurLink
  StrCpy $1 "$STARTMENU\${LINK}"
  Call un.RemoveOurLink
  StrCpy $1 "$QUICKLAUNCH\${LINK}"
  Call un.RemoveOurLink
  Call un.RemoveStartupEntries

  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; The folder goes only when nothing is left in it.
  RMDir "$INSTDIR"
  StrCpy $R3 $Remains
  StrCpy $Remains ""
  ${If} ${FileExists} "$INSTDIR\*.*"
    ${If} $R1 = 1
    ${AndIf} $R2 = 1
      !insertmacro REMAINS "Vos réglages et le journal sont restés dans $INSTDIR."
    ${Else}
      !insertmacro REMAINS "Le dossier $INSTDIR est resté : il contient des fichiers que Balayo 2001 n'y a pas mis."
    ${EndIf}
  ${EndIf}
  ${If} $R3 != ""
    !insertmacro REMAINS "$R3"
  ${EndIf}
  ${If} $Remains != ""
    DetailPrint "$Remains"
    MessageBox MB_OK|MB_ICONINFORMATION "Balayo 2001 a été désinstallé.$\n$\n$Remains" /SD IDOK
  ${EndIf}
SectionEnd
