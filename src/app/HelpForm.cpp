/*
 * Builds the fallback help window and routes the application's help requests through it. The
 * constructor lays out a title, a close cross and a text view, wires the keyboard, and installs an
 * OnHelp handler on the application that passes each request it receives to Help. The destructor
 * destroys the window first and then removes that handler. Help hands a request to OpenHelpFile
 * when the application's help file exists. Otherwise it recolours the window, shows it and scrolls
 * to a part, found by searching the guide text for that part's heading. FormCreate fills the text
 * view with Guide, so PartStart finds nothing until it has run.
 */
#include "app/HelpForm.h"

#include "BalayoVersion.h"
#include "skins/Skin.h"
#include "win/App.h"

namespace {

// The size is used both to centre the window and to size the text view with 20-pixel side margins:
// 460 - 40 = 420 wide and 420 - 74 = 346 high below the title.
constexpr int kWidth = 460, kHeight = 420;
// Width and height of the ellipse that rounds each corner of the region set in FormCreate.
constexpr int kCornerSize = 40;

// Sets only the name, height and boldness; every other field keeps TFontSpec's defaults, and
// TakeSkinColours adds the colour later.
win::TFontSpec FontOf(const char* name, int height, bool bold) {
    win::TFontSpec f;
    f.Name = name;
    f.Height = height;
    f.Bold = bold;
    return f;
}

// True only for an existing entry that is not a folder. Any failure of GetFileAttributesA, such as
// a missing path or a denied access, reads as absent, so Help falls back to this window.
bool FileExists(const std::string& path) {
    const DWORD attrs = ::GetFileAttributesA(path.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Sends HELP_CONTEXT with the part as its context number; the OnHelp handler set in the
// constructor passes such a request to Help, which scrolls to that part's heading.
void ShowHelpAt(THelpPart part) {
    win::Application().HelpCommand(HELP_CONTEXT, part);
}

THelpForm::THelpForm(std::string programFolder)
    : TForm(win::CenteredStart(win::ScreenWidth(), kWidth),
            win::CenteredStart(win::ScreenHeight(), kHeight), kWidth, kHeight),
      Titre(*this, 24, 14, 380, 30, "Aide de Balayo 2001"),
      Croix(*this, 414, 12, 28, 28, "\xD7"),
      Texte(*this, 20, 54, kWidth - 40, kHeight - 74),
      ProgramFolder(std::move(programFolder)) {
    ::SetWindowTextA(Handle(), "Aide de Balayo 2001");
    // Transparent labels let the window colour set by TakeSkinColours show behind the title and
    // the cross.
    Titre.SetTransparent(true);
    Titre.SetFont(FontOf("Century Gothic", -22, true));
    Croix.SetTransparent(true);
    Croix.SetAlignment(win::TAlignment::Center);
    Croix.SetFont(FontOf("Tahoma", -24, true));
    // Only the left button closes; a right or middle press on the cross does nothing.
    Croix.OnMouseDown = [this](win::TControl&, win::TMouseButton b, WPARAM, int, int) {
        if (b == win::TMouseButton::Left) Close();
    };
    Texte.SetFont(FontOf("Tahoma", -13, false));

    // The keyboard: the cross is the window's close button, first in screen
    // order; Enter and Esc close, F1 shows how the keyboard works.
    Croix.SetTabStop("&Fermer");
    // The cross comes first in tab order, but the text view gets the focus when the window opens.
    SetTabOrder({Croix.StandIn(), Texte.Handle()});
    SetActiveControl(Texte.Handle());
    OnEnterKey = [this] { Close(); };
    OnEscapeKey = [this] { Close(); };
    // F1 inside the help goes straight to Help with kHelpKeyboard, so it opens the help file at
    // that context when it exists, or otherwise jumps to the LE CLAVIER heading.
    OnHelpKey = [this] { Help(HELP_CONTEXT, kHelpKeyboard); };

    // Receives the name as the application holds it; HelpFilePath is used only to test whether
    // that file exists. The result is true when WinHelpA reports success.
    OpenHelpFile = [this](const std::string& file, UINT command, ULONG_PTR data) {
        return ::WinHelpA(win::Application().Handle, file.c_str(), command, data) != FALSE;
    };
    // Clears callHelp and answers with Help's result. Because the lambda captures this, the
    // destructor must remove it.
    win::Application().OnHelp = [this](UINT command, ULONG_PTR data, bool& callHelp) {
        callHelp = false;
        return Help(command, data);
    };
}

// The window goes while every control still exists; clearing OnHelp afterwards keeps the
// application from calling a destroyed form through the captured pointer.
THelpForm::~THelpForm() {
    DestroyHandle();
    win::Application().OnHelp = nullptr;
}

// Region corners run from (1,1) to (Width, Height), each rounded by a 40-pixel ellipse. The guide
// is built here with the program folder that the constructor kept.
void THelpForm::FormCreate() {
    CenterOnScreen();
    SetRegion(win::UniqueRegion(
        ::CreateRoundRectRgn(1, 1, Width(), Height(), kCornerSize, kCornerSize)));
    Texte.SetText(Guide(ProgramFolder));
    TakeSkinColours();
}

// Any backslash, slash or colon counts as a folder. "C:x.hlp" and "aide\b.hlp" come back
// unchanged, while "balayo.hlp" becomes ProgramFolder + "balayo.hlp", which relies on
// ProgramFolder ending with a backslash.
std::string THelpForm::HelpFilePath(const std::string& helpFile) const {
    if (helpFile.find_first_of("\\/:") != std::string::npos) return helpFile;
    return ProgramFolder + helpFile;
}

// An empty name, a missing file or an unset OpenHelpFile each lead to the window; on that path the
// result is always true.
bool THelpForm::Help(UINT command, ULONG_PTR data) {
    const std::string& file = win::Application().HelpFile;
    if (!file.empty() && FileExists(HelpFilePath(file)) && OpenHelpFile)
        return OpenHelpFile(file, command, data);
    // The skin may have changed since the last showing.
    TakeSkinColours();
    Show();
    ::SetFocus(Texte.Handle());
    // Only HELP_CONTEXT chooses a part. HELP_CONTENTS (the main window's "?"), any other command,
    // or a context number with no heading all start at offset 0.
    const size_t at = command == HELP_CONTEXT ? PartStart(data) : std::string::npos;
    Texte.ShowAt(at == std::string::npos ? 0 : at);
    return true;
}

// A heading must match the start of its line in Guide exactly, accents included. Because PartStart
// uses find, a prefix is enough: "L'APERÇU" matches the guide line "L'APERÇU (menu de l'icône)".
// Renaming a heading in Guide without changing it here makes that part open at the top.
const char* THelpForm::PartHeading(ULONG_PTR part) {
    static const struct {
        ULONG_PTR part;
        const char* heading;
    } kParts[] = {
        {kHelpMainWindow, "LES BOUTONS DE LA FENÊTRE"},
        {kHelpTrayMenu, "L'ICÔNE PRÈS DE L'HORLOGE"},
        {kHelpPreview, "L'APERÇU"},
        {kHelpOptions, "CE QUE CHAQUE OPTION EFFACE"},
        {kHelpAdvanced, "LES OPTIONS AVANCÉES"},
        {kHelpKeyboard, "LE CLAVIER"},
    };
    for (const auto& p : kParts)
        if (p.part == part) return p.heading;
    return nullptr;
}

// Searching for "\n" + heading skips any occurrence of the same words inside a sentence. The + 1
// steps past the newline, so if "\nLE CLAVIER" is found at 5000, the part starts at 5001. No
// heading can be the very first line, since it needs a preceding newline.
size_t THelpForm::PartStart(ULONG_PTR part) const {
    const char* heading = PartHeading(part);
    if (!heading) return std::string::npos;
    // A heading is a line of its own: it follows a line's end.
    const size_t at = Texte.Text().find(std::string("\n") + heading);
    return at == std::string::npos ? at : at + 1;
}

// Reads CurrentSkin on every call, so a skin changed since the last showing is picked up. Each
// font is copied, recoloured and set back, which keeps its name, size and boldness.
void THelpForm::TakeSkinColours() {
    const COLORREF back = SkinColour(CurrentSkin.Couleur);
    const COLORREF text = TextColourOver(back);
    SetColor(back);
    // The title and the cross are transparent, so only their text colour changes; the text view
    // also gets the background colour.
    for (win::TLabel* label : {&Titre, &Croix}) {
        win::TFontSpec f = label->Font();
        f.Color = text;
        label->SetFont(f);
    }
    win::TFontSpec f = Texte.Font();
    f.Color = text;
    Texte.SetFont(f);
    Texte.SetColor(back);
}

// BALAYO_VERSION must expand to a string literal to join the adjacent literals; the first + with
// programFolder turns the rest into std::string concatenation. The heading lines here are the ones
// PartHeading searches for, so both must change together.
std::string THelpForm::Guide(const std::string& programFolder) {
    return
        "Version " BALAYO_VERSION "\n"
        "\n"
        "Balayo 2001 efface les traces que laisse l'usage de l'ordinateur et "
        "les fichiers inutiles, selon les options que vous choisissez.\n"
        "\n"
        "LES BOUTONS DE LA FENÊTRE\n"
        "- Nettoyer\xA0: lance le nettoyage. Tant que les options n'ont jamais été "
        "validées, la fenêtre des options s'ouvre à la place.\n"
        "- Options\xA0: ouvre la fenêtre des options.\n"
        "- Arrêter\xA0: arrête le nettoyage en cours\xA0; ce qui est effacé le reste.\n"
        "- × (la croix)\xA0: quitte Balayo\xA0; un nettoyage en cours s'arrête d'abord.\n"
        "- ?\xA0: ouvre cette aide.\n"
        "Pour déplacer la fenêtre, tirez-la par son fond, avec n'importe quel "
        "bouton de la souris\xA0; elle se pose quand vous le relâchez.\n"
        "Pendant le nettoyage, la fenêtre montre l'étape en cours, le nombre de "
        "fichiers supprimés et l'espace libéré (en ko).\n"
        "\n"
        "L'ICÔNE PRÈS DE L'HORLOGE\n"
        "Un clic ou un double clic l'affiche\xA0; un clic droit ouvre son menu\xA0: "
        "Afficher Balayo (en gras\xA0: ce que fait le double clic) ou Cacher Balayo, "
        "selon que la fenêtre est cachée ou affichée (l'autre est grisé), puis "
        "Aperçu..., Nettoyer (sans repasser par les options), Journal..., "
        "Options..., Options avancées..., Traces de Windows..., Navigateurs... et "
        "Quitter. La "
        "lettre soulignée de chacun le choisit au clavier.\n"
        "Traces de Windows... montre et modifie ce que le nettoyage efface de "
        "Windows\xA0: corbeille, listes de saut, listes de l'Explorateur, "
        "presse-papiers, et l'âge en jours sous lequel les fichiers temporaires "
        "sont gardés. Valider (Entrée) enregistre, Annuler (Échap) remet ce qui "
        "était enregistré.\n"
        "Navigateurs... (aussi dans la fenêtre des options) montre les navigateurs "
        "d'aujourd'hui trouvés (Firefox, Chrome, Edge, Chromium, Brave, Vivaldi, "
        "Opera), leurs profils, et ce que le nettoyage efface de chacun\xA0: cache, "
        "cookies, historique, session, formulaires, données des sites, mots de "
        "passe (après confirmation\xA0: ils seraient perdus pour de bon), compactage "
        "des bases. Décochez Actif pour laisser un navigateur tel quel. Un "
        "navigateur ouvert n'est pas nettoyé\xA0: «\xA0" "Fermer le navigateur\xA0» lui "
        "demande de se fermer, comme la croix de ses fenêtres. En bas, les "
        "sites à garder, dont les cookies et les données restent\xA0: écrivez-en un "
        "puis Ajouter (ou Entrée), ou choisissez-en un puis Retirer. OK (Entrée) "
        "enregistre, Annuler (Échap) ne change rien.\n"
        "\n"
        "L'APERÇU (menu de l'icône)\n"
        "Aperçu... montre, sans rien effacer, ce qu'un nettoyage effacerait, "
        "étape par étape, avec le total de chaque étape. Cliquez sur un en-tête "
        "pour trier. Décochez ce qu'il faut épargner (clic sur la case, ou "
        "Espace sur les lignes choisies), puis «\xA0Nettoyer la sélection\xA0»\xA0: seuls "
        "les fichiers cochés, et restés tels quels, sont effacés. «\xA0Toujours "
        "garder\xA0» met les fichiers choisis à l'abri de tout nettoyage\xA0; "
        "l'onglet du même nom montre et modifie cette liste (dossiers, fichiers, "
        "motifs comme *.doc). «\xA0" "Enregistrer la liste...\xA0» écrit la liste dans un "
        "fichier texte\xA0: un nouveau fichier, ou une liste enregistrée auparavant, "
        "qu'elle remplace.\n"
        "Journal... ouvre le journal de tous les nettoyages\xA0: ce qui a été "
        "effacé, quand, et ce qui n'a pas pu l'être.\n"
        "\n"
        "CE QUE CHAQUE OPTION EFFACE\n"
        "Navigateurs\xA0:\n"
        "- Cache d'Internet Explorer\xA0: le contenu du dossier du cache.\n"
        "- Netscape, Opera\xA0: les cookies et le cache de ces navigateurs, s'ils "
        "sont installés, et l'historique de Netscape.\n"
        "Traces\xA0:\n"
        "- Historique des URL\xA0: le contenu du dossier de l'historique.\n"
        "- Adresses tapées\xA0: la liste des adresses tapées dans la barre "
        "d'adresse d'Internet Explorer.\n"
        "- Documents récents\xA0: le contenu du dossier des documents récents.\n"
        "- Cookies\xA0: le contenu du dossier des cookies.\n"
        "- Fichiers temporaires\xA0: le contenu du dossier TEMP de Windows.\n"
        "- Sauvegardes du registre\xA0: les fichiers *.cab du dossier SYSBCKUP de "
        "Windows (Balayo vous avertit quand vous cochez cette case).\n"
        "- Historique de recherche\xA0: la liste des recherches de fichiers.\n"
        "Extensions à effacer\xA0: chaque case cochée fait effacer, sur tout le "
        "disque C:, les fichiers qui portent cette extension (*.tmp, *.bak...).\n"
        "Autres extensions\xA0: vos propres motifs, séparés par «\xA0;\xA0» (par exemple "
        "*.dmp;*.wbk). Un motif qui désignerait tous les fichiers ou un dossier "
        "est refusé.\n"
        "Chaque nettoyage met aussi à la corbeille les sous-dossiers du dossier "
        "temporaire et vide l'historique et le cache Internet du système. Les "
        "fichiers index.dat, que Windows garde ouverts, ne sont jamais effacés.\n"
        "Validez pour enregistrer les options\xA0; Annuler ou la croix ferment la "
        "fenêtre sans rien changer.\n"
        "\n"
        "LES OPTIONS AVANCÉES (menu de l'icône)\n"
        "- exécuter Balayo au démarrage\xA0: inscrit Balayo parmi les programmes "
        "lancés à l'ouverture de session, avec le mot «\xA0inv\xA0». Lancé avec «\xA0inv\xA0», "
        "Balayo nettoie dès que sa fenêtre paraît, avec les options validées, "
        "puis reste ouvert près de l'horloge.\n"
        "- supprimer Balayo au démarrage\xA0: retire cette inscription.\n"
        "- créer un raccourci sur le bureau, dans le menu Démarrer ou dans la "
        "barre de lancement rapide.\n"
        "Choisissez l'action puis OK\xA0; Fermer ferme la fenêtre. La liste du bas "
        "montre l'apparence en usage et la change aussitôt\xA0; le choix est gardé "
        "pour les fois suivantes.\n"
        "\n"
        "LE CLAVIER\n"
        "Dans chaque fenêtre, Tab et Maj+Tab passent d'un bouton ou d'une case à "
        "l'autre, dans l'ordre où ils se présentent\xA0; le bouton choisi est "
        "entouré de pointillés, et Espace ou Entrée l'actionne. Ailleurs, Entrée "
        "fait l'action principale de la fenêtre (Nettoyer dans la fenêtre de "
        "Balayo, Valider dans les options, OK dans les options avancées, "
        "Nettoyer la sélection dans l'aperçu) et Échap la ferme (Échap cache la "
        "fenêtre de Balayo, qui reste près de l'horloge). F1 ouvre cette aide à "
        "la partie qui parle de la fenêtre.\n"
        "Alt avec une lettre actionne un bouton\xA0: la lettre soulignée de son nom "
        "ou, sur les boutons dessinés, la première lettre du mot\xA0: Alt+N "
        "Nettoyer, Alt+O Options, Alt+A Arrêter, Alt+Q Quitter dans la fenêtre "
        "de Balayo\xA0; Alt+V Valider et Alt+A Annuler dans les options. Dans "
        "l'aperçu, Ctrl+Tab passe d'un onglet à l'autre.\n"
        "\n"
        "OÙ SONT LES RÉGLAGES\n"
        "Les options sont dans le fichier " + programFolder + "options.ini, "
        "les apparences dans " + programFolder + "skin\\skin.ini, la liste à "
        "toujours garder dans " + programFolder + "garder.txt et le journal dans " +
        programFolder + "balayo.log.\n"
        "\n"
        "Fermez cette aide avec Échap ou avec sa croix.\n";
}
