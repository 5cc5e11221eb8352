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
    <name>velnora::MainWindow</name>
    <message>
        <source>Unicode-Codepunkt des Zeichens rechts vom Cursor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ungespeicherte Änderungen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>„%1“ wurde geändert. Änderungen speichern?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Speichern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Verwerfen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zeile %1, Spalte %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>● LIVE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>● LIVE (Auto-Scroll aus)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Neu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Öffnen …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speichern &amp;unter …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab &amp;schließen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Datei</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dateien öffnen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Öffnen fehlgeschlagen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Die Datei existiert nicht mehr:

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Im Live-Modus ist der Tab schreibgeschützt – zum Speichern den Live-Modus beenden (F9)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speichern unter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zeichen nicht speicherbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Der Text enthält Zeichen wie „%1“, die in der Kodierung ANSI nicht gespeichert werden können. Sie würden durch „?“ ersetzt.

In UTF-8 speichern, damit alle Zeichen erhalten bleiben?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In &amp;UTF-8 speichern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trotzdem &amp;ANSI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;bbrechen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speichern fehlgeschlagen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kodierung:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zeilenenden:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velnora::SafeWrite</name>
    <message>
        <source>Die Datei konnte nicht geschrieben werden.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auf dem Datenträger stehen %1 statt %2 Bytes.</source>
        <translation type="unfinished"></translation>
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
</TS>
