/*
 * Checks that the keys marked by an ampersand in menus, labels and buttons are read from texts,
 * given out to lists of names and used once per window. Two data-driven tests feed AccessKeys
 * plain strings and compare the results exactly. The panel test builds a real MainWindow and a
 * SymbolDialog in German and then in English, lets keysOf() walk their labels and buttons and
 * collects complaints in one list, so that a failure names the texts at odds. The last test reads
 * the translation catalogue itself and needs no window.
 */
#include "dialogs/symboldialog.h"
#include "mainwindow/mainwindow.h"
#include "search/searchpanel.h"
#include "ui/accesskeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

using namespace velnora;

namespace {

// The labels and buttons of a window part, as "text" -> key; a label without a buddy or a
// text without a key is written to faults, and so is a key used twice or one of taken.
QHash<QChar, QString> keysOf(const QWidget *part, const QSet<QChar> &taken, QStringList *faults)
{
    QHash<QChar, QString> owners;
    // The first text to ask for a key keeps it. A text that is turned down goes to faults and not
    // to owners, so the size of the returned hash counts accepted texts and falls short of the
    // expected number when one collides.
    const auto claim = [&](const QString &text) {
        const QChar key = AccessKeys::of(text);
        if (key.isNull())
            faults->append("no key: " + text);
        else if (owners.contains(key))
            faults->append(owners.value(key) + " / " + text);
        else if (taken.contains(key))
            faults->append("taken by the menu bar: " + text);
        else
            owners.insert(key, text);
    };
    const QList<QLabel *> labels = part->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        // This skip has to come before the buddy check, or a preview with no field beside it would
        // count as a fault.
        if (label->text().isEmpty() || label->objectName().endsWith(QLatin1String("Label")))
            continue; // texts the part writes itself: previews, summaries
        if (!label->buddy())
            faults->append("no buddy: " + label->text());
        claim(label->text());
    }
    const QList<QAbstractButton *> buttons = part->findChildren<QAbstractButton *>();
    for (const QAbstractButton *button : buttons) {
        // "…" and the line edits' clear buttons are pictures with a tool tip.
        if (button->text().isEmpty() || button->text() == QStringLiteral("…"))
            continue;
        claim(button->text());
    }
    return owners;
}

} // namespace

class AccessKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyOfAText_data();
    void keyOfAText();
    void namesGetKeysOfTheirOwn_data();
    void namesGetKeysOfTheirOwn();
    void panelsHaveKeysOfTheirOwn_data();
    void panelsHaveKeysOfTheirOwn();
    void cancelHasOneKeyEverywhere();
};

void AccessKeysTest::keyOfAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("key");
    QTest::newRow("marked letter, in lower case") << "Speichern &unter …" << QChar(u'u');
    QTest::newRow("a capital is read in lower case") << "&Öffnen" << QChar(u'ö');
    // The pair && is passed over whole, so b is not taken for a key and the single ampersand
    // before D decides.
    QTest::newRow("a doubled ampersand is no mark") << "a&&b &Datei" << QChar(u'd');
    QTest::newRow("nothing marked") << "a&&b" << QChar();
    QTest::newRow("a mark at the very end marks nothing") << "Datei&" << QChar();
}

void AccessKeysTest::keyOfAText()
{
    QFETCH(QString, text);
    QFETCH(QChar, key);
    QCOMPARE(AccessKeys::of(text), key);
}

