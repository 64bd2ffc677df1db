#include "win/App.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    win::Application().Title = "Balayo 2001";
    win::Application().HelpFile = "balayo.hlp";
    return 0;
}
