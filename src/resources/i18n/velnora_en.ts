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
</context>
<context>
    <name>velnora::Editor</name>
    <message>
        <source>Unbenannt %1</source>
        <translation>Untitled %1</translation>
    </message>
    <message>
        <source>Die Datei ist zu groß für den Editor (%1 GB); höchstens %2 GB können geöffnet werden.</source>
        <translation>The file is too large for the editor (%1 GB); at most %2 GB can be opened.</translation>
    </message>
    <message>
        <source>Nicht genug Arbeitsspeicher, um die Datei zu öffnen.</source>
        <translation>Not enough memory to open the file.</translation>
    </message>
    <message>
        <source>Der Live-Modus braucht eine Datei auf der Platte.</source>
        <translation>Live mode needs a file on disk.</translation>
    </message>
    <message>
        <source>Die Datei ist nicht vorhanden.</source>
        <translation>The file does not exist.</translation>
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
        <source>„%1“ wurde geändert. Änderungen speichern?</source>
        <translation>“%1” has been modified. Save changes?</translation>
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
        <translation>&amp;Open …</translation>
    </message>
    <message>
        <source>Speichern &amp;unter …</source>
        <translation>Save &amp;as …</translation>
    </message>
    <message>
        <source>Tab &amp;schließen</source>
        <translation>&amp;Close tab</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>E&amp;xit</translation>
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
        <translation>Opening failed</translation>
    </message>
    <message>
        <source>Die Datei existiert nicht mehr:

%1</source>
        <translation>The file no longer exists:

%1</translation>
    </message>
    <message>
        <source>Im Live-Modus ist der Tab schreibgeschützt – zum Speichern den Live-Modus beenden (F9)</source>
        <translation>In live mode the tab is read-only – turn live mode off (F9) to save</translation>
    </message>
    <message>
        <source>Speichern unter</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Zeichen nicht speicherbar</source>
        <translation>Characters cannot be saved</translation>
    </message>
    <message>
        <source>Der Text enthält Zeichen wie „%1“, die in der Kodierung ANSI nicht gespeichert werden können. Sie würden durch „?“ ersetzt.

In UTF-8 speichern, damit alle Zeichen erhalten bleiben?</source>
        <translation>The text contains characters such as “%1” that cannot be saved in the ANSI encoding. They would be replaced by “?”.

Save as UTF-8 so that all characters are kept?</translation>
    </message>
    <message>
        <source>In &amp;UTF-8 speichern</source>
        <translation>Save as &amp;UTF-8</translation>
    </message>
    <message>
        <source>Trotzdem &amp;ANSI</source>
        <translation>Save as &amp;ANSI anyway</translation>
    </message>
    <message>
        <source>A&amp;bbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Speichern fehlgeschlagen</source>
        <translation>Saving failed</translation>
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
        <source>Mac klassisch (CR)</source>
        <translation>Classic Mac (CR)</translation>
    </message>
</context>
</TS>
