<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de_DE">
<context>
    <name>Languages</name>
    <message>
        <source>Nur Text</source>
        <translation>Plain text</translation>
    </message>
    <message>
        <source>C / C++ (auch Rust, Go, Swift, Kotlin)</source>
        <translation>C / C++ (also Rust, Go, Swift, Kotlin)</translation>
    </message>
    <message>
        <source>C#</source>
        <translation>C#</translation>
    </message>
    <message>
        <source>Java</source>
        <translation>Java</translation>
    </message>
    <message>
        <source>JavaScript / TypeScript</source>
        <translation>JavaScript / TypeScript</translation>
    </message>
    <message>
        <source>Python</source>
        <translation>Python</translation>
    </message>
    <message>
        <source>HTML / PHP</source>
        <translation>HTML / PHP</translation>
    </message>
    <message>
        <source>XML</source>
        <translation>XML</translation>
    </message>
    <message>
        <source>CSS / SCSS</source>
        <translation>CSS / SCSS</translation>
    </message>
    <message>
        <source>JSON</source>
        <translation>JSON</translation>
    </message>
    <message>
        <source>Shell (Bash)</source>
        <translation>Shell (Bash)</translation>
    </message>
    <message>
        <source>PowerShell</source>
        <translation>PowerShell</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>CMake</source>
        <translation>CMake</translation>
    </message>
    <message>
        <source>Diff / Patch</source>
        <translation>Diff / Patch</translation>
    </message>
    <message>
        <source>Lua</source>
        <translation>Lua</translation>
    </message>
    <message>
        <source>Makefile</source>
        <translation>Makefile</translation>
    </message>
    <message>
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message>
        <source>Perl</source>
        <translation>Perl</translation>
    </message>
    <message>
        <source>Ruby</source>
        <translation>Ruby</translation>
    </message>
    <message>
        <source>SQL</source>
        <translation>SQL</translation>
    </message>
    <message>
        <source>TeX / LaTeX</source>
        <translation>TeX / LaTeX</translation>
    </message>
    <message>
        <source>YAML</source>
        <translation>YAML</translation>
    </message>
    <message>
        <source>INI / Properties</source>
        <translation>INI / Properties</translation>
    </message>
    <message>
        <source>Pascal</source>
        <translation>Pascal</translation>
    </message>
    <message>
        <source>Protokoll</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>C / C++</source>
        <translation>C / C++</translation>
    </message>
</context>
<context>
    <name>velnora::AboutDialog</name>
    <message>
        <source>Über Velnora</source>
        <translation>About Velnora</translation>
    </message>
    <message>
        <source>Schneller Texteditor mit Tabs, der jede Datei in ihrem eigenen Format hält und jeden Tab beim nächsten Start wiederherstellt.</source>
        <translation>A fast tabbed text editor that keeps every file in its own format and restores every tab at the next start.</translation>
    </message>
    <message>
        <source>© 2026 die Velnora-Entwickler</source>
        <translation>© 2026 the Velnora developers</translation>
    </message>
    <message>
        <source>Eine Lizenz für Velnora haben die Entwickler noch nicht veröffentlicht.</source>
        <translation>The developers have not yet published a licence for Velnora.</translation>
    </message>
    <message>
        <source>Läuft mit Qt %1 (LGPL 3) und QScintilla %2 (GPL 3), dazu PCRE2 (BSD), uchardet (MPL 1.1) und der EditorConfig-Bibliothek (BSD).</source>
        <translation>Runs on Qt %1 (LGPL 3) and QScintilla %2 (GPL 3), with PCRE2 (BSD), uchardet (MPL 1.1) and the EditorConfig library (BSD).</translation>
    </message>
    <message>
        <source>Über &amp;Qt</source>
        <translation>About &amp;Qt</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>velnora::CommandPalette</name>
    <message>
        <source>Befehl suchen …</source>
        <translation>Find a command…</translation>
    </message>
</context>
<context>
    <name>velnora::CompareWindow</name>
    <message>
        <source>Vergleich: %1 ↔ %2</source>
        <translation>Comparison: %1 ↔ %2</translation>
    </message>
    <message>
        <source>&amp;Vergleich</source>
        <translation>&amp;Compare</translation>
    </message>
    <message>
        <source>&amp;Nächste Änderung</source>
        <translation>&amp;Next change</translation>
    </message>
    <message>
        <source>&amp;Vorherige Änderung</source>
        <translation>&amp;Previous change</translation>
    </message>
    <message>
        <source>Änderung nach &amp;rechts übernehmen</source>
        <translation>Copy change to the &amp;right</translation>
    </message>
    <message>
        <source>Änderung nach &amp;links übernehmen</source>
        <translation>Copy change to the &amp;left</translation>
    </message>
    <message>
        <source>Leerzeichen am Zeilenende &amp;übergehen</source>
        <translation>&amp;Ignore blanks at line ends</translation>
    </message>
    <message>
        <source>Neu ver&amp;gleichen</source>
        <translation>Compare a&amp;gain</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Vergleich</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>Keine Unterschiede in den Zeilen</source>
        <translation>No differences in the lines</translation>
    </message>
    <message numerus="yes">
        <source>%n Änderung(en)</source>
        <translation>
            <numerusform>%n change</numerusform>
            <numerusform>%n changes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n Zeile(n) hinzugefügt</source>
        <translation>
            <numerusform>%n line added</numerusform>
            <numerusform>%n lines added</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 entfernt</source>
        <translation>%1 removed</translation>
    </message>
    <message>
        <source>Änderung %1 von %2</source>
        <translation>change %1 of %2</translation>
    </message>
    <message>
        <source>Der Tab wurde seit dem Vergleich geändert; neu verglichen</source>
        <translation>The tab changed since the comparison; compared again</translation>
    </message>
    <message>
        <source>Wird verglichen …</source>
        <translation>Comparing…</translation>
    </message>
</context>
<context>
    <name>velnora::Document</name>
    <message>
        <source>Unbenannt %1</source>
        <translation>Untitled %1</translation>
    </message>
    <message>
        <source>Die Datei ist zu groß für den Editor (%1 GB); höchstens %2 GB können geöffnet werden.</source>
        <translation>The file is too large for the editor (%1 GB); at most %2 GB can be opened.</translation>
    </message>
    <message>
        <source>Der Live-Modus braucht eine Datei auf dem Datenträger.</source>
        <translation>Live mode needs a file on disk.</translation>
    </message>
    <message>
        <source>Die Datei ist nicht vorhanden.</source>
        <translation>The file does not exist.</translation>
    </message>
</context>
<context>
    <name>velnora::DocumentPrinter</name>
    <message>
        <source>Seite %1 von %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>velnora::Editor</name>
    <message>
        <source>Nicht genug Arbeitsspeicher, um die Datei zu öffnen.</source>
        <translation>Not enough memory to open the file.</translation>
    </message>
    <message>
        <source>.editorconfig nicht gelesen: %1</source>
        <translation>.editorconfig not read: %1</translation>
    </message>
    <message>
        <source>EditorConfig verlangt %1; die Datei behält %2</source>
        <translation>EditorConfig asks for %1; the file keeps %2</translation>
    </message>
    <message>
        <source>Unbenannt %1</source>
        <translation>Untitled %1</translation>
    </message>
</context>
<context>
    <name>velnora::EditorConfigRules</name>
    <message>
        <source>Zeile %1 von %2 ist nicht lesbar</source>
        <translation>line %1 of %2 cannot be read</translation>
    </message>
</context>
<context>
    <name>velnora::FilterBar</name>
    <message>
        <source>Muster &amp;hinzufügen</source>
        <translation>&amp;Add pattern</translation>
    </message>
    <message>
        <source>&amp;Sätze</source>
        <translation>&amp;Sets</translation>
    </message>
    <message>
        <source>Filter als benannten Satz speichern oder einen gespeicherten anwenden</source>
        <translation>Save the filter as a named set or apply a saved one</translation>
    </message>
    <message>
        <source>Als Satz speichern …</source>
        <translation>Save as set…</translation>
    </message>
    <message>
        <source>Satz löschen</source>
        <translation>Delete set</translation>
    </message>
    <message>
        <source>Filter schließen</source>
        <translation>Close filter</translation>
    </message>
    <message>
        <source>Muster</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>Groß-/Kleinschreibung</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>Ganzes Wort</source>
        <translation>Whole word</translation>
    </message>
    <message>
        <source>RegEx</source>
        <translation>RegEx</translation>
    </message>
    <message>
        <source>zeigen</source>
        <translation>show</translation>
    </message>
    <message>
        <source>ausblenden</source>
        <translation>hide</translation>
    </message>
    <message>
        <source>Zeilen mit einem Treffer zeigen oder ausblenden</source>
        <translation>Show or hide the lines with a match</translation>
    </message>
    <message>
        <source>Muster entfernen</source>
        <translation>Remove pattern</translation>
    </message>
    <message>
        <source>Filtersatz speichern</source>
        <translation>Save filter set</translation>
    </message>
    <message>
        <source>Name des Satzes:</source>
        <translation>Name of the set:</translation>
    </message>
</context>
<context>
    <name>velnora::FilterLinesModel</name>
    <message>
        <source>Zeile</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>velnora::HighlightRulesPage</name>
    <message>
        <source>Muster</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>RegEx</source>
        <translation>RegEx</translation>
    </message>
    <message>
        <source>Groß/klein</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>Ganzes Wort</source>
        <translation>Whole word</translation>
    </message>
    <message>
        <source>Schrift</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>&amp;Neue Regel</source>
        <translation>&amp;New rule</translation>
    </message>
    <message>
        <source>Regel &amp;löschen</source>
        <translation>&amp;Delete rule</translation>
    </message>
    <message>
        <source>(keine)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>Treffer dieser Muster werden in jedem Tab über den Syntaxfarben hervorgehoben. Farben: eine Rolle der Farbliste oder #rrggbb; sie werden bei Bedarf lesbar gemacht (Kontrast 4,5:1).</source>
        <translation>Hits of these patterns are highlighted in every tab above the syntax colours. Colours: a role of the colour list or #rrggbb; they are made readable where needed (contrast 4.5:1).</translation>
    </message>
</context>
<context>
    <name>velnora::InPlaceBackups</name>
    <message>
        <source>Danach stehen nicht die Bytes der Sicherung in der Datei.</source>
        <translation>Afterwards the file does not hold the backup’s bytes.</translation>
    </message>
</context>
<context>
    <name>velnora::KeyboardReference</name>
    <message>
        <source>Tastaturübersicht</source>
        <translation>Keyboard Reference</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>Befehle oder Tasten filtern</source>
        <translation>Filter commands or keys</translation>
    </message>
    <message>
        <source>Befehl</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Tastenkürzel</source>
        <translation>Shortcut</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>velnora::LanguageIndentsTable</name>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Einrückung</source>
        <translation>Indentation</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Wie allgemein eingestellt</source>
        <translation>As set in general</translation>
    </message>
    <message>
        <source>Tabulatoren</source>
        <translation>Tabs</translation>
    </message>
    <message>
        <source>Leerzeichen</source>
        <translation>Spaces</translation>
    </message>
    <message>
        <source>Tabulatorbreite</source>
        <translation>Tab width</translation>
    </message>
