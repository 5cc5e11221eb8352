<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="de_DE">
    <context>
        <name>velnora::CompareWindow</name>
        <message numerus="yes">
            <source>%n Änderung(en)</source>
            <translation>
                <numerusform>%n Änderung</numerusform>
                <numerusform>%n Änderungen</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Zeile(n) hinzugefügt</source>
            <translation>
                <numerusform>%n Zeile hinzugefügt</numerusform>
                <numerusform>%n Zeilen hinzugefügt</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>velnora::MainWindow</name>
        <message numerus="yes">
            <source>Sitzung gesichert – %n Tab(s) mit ungespeicherten Änderungen</source>
            <translation>
                <numerusform>Sitzung gesichert – %n Tab mit ungespeicherten Änderungen</numerusform>
                <numerusform>Sitzung gesichert – %n Tabs mit ungespeicherten Änderungen</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Leerzeile(n) entfernt</source>
            <translation>
                <numerusform>%n Leerzeile entfernt</numerusform>
                <numerusform>%n Leerzeilen entfernt</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n überzählige Leerzeile(n) entfernt</source>
            <translation>
                <numerusform>%n überzählige Leerzeile entfernt</numerusform>
                <numerusform>%n überzählige Leerzeilen entfernt</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Zeilenende(n) entfernt</source>
            <translation>
                <numerusform>%n Zeilenende entfernt</numerusform>
                <numerusform>%n Zeilenenden entfernt</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Vorkommen ausgewählt</source>
            <translation>
                <numerusform>%n Vorkommen ausgewählt</numerusform>
                <numerusform>%n Vorkommen ausgewählt</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Zeile(n) sortiert</source>
            <translation>
                <numerusform>%n Zeile sortiert</numerusform>
                <numerusform>%n Zeilen sortiert</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n doppelte Zeile(n) entfernt</source>
            <translation>
                <numerusform>%n doppelte Zeile entfernt</numerusform>
                <numerusform>%n doppelte Zeilen entfernt</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Leerraum am Ende von %n Zeile(n) entfernt</source>
            <translation>
                <numerusform>Leerraum am Ende von %n Zeile entfernt</numerusform>
                <numerusform>Leerraum am Ende von %n Zeilen entfernt</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Reihenfolge von %n Zeile(n) umgekehrt</source>
            <translation>
                <numerusform>Reihenfolge von %n Zeile umgekehrt</numerusform>
                <numerusform>Reihenfolge von %n Zeilen umgekehrt</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>velnora::SearchPanel</name>
        <message numerus="yes">
            <source>„%1“ durch „%2“ in bis zu %n Tabs ersetzen?

Auch Tabs, die gerade nicht sichtbar sind, werden geändert (in jedem Tab rückgängig machbar).</source>
            <translation>
                <numerusform>„%1“ durch „%2“ in bis zu %n Tab ersetzen?

Auch Tabs, die gerade nicht sichtbar sind, werden geändert (in jedem Tab rückgängig machbar).</numerusform>
                <numerusform>„%1“ durch „%2“ in bis zu %n Tabs ersetzen?

Auch Tabs, die gerade nicht sichtbar sind, werden geändert (in jedem Tab rückgängig machbar).</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>„%1“ durch „%2“ in bis zu %n Datei(en) ersetzen?

Ordner: %3

Dateien auf dem Datenträger werden direkt geändert und lassen sich nicht rückgängig machen. Dateien, die in einem Tab geöffnet sind, werden nur im Tab geändert (rückgängig machbar, noch nicht gespeichert).</source>
            <translation>
                <numerusform>„%1“ durch „%2“ in bis zu %n Datei ersetzen?

Ordner: %3

Dateien auf dem Datenträger werden direkt geändert und lassen sich nicht rückgängig machen. Dateien, die in einem Tab geöffnet sind, werden nur im Tab geändert (rückgängig machbar, noch nicht gespeichert).</numerusform>
                <numerusform>„%1“ durch „%2“ in bis zu %n Dateien ersetzen?

Ordner: %3

Dateien auf dem Datenträger werden direkt geändert und lassen sich nicht rückgängig machen. Dateien, die in einem Tab geöffnet sind, werden nur im Tab geändert (rückgängig machbar, noch nicht gespeichert).</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Ersetzungen</source>
            <translation>
                <numerusform>%n Ersetzung</numerusform>
                <numerusform>%n Ersetzungen</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Datei(en)</source>
            <translation>
                <numerusform>%n Datei</numerusform>
                <numerusform>%n Dateien</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Protokoll-Tab(s) übersprungen (schreibgeschützt)</source>
            <translation>
                <numerusform>%n Protokoll-Tab übersprungen (schreibgeschützt)</numerusform>
                <numerusform>%n Protokoll-Tabs übersprungen (schreibgeschützt)</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Datei(en) übersprungen (binär oder zu groß)</source>
            <translation>
                <numerusform>%n Datei übersprungen (binär oder zu groß)</numerusform>
                <numerusform>%n Dateien übersprungen (binär oder zu groß)</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n geöffnete Tab(s)</source>
            <translation>
                <numerusform>%n geöffneter Tab</numerusform>
                <numerusform>%n geöffnete Tabs</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source> – %n Datei(en) nicht schreibbar</source>
            <translation>
                <numerusform> – %n Datei nicht schreibbar</numerusform>
                <numerusform> – %n Dateien nicht schreibbar</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Tab(s)</source>
            <translation>
                <numerusform>%n Tab</numerusform>
                <numerusform>%n Tabs</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n Treffer</source>
            <translation>
                <numerusform>%n Treffer</numerusform>
                <numerusform>%n Treffer</numerusform>
            </translation>
        </message>
    </context>
</TS>
