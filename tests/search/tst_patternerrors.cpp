/*
 * Checks the error text that SearchPattern gives for a regular expression that does not compile.
 * Each row of the table holds a broken pattern with its German and its English text. The German
 * one is expected while no translator is installed, the English one after the English translation
 * has been loaded. An error without a text of its own is tested separately, against the engine's
 * exact words.
 */
#include "search/searchengine.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

using namespace velnora;

// An invalid expression is explained in the interface's language; only errors too rare to
// have a text of their own keep the engine's English words.
class PatternErrorsTest : public QObject
{
    Q_OBJECT

private slots:
    void commonErrorsSpeakTheInterfaceLanguage_data();
    void commonErrorsSpeakTheInterfaceLanguage();
    void rareErrorsKeepTheEngineText();
};

void PatternErrorsTest::commonErrorsSpeakTheInterfaceLanguage_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");

    // The pattern is wrapped in QByteArray to fit its column, because Qt Test stores a bare
    // literal as a QString. That suits the two text columns, whose quotation marks and umlauts are
    // read as UTF-8.
    QTest::newRow("open group") << QByteArray("a(b") << "die schließende Klammer „)“ fehlt"
                                << "the closing parenthesis “)” is missing";
    QTest::newRow("closing without opening") << QByteArray("a)b") << "zur Klammer „)“ fehlt die öffnende"
                                             << "the parenthesis “)” has no opening one";
    QTest::newRow("open class") << QByteArray("[ab") << "die schließende eckige Klammer „]“ fehlt"
                                << "the closing square bracket “]” is missing";
    QTest::newRow("nothing to repeat")
        << QByteArray("*a") << "vor der Wiederholung steht nichts, das sich wiederholen lässt"
        << "there is nothing to repeat before the repetition";
    // The lower count, 3, is above the upper one, 1.
    QTest::newRow("counts out of order")
        << QByteArray("a{3,1}") << "die Zahlen in { } stehen in falscher Reihenfolge"
        << "the numbers in { } are out of order";
    QTest::newRow("range out of order")
        << QByteArray("[z-a]") << "der Bereich in [ ] steht in falscher Reihenfolge"
        << "the range in [ ] is out of order";
    // The pattern is ab followed by one backslash, which has nothing left to escape.
    QTest::newRow("backslash at the end") << QByteArray("ab\\") << "\\ am Ende des Musters"
                                          << "\\ at the end of the pattern";
    // The pattern has one group, so \2 points to nothing.
    QTest::newRow("reference to a missing group")
        << QByteArray("(a)\\2") << "Verweis auf eine Gruppe, die es nicht gibt"
        << "reference to a group that does not exist";
    QTest::newRow("unknown Unicode property")
        << QByteArray("\\p{Nonsense}") << "unbekannte Unicode-Eigenschaft nach \\p oder \\P"
        << "unknown Unicode property after \\p or \\P";
    QTest::newRow("two groups of one name")
        << QByteArray("(?<n>a)(?<n>b)") << "zwei Gruppen tragen denselben Namen"
        << "two groups have the same name";
    QTest::newRow("unknown after (?") << QByteArray("(?Q)") << "unbekanntes Zeichen nach „(?“"
                                      << "unknown character after “(?”";
}

void PatternErrorsTest::commonErrorsSpeakTheInterfaceLanguage()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QString, german);
    QFETCH(QString, english);
    SearchOptions options;
    // Without this the pattern would be searched for literally, and "a(b" would be no error.
    options.regex = true;

    // No translator is installed yet: German is the language of the source texts themselves.
    QCOMPARE(SearchPattern(pattern, options).errorText(), german);

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/i18n/velnora_en.qm")));
    QCoreApplication::installTranslator(&translator);
    // The pattern is built anew under the translator, so the result does not depend on whether the
    // text is chosen on construction or on request.
    const QString translated = SearchPattern(pattern, options).errorText();
    // Removed before the comparison, which leaves the function on failure; the next row expects
    // German again.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(translated, english);
}

void PatternErrorsTest::rareErrorsKeepTheEngineText()
{
    SearchOptions options;
    options.regex = true;
    const SearchPattern pattern(QByteArrayView("(*NOSUCHVERB)"), options);
    QVERIFY(!pattern.isValid());
    // The wording is the engine's own, so a release of it that words this error differently would
    // fail here.
    QCOMPARE(pattern.errorText(), QStringLiteral("(*VERB) not recognized or malformed"));
}

// Installing a translator needs an application object; this main creates one without a GUI.
QTEST_GUILESS_MAIN(PatternErrorsTest)
#include "tst_patternerrors.moc"
