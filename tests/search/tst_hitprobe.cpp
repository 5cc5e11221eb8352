/*
 * Tests HitProbe, a quick look at a text's bytes that can rule a search out but not confirm a hit,
 * against the search of the Scintilla component itself. The rule is one-sided: a text the
 * component finds a hit in must pass mayMatch, while a text that passes need not hold one. Fixed
 * rows pin single cases, and 3000 random rounds look for a combination that breaks the rule.
 * componentFinds supplies the component's answer through an Editor, whose text it replaces on each
 * call.
 */
#include "editor/editor.h"
#include "search/hitprobe.h"

#include <Qsci/qsciscintillabase.h>

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

using namespace velnora;

namespace {

// Whether the component's own target search finds needle in text.
bool componentFinds(Editor &editor, const QString &text, const QString &needle, bool matchCase,
                    bool wholeWord)
{
    // The text goes in first, because the target's end is taken from the document's length. Text,
    // flags and target are all set anew, so one Editor can serve many calls.
    editor.setTextSilently(text);
    const QByteArray bytes = needle.toUtf8();
    int flags = 0;
    if (matchCase)
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (wholeWord)
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, 0ul);
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND,
                         static_cast<unsigned long>(editor.documentLength()));
    // The component answers with the position of the hit or a negative number, so a hit at
    // position 0 counts as found. The length passed is in UTF-8 bytes, 2 for "ß", not in QString
    // characters.
    return editor.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, static_cast<uintptr_t>(bytes.size()),
                                bytes.constData()) >= 0;
}

} // namespace

class HitProbeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void judgesTextsByTheirBytes_data();
    void judgesTextsByTheirBytes();
    void randomTextsAgreeWithTheComponent();
    void regexAndNeedlesWithoutAsciiAreNotJudged();
    void knowsTheCharactersThatFoldToAscii();
};

void HitProbeTest::judgesTextsByTheirBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("matchCase");
    // False promises that there is no hit; true only means that the text still has to be searched.
    QTest::addColumn<bool>("mayMatch");

    QTest::newRow("the same bytes are a hit") << "hello world"
                                              << "world" << true << true;
    QTest::newRow("another case is ruled out when case matters") << "WORLD"
                                                                 << "world" << true << false;
    QTest::newRow("another case is a hit when case does not matter") << "WORLD"
                                                                     << "wOrLd" << false << true;
    QTest::newRow("a text without the word is ruled out") << "nothing here"
                                                          << "word" << false << false;
    QTest::newRow("a one-letter needle") << "xyz"
                                         << "Y" << false << true;
    QTest::newRow("a one-letter needle with case") << "xyz"
                                                   << "Y" << true << false;
    QTest::newRow("non-ASCII bytes with case") << "Größe"
                                               << "öß" << true << true;
    QTest::newRow("non-ASCII bytes of the other case with case") << "GRÖSSE"
                                                                 << "ö" << true << false;
    // The text holds no "s" byte, yet U+017F folds to "s". Looking for the ASCII letters alone
    // would rule out a possible hit.
    QTest::newRow("long s may fold to s") << "ſtop"
                                          << "STOP" << false << true;
    QTest::newRow("the Kelvin sign may fold to k") << "\u212Aelvin"
                                                   << "kelvin" << false << true;
    // One character can fold to two: "ß" stands against the "SS" of the needle, so text and needle
    // may differ in length.
    QTest::newRow("sharp s may fold to ss") << "straße"
                                            << "STRASSE" << false << true;
    QTest::newRow("capital sharp s may fold to ss") << "STRA\u1E9EE"
                                                    << "strasse" << false << true;
    QTest::newRow("the fi ligature may fold to fi") << "\uFB01le"
                                                    << "FILE" << false << true;
    QTest::newRow("a needle of two s may match sharp s") << "ß"
                                                         << "ss" << false << true;
    // The ASCII run "gr" of the needle decides: "GRÖSSE" has it. In the next row "klein" shares
    // the "e" with the needle but has no "gr", so it is ruled out.
    QTest::newRow("an umlaut needle keeps a text that has its ASCII run") << "GRÖSSE"
                                                                          << "größe" << false << true;
    QTest::newRow("an umlaut needle is ruled out by its ASCII run") << "klein"
                                                                    << "größe" << false << false;
    // "ü" does not fold to "u", so the text has "ber" but not "uber". Passing every text with
    // non-ASCII bytes would fail here.
    QTest::newRow("umlauts alone do not make a text a candidate") << "über"
                                                                  << "uber" << false << false;
}

