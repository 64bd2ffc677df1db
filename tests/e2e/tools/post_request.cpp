// Sends a message registered by name to every top-level window, as another
// copy of the program, the installer or the uninstaller does:
//   post_request.exe NAME      e.g. Balayo2001.Quitter
// Exit code 0 when the message was posted.
#include "win/Win.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: post_request NAME\n");
        return 2;
    }
    const UINT message = ::RegisterWindowMessageA(argv[1]);
    if (!message || !::PostMessageA(HWND_BROADCAST, message, 0, 0)) {
        std::fprintf(stderr, "post_request: %lu\n", ::GetLastError());
        return 1;
    }
    return 0;
}