</context>
<context>
    <name>velnora::LegacyEncodings</name>
    <message>
        <source>Westeuropäisch</source>
        <translation>Western European</translation>
    </message>
    <message>
        <source>Mitteleuropäisch</source>
        <translation>Central European</translation>
    </message>
    <message>
        <source>Südeuropäisch</source>
        <translation>South European</translation>
    </message>
    <message>
        <source>Nordisch und baltisch</source>
        <translation>Nordic and Baltic</translation>
    </message>
    <message>
        <source>Kyrillisch</source>
        <translation>Cyrillic</translation>
    </message>
    <message>
        <source>Griechisch</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>Türkisch</source>
        <translation>Turkish</translation>
    </message>
    <message>
        <source>Hebräisch</source>
        <translation>Hebrew</translation>
    </message>
    <message>
        <source>Arabisch</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>Thailändisch</source>
        <translation>Thai</translation>
    </message>
    <message>
        <source>Vietnamesisch</source>
        <translation>Vietnamese</translation>
    </message>
    <message>
        <source>Japanisch</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>Chinesisch (vereinfacht)</source>
        <translation>Chinese (simplified)</translation>
    </message>
    <message>
        <source>Chinesisch (traditionell)</source>
        <translation>Chinese (traditional)</translation>
    </message>
    <message>
        <source>Koreanisch</source>
        <translation>Korean</translation>
    </message>
</context>
<context>
    <name>velnora::LogTabFilter</name>
    <message>
        <source>Protokolle in UTF-16 oder UTF-32 lassen sich nicht filtern.</source>
        <translation>Logs in UTF-16 or UTF-32 cannot be filtered.</translation>
    </message>
</context>
<context>
    <name>velnora::LogView</name>
    <message>
        <source>Zeilen werden gezählt … %1 %</source>
        <translation>Counting lines… %1 %</translation>
    </message>
    <message>
        <source>Zeile %1 von %2</source>
        <translation>Line %1 of %2</translation>
    </message>
    <message>
        <source> – folgt der Datei</source>
        <translation> – following the file</translation>
    </message>
    <message>
        <source>Große Auswahl kopieren</source>
        <translation>Copy Large Selection</translation>
    </message>
    <message>
        <source>Die Auswahl ist %1 groß. Sie in die Zwischenablage zu kopieren braucht viel Speicher. Trotzdem kopieren?</source>
        <translation>The selection is %1. Copying it to the clipboard takes a lot of memory. Copy anyway?</translation>
    </message>
    <message>
        <source>Zeile (die Zeilen werden noch gezählt; die Stelle ist geschätzt):</source>
        <translation>Line (the lines are still being counted; the place is estimated):</translation>
    </message>
    <message>
        <source>Zeile (1 – %1):</source>
        <translation>Line (1 – %1):</translation>
    </message>
    <message>
        <source>Gehe zu Zeile</source>
        <translation>Go to Line</translation>
    </message>
    <message>
        <source>Suche … %1 %</source>
        <translation>Searching… %1 %</translation>
    </message>
    <message>
        <source>Am Anfang des Dokuments fortgesetzt</source>
        <translation>Wrapped around to the beginning of the document</translation>
    </message>
    <message>
        <source>Am Ende des Dokuments fortgesetzt</source>
        <translation>Wrapped around to the end of the document</translation>
    </message>
    <message>
        <source>Nicht gefunden</source>
        <translation>Not found</translation>
    </message>
    <message>
        <source>Suche abgebrochen: der Ausdruck ist zu aufwendig</source>
        <translation>Search stopped: the expression is too costly</translation>
    </message>
</context>
<context>
    <name>velnora::MainWindow</name>
    <message>
        <source>Unicode-Codepunkt des Zeichens rechts vom Cursor</source>
        <translation>Unicode code point of the character to the right of the cursor</translation>
    </message>
    <message>
        <source>Ungespeicherte Änderungen</source>
        <translation>Unsaved changes</translation>
    </message>
    <message>
        <source>&amp;Speichern</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>&amp;Verwerfen</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Zeile %1, Spalte %2</source>
        <translation>Line %1, column %2</translation>
    </message>
    <message>
        <source>● LIVE</source>
        <translation>● LIVE</translation>
    </message>
    <message>
        <source>● LIVE (Auto-Scroll aus)</source>
        <translation>● LIVE (auto-scroll off)</translation>
    </message>
    <message>
        <source>&amp;Neu</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Öffnen …</source>
        <translation>&amp;Open…</translation>
    </message>
    <message>
        <source>Speichern &amp;unter …</source>
        <translation>Save &amp;as…</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Datei</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Dateien öffnen</source>
        <translation>Open files</translation>
    </message>
    <message>
        <source>Öffnen fehlgeschlagen</source>
        <translation>Could not open the file</translation>
    </message>
    <message>
        <source>Die Datei existiert nicht mehr:

%1</source>
        <translation>The file no longer exists:

%1</translation>
    </message>
    <message>
        <source>Speichern unter</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>In &amp;UTF-8 speichern</source>
        <translation>Save as &amp;UTF-8</translation>
    </message>
    <message>
        <source>Speichern fehlgeschlagen</source>
        <translation>Could not save the file</translation>
    </message>
    <message>
        <source>Kodierung:</source>
        <translation>Encoding:</translation>
    </message>
    <message>
        <source>Zeilenenden:</source>
        <translation>Line endings:</translation>
    </message>
    <message>
        <source>Sitzung nicht gesichert</source>
        <translation>Session not saved</translation>
    </message>
    <message>
        <source>Die Sitzung konnte nicht in „%1“ gesichert werden. Ungespeicherte Änderungen gehen verloren, wenn Velnora jetzt geschlossen wird.</source>
        <translation>The session could not be saved in “%1”. Unsaved changes will be lost if Velnora closes now.</translation>
    </message>
    <message>
        <source>Trotzdem &amp;schließen</source>
        <translation>&amp;Close anyway</translation>
    </message>
    <message>
        <source>&amp;Offen lassen</source>
        <translation>&amp;Keep open</translation>
    </message>
    <message>
        <source>Sitzung konnte nicht gesichert werden</source>
        <translation>Could not save the session</translation>
    </message>
    <message>
        <source>Sitzung gesichert</source>
        <translation>Session saved</translation>
    </message>
    <message numerus="yes">
        <source>Sitzung gesichert – %n Tab(s) mit ungespeicherten Änderungen</source>
        <translation>
            <numerusform>Session saved – %n tab with unsaved changes</numerusform>
            <numerusform>Session saved – %n tabs with unsaved changes</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Jetzt neu starten</source>
        <translation>&amp;Restart now</translation>
    </message>
    <message>
        <source>&amp;Später</source>
        <translation>&amp;Later</translation>
    </message>
    <message>
        <source>„%1“ wurde außerhalb von Velnora gelöscht oder verschoben</source>
        <translation>“%1” was deleted or moved outside Velnora</translation>
    </message>
    <message>
        <source>„%1“ wurde außerhalb von Velnora geändert.

Die Datei neu laden?</source>
        <translation>“%1” was changed outside Velnora.

Reload the file?</translation>
    </message>
    <message>
        <source>Datei extern geändert</source>
        <translation>File changed externally</translation>
    </message>
    <message>
        <source>&amp;Neu laden</source>
        <translation>&amp;Reload</translation>
    </message>
    <message>
        <source>Meine Version &amp;behalten</source>
        <translation>&amp;Keep my version</translation>
    </message>
    <message>
        <source>Nicht &amp;laden</source>
        <translation>Do&amp;n’t reload</translation>
    </message>
    <message>
        <source>„%1“ wurde neu geladen</source>
        <translation>“%1” was reloaded</translation>
    </message>
    <message>
        <source>Neu laden fehlgeschlagen</source>
        <translation>Could not reload the file</translation>
    </message>
    <message>
        <source>Live-Modus für „%1“ beendet</source>
        <translation>Live mode for “%1” stopped</translation>
    </message>
    <message>
        <source>Der Live-Modus braucht eine gespeicherte Datei – dieser Tab ist noch unbenannt</source>
        <translation>Live mode needs a saved file – this tab is still untitled</translation>
    </message>
    <message>
        <source>Live-Modus</source>
        <translation>Live mode</translation>
    </message>
    <message>
        <source>„%1“ enthält ungespeicherte Änderungen.

Im Live-Modus zeigt der Tab immer den aktuellen Inhalt der Datei; die Änderungen gehen dabei verloren.</source>
        <translation>“%1” has unsaved changes.

