#pragma once
// Every text the program itself shows the user, in the German the product
// speaks, with where it is read. The page's English dictionary
// (page/i18n-dict.js) must know each text the page translates; a page test
// reads this table and holds the dictionary to it.
#include <initializer_list>
#include <string>
#include <string_view>

namespace vx {

// Where a text is read, which decides whether the page translates it.
enum class Shown {
  PageTranslated,  // on the page, in English too: the dictionary has it
  PageGerman,      // on the page or as a call's rejection, German in both languages
  Windows,         // in a box, dialog or title bar of Windows; never reaches the page
};

struct UserText {
  Shown shown;
  std::string_view text;  // "{}" marks where fillText puts a value
};

// One text to a line, so that the page test can read the table. Escapes in
// the texts are \n and \" only.
// clang-format off
// Progress messages, in stage order.
inline constexpr UserText kStageClosing{Shown::PageTranslated, "VANTORIX wird geschlossen, falls es läuft …"};
inline constexpr UserText kStageFolder{Shown::PageTranslated, "Ordner wird angelegt …"};
inline constexpr UserText kStageCopying{Shown::PageTranslated, "Programmdateien werden kopiert …"};
inline constexpr UserText kStageRegistering{Shown::PageTranslated, "Bei Windows anmelden (Apps & Features) …"};
inline constexpr UserText kStageShortcuts{Shown::PageTranslated, "Verknüpfungen werden erstellt …"};
inline constexpr UserText kStageVerifying{Shown::PageTranslated, "Installation wird überprüft …"};
inline constexpr UserText kStageDone{Shown::PageTranslated, "Fertig!"};
// Checklist lines.
inline constexpr UserText kCheckExecutable{Shown::PageTranslated, "VANTORIX.exe installiert"};
inline constexpr UserText kCheckUninstallEntry{Shown::PageTranslated, "Eintrag in Windows „Apps“ (Deinstallieren möglich)"};
inline constexpr UserText kCheckStartMenuShortcut{Shown::PageTranslated, "Verknüpfung im Startmenü"};
inline constexpr UserText kCheckDesktopShortcut{Shown::PageTranslated, "Verknüpfung auf dem Desktop"};
inline constexpr UserText kCheckAutostart{Shown::PageTranslated, "Startet mit Windows"};
// The warning for a shortcut not made; the value is the name of its folder.
inline constexpr UserText kShortcutFailed{Shown::PageTranslated, "Verknüpfung fehlgeschlagen: {}"};
// The four ways an installation ends with an error, and a failure outside them.
inline constexpr UserText kFolderNotMade{Shown::PageGerman, "Ordner {} lässt sich nicht anlegen: {}"};
// Why a folder is refused, in the folder message: a link leads there, it or
// its content belongs to another account, or it lies where start-up deletes
// everything when the window closes.
inline constexpr UserText kFolderThroughLink{Shown::PageGerman, "Er oder ein Ordner darüber ist ein Verweis auf einen anderen Ordner"};
inline constexpr UserText kFolderHoldsOthers{Shown::PageGerman, "Er oder etwas darin gehört einem anderen Benutzerkonto"};
inline constexpr UserText kFolderOfAnotherAccount{Shown::PageGerman, "Er gehört einem anderen Benutzerkonto, das dir nicht erlaubt, seine Zugriffsrechte festzulegen"};
inline constexpr UserText kFolderInBrowserData{Shown::PageGerman, "Er liegt im Ordner der Browserdaten des Setups, der beim Schließen gelöscht wird"};
inline constexpr UserText kExecutableNotWritten{Shown::PageGerman, "VANTORIX.exe lässt sich nicht schreiben: {}"};
// Why the executable was not written when the carried image does not unpack.
inline constexpr UserText kSetupDamaged{Shown::PageGerman, "Die Setup-Datei ist beschädigt. Lade sie bitte neu herunter."};
inline constexpr UserText kPreviousVersionLocked{Shown::PageGerman, "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal"};
inline constexpr UserText kUninstallEntryFailed{Shown::PageGerman, "Windows-Eintrag fehlgeschlagen: {}"};
inline constexpr UserText kUnexpectedFailure{Shown::PageGerman, "Unerwarteter Fehler bei der Installation"};
// Rejections of the page's calls to start the program or its uninstaller,
// and of the uninstaller while an installation runs.
inline constexpr UserText kNotInstalled{Shown::PageGerman, "nicht installiert"};
inline constexpr UserText kProgramNotFound{Shown::PageGerman, "VANTORIX wurde nicht gefunden"};
inline constexpr UserText kUninstallWhileInstalling{Shown::PageGerman, "VANTORIX wird gerade installiert und lässt sich erst danach deinstallieren"};
// The silent update's box: the installation's message, then the website.
inline constexpr UserText kUpdateFailed{Shown::Windows, "Das VANTORIX-Update ist fehlgeschlagen:\n\n{}\n\nLade das Setup auf {} neu herunter."};
inline constexpr UserText kUpdateCaption{Shown::Windows, "VANTORIX Update"};
// Start-up's box and the window's title.
inline constexpr UserText kWindowNotMade{Shown::Windows, "Setup konnte nicht starten (WebView2)."};
inline constexpr UserText kSetupCaption{Shown::Windows, "VANTORIX Setup"};
inline constexpr UserText kWindowTitle{Shown::Windows, "VANTORIX Setup"};
// The runtime gate's boxes.
inline constexpr UserText kRuntimeQuestion{Shown::Windows, "VANTORIX braucht die Microsoft Edge WebView2-Runtime (kostenlos von Microsoft, bei Windows 11 meistens schon dabei).\n\nSoll das Setup sie jetzt automatisch installieren? Das dauert etwa eine Minute."};
inline constexpr UserText kRuntimeNotInstalled{Shown::Windows, "WebView2 ließ sich nicht installieren. Lade sie bitte bei Microsoft herunter (\"WebView2 Runtime\") und starte das Setup dann neu."};
// The folder picker's description line.
inline constexpr UserText kPickerDescription{Shown::Windows, "Wohin soll VANTORIX installiert werden?"};
// clang-format on

// The text with each "{}" replaced by the next value, in order; a "{}"
// without a value stays as it is. Values are inserted unchanged.
std::string fillText(UserText text, std::initializer_list<std::string_view> values);

}  // namespace vx
