#pragma once
// How the program's windows are tied to the main window: what each of the
// other windows is given of it. main.cpp makes the windows with these, and
// so do the tests and tools that make them as the program does.
//
// - The options window lends its showing to ShowOptionsWindow (the options
//   button, the tray menu's "Options..." and a run that needs confirmed
//   options call it), and registers its pictures at its creation, so that a
//   change of skin reloads them too.
// - The advanced options window lends its showing to ShowAdvancedOptions
//   (the tray menu's "Options avancées...") and changes the skin through the
//   main window's ChangeSkin.
// - The preview window works with the main window's run and lends its
//   showing to ShowPreview (the tray menu's "Aperçu...").
// - The window "Traces de Windows" edits the choices beside the run's
//   options file and lends its showing to ShowWindowsChoices (the tray
//   menu's "Traces de Windows...").
// - The window "Navigateurs" edits the browsers' choices and the sites to
//   keep beside the run's options file and lends its showing to ShowBrowsers
//   (the tray menu's "Navigateurs..." and the options window's button).
// Each window takes back what it lent when it goes, so the windows are made
// after the main window and go before it.
#include "app/BrowsersForm.h"
#include "app/MainForm.h"
#include "app/PreviewWindow.h"
#include "app/Unit2.h"
#include "app/Unit6.h"
#include "app/WindowsChoicesForm.h"

TOptionsWindowLinks OptionsWindowLinks(TForm1& main);
TConfigWindowLinks ConfigWindowLinks(TForm1& main);
TPreviewWindowLinks PreviewWindowLinks(TForm1& main);
TWindowsChoicesLinks WindowsChoicesLinks(TForm1& main);
TBrowsersLinks BrowsersLinks(TForm1& main);