In live mode the tab always shows the current contents of the file; the changes will be lost.</translation>
    </message>
    <message>
        <source>&amp;Live-Modus starten</source>
        <translation>&amp;Start live mode</translation>
    </message>
    <message>
        <source>Live-Modus für „%1“ gestartet</source>
        <translation>Live mode for “%1” started</translation>
    </message>
    <message>
        <source>„%1“ wurde ersetzt oder gekürzt – Inhalt neu geladen</source>
        <translation>“%1” was replaced or truncated – contents reloaded</translation>
    </message>
    <message>
        <source>„%1“ ist nicht mehr vorhanden – der Live-Modus wartet auf die Datei</source>
        <translation>“%1” no longer exists – live mode is waiting for the file</translation>
    </message>
    <message>
        <source>Hier kann nichts eingefügt werden – der Tab ist schreibgeschützt (Live-Modus)</source>
        <translation>Nothing can be inserted here – the tab is read-only (live mode)</translation>
    </message>
    <message>
        <source>Der Tab ist schreibgeschützt (Live-Modus) – der Text bleibt unverändert</source>
        <translation>The tab is read-only (live mode) – the text stays unchanged</translation>
    </message>
    <message numerus="yes">
        <source>%n Leerzeile(n) entfernt</source>
        <translation>
            <numerusform>%n blank line removed</numerusform>
            <numerusform>%n blank lines removed</numerusform>
        </translation>
    </message>
    <message>
        <source>Keine Leerzeilen gefunden</source>
        <translation>No blank lines found</translation>
    </message>
    <message>
        <source>Mehrfache Leerzeilen reduzieren</source>
        <translation>Reduce multiple blank lines</translation>
    </message>
    <message>
        <source>Aufeinanderfolgende Leerzeilen auf höchstens so viele reduzieren:</source>
        <translation>Reduce consecutive blank lines to at most this many:</translation>
    </message>
    <message numerus="yes">
        <source>%n überzählige Leerzeile(n) entfernt</source>
        <translation>
            <numerusform>%n surplus blank line removed</numerusform>
            <numerusform>%n surplus blank lines removed</numerusform>
        </translation>
    </message>
    <message>
        <source>Keine Leerzeilen zu reduzieren</source>
        <translation>No blank lines to reduce</translation>
    </message>
    <message>
        <source>A&amp;lle speichern</source>
        <translation>Save a&amp;ll</translation>
    </message>
    <message>
        <source>&amp;Ordner in Seitenleiste öffnen …</source>
        <translation>Open &amp;folder in sidebar…</translation>
    </message>
    <message>
        <source>&amp;Rückgängig</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Wiederholen</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>&amp;Ausschneiden</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>&amp;Kopieren</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Einfügen</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>Zeile &amp;duplizieren</source>
        <translation>&amp;Duplicate line</translation>
    </message>
    <message>
        <source>Zeile &amp;löschen</source>
        <translation>Delete l&amp;ine</translation>
    </message>
    <message>
        <source>&amp;GROSSBUCHSTABEN</source>
        <translation>UPP&amp;ERCASE</translation>
    </message>
    <message>
        <source>S&amp;ymbol einfügen …</source>
        <translation>Insert s&amp;ymbol…</translation>
    </message>
    <message>
        <source>&amp;Codepunkt vor dem Cursor umwandeln</source>
        <translation>Con&amp;vert code point before cursor</translation>
    </message>
    <message>
        <source>&amp;Leerzeilen entfernen</source>
        <translation>Remove &amp;blank lines</translation>
    </message>
    <message>
        <source>Verbindet die markierten Zeilen mit je einem Leerzeichen</source>
        <translation>Joins the selected lines with a single space each</translation>
    </message>
    <message>
        <source>&amp;Suchen …</source>
        <translation>&amp;Find…</translation>
    </message>
    <message>
        <source>&amp;Ersetzen …</source>
        <translation>&amp;Replace…</translation>
    </message>
    <message>
        <source>In &amp;allen Tabs ersetzen …</source>
        <translation>Replace in &amp;all tabs…</translation>
    </message>
    <message>
        <source>&amp;Weitersuchen</source>
        <translation>Find &amp;next</translation>
    </message>
    <message>
        <source>&amp;Gehe zu Zeile …</source>
        <translation>&amp;Go to line…</translation>
    </message>
    <message>
        <source>&amp;Seitenleiste</source>
        <translation>&amp;Sidebar</translation>
    </message>
    <message>
        <source>&amp;Dunkles Design</source>
        <translation>&amp;Dark theme</translation>
    </message>
    <message>
        <source>Dunkles / helles Design</source>
        <translation>Dark / light theme</translation>
    </message>
    <message>
        <source>&amp;Zeilenumbruch</source>
        <translation>&amp;Word wrap</translation>
    </message>
    <message>
        <source>Zeilennummern ein-/ausblenden</source>
        <translation>Show/hide line numbers</translation>
    </message>
    <message>
        <source>&amp;Live-Modus (wie tail -f)</source>
        <translation>&amp;Live mode (like tail -f)</translation>
    </message>
    <message>
        <source>&amp;Auto-Scroll im Live-Modus</source>
        <translation>&amp;Auto-scroll in live mode</translation>
    </message>
    <message>
        <source>&amp;Nächster Tab</source>
        <translation>&amp;Next tab</translation>
    </message>
    <message>
        <source>&amp;Vorheriger Tab</source>
        <translation>&amp;Previous tab</translation>
    </message>
    <message>
        <source>&amp;Einstellungen …</source>
        <translation>&amp;Settings…</translation>
    </message>
    <message>
        <source>&amp;Datenordner öffnen</source>
        <translation>Open &amp;data folder</translation>
    </message>
    <message>
        <source>&amp;Über Velnora</source>
        <translation>&amp;About Velnora</translation>
    </message>
    <message>
        <source>&amp;Zuletzt geöffnet</source>
        <translation>&amp;Recent files</translation>
    </message>
    <message>
        <source>&amp;Bearbeiten</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Suchen</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>&amp;Ansicht</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>D&amp;okument</source>
        <translation>Do&amp;cument</translation>
    </message>
    <message>
        <source>&amp;Kodierung beim Speichern</source>
        <translation>&amp;Encoding when saving</translation>
    </message>
    <message>
        <source>&amp;Zeilenenden</source>
        <translation>&amp;Line endings</translation>
    </message>
    <message>
        <source>&amp;Einstellungen</source>
        <translation>Se&amp;ttings</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Gehe zu Zeile</source>
        <translation>Go to line</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Suchen und Ersetzen</source>
        <translation>Find and replace</translation>
    </message>
    <message>
        <source>Ordner für die Seitenleiste</source>
        <translation>Folder for the sidebar</translation>
    </message>
    <message>
        <source>Liste &amp;leeren</source>
        <translation>&amp;Clear list</translation>
    </message>
    <message>
        <source>(leer)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>Werkzeuge</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Symbolleiste anpassen</source>
        <translation>Customize toolbar</translation>
    </message>
    <message>
        <source>&amp;Standard wiederherstellen</source>
        <translation>&amp;Restore defaults</translation>
    </message>
    <message>
        <source>Sehr lange Zeile – der Zeilenumbruch ist für dieses Dokument eingeschaltet</source>
        <translation>Very long line – word wrap is on for this document</translation>
    </message>
    <message>
        <source>Die Sitzung war nicht lesbar und liegt jetzt in „%1“</source>
        <translation>The session could not be read and is now in “%1”</translation>
    </message>
    <message>
        <source>„%1“ wird neu geladen …</source>
        <translation>Reloading “%1”…</translation>
    </message>
    <message>
        <source>„%1“ wird geöffnet …</source>
        <translation>Opening “%1”…</translation>
    </message>
    <message>
        <source>„%1“ wird gespeichert …</source>
        <translation>Saving “%1”…</translation>
    </message>
    <message>
        <source>Live-Modus für „%1“ beendet – die Datei ist zu groß für den Editor oder enthält eine zu lange Zeile; der Tab zeigt nur ihren Anfang</source>
        <translation>Live mode for “%1” stopped – the file is too large for the editor or has a line that is too long; the tab shows only its beginning</translation>
    </message>
    <message>
        <source>Ein gesicherter Tab war nicht lesbar und liegt jetzt in „%1“</source>
        <translation>A saved tab could not be read and is now in “%1”</translation>
    </message>
    <message>
        <source>Öffnen fehlgeschlagen: „%1“ – %2</source>
        <translation>Could not open “%1” – %2</translation>
    </message>
    <message>
        <source>Der Datenordner ist für andere Benutzer lesbar und ließ sich nicht schützen: %1</source>
        <translation>The data folder is readable by other users and could not be protected: %1</translation>
    </message>
    <message>
        <source>&amp;Nächstes Vorkommen auswählen</source>
        <translation>Select ne&amp;xt occurrence</translation>
    </message>
    <message>
        <source>Wählt das nächste Vorkommen der Markierung zusätzlich aus (ohne Markierung das Wort am Cursor)</source>
        <translation>Adds the next occurrence of the selection to the selections (without a selection, the word at the cursor)</translation>
    </message>
    <message>
        <source>Alle &amp;Vorkommen auswählen</source>
        <translation>Select all &amp;occurrences</translation>
    </message>
    <message>
        <source>Wählt jedes Vorkommen der Markierung aus, mit einem Cursor an jedem</source>
        <translation>Selects every occurrence of the selection, with a cursor at each</translation>
    </message>
    <message>
        <source>Fügt in der Zeile darüber einen weiteren Cursor hinzu (Esc: nur noch einer)</source>
        <translation>Adds another cursor on the line above (Esc: back to one)</translation>
    </message>
    <message>
        <source>Fügt in der Zeile darunter einen weiteren Cursor hinzu (Esc: nur noch einer)</source>
        <translation>Adds another cursor on the line below (Esc: back to one)</translation>
    </message>
    <message numerus="yes">
        <source>%n Vorkommen ausgewählt</source>
        <translation>
            <numerusform>%n occurrence selected</numerusform>
            <numerusform>%n occurrences selected</numerusform>
        </translation>
    </message>
    <message>
        <source>Cursor darü&amp;ber hinzufügen</source>
        <translation>Add cursor a&amp;bove</translation>
    </message>
    <message>
        <source>Cursor darun&amp;ter hinzufügen</source>
        <translation>Add cursor belo&amp;w</translation>
    </message>
    <message>
        <source>Zeilen nach &amp;oben verschieben</source>
        <translation>Move lines &amp;up</translation>
    </message>
    <message>
        <source>Verschiebt die Zeile des Cursors oder die markierten Zeilen um eine nach oben</source>
        <translation>Moves the cursor’s line or the selected lines up by one</translation>
    </message>
    <message>
        <source>Zeilen nach &amp;unten verschieben</source>
        <translation>Move lines &amp;down</translation>
    </message>
    <message>
        <source>Verschiebt die Zeile des Cursors oder die markierten Zeilen um eine nach unten</source>
        <translation>Moves the cursor’s line or the selected lines down by one</translation>
    </message>
    <message>
        <source>&amp;Aufsteigend sortieren</source>
        <translation>Sort &amp;ascending</translation>
    </message>
    <message>
        <source>Sortiert die Zeilen von A nach Z, %1</source>
        <translation>Sorts the lines from A to Z, %1</translation>
    </message>
    <message>
        <source>A&amp;bsteigend sortieren</source>
        <translation>Sort d&amp;escending</translation>
    </message>
    <message>
        <source>Sortiert die Zeilen von Z nach A, %1</source>
        <translation>Sorts the lines from Z to A, %1</translation>
    </message>
    <message>
        <source>&amp;Natürlich sortieren (Zahlen nach Wert)</source>
        <translation>Sort &amp;naturally (numbers by value)</translation>
    </message>
    <message>
        <source>Sortiert Zahlen nach ihrem Wert („Datei2“ vor „Datei10“), %1</source>
        <translation>Sorts numbers by their value (“file2” before “file10”), %1</translation>
    </message>
    <message>
        <source>&amp;Doppelte Zeilen entfernen</source>
        <translation>Remove du&amp;plicate lines</translation>
    </message>
    <message>
        <source>Behält von gleichen Zeilen nur die erste, %1</source>
        <translation>Keeps only the first of equal lines, %1</translation>
    </message>
    <message>
        <source>&amp;Leerraum am Zeilenende entfernen</source>
        <translation>Remove &amp;trailing blanks</translation>
    </message>
    <message>
        <source>Entfernt Leerzeichen und Tabulatoren am Ende der Zeilen, %1</source>
        <translation>Removes spaces and tab characters at the end of the lines, %1</translation>
    </message>
    <message>
        <source>Kehrt die Reihenfolge der Zeilen um, %1</source>
        <translation>Reverses the order of the lines, %1</translation>
    </message>
    <message>
        <source>&amp;Zeilen</source>
        <translation>Li&amp;nes</translation>
    </message>
    <message numerus="yes">
        <source>%n Zeile(n) sortiert</source>
        <translation>
            <numerusform>%n line sorted</numerusform>
            <numerusform>%n lines sorted</numerusform>
        </translation>
    </message>
    <message>
        <source>Die Zeilen sind schon in dieser Reihenfolge</source>
        <translation>The lines are already in this order</translation>
    </message>
    <message numerus="yes">
        <source>%n doppelte Zeile(n) entfernt</source>
        <translation>
            <numerusform>%n duplicate line removed</numerusform>
            <numerusform>%n duplicate lines removed</numerusform>
        </translation>
    </message>
    <message>
        <source>Keine doppelten Zeilen gefunden</source>
        <translation>No duplicate lines found</translation>
    </message>
    <message numerus="yes">
        <source>Leerraum am Ende von %n Zeile(n) entfernt</source>
        <translation>
            <numerusform>Trailing blanks removed from %n line</numerusform>
            <numerusform>Trailing blanks removed from %n lines</numerusform>
        </translation>
    </message>
    <message>
        <source>Kein Leerraum am Zeilenende gefunden</source>
        <translation>No trailing blanks found</translation>
    </message>
    <message numerus="yes">
        <source>Reihenfolge von %n Zeile(n) umgekehrt</source>
        <translation>
            <numerusform>Order of %n line reversed</numerusform>
            <numerusform>Order of %n lines reversed</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 kennt keinen Blockkommentar</source>
        <translation>%1 has no block comment</translation>
    </message>
    <message>
        <source>%1 kennt keine Kommentare</source>
        <translation>%1 has no comments</translation>
    </message>
    <message>
        <source>&amp;Lesezeichen setzen/entfernen</source>
        <translation>Toggle &amp;bookmark</translation>
    </message>
    <message>
        <source>&amp;Nächstes Lesezeichen</source>
        <translation>Ne&amp;xt bookmark</translation>
    </message>
    <message>
        <source>V&amp;orheriges Lesezeichen</source>
        <translation>Previous boo&amp;kmark</translation>
    </message>
    <message>
        <source>Alle Lesezeichen ent&amp;fernen</source>
        <translation>Re&amp;move all bookmarks</translation>
    </message>
    <message>
        <source>Entfernt alle Lesezeichen des Dokuments</source>
        <translation>Removes every bookmark of the document</translation>
    </message>
    <message>
        <source>Zur passenden &amp;Klammer</source>
        <translation>Go to ma&amp;tching bracket</translation>
    </message>
    <message>
        <source>Keine Lesezeichen im Dokument</source>
        <translation>No bookmarks in the document</translation>
    </message>
    <message>
        <source>„%1“ wurde außerhalb von Velnora gelöscht oder verschoben; nur dieser Tab enthält den Text noch. Speichern?</source>
        <translation>“%1” was deleted or moved outside Velnora; only this tab still holds its text. Save it?</translation>
    </message>
    <message>
        <source>⚠ Nicht auf dem Stand der Datei</source>
        <translation>⚠ Not up to date with the file</translation>
    </message>
    <message>
        <source>Die Datei wurde geändert, konnte aber nicht neu geladen werden.</source>
        <translation>The file was changed but could not be reloaded.</translation>
    </message>
    <message>
        <source>„%1“ gespeichert – Hinweis: %2</source>
        <translation>“%1” saved – note: %2</translation>
    </message>
    <message>
        <source>„%1“ wurde seit dem Laden von einem anderen Programm geändert.</source>
        <translation>“%1” was changed by another program since it was loaded.</translation>
    </message>
    <message>
        <source>&amp;Überschreiben</source>
        <translation>&amp;Overwrite</translation>
    </message>
    <message>
        <source>Die Datei enthält Bytes, die in %1 nicht darstellbar sind; sie werden beim Speichern ersetzt.</source>
        <translation>The file contains bytes that %1 cannot represent; saving replaces them.</translation>
    </message>
    <message>
        <source>Trotzdem &amp;speichern</source>
        <translation>&amp;Save anyway</translation>
    </message>
    <message>
        <source>Be&amp;fehlspalette …</source>
        <translation>&amp;Command palette…</translation>
    </message>
    <message>
        <source>&amp;Neu laden mit Kodierung</source>
        <translation>&amp;Reload with encoding</translation>
    </message>
    <message>
        <source>Neu laden mit Kodierung</source>
        <translation>Reload with encoding</translation>
    </message>
    <message>
        <source>„%1“ wurde als %2 neu geladen</source>
        <translation>“%1” was reloaded as %2</translation>
    </message>
    <message>
        <source>Lange Zeilen werden in Stücken zu %1 Zeichen angezeigt</source>
        <translation>Long lines are shown in pieces of %1 characters</translation>
    </message>
    <message>
        <source>Als &amp;JSON formatieren</source>
        <translation>Format as &amp;JSON</translation>
    </message>
    <message>
        <source>Als &amp;XML formatieren</source>
        <translation>Format as &amp;XML</translation>
    </message>
    <message>
        <source>Kein gültiges XML – Zeile %1, Spalte %2: %3</source>
        <translation>Not valid XML – line %1, column %2: %3</translation>
    </message>
    <message>
        <source>Das JSON ist zu tief verschachtelt, um es einzurücken</source>
        <translation>The JSON is nested too deeply to indent</translation>
    </message>
    <message>
        <source>Kein gültiges JSON – der erste Fehler steht in Zeile %1, Spalte %2</source>
        <translation>Not valid JSON – the first error is at line %1, column %2</translation>
    </message>
    <message>
        <source>Formatiert</source>
        <translation>Formatted</translation>
    </message>
    <message>
        <source>Der Text ist schon so formatiert</source>
        <translation>The text is already formatted that way</translation>
    </message>
    <message>
        <source>Alles auswä&amp;hlen</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>kle&amp;inbuchstaben</source>
        <translation>&amp;lowercase</translation>
    </message>
    <message>
        <source>Zeilenko&amp;mmentar umschalten</source>
        <translation>To&amp;ggle line comment</translation>
    </message>
    <message>
        <source>Bl&amp;ockkommentar umschalten</source>
        <translation>Toggle bloc&amp;k comment</translation>
    </message>
    <message>
        <source>Wort vervoll&amp;ständigen</source>
        <translation>Co&amp;mplete word</translation>
    </message>
    <message>
        <source>&amp;Sortieren ohne Groß-/Kleinschreibung</source>
        <translation>Sort &amp;ignoring case</translation>
    </message>
    <message>
        <source>&amp;Reihenfolge umkehren</source>
        <translation>&amp;Reverse order</translation>
    </message>
    <message>
        <source>Tab s&amp;chließen</source>
        <translation>&amp;Close tab</translation>
    </message>
    <message>
        <source>Zeilennu&amp;mmern anzeigen</source>
        <translation>Show line nu&amp;mbers</translation>
    </message>
    <message>
        <source>Schrift ver&amp;größern</source>
        <translation>Zoom &amp;in</translation>
    </message>
    <message>
        <source>Schrift ver&amp;kleinern</source>
        <translation>Zoom &amp;out</translation>
    </message>
    <message>
        <source>Schriftgröße zu&amp;rücksetzen</source>
        <translation>&amp;Reset font size</translation>
    </message>
    <message>
        <source>Tastenkü&amp;rzel</source>
        <translation>Key&amp;board shortcuts</translation>
    </message>
    <message>
        <source>&amp;Automatisch (nach Dateiendung)</source>
        <translation>&amp;Automatic (by file extension)</translation>
    </message>
    <message>
        <source>&amp;Nur Text</source>
        <translation>&amp;Plain text</translation>
    </message>
    <message>
        <source>Unicode-Symbol einfügen: Pfeile, Mathematik, Emoji, Griechisch …</source>
        <translation>Insert a Unicode symbol: arrows, math, emoji, Greek…</translation>
    </message>
    <message>
        <source>Wandelt z. B. „U+2192“ oder „1F600“ vor dem Cursor in das Zeichen um</source>
        <translation>Turns e.g. “U+2192” or “1F600” before the cursor into the character</translation>
    </message>
    <message>
        <source>Seitenleiste ein-/ausblenden</source>
        <translation>Show/hide sidebar</translation>
    </message>
    <message>
        <source>Verfolgt die Datei: Neu geschriebener Text erscheint sofort</source>
        <translation>Follows the file: newly written text appears immediately</translation>
    </message>
    <message>
        <source>Im Live-Modus automatisch ans Ende der Datei springen</source>
        <translation>Automatically jump to the end of the file in live mode</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Kommentiert die Zeile des Cursors oder die markierten Zeilen aus oder wieder ein</source>
        <translation>Comments out the cursor’s line or the selected lines, or uncomments them</translation>
    </message>
    <message>
        <source>Setzt die Markierung in einen Blockkommentar oder nimmt ihn weg</source>
        <translation>Puts the selection into a block comment or takes it out</translation>
    </message>
    <message>
        <source>Setzt oder entfernt ein Lesezeichen in der Zeile des Cursors</source>
        <translation>Sets or removes a bookmark on the cursor’s line</translation>
    </message>
    <message>
        <source>Springt zur Klammer, die zu der am Cursor gehört</source>
        <translation>Jumps to the bracket that belongs to the one at the cursor</translation>
    </message>
    <message>
        <source>Findet und startet jeden Befehl über seinen Namen</source>
        <translation>Finds and runs any command by its name</translation>
    </message>
    <message>
        <source>Bietet die Wörter aller offenen Tabs an, die so beginnen wie das Wort am Cursor</source>
        <translation>Offers the words of all open tabs that begin like the word at the cursor</translation>
    </message>
    <message>
        <source>Im Live-Modus ist der Tab schreibgeschützt – zum Speichern den Live-Modus beenden</source>
        <translation>In live mode the tab is read-only – turn live mode off to save</translation>
    </message>
    <message>
        <source>&amp;Mehrfache Leerzeilen reduzieren …</source>
        <translation>Reduce &amp;multiple blank lines…</translation>
    </message>
    <message>
        <source>Das XML ist zu tief verschachtelt, um es einzurücken</source>
        <translation>The XML is nested too deeply to indent</translation>
    </message>
    <message>
        <source>Das XML enthält eine Entität mit Markup – sie bliebe beim Einrücken nicht, wie sie geschrieben ist; der Text bleibt unverändert</source>
        <translation>The XML holds an entity with markup – indenting would not keep it as written; the text stays unchanged</translation>
    </message>
    <message>
        <source>„%1“: „%2“ ist kein Tastenkürzel</source>
        <translation>“%1”: “%2” is not a shortcut</translation>
    </message>
    <message>
        <source>„%1“: %2 hat schon „%3“</source>
        <translation>“%1”: “%3” already has %2</translation>
    </message>
    <message>
        <source>Tastenkürzel aus settings.ini nicht übernommen, es gilt der Standard – %1</source>
        <translation>Shortcuts from settings.ini were not applied; the defaults stay – %1</translation>
    </message>
    <message>
        <source>Ein gesicherter Tab war größer, als ein Dokument sein kann, und liegt jetzt in „%1“</source>
        <translation>A saved tab was larger than a document can be and is now in “%1”</translation>
    </message>
    <message>
        <source>Speichern unterbrochen</source>
        <translation>Save interrupted</translation>
    </message>
    <message>
        <source>Velnora wurde beendet, während „%1“ gespeichert wurde. Die Datei ist womöglich unvollständig, auch unter ihren anderen Namen.