void HitProbeTest::judgesTextsByTheirBytes()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(bool, matchCase);
    QFETCH(bool, mayMatch);

    Editor editor;
    // The last argument is the regex flag. It must be false, as a probe for a regex does not judge
    // and would let the texts pass.
    const HitProbe probe(needle.toUtf8(), matchCase, false);
    QCOMPARE(probe.mayMatch(text.toUtf8()), mayMatch);
    // Whether or not this build of the component folds these characters, a text it finds
    // a hit in must never be ruled out.
    if (componentFinds(editor, text, needle, matchCase, false))
        QVERIFY(mayMatch);
}

void HitProbeTest::randomTextsAgreeWithTheComponent()
{
    // Texts made of letters that fold into each other in every way the component knows,
    // searched for short needles: every text the component finds a hit in must pass.
    const QStringList letters{"a", "A",      "s",      "S",      "k",  "K", "\u017F", "\u212A",
                              "ß", "\u1E9E", "\uFB01", "\uFB00", "f",  "i", "I",      "\u0130",
                              "ü", "Ü",      "t",      " ",      "\n", "x"};
    const QStringList needleLetters{"a", "s", "S", "k", "f", "i", "t", "ß", "ü", "x", "fi", "ss", "st"};
    // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
    QRandomGenerator random(20240611);
    Editor editor;
    int hits = 0;
    int ruledOut = 0;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // The upper bound is exclusive: 1 to 11 letters here, and 1 or 2 entries for the needle
        // below, which can make four characters, as in "fi" and "ss".
        const int length = random.bounded(1, 12);
        for (int i = 0; i < length; ++i)
            text += letters.at(random.bounded(int(letters.size())));
        QString needle;
        const int needleLength = random.bounded(1, 3);
        for (int i = 0; i < needleLength; ++i)
            needle += needleLetters.at(random.bounded(int(needleLetters.size())));
        const bool matchCase = random.bounded(4) == 0;
        const bool wholeWord = random.bounded(4) == 0;
        // The probe is not told about whole words and need not be: a whole-word hit is also a hit
        // without that option, so its text has to pass anyway.
        const HitProbe probe(needle.toUtf8(), matchCase, false);
        const bool found = componentFinds(editor, text, needle, matchCase, wholeWord);
        const bool may = probe.mayMatch(text.toUtf8());
        // Passing without a hit is no error, as it merely costs a search. A hit that is ruled out
        // would be lost.
        if (found && !may)
            QFAIL(qPrintable(QStringLiteral("ruled out a hit: text \"%1\", needle \"%2\", case %3, word %4")
                                 .arg(text, needle)
                                 .arg(matchCase)
                                 .arg(wholeWord)));
        hits += found;
        ruledOut += !may;
    }
    // Both kinds of answer occur, so the comparison means something.
    QVERIFY(hits > 100);
    QVERIFY(ruledOut > 300);
}

// A probe that does not judge lets even "zzz" pass, so mayMatch stays usable without asking
// judges() first.
void HitProbeTest::regexAndNeedlesWithoutAsciiAreNotJudged()
{
    const HitProbe regex("a.c", true, true);
    QVERIFY(!regex.judges());
    QVERIFY(regex.mayMatch("zzz"));
    const HitProbe umlauts("äö", false, false);
    QVERIFY(!umlauts.judges());
    QVERIFY(umlauts.mayMatch("zzz"));
    // With case, the bytes of "äö" can be looked for as they are, so the needle is judged after
    // all. Without case it has no ASCII run to go by.
    const HitProbe umlautsWithCase("äö", true, false);
    QVERIFY(umlautsWithCase.judges());
    QVERIFY(!umlautsWithCase.mayMatch("zzz"));
    const HitProbe empty("", true, false);
    QVERIFY(!empty.judges());
}

// Counts characters outside ASCII whose case folding contains an ASCII letter, even as part of a
// longer result: U+01F0 folds to "j" and a combining mark.
void HitProbeTest::knowsTheCharactersThatFoldToAscii()
{
    for (char32_t c :
         {0x00DFu, 0x0130u, 0x0149u, 0x017Fu, 0x01F0u, 0x1E96u, 0x1E9Au, 0x1E9Eu, 0x212Au, 0xFB00u, 0xFB06u})
        QVERIFY2(HitProbe::foldsToAscii(c), qPrintable(QString::number(c, 16)));
    // The near misses: "A" is ASCII itself, U+212B folds to "å", and the full-width U+FF21 folds
    // to another full-width letter, not to "a".
    for (char32_t c : {0x41u, 0x00E4u, 0x00C4u, 0x00FCu, 0x03A3u, 0x212Bu, 0xFF21u, 0x1F600u})
        QVERIFY2(!HitProbe::foldsToAscii(c), qPrintable(QString::number(c, 16)));
}

// Not the guiless form, because Editor is a widget and needs a QApplication.
QTEST_MAIN(HitProbeTest)
#include "tst_hitprobe.moc"