void AccessKeysTest::namesGetKeysOfTheirOwn_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("first letters where they are free")
        << QStringList{"Windows (CRLF)", "Unix (LF)", "Klassisches Mac OS (CR)"} << ""
        << QStringList{"&Windows (CRLF)", "&Unix (LF)", "&Klassisches Mac OS (CR)"};
    // The first name takes u, the second finds u taken and goes to the m of mit, and the third
    // goes on to the L of LE.
    QTest::newRow("then the first letter of a later word")
        << QStringList{"UTF-8", "UTF-8 mit BOM", "UTF-16 LE"} << ""
        << QStringList{"&UTF-8", "UTF-8 &mit BOM", "UTF-16 &LE"};
    QTest::newRow("then a digit that starts a word, before other letters")
        << QStringList{"UTF-8", "UTF-8"} << "" << QStringList{"&UTF-8", "UTF-&8"};
    // C# has no second letter once c is gone, so it falls back to the mark #, while Ca still finds
    // a.
    QTest::newRow("then any letter, then any mark")
        << QStringList{"C / C++", "C#", "Ca"} << "" << QStringList{"&C / C++", "C&#", "C&a"};
    QTest::newRow("keys taken already are left alone")
        << QStringList{"Hintergrund", "Text"} << "ht" << QStringList{"H&intergrund", "T&ext"};
    // Greedy, "Ab" would take "a" and leave "A" without a key.
    QTest::newRow("an earlier name gives up its key for a later one that has no other")
        << QStringList{"Ab", "A"} << "" << QStringList{"A&b", "&A"};
    QTest::newRow("ampersands in names stay ampersands")
        << QStringList{"R&D", "&"} << "" << QStringList{"&R&&D", "&&"};
    // With a and b given out to the first two names, the third comes back unmarked rather than
    // with a key used twice.
    QTest::newRow("a name whose every character is taken has no key")
        << QStringList{"ab", "ba", "ab"} << "" << QStringList{"&ab", "&ba", "ab"};
}

void AccessKeysTest::namesGetKeysOfTheirOwn()
{
    QFETCH(QStringList, names);
    QFETCH(QString, taken);
    QFETCH(QStringList, texts);
    QSet<QChar> keys;
    for (const QChar c : taken)
        keys.insert(c);
    QCOMPARE(AccessKeys::withAccessKeys(names, keys), texts);
}

void AccessKeysTest::panelsHaveKeysOfTheirOwn_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("German") << false;
    QTest::newRow("English") << true;
}

void AccessKeysTest::panelsHaveKeysOfTheirOwn()
{
    QFETCH(bool, english);
    // Has to precede the window, so that the standard paths it may ask for lead to Qt's test
    // locations and not to the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(QStringLiteral(":/i18n/velnora_en.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    QTemporaryDir dataDir;
    QVERIFY(dataDir.isValid());
    MainWindow window(dataDir.path());
    // The search panel shares its window with the menu bar, so Alt and a key must reach one of them only.
    QSet<QChar> menuKeys;
    const QList<QAction *> menus = window.menuBar()->actions();
    for (const QAction *menu : menus)
        menuKeys.insert(AccessKeys::of(menu->text()));
    // Equal keys fall together in a set, so eight menus reach this size only if their keys all
    // differ.
    QCOMPARE(menuKeys.size(), 8);

    auto *panel = window.findChild<SearchPanel *>();
    QVERIFY(panel);
    QStringList faults;
    // Three field labels, the file pattern's label, four check boxes and four buttons.
    QCOMPARE(keysOf(panel, menuKeys, &faults).size(), 12);
    SymbolDialog symbols;
    QCOMPARE(keysOf(&symbols, {}, &faults).size(), 4);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    if (english)
        QCoreApplication::removeTranslator(&translator);
}

void AccessKeysTest::cancelHasOneKeyEverywhere()
{
    // Every prompt and progress window calls off by the same key, in both languages.
    QFile catalogue(QStringLiteral(VELNORA_SOURCE_DIR "/src/resources/i18n/velnora_en.ts"));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&catalogue);
    QString source;
    int cancels = 0;
    // In the catalogue a message's source comes before its translation, so source holds the
    // matching original when a translation is reached.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Plural translations nest child elements, on which the default mode of
            // readElementText() would raise an error.
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Compared without ampersands, so that an entry with the mark missing or misplaced is
            // still found and then fails below.
            if (QString(source).remove(QLatin1Char('&')) != QLatin1String("Abbrechen"))
                continue;
            ++cancels;
            QCOMPARE(source, QStringLiteral("&Abbrechen"));
            QCOMPARE(translation, QStringLiteral("&Cancel"));
        }
    }
    // atEnd() is also true after a parse error, which would end the loop early and quietly.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(cancels >= 2);
}

QTEST_MAIN(AccessKeysTest)
#include "tst_accesskeys.moc"