Der vorherige Inhalt der Datei liegt in „%2“.

Diesen Inhalt in die Datei zurückschreiben?</source>
        <translation>Velnora was ended while “%1” was being saved. The file may be incomplete, under its other names too.

The file’s previous content is in “%2”.

Write that content back into the file?</translation>
    </message>
    <message>
        <source>&amp;Zurückschreiben</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>Datei so &amp;lassen</source>
        <translation>&amp;Leave the file as it is</translation>
    </message>
    <message>
        <source>Die Sicherung von „%1“ bleibt in „%2“</source>
        <translation>The backup of “%1” stays in “%2”</translation>
    </message>
    <message>
        <source>„%1“ hat seinen vorherigen Inhalt wieder</source>
        <translation>“%1” has its previous content again</translation>
    </message>
    <message>
        <source>Zurückschreiben fehlgeschlagen</source>
        <translation>Could not restore the file</translation>
    </message>
    <message>
        <source>%1

%2

Die Sicherung bleibt in „%3“.</source>
        <translation>%1

%2

The backup stays in “%3”.</translation>
    </message>
    <message>
        <source>Datei durch eine Verknüpfung ersetzt</source>
        <translation>File replaced by a link</translation>
    </message>
    <message>
        <source>„%1“ ist jetzt eine symbolische Verknüpfung auf eine andere Datei, „%2“. Ein anderes Programm hat sie an die Stelle der Datei gesetzt, seit Velnora sie gelesen oder geschrieben hat.

Die Verknüpfung durch den Text dieses Tabs ersetzen? „%2“ bleibt dabei unverändert.</source>
        <translation>“%1” is now a symbolic link to another file, “%2”. Another program put it in place of the file since Velnora last read or wrote it.

Replace the link by this tab’s text? “%2” stays unchanged.</translation>
    </message>
    <message>
        <source>Verknüpfung &amp;ersetzen</source>
        <translation>&amp;Replace the link</translation>
    </message>
    <message>
        <source>In die andere Datei &amp;schreiben</source>
        <translation>&amp;Write to the other file</translation>
    </message>
    <message>
        <source>Der Text enthält Zeichen wie „%1“, die in der Kodierung %2 nicht gespeichert werden können. Sie würden durch ein Ersatzzeichen ersetzt.

