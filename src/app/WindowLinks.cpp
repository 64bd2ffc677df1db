/*
 * Builds, for each secondary window, what it is given of the main window: paths copied from it and
 * callbacks that capture it by reference, so the main window must outlive every window holding
 * them. Each BindShow stores the window's show function in one of the main window's members, and
 * the window's nullptr at its end empties that member again.
 */
#include "app/WindowLinks.h"

#include <functional>
#include <utility>

TOptionsWindowLinks OptionsWindowLinks(TForm1& main) {
    TOptionsWindowLinks links;
    links.ProgramFolder = main.ProgramFolder;
    links.OptionsPath = main.CleaningRun.OptionsPath;
    links.BindShow = [&main](std::function<void()> show) {
        main.ShowOptionsWindow = std::move(show);
    };
    // The browsers' window is made after this one: it is looked for at the
    // click.
    links.ShowBrowsers = [&main] {
        if (main.ShowBrowsers) main.ShowBrowsers();
    };
    // Only the address of the window's pictures is kept, so they must stay where they are until
    // PicturesGone is called with the same object.
    links.PicturesCreated = [&main](const TSkinTargets& pictures) {
        main.OptionsWindowPictures = &pictures;
        main.OptionsWindowCreated = true;
    };
    links.PicturesGone = [&main](const TSkinTargets& pictures) {
        // Only its own: another options window may have registered since.
        if (main.OptionsWindowPictures != &pictures) return;
        main.OptionsWindowPictures = nullptr;
        main.OptionsWindowCreated = false;
    };
    return links;
}

TConfigWindowLinks ConfigWindowLinks(TForm1& main) {
    TConfigWindowLinks links;
    links.ProgramFolder = main.ProgramFolder;
    links.ChangeSkin = [&main](int index) { main.ChangeSkin(index); };
    links.BindShow = [&main](std::function<void()> show) {
        main.ShowAdvancedOptions = std::move(show);
    };
    return links;
}

TPreviewWindowLinks PreviewWindowLinks(TForm1& main) {
    // The run goes first, the binding of ShowPreview second, in the order of the struct's members.
    return TPreviewWindowLinks{main.CleaningRun, [&main](std::function<void()> showPreview) {
                                   main.ShowPreview = std::move(showPreview);
                               }};
}

TWindowsChoicesLinks WindowsChoicesLinks(TForm1& main) {
    TWindowsChoicesLinks links;
    links.OptionsPath = main.CleaningRun.OptionsPath;
    links.BindShow = [&main](std::function<void()> show) {
        main.ShowWindowsChoices = std::move(show);
    };
    return links;
}

TBrowsersLinks BrowsersLinks(TForm1& main) {
    TBrowsersLinks links;
    links.OptionsPath = main.CleaningRun.OptionsPath;
    links.BindShow = [&main](std::function<void()> show) { main.ShowBrowsers = std::move(show); };
    return links;
}
