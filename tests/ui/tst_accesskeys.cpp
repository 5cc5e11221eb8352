/*
 * Checks the two sides of keyboard access keys: reading the key that an ampersand marks in a text,
 * and placing such marks in a list of names so that no two share a key. Keys are compared in lower
 * case. Both tests are driven by tables, and the order of preference for choosing a key can be
 * read from the rows.
 */
#include "ui/accesskeys.h"

#include <QTest>

using namespace velnora;

class AccessKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyOfAText_data();
    void keyOfAText();
    void namesGetKeysOfTheirOwn_data();
    void namesGetKeysOfTheirOwn();
};

void AccessKeysTest::keyOfAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("key");
    QTest::newRow("marked letter, in lower case") << "Speichern &unter …" << QChar(u'u');
    QTest::newRow("a capital is read in lower case") << "&Öffnen" << QChar(u'ö');
    QTest::newRow("a doubled ampersand is no mark") << "a&&b &Datei" << QChar(u'd');
    // A default QChar is the null character and stands for no key.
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
        << QStringList{"Windows (CRLF)", "Unix (LF)", "Mac klassisch (CR)"} << ""
        << QStringList{"&Windows (CRLF)", "&Unix (LF)", "&Mac klassisch (CR)"};
    // The U is gone after the first name. In the third, L wins over the 1 of "16", although the
    // digit comes earlier.
    QTest::newRow("then the first letter of a later word")
        << QStringList{"UTF-8", "UTF-8 mit BOM", "UTF-16 LE"} << ""
        << QStringList{"&UTF-8", "UTF-8 &mit BOM", "UTF-16 &LE"};
    QTest::newRow("then a digit that starts a word, before other letters")
        << QStringList{"UTF-8", "UTF-8"} << "" << QStringList{"&UTF-8", "UTF-&8"};
    // The C is taken and "C#" has no other letter, so the # itself becomes its key.
    QTest::newRow("then any letter, then any mark")
        << QStringList{"C / C++", "C#", "Ca"} << "" << QStringList{"&C / C++", "C&#", "C&a"};
    // The taken keys are lower case yet block the capitals H and T.
    QTest::newRow("keys taken already are left alone")
        << QStringList{"Hintergrund", "Text"} << "ht" << QStringList{"H&intergrund", "T&ext"};
    // Greedy, "Ab" would take "a" and leave "A" without a key.
    QTest::newRow("an earlier name gives up its key for a later one that has no other")
        << QStringList{"Ab", "A"} << "" << QStringList{"A&b", "&A"};
    // A literal ampersand is doubled and is not used as a key, so the name "&" ends up without
    // one.
    QTest::newRow("ampersands in names stay ampersands")
        << QStringList{"R&D", "&"} << "" << QStringList{"&R&&D", "&&"};
    // The first two names use up a and b, so the third is returned unmarked.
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

QTEST_MAIN(AccessKeysTest)
#include "tst_accesskeys.moc"