In UTF-8 speichern, damit alle Zeichen erhalten bleiben?</source>
        <translation>The text contains characters such as “%1” that cannot be saved in the encoding %2. They would be replaced by a substitute character.

Save in UTF-8 so that every character is kept?</translation>
    </message>
    <message>
        <source>Kodierung – klicken, um neu zu laden oder die Kodierung zu ändern</source>
        <translation>Encoding – click to reload or to change the encoding</translation>
    </message>
    <message>
        <source>%1 (erraten)</source>
        <translation>%1 (guessed)</translation>
    </message>
    <message>
        <source>Die Kodierung wurde aus dem Inhalt erraten.</source>
        <translation>The encoding was guessed from the content.</translation>
    </message>
    <message>
        <source>Die Kodierung wurde aus dem Inhalt erraten; %1 ist leicht mit ihr zu verwechseln.</source>
        <translation>The encoding was guessed from the content; %1 is easily mistaken for it.</translation>
    </message>
    <message>
        <source>Neu laden als %1</source>
        <translation>Reload as %1</translation>
    </message>
    <message>
        <source>EditorConfig</source>
        <translation>EditorConfig</translation>
    </message>
    <message>
        <source>Von .editorconfig gesetzt:
%1</source>
        <translation>Set by .editorconfig:
%1</translation>
    </message>
    <message>
        <source>&amp;Einrückung</source>
        <translation>&amp;Indentation</translation>
    </message>
    <message>
        <source>&amp;Tabulatoren</source>
        <translation>&amp;Tab characters</translation>
    </message>
    <message>
        <source>&amp;Leerzeichen</source>
        <translation>&amp;Spaces</translation>
    </message>
    <message>
        <source>Breite &amp;%1</source>
        <translation>Width &amp;%1</translation>
    </message>
    <message>
        <source>&amp;Automatisch (wie die Datei)</source>
        <translation>&amp;Automatic (as the file)</translation>
    </message>
    <message>
        <source>Tabulatoren in Leerzeichen &amp;umwandeln</source>
        <translation>&amp;Convert tab characters to spaces</translation>
    </message>
    <message>
        <source>Leerzeichen in Tabulatoren u&amp;mwandeln</source>
        <translation>C&amp;onvert spaces to tab characters</translation>
    </message>
    <message>
        <source>Tabulator: %1</source>
        <translation>Tab characters: %1</translation>
    </message>
    <message>
        <source>Leerzeichen: %1</source>
        <translation>Spaces: %1</translation>
    </message>
    <message>
        <source>Einrückung – klicken, um sie für diesen Tab zu ändern</source>
        <translation>Indentation – click to change it for this tab</translation>
    </message>
    <message>
        <source>Einrückung umgewandelt</source>
        <translation>Indentation converted</translation>
    </message>
    <message>
        <source>Nichts umzuwandeln</source>
        <translation>Nothing to convert</translation>
    </message>
    <message>
        <source>„%1“ lässt sich nicht als Protokoll öffnen:

%2</source>
        <translation>“%1” cannot be opened as a log:

