// German → English for every text the page shows or the host sends.
// Texts missing here (brand, version line, host error messages) stay as they are.
var I18N = {
  exact: [
    // The page's own texts
    ["Willkommen", "Welcome"],
    ["Optionen", "Options"],
    ["Installieren", "Install"],
    ["Fertig", "Done"],
    ["VANTORIX installieren", "Install VANTORIX"],
    [
      "Deine Roblox-Konten nebeneinander, sicher im eigenen Tresor.",
      "Your Roblox accounts side by side, safe in your own vault.",
    ],
    ["👻 Viele Konten", "👻 Many accounts"],
    ["Alle gleichzeitig, ein Klick", "All at once, one click"],
    ["🔐 Tresor", "🔐 Vault"],
    ["AES-256 mit deinem Passwort", "AES-256 with your password"],
    ["↻ Auto-Rejoin", "↻ Auto-rejoin"],
    ["Bei Absturz, Kick, Freeze", "On crash, kick, freeze"],
    ["⚡ Leistung", "⚡ Performance"],
    ["FPS-, CPU- und RAM-Limits", "FPS, CPU and RAM limits"],
    [
      "VANTORIX läuft gerade. Das Setup schließt es kurz und aktualisiert es. Deine Konten bleiben erhalten.",
      "VANTORIX is running. Setup closes it for a moment and updates it. Your accounts stay.",
    ],
    ["Keine Administratorrechte nötig", "No admin rights needed"],
    [
      "Standard passt für die meisten. Deine Daten liegen unabhängig davon im Benutzerordner.",
      "The default fits most people. Your data is in your user folder either way.",
    ],
    ["Installationsordner", "Install folder"],
    ["Ändern …", "Change …"],
    ["Verknüpfung auf dem Desktop", "Desktop shortcut"],
    ["Eintrag im Startmenü", "Start menu entry"],
    ["Mit Windows starten", "Start with Windows"],
    ["Zurück", "Back"],
    ["Wird installiert …", "Installing …"],
    ["Los geht's", "Let's go"],
    ["Nochmal versuchen", "Try again"],
    ["VANTORIX ist installiert", "VANTORIX is installed"],
    [
      "Beim ersten Start legst du dein Master-Passwort für den Tresor fest.",
      "On the first start you set your master password for the vault.",
    ],
    ["VANTORIX jetzt starten", "Start VANTORIX now"],
    ["Anleitung & Hilfe:", "Guide & help:"],
    ["Aktualisieren", "Update"],
    ["VANTORIX aktualisieren", "Update VANTORIX"],
    ["VANTORIX stattdessen entfernen", "Uninstall VANTORIX instead"],
    // Progress messages and checklist names from the installer, as the
    // program's table of user texts (setup/common/user_texts.h) has them
    ["VANTORIX wird geschlossen, falls es läuft …", "Closing VANTORIX if it's running …"],
    ["Ordner wird angelegt …", "Creating folder …"],
    ["Programmdateien werden kopiert …", "Copying program files …"],
    ["Bei Windows anmelden (Apps & Features) …", "Registering with Windows (Apps & features) …"],
    ["Verknüpfungen werden erstellt …", "Creating shortcuts …"],
    ["Installation wird überprüft …", "Checking installation …"],
    ["Fertig!", "Done!"],
    ["VANTORIX.exe installiert", "VANTORIX.exe installed"],
    [
      "Eintrag in Windows „Apps“ (Deinstallieren möglich)",
      'Entry in Windows "Apps" (can be uninstalled)',
    ],
    ["Verknüpfung im Startmenü", "Start menu shortcut"],
    ["Startet mit Windows", "Starts with Windows"],
  ],
  // Tried in order against the whole trimmed text; each {} takes the next group.
  pats: [
    [
      "^Version (.*?) ist schon installiert\\. Das Setup bringt sie auf (.*?)\\. Konten und Einstellungen bleiben erhalten\\.$",
      "Version {} is already installed. Setup updates it to {}. Accounts and settings stay.",
    ],
    ["^Verknüpfung fehlgeschlagen: (.*?)$", "Shortcut failed: {}"],
  ],
};