%2</translation>
    </message>
    <message>
        <source>Im &amp;Editor öffnen</source>
        <translation>Open in &amp;Editor</translation>
    </message>
    <message>
        <source>Protokoll (schreibgeschützt)</source>
        <translation>Log (read-only)</translation>
    </message>
    <message>
        <source>Die Datei ist für den Editor zu groß</source>
        <translation>The file is too large for the editor</translation>
    </message>
    <message>
        <source>Als &amp;Protokoll öffnen …</source>
        <translation>Open as Lo&amp;g…</translation>
    </message>
    <message>
        <source>Zeigt eine Datei jeder Größe schreibgeschützt, ohne sie zu laden</source>
        <translation>Shows a file of any size read-only without loading it</translation>
    </message>
    <message>
        <source>Als Protokoll öffnen</source>
        <translation>Open as Log</translation>
    </message>
    <message>
        <source>„%1“ ist über %2 MiB gewachsen und wird jetzt als Protokoll verfolgt</source>
        <translation>“%1” has grown past %2 MiB and is now followed as a log</translation>
    </message>
    <message>
        <source>&amp;Drucken …</source>
        <translation>&amp;Print…</translation>
    </message>
    <message>
        <source>Druck&amp;vorschau …</source>
        <translation>Print pre&amp;view…</translation>
    </message>
    <message>
        <source>Als PDF e&amp;xportieren …</source>
        <translation>E&amp;xport as PDF…</translation>
    </message>
    <message>
        <source>Drucken</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Nichts gedruckt: der Drucker ließ sich nicht öffnen oder der Text ist leer</source>
        <translation>Nothing printed: the printer could not be opened or the text is empty</translation>
    </message>
    <message>
        <source>Druckvorschau</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>Als PDF exportieren</source>
        <translation>Export as PDF</translation>
    </message>
    <message>
        <source>PDF-Dateien (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>Die PDF-Datei %1 konnte nicht geschrieben werden.</source>
        <translation>The PDF file %1 could not be written.</translation>
    </message>
    <message>
        <source>Als PDF exportiert: %1</source>
        <translation>Exported as PDF: %1</translation>
    </message>
    <message>
        <source>Ver&amp;gleichen mit</source>
        <translation>Co&amp;mpare with</translation>
    </message>
    <message>
        <source>&amp;gespeicherter Fassung</source>
        <translation>the &amp;saved version</translation>
    </message>
    <message>
        <source>%1 (gespeichert)</source>
        <translation>%1 (saved)</translation>
    </message>
    <message>
        <source>&amp;Datei …</source>
        <translation>a &amp;file…</translation>
    </message>
    <message>
        <source>Vergleichen mit Datei</source>
        <translation>Compare with file</translation>
    </message>
    <message>
        <source>Vergleichen</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>%1 kann nicht gelesen werden: %2</source>
        <translation>%1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Markierung formatiert</source>
        <translation>Selection formatted</translation>
    </message>
    <message>
        <source>Die Markierung ist schon so formatiert</source>
        <translation>The selection is already formatted like this</translation>
    </message>
    <message>
        <source>Die Markierung ist für sich kein Wert – das ganze Dokument wurde formatiert</source>
        <translation>The selection is not a value by itself – the whole document was formatted</translation>
    </message>
    <message>
        <source>(Datei gelöscht)</source>
        <translation>(file deleted)</translation>
    </message>
    <message>
        <source>Nur Text (ohne Farben ab %1 MB)</source>
        <translation>Plain text (no colours from %1 MB)</translation>
    </message>
    <message>
        <source>Springt zur nächsten Zeile mit einem Fehler (ERROR, FATAL, CRITICAL …)</source>
        <translation>Goes to the next line with an error (ERROR, FATAL, CRITICAL…)</translation>
    </message>
    <message>
        <source>Springt zur vorherigen Zeile mit einem Fehler</source>
        <translation>Goes to the previous line with an error</translation>
    </message>
    <message>
        <source>Springt zur nächsten Zeile mit einer Warnung (WARN, WARNING)</source>
        <translation>Goes to the next line with a warning (WARN, WARNING)</translation>
    </message>
    <message>
        <source>Springt zur vorherigen Zeile mit einer Warnung</source>
        <translation>Goes to the previous line with a warning</translation>
    </message>
    <message>
        <source>Keine Zeile mit einem Fehler im Dokument</source>
        <translation>No line with an error in the document</translation>
    </message>
    <message>
        <source>Keine Zeile mit einer Warnung im Dokument</source>
        <translation>No line with a warning in the document</translation>
    </message>
    <message>
        <source>Nächster Fe&amp;hler</source>
        <translation>Next &amp;error</translation>
    </message>
    <message>
        <source>Vorheriger Fehle&amp;r</source>
        <translation>Previous err&amp;or</translation>
    </message>
    <message>
        <source>Nä&amp;chste Warnung</source>
        <translation>Next &amp;warning</translation>
    </message>
    <message>
        <source>Vorherige Warn&amp;ung</source>
        <translation>&amp;Previous warning</translation>
    </message>
    <message>
        <source>&amp;Hervorhebungen</source>
        <translation>&amp;Highlighting</translation>
    </message>
    <message>
        <source>Zeile (1 bis %1):</source>
        <translation>Line (1 to %1):</translation>
    </message>
    <message>
        <source>Leerzeichen und &amp;Tabulatoren anzeigen</source>
        <translation>Show spaces and &amp;tab characters</translation>
    </message>
    <message>
        <source>S&amp;yntax</source>
        <translation>S&amp;yntax</translation>
    </message>
    <message>
        <source>Oberflächensprache ändern</source>
        <translation>Change interface language</translation>
    </message>
    <message>
        <source>Die neue Oberflächensprache wird nach einem Neustart von Velnora wirksam.

Jetzt neu starten? Alle geöffneten Tabs bleiben erhalten, auch ungespeicherte.</source>
        <translation>The new interface language takes effect after Velnora restarts.

Restart now? All open tabs are kept, including unsaved ones.</translation>
    </message>
    <message>
        <source>&amp;Zeilenenden entfernen</source>
        <translation>Remove &amp;line endings</translation>
    </message>
    <message>
        <source>Entfernt alle Zeilenenden im markierten Text</source>
        <translation>Removes all line endings in the selected text</translation>
    </message>
    <message>
        <source>Zeilenenden &amp;durch Leerzeichen ersetzen</source>
        <translation>Replace line endings with &amp;spaces</translation>
    </message>
    <message numerus="yes">
        <source>%n Zeilenende(n) entfernt</source>
        <translation>
            <numerusform>%n line ending removed</numerusform>
            <numerusform>%n line endings removed</numerusform>
        </translation>
    </message>
    <message>
        <source>Keine Zeilenenden in der Markierung</source>
        <translation>No line endings in the selection</translation>
    </message>
    <message>
        <source>Leerzeilen &amp;und Zeilenenden</source>
        <translation>Blank line&amp;s and line endings</translation>
    </message>
    <message>
        <source>&amp;Vorheriges suchen</source>
        <translation>Find pre&amp;vious</translation>
    </message>
    <message>
        <source>„%1“ enthält ungespeicherte Änderungen. Speichern?</source>
        <translation>“%1” has unsaved changes. Save them?</translation>
    </message>
    <message>
        <source>Nicht speicherbare Zeichen</source>
        <translation>Characters that cannot be saved</translation>
    </message>
    <message>
        <source>&amp;Trotzdem als %1 speichern</source>
        <translation>Save as %1 &amp;anyway</translation>
    </message>
    <message>
        <source>Nicht darstellbare Bytes</source>
        <translation>Bytes the encoding cannot represent</translation>
    </message>
    <message>
        <source>„%1“ wurde außerhalb von Velnora geändert, und der Tab enthält ungespeicherte Änderungen.

Die Datei neu laden? Ihre ungespeicherten Änderungen gehen dabei verloren.</source>
        <translation>“%1” was changed outside Velnora, and the tab has unsaved changes.

Reload the file? Your unsaved changes will be lost.</translation>
    </message>
    <message>
        <source>„%1“ enthält ungespeicherte Änderungen.

Die Datei als %2 neu laden? Ihre ungespeicherten Änderungen gehen dabei verloren.</source>
        <translation>“%1” has unsaved changes.

Reload the file as %2? Your unsaved changes will be lost.</translation>
    </message>
    <message>
        <source>Markieren Sie zuerst den Text, dessen Zeilenenden entfernt werden sollen</source>
        <translation>Select the text whose line endings should be removed first</translation>
    </message>
    <message>
        <source>Kein Codepunkt vor dem Cursor – tippen Sie z. B. „U+2192“ oder „1F600“ ein und drücken Sie Alt+X</source>
        <translation>No code point before the cursor – type e.g. “U+2192” or “1F600” and press Alt+X</translation>
    </message>
    <message>
        <source>Entfernt Leerzeilen in der Markierung oder, wenn nichts markiert ist, im ganzen Dokument</source>
        <translation>Removes blank lines in the selection, or in the whole document if nothing is selected</translation>
    </message>
    <message>
        <source>Reduziert mehrere aufeinanderfolgende Leerzeilen (z. B. auf eine); in der Markierung oder, wenn nichts markiert ist, im ganzen Dokument</source>
        <translation>Reduces several consecutive blank lines (e.g. to one); in the selection, or in the whole document if nothing is selected</translation>
    </message>
    <message>
        <source>in den markierten Zeilen oder, wenn nichts markiert ist, im ganzen Dokument</source>
        <translation>in the selected lines, or in the whole document if nothing is selected</translation>
    </message>
    <message>
        <source>Sortiert die Zeilen unabhängig von Groß- und Kleinschreibung, %1</source>
        <translation>Sorts the lines ignoring case, %1</translation>
    </message>
    <message>
        <source>Die nächste Zeile mit einem Fehler wird gesucht …</source>
        <translation>Looking for the next line with an error…</translation>
    </message>
    <message>
        <source>Die nächste Zeile mit einer Warnung wird gesucht …</source>
        <translation>Looking for the next line with a warning…</translation>
    </message>
    <message>
        <source>Die Datei auf dem Datenträger ist unverändert; der Tab behält seinen Text.</source>
        <translation>The file on disk is unchanged; the tab keeps its text.</translation>
    </message>
    <message>
        <source>Es wurde keine Datei angelegt; der Tab behält seinen Text.</source>
        <translation>No file was created; the tab keeps its text.</translation>
    </message>
    <message>
        <source>Der Tab behält seinen Text.</source>
        <translation>The tab keeps its text.</translation>
    </message>
    <message>
        <source>Vergleich</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>&amp;Tastaturübersicht</source>
        <translation>&amp;Keyboard reference</translation>
    </message>
    <message>
        <source>Zeigt jeden Befehl mit seinen Tasten</source>
        <translation>Shows every command with its keys</translation>
    </message>
    <message>
        <source>Ohne Menü</source>
        <translation>Not in a menu</translation>
    </message>
    <message>
        <source>F&amp;iltern …</source>
        <translation>F&amp;ilter…</translation>
    </message>
    <message>
        <source>Zeigt nur die Zeilen, die Mustern entsprechen oder ihnen nicht entsprechen</source>
        <translation>Shows only the lines that match patterns or do not match them</translation>
    </message>
    <message>
        <source>Das Wort konnte nicht im Wörterbuch gespeichert werden: %1</source>
        <translation>The word could not be saved in the dictionary: %1</translation>
    </message>
    <message>
        <source>&amp;Rechtschreibung</source>
        <translation>&amp;Spelling</translation>
    </message>
    <message>
        <source>&amp;Aus</source>
        <translation>&amp;Off</translation>
    </message>
    <message>
        <source>Das Wörterbuch ist nicht installiert</source>
        <translation>The dictionary is not installed</translation>
    </message>
</context>
<context>
    <name>velnora::PatternErrors</name>
    <message>
        <source>\ am Ende des Musters</source>
        <translation>\ at the end of the pattern</translation>
    </message>
    <message>
        <source>unbekanntes Zeichen nach \</source>
        <translation>unknown character after \</translation>
    </message>
    <message>
        <source>die Zahlen in { } stehen in falscher Reihenfolge</source>
        <translation>the numbers in { } are out of order</translation>
    </message>
    <message>
        <source>die Zahl in { } ist zu groß</source>
        <translation>the number in { } is too large</translation>
    </message>
    <message>
        <source>die schließende eckige Klammer „]“ fehlt</source>
        <translation>the closing square bracket “]” is missing</translation>
    </message>
    <message>
        <source>dieses Zeichen nach \ ist in [ ] nicht erlaubt</source>
        <translation>this character after \ is not allowed in [ ]</translation>
    </message>
    <message>
        <source>der Bereich in [ ] steht in falscher Reihenfolge</source>
        <translation>the range in [ ] is out of order</translation>
    </message>
    <message>
        <source>ungültiger Bereich in [ ]</source>
        <translation>invalid range in [ ]</translation>
    </message>
    <message>
        <source>vor der Wiederholung steht nichts, das sich wiederholen lässt</source>
        <translation>there is nothing to repeat before the repetition</translation>
    </message>
    <message>
        <source>unbekanntes Zeichen nach „(?“</source>
        <translation>unknown character after “(?”</translation>
    </message>
    <message>
        <source>die schließende Klammer „)“ fehlt</source>
        <translation>the closing parenthesis “)” is missing</translation>
    </message>
    <message>
        <source>zur Klammer „)“ fehlt die öffnende</source>
        <translation>the parenthesis “)” has no opening one</translation>
    </message>
    <message>
        <source>Verweis auf eine Gruppe, die es nicht gibt</source>
        <translation>reference to a group that does not exist</translation>
    </message>
    <message>
        <source>dem Kommentar „(?#“ fehlt die schließende Klammer</source>
        <translation>the comment “(?#” has no closing parenthesis</translation>
    </message>
    <message>
        <source>eine Rückschau „(?&lt;=“ oder „(?&lt;!“ braucht eine feste Länge</source>
        <translation>a lookbehind “(?&lt;=” or “(?&lt;!” needs a fixed length</translation>
    </message>
    <message>
        <source>unbekannte POSIX-Klasse</source>
        <translation>unknown POSIX class</translation>
    </message>
    <message>
        <source>der Zeichenwert ist zu groß</source>
        <translation>the character value is too large</translation>
    </message>
    <message>
        <source>der Name der Gruppe ist nicht abgeschlossen</source>
        <translation>the group’s name is not terminated</translation>
    </message>
    <message>
        <source>zwei Gruppen tragen denselben Namen</source>
        <translation>two groups have the same name</translation>
    </message>
    <message>
        <source>unbekannte Unicode-Eigenschaft nach \p oder \P</source>
        <translation>unknown Unicode property after \p or \P</translation>
    </message>
    <message>
        <source>fehlerhafte Unicode-Eigenschaft nach \p oder \P</source>
        <translation>malformed Unicode property after \p or \P</translation>
    </message>
    <message>
        <source>nach \o oder \x fehlen die Ziffern</source>
        <translation>the digits after \o or \x are missing</translation>
    </message>
    <message>
        <source>die Klammern sind zu tief verschachtelt</source>
        <translation>the parentheses are nested too deeply</translation>
    </message>
    <message>
        <source>das Muster ist zu groß</source>
        <translation>the pattern is too large</translation>
    </message>
    <message>
        <source>das Muster ist zu verwickelt</source>
        <translation>the pattern is too complicated</translation>
    </message>
</context>
<context>
    <name>velnora::RegularFile</name>
    <message>
        <source>keine reguläre Datei</source>
        <translation>not a regular file</translation>
    </message>
</context>
<context>
    <name>velnora::SafeWrite</name>
    <message>
        <source>Die Datei konnte nicht geschrieben werden.</source>
        <translation>The file could not be written.</translation>
    </message>
    <message>
        <source>Auf dem Datenträger stehen %1 statt %2 Bytes.</source>
        <translation>The disk holds %1 bytes instead of %2.</translation>
    </message>
    <message>
        <source>Der Ordner für die Sicherungskopie „%1“ kann nicht angelegt werden.</source>
        <translation>The folder for the backup copy “%1” cannot be created.</translation>
    </message>
    <message>
        <source>Die Sicherungskopie konnte nicht angelegt werden: %1</source>
        <translation>The backup copy could not be made: %1</translation>
    </message>
    <message>
        <source>Der alte Inhalt wurde zurückgeschrieben; eine Kopie liegt in „%1“.</source>
        <translation>The old content was written back; a copy is in “%1”.</translation>
    </message>
    <message>
        <source>Der alte Inhalt konnte nicht zurückgeschrieben werden; er liegt in „%1“.</source>
        <translation>The old content could not be written back; it is in “%1”.</translation>
    </message>
</context>
<context>
    <name>velnora::SearchPanel</name>
    <message>
        <source>Ordner nicht gefunden</source>
        <translation>Folder not found</translation>
    </message>
    <message>
        <source>Suche in Dateien …</source>
        <translation>Searching in files…</translation>
    </message>
    <message>
        <source>Keine passenden Dateien gefunden</source>
        <translation>No matching files found</translation>
    </message>
    <message>
        <source>In Dateien ersetzen</source>
        <translation>Replace in files</translation>
    </message>
    <message numerus="yes">
        <source>„%1“ durch „%2“ in bis zu %n Datei(en) ersetzen?

Ordner: %3

Dateien auf dem Datenträger werden direkt geändert und lassen sich nicht rückgängig machen. Dateien, die in einem Tab geöffnet sind, werden nur im Tab geändert (rückgängig machbar, noch nicht gespeichert).</source>
        <translation>
            <numerusform>Replace “%1” with “%2” in up to %n file?

Folder: %3

Files on disk are changed directly and cannot be undone. Files that are open in a tab are only changed in the tab (undoable, not yet saved).</numerusform>
            <numerusform>Replace “%1” with “%2” in up to %n files?

Folder: %3

Files on disk are changed directly and cannot be undone. Files that are open in a tab are only changed in the tab (undoable, not yet saved).</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Ersetzen</source>
        <translation>&amp;Replace</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Nicht gefunden</source>
        <translation>Not found</translation>
    </message>
    <message>
        <source>Suchtext</source>
        <translation>Search text</translation>
    </message>
    <message>
        <source>Ersetzen durch</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>Aktueller Tab</source>
        <translation>Current tab</translation>
    </message>
    <message>
        <source>Alle geöffneten Tabs</source>
        <translation>All open tabs</translation>
    </message>
    <message>
        <source>Ordner (Dateien auf dem Datenträger)</source>
        <translation>Folder (files on disk)</translation>
    </message>
    <message>
        <source>Ordner</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Ordner wählen</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>Dateimuster, getrennt durch ; oder Leerzeichen, z. B. *.cpp;*.h</source>
        <translation>File patterns separated by ; or spaces, e.g. *.cpp;*.h</translation>
    </message>
    <message>
        <source>Am Anfang des Dokuments fortgesetzt</source>
        <translation>Wrapped around to the beginning of the document</translation>
    </message>
    <message>
        <source>Am Ende des Dokuments fortgesetzt</source>
        <translation>Wrapped around to the end of the document</translation>
    </message>
    <message>
        <source> – Anzeige begrenzt</source>
        <translation> – display limited</translation>
    </message>
    <message>
        <source>Ungültiger regulärer Ausdruck: %1 (Zeichen %2)</source>
        <translation>Invalid regular expression: %1 (character %2)</translation>
    </message>
    <message>
        <source>Suche abgebrochen: der Ausdruck ist zu aufwendig</source>
        <translation>Search stopped: the expression is too costly</translation>
    </message>
    <message>
        <source>%1: %2 auf dem Datenträger, %3 (nicht gespeichert)</source>
        <translation>%1: %2 on disk, %3 (not saved)</translation>
    </message>
    <message numerus="yes">
        <source>%n Ersetzungen</source>
        <translation>
            <numerusform>%n replacement</numerusform>
            <numerusform>%n replacements</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n Datei(en)</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n geöffnete Tab(s)</source>
        <translation>
            <numerusform>%n open tab</numerusform>
            <numerusform>%n open tabs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> – %n Datei(en) nicht schreibbar</source>
        <translation>
            <numerusform> – %n file not writable</numerusform>
            <numerusform> – %n files not writable</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message numerus="yes">
        <source>%n Treffer</source>
        <translation>
            <numerusform>%n match</numerusform>
            <numerusform>%n matches</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n Datei(en) übersprungen (binär oder zu groß)</source>
        <translation>
            <numerusform>%n file skipped (binary or too large)</numerusform>
            <numerusform>%n files skipped (binary or too large)</numerusform>
        </translation>
    </message>
    <message>
        <source>Nicht ersetzt: das Ergebnis wäre zu groß für ein Dokument (höchstens %1 MB)</source>
        <translation>Not replaced: the result would be too large for a document (at most %1 MB)</translation>
    </message>
    <message>
        <source>Suche …</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>In allen Tabs ersetzen</source>
        <translation>Replace in all tabs</translation>
    </message>
    <message numerus="yes">
        <source>„%1“ durch „%2“ in bis zu %n Tabs ersetzen?

Auch Tabs, die gerade nicht sichtbar sind, werden geändert (in jedem Tab rückgängig machbar).</source>
        <translation>
            <numerusform>Replace “%1” with “%2” in %n tab?

Tabs not in view are changed too (each can be undone in its tab).</numerusform>
            <numerusform>Replace “%1” with “%2” in up to %n tabs?

Tabs not in view are changed too (each can be undone in its tab).</numerusform>
        </translation>
    </message>
    <message>
        <source>U&amp;nterordner</source>
        <translation>S&amp;ubfolders</translation>
    </message>
    <message>
        <source>Da&amp;teien:</source>
        <translation>F&amp;iles:</translation>
    </message>
    <message>
        <source>Groß-/&amp;Kleinschreibung</source>
        <translation>&amp;Match case</translation>
    </message>
    <message>
        <source>&amp;Ganzes Wort</source>
        <translation>&amp;Whole word</translation>
    </message>
    <message>
        <source>RegE&amp;x</source>
        <translation>Re&amp;gEx</translation>
    </message>
    <message>
        <source>&amp;Weitersuchen</source>
        <translation>Find ne&amp;xt</translation>
    </message>
    <message>
        <source>Erset&amp;zen</source>
        <translation>Re&amp;place</translation>
    </message>
    <message>
        <source>A&amp;lle ersetzen</source>
        <translation>Replace &amp;all</translation>
    </message>
    <message>
        <source>Alle su&amp;chen</source>
        <translation>Fin&amp;d all</translation>
    </message>
    <message>
        <source>S&amp;uchen</source>
        <translation>Fi&amp;nd</translation>
    </message>
    <message>
        <source>E&amp;rsetzen</source>
        <translation>&amp;Replace</translation>
    </message>
    <message>
        <source>Bere&amp;ich</source>
        <translation>Sc&amp;ope</translation>
    </message>
    <message>
        <source>Wird ersetzt …</source>
        <translation>Replacing…</translation>
    </message>
    <message>
        <source>In Dateien wird ersetzt …</source>
        <translation>Replacing in files…</translation>
    </message>
    <message numerus="yes">
        <source>%n Tab(s)</source>
        <translation>
            <numerusform>%n tab</numerusform>
            <numerusform>%n tabs</numerusform>
        </translation>
    </message>
    <message>
        <source>Nichts ersetzt: Protokoll-Tabs sind schreibgeschützt</source>
        <translation>Nothing replaced: log tabs are read-only</translation>
    </message>
    <message numerus="yes">
        <source>%n Protokoll-Tab(s) übersprungen (schreibgeschützt)</source>
        <translation>
            <numerusform>%n log tab skipped (read-only)</numerusform>
            <numerusform>%n log tabs skipped (read-only)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>velnora::SettingsDialog</name>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Zeilennummern</source>
        <translation>Line numbers</translation>
    </message>
    <message>
        <source>Aktuelle Zeile</source>
        <translation>Current line</translation>
    </message>
    <message>
        <source>Markierung</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Textcursor</source>
        <translation>Text cursor</translation>
    </message>
    <message>
        <source>Treffer und Klammerpaare</source>
        <translation>Matches and bracket pairs</translation>
    </message>
    <message>
        <source>Kommentare</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>Schlüsselwörter</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>Zeichenketten</source>
        <translation>Strings</translation>
    </message>
    <message>
        <source>Zahlen</source>
        <translation>Numbers</translation>
    </message>
    <message>
        <source>Präprozessor und Direktiven</source>
        <translation>Preprocessor and directives</translation>
    </message>
    <message>
        <source>Typen und Klassen</source>
        <translation>Types and classes</translation>
    </message>
    <message>
        <source>Funktionen</source>
        <translation>Functions</translation>
    </message>
    <message>
        <source>Operatoren</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Automatisch (Systemsprache)</source>
        <translation>Automatic (system language)</translation>
    </message>
    <message>
        <source>Dunkel</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>Hell</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Auf automatisch zurücksetzen</source>
        <translation>Reset to automatic</translation>
    </message>
    <message>
        <source>Dunkle Vorlage</source>
        <translation>Dark template</translation>
    </message>
    <message>
        <source>Helle Vorlage</source>
        <translation>Light template</translation>
    </message>
    <message>
        <source>Vorschau</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>So viele Dateien werden im Menü „Zuletzt geöffnet“ gemerkt.</source>
        <translation>Number of files remembered in the “Recent files” menu.</translation>
    </message>
    <message>
        <source>Bei ungespeicherten Änderungen im Tab wird immer nachgefragt.</source>
        <translation>Unsaved changes in a tab always trigger a prompt.</translation>
    </message>
    <message>
        <source>So lange nach einer Änderung wartet Velnora, bevor die Sitzung gesichert wird.</source>
        <translation>How long Velnora waits after a change before saving the session.</translation>
    </message>
    <message>
        <source>Standard der Plattform</source>
        <translation>Platform default</translation>
    </message>
    <message>
        <source>Zeigt im Dialog zusätzlich die Auswahl von Kodierung und Zeilenenden (dafür wird der Qt-Dateidialog statt des Systemdialogs verwendet).</source>
        <translation>Adds encoding and line ending choices to the dialog (uses Qt’s file dialog instead of the system dialog).</translation>
    </message>
    <message>
        <source>So oft prüft der Live-Modus (wie tail -f), ob die Datei gewachsen ist.</source>
        <translation>How often live mode (like tail -f) checks whether the file has grown.</translation>
    </message>
    <message>
        <source>Voreinstellung beim Einschalten; im Menü Ansicht jederzeit umschaltbar.</source>
        <translation>Default when switching on; can be toggled at any time in the View menu.</translation>
    </message>
    <message>
        <source>Automatisch</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Farbe wählen</source>
        <translation>Choose color</translation>
    </message>
    <message>
        <source>Farbprofil exportieren</source>
        <translation>Export color profile</translation>
    </message>
    <message>
        <source>Farbprofil (*.ini)</source>
        <translation>Color profile (*.ini)</translation>
    </message>
    <message>
        <source>Export fehlgeschlagen</source>
        <translation>Could not export</translation>
    </message>
    <message>
        <source>Die Datei konnte nicht geschrieben werden.</source>
        <translation>The file could not be written.</translation>
    </message>
    <message>
        <source>Farbprofil importieren</source>
        <translation>Import color profile</translation>
    </message>
    <message>
        <source>Import fehlgeschlagen</source>
        <translation>Could not import</translation>
    </message>
    <message>
        <source>Die Datei enthält kein gültiges Farbprofil.</source>
        <translation>The file does not contain a valid color profile.</translation>
    </message>
    <message>
        <source>Schrift&amp;art</source>
        <translation>F&amp;ont</translation>
    </message>
    <message>
        <source>Schrift&amp;größe</source>
        <translation>Font si&amp;ze</translation>
    </message>
    <message>
        <source>Zeilen&amp;umbruch (lange Zeilen umbrechen)</source>
        <translation>&amp;Word wrap (wrap long lines)</translation>
    </message>
    <message>
        <source>&amp;Leerzeichen und Tabulatoren anzeigen</source>
        <translation>Show sp&amp;aces and tab characters</translation>
    </message>
    <message>
        <source>&amp;Einrückungslinien anzeigen</source>
        <translation>Show &amp;indentation guides</translation>
    </message>
    <message>
        <source>Aktuelle &amp;Zeile hervorheben</source>
        <translation>&amp;Highlight current line</translation>
    </message>
    <message>
        <source>Zeilen&amp;nummern anzeigen</source>
        <translation>Show line &amp;numbers</translation>
    </message>
    <message>
        <source>Eigenes Farbprofil für die Textfläche &amp;verwenden</source>
        <translation>&amp;Use a custom color profile for the text area</translation>
    </message>
    <message>
        <source>Vorlage &amp;übernehmen</source>
        <translation>&amp;Apply template</translation>
    </message>
    <message>
        <source>E&amp;xportieren …</source>
        <translation>E&amp;xport…</translation>
    </message>
    <message>
        <source>&amp;Importieren …</source>
        <translation>&amp;Import…</translation>
    </message>
    <message>
        <source>&amp;Automatisch einrücken</source>
        <translation>&amp;Auto-indent</translation>
    </message>
    <message>
        <source>Zuletzt geöffnete Dateien im Dateimenü an&amp;zeigen</source>
        <translation>Show &amp;recently opened files in the File menu</translation>
    </message>
    <message>
        <source>A&amp;nzahl zuletzt geöffneter Dateien</source>
        <translation>&amp;Number of recent files</translation>
    </message>
    <message>
        <source>Extern geänderte Dateien automatisch neu &amp;laden (wenn im Tab nichts geändert wurde)</source>
        <translation>Automatically reload files changed e&amp;xternally (if the tab has no unsaved changes)</translation>
    </message>
    <message>
        <source>&amp;Sitzung sichern nach</source>
        <translation>&amp;Save session after</translation>
    </message>
    <message>
        <source>Standard-&amp;Kodierung beim Speichern</source>
        <translation>Default &amp;encoding when saving</translation>
    </message>
    <message>
        <source>Standard-Zeilen&amp;enden beim Speichern</source>
        <translation>Default line en&amp;dings when saving</translation>
    </message>
    <message>
        <source>Live-Modus: &amp;Prüfintervall</source>
        <translation>Live mode: &amp;check interval</translation>
    </message>
    <message>
        <source>Im Live-Modus a&amp;utomatisch ans Ende scrollen</source>
        <translation>Scroll to the end automatically in li&amp;ve mode</translation>
    </message>
    <message>
        <source>Bietet ab drei Buchstaben die Wörter aller offenen Tabs an; Strg+Leertaste bietet sie immer an.</source>
        <translation>Offers the words of all open tabs from the third letter on; Ctrl+Space always offers them.</translation>
    </message>
    <message>
        <source>Wörter beim Tippen &amp;vervollständigen</source>
        <translation>Complete &amp;words while typing</translation>
    </message>
    <message>
        <source>&amp;Darstellung</source>
        <translation>A&amp;ppearance</translation>
    </message>
    <message>
        <source>&amp;Farben</source>
        <translation>Co&amp;lors</translation>
    </message>
    <message>
        <source>&amp;Bearbeiten</source>
        <translation>Editin&amp;g</translation>
    </message>
    <message>
        <source>Da&amp;teien</source>
        <translation>&amp;Files</translation>
    </message>
    <message>
        <source>Des&amp;ign</source>
        <translation>&amp;Theme</translation>
    </message>
    <message>
        <source>Tab&amp;ulatorbreite</source>
        <translation>&amp;Tab width</translation>
    </message>
    <message>
        <source>Kodierung und Zeilenenden &amp;geöffneter Dateien beim Speichern beibehalten</source>
        <translation>&amp;Keep the encoding and line endings of opened files when saving</translation>
    </message>
    <message>
        <source>Bei „Speichern unter“ Kodierung und Zeilenenden &amp;abfragen</source>
        <translation>&amp;Ask for encoding and line endings in “Save as”</translation>
    </message>
    <message>
        <source>Ein Protokoll-Tab zeigt die Datei schreibgeschützt, ohne sie zu laden. Dateien, die für den Editor zu groß sind, öffnen immer dort.</source>
        <translation>A log tab shows the file read-only without loading it. Files too large for the editor always open there.</translation>
    </message>
    <message>
        <source>Live-Tab als Protokoll &amp;weiterverfolgen ab</source>
        <translation>Keep follo&amp;wing a live tab as a log from</translation>
    </message>
    <message>
        <source>Wächst der Text eines Live-Tabs darüber, folgt ein Protokoll-Tab an seiner Stelle der Datei weiter.</source>
        <translation>When a live tab’s text grows past this, a log tab takes its place and keeps following the file.</translation>
    </message>
    <message>
        <source>Dateien über dieser Größe als Pr&amp;otokoll öffnen</source>
        <translation>Open files over this si&amp;ze as logs</translation>
    </message>
    <message>
        <source>Mit der Tabulatortaste &amp;Leerzeichen einfügen</source>
        <translation>Insert &amp;spaces with the Tab key</translation>
    </message>
    <message>
        <source>Die Oberflächensprache wird nach einem Neustart von Velnora geändert.</source>
        <translation>The interface language changes after Velnora is restarted.</translation>
    </message>
    <message>
        <source>Ist dies ausgeschaltet, erhält jede Datei beim Speichern die Standard-Kodierung und die Standard-Zeilenenden.</source>
        <translation>When this is off, every file is saved in the default encoding and line endings.</translation>
    </message>
    <message>
        <source>Oberfläche</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Schrift</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Textfläche</source>
        <translation>Text area</translation>
    </message>
    <message>
        <source>Einrückung</source>
        <translation>Indentation</translation>
    </message>
    <message>
        <source>Eingabe</source>
        <translation>Typing</translation>
    </message>
    <message>
        <source>Zuletzt geöffnet</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>Änderungen und Sitzung</source>
        <translation>Changes and session</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>Live-Modus und Protokolle</source>
        <translation>Live mode and logs</translation>
    </message>
    <message>
        <source>Protokoll: Fehler</source>
        <translation>Log: errors</translation>
    </message>
    <message>
        <source>Protokoll: Warnungen</source>
        <translation>Log: warnings</translation>
    </message>
    <message>
        <source>Protokoll: Hinweise und Info</source>
        <translation>Log: notices and info</translation>
    </message>
    <message>
        <source>Protokoll: Debug und Trace</source>
        <translation>Log: debug and trace</translation>
    </message>
    <message>
        <source>Einrückung je &amp;Sprache, wo die Datei keine zeigt:</source>
        <translation>Indentation by la&amp;nguage where a file shows none:</translation>
    </message>
</context>
<context>
    <name>velnora::ShortcutsPage</name>
    <message>
        <source>Befehl</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Tastenkürzel</source>
        <translation>Shortcut</translation>
    </message>
    <message>
        <source>&amp;Entfernen</source>
        <translation>&amp;Clear</translation>
    </message>
    <message>
        <source>&amp;Zurücksetzen</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>Gibt dem gewählten Befehl sein ursprüngliches Tastenkürzel zurück</source>
        <translation>Restores the selected command’s default shortcut</translation>
    </message>
    <message>
        <source>Gibt allen Befehlen ihre ursprünglichen Tastenkürzel zurück</source>
        <translation>Restores the default shortcuts of all commands</translation>
    </message>
    <message>
        <source>„%2“ hat schon „%1“ – das Tastenkürzel bleibt, wie es war</source>
        <translation>“%2” already has “%1” – the shortcut stays as it was</translation>
    </message>
    <message>
        <source>&amp;Neues Tastenkürzel:</source>
        <translation>&amp;New shortcut:</translation>
    </message>
    <message>
        <source>Befehle oder Tasten filtern</source>
        <translation>Filter commands or keys</translation>
    </message>
    <message>
        <source>&amp;Alle zurücksetzen</source>
        <translation>Reset &amp;all</translation>
    </message>
    <message>
        <source>„%1“ hat jetzt kein Tastenkürzel mehr</source>
        <translation>“%1” has no shortcut now</translation>
    </message>
    <message>
        <source>Neu zu&amp;weisen</source>
        <translation>Reass&amp;ign</translation>
    </message>
    <message>
        <source>Drücken Sie das neue Tastenkürzel für den gewählten Befehl</source>
        <translation>Press the new shortcut for the selected command</translation>
    </message>
    <message>
        <source>Entfernt das Tastenkürzel des gewählten Befehls</source>
        <translation>Removes the selected command’s shortcut</translation>
    </message>
    <message>
        <source>Nimmt das Tastenkürzel dem Befehl, der es hat, und weist es dem gewählten Befehl zu</source>
        <translation>Moves the shortcut from the command that has it to the selected command</translation>
    </message>
</context>
<context>
    <name>velnora::SpellMarker</name>
    <message>
        <source>Keine Vorschläge</source>
        <translation>No suggestions</translation>
    </message>
    <message>
        <source>Zum Wörterbuch hinzufügen</source>
        <translation>Add to Dictionary</translation>
    </message>
    <message>
        <source>Ignorieren</source>
        <translation>Ignore</translation>
    </message>
</context>
<context>
    <name>velnora::SymbolDialog</name>
    <message>
        <source>Lateinisch (Latin-1 Ergänzung)</source>
        <translation>Latin (Latin-1 Supplement)</translation>
    </message>
    <message>
        <source>Lateinisch erweitert</source>
        <translation>Latin Extended</translation>
    </message>
    <message>
        <source>Griechisch</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>Kyrillisch</source>
        <translation>Cyrillic</translation>
    </message>
    <message>
        <source>Allgemeine Interpunktion</source>
        <translation>General punctuation</translation>
    </message>
    <message>
        <source>Hoch- und tiefgestellt</source>
        <translation>Superscripts and subscripts</translation>
    </message>
    <message>
        <source>Währungssymbole</source>
        <translation>Currency symbols</translation>
    </message>
    <message>
        <source>Buchstabenähnliche Symbole</source>
        <translation>Letterlike symbols</translation>
    </message>
    <message>
        <source>Zahlzeichen</source>
        <translation>Number forms</translation>
    </message>
    <message>
        <source>Pfeile</source>
        <translation>Arrows</translation>
    </message>
    <message>
        <source>Mathematische Operatoren</source>
        <translation>Mathematical operators</translation>
    </message>
    <message>
        <source>Technische Symbole</source>
        <translation>Technical symbols</translation>
    </message>
    <message>
        <source>Rahmenzeichen</source>
        <translation>Box drawing</translation>
    </message>
    <message>
        <source>Blockelemente</source>
        <translation>Block elements</translation>
    </message>
    <message>
        <source>Geometrische Formen</source>
        <translation>Geometric shapes</translation>
    </message>
    <message>
        <source>Verschiedene Symbole</source>
        <translation>Miscellaneous symbols</translation>
    </message>
    <message>
        <source>Dingbats</source>
        <translation>Dingbats</translation>
    </message>
    <message>
        <source>Mathematische Alphanumerik</source>
        <translation>Mathematical alphanumeric symbols</translation>
    </message>
    <message>
        <source>Piktogramme (Wetter, Objekte, Symbole)</source>
        <translation>Pictographs (weather, objects, symbols)</translation>
    </message>
    <message>
        <source>Emoticons</source>
        <translation>Emoticons</translation>
    </message>
    <message>
        <source>Verkehr und Landkarten</source>
        <translation>Transport and map symbols</translation>
    </message>
    <message>
        <source>Ergänzende Piktogramme</source>
        <translation>Supplemental pictographs</translation>
    </message>
    <message>
        <source>Symbol einfügen</source>
        <translation>Insert symbol</translation>
    </message>
    <message>
        <source>Zuletzt verwendet</source>
        <translation>Recently used</translation>
    </message>
    <message>
        <source>z. B. U+2192 oder 1F600</source>
        <translation>e.g. U+2192 or 1F600</translation>
    </message>
    <message>
        <source>Codepunkt in hexadezimaler Schreibweise eingeben und Eingabetaste drücken</source>
        <translation>Enter a code point in hexadecimal and press Enter</translation>
    </message>
    <message>
        <source>Zeichen &amp;einfügen</source>
        <translation>&amp;Insert character</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Zeichen auswählen (Doppelklick fügt es ein).</source>
        <translation>Select a character (double-click inserts it).</translation>
    </message>
    <message>
        <source>Das ist kein gültiger Unicode-Codepunkt.</source>
        <translation>That is not a valid Unicode code point.</translation>
    </message>
    <message>
        <source>&amp;Bereich:</source>
        <translation>&amp;Block:</translation>
    </message>
    <message>
        <source>&amp;Codepunkt:</source>
        <translation>Code &amp;point:</translation>
    </message>
</context>
<context>
    <name>velnora::TabFilter</name>
    <message>
        <source>%1 von %2 Zeilen</source>
        <translation>%1 of %2 lines</translation>
    </message>
</context>
<context>
    <name>velnora::TextCodec</name>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>UTF-8 mit BOM</source>
        <translation>UTF-8 with BOM</translation>
    </message>
    <message>
        <source>UTF-16 LE (mit BOM)</source>
        <translation>UTF-16 LE (with BOM)</translation>
    </message>
    <message>
        <source>UTF-16 BE (mit BOM)</source>
        <translation>UTF-16 BE (with BOM)</translation>
    </message>
    <message>
        <source>UTF-32 LE (mit BOM)</source>
        <translation>UTF-32 LE (with BOM)</translation>
    </message>
    <message>
        <source>UTF-32 BE (mit BOM)</source>
        <translation>UTF-32 BE (with BOM)</translation>
    </message>
    <message>
        <source>ANSI (Systemcodepage)</source>
        <translation>ANSI (system code page)</translation>
    </message>
    <message>
        <source>Windows (CRLF)</source>
        <translation>Windows (CRLF)</translation>
    </message>
    <message>
        <source>Unix (LF)</source>
        <translation>Unix (LF)</translation>
    </message>
    <message>
        <source>Klassisches Mac OS (CR)</source>
        <translation>Classic Mac OS (CR)</translation>
    </message>
</context>
<context>
    <name>velnora::diff::StorageNotes</name>
    <message>
        <source>Kodierung: links %1, rechts %2</source>
        <translation>Encoding: left %1, right %2</translation>
    </message>
    <message>
        <source>Nur links steht eine Byte-Order-Markierung (BOM)</source>
        <translation>Only the left side has a byte order mark (BOM)</translation>
    </message>
    <message>
        <source>Nur rechts steht eine Byte-Order-Markierung (BOM)</source>
        <translation>Only the right side has a byte order mark (BOM)</translation>
    </message>
    <message>
        <source>keine</source>
        <translation>none</translation>
    </message>
    <message>
        <source>gemischt</source>
        <translation>mixed</translation>
    </message>
    <message>
        <source>Zeilenenden: links %1, rechts %2</source>
        <translation>Line endings: left %1, right %2</translation>
    </message>
</context>
</TS>
