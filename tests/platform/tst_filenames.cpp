/*
 * Tests the conversion between the raw bytes of a file name and a QString, on systems where a name
 * need not be valid UTF-8. Decoding turns each byte that does not fit into a lone low surrogate
 * from U+DC80 to U+DCFF, encoding turns it back, and for display it becomes U+FFFD. A table of
 * valid and broken sequences checks this round trip; the other tests carry such names through a
 * file lookup, a relative path and a file URL. On Windows, where names are UTF-16, the tests skip.
 */
#include "platform/filenames.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace velnora;

class FileNamesTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void distinctNamesStayDistinct();
    void statReachesTheRealFile();
    void relativeNameKeepsItsBytes();
    void fileUrlsKeepTheirBytes_data();
    void fileUrlsKeepTheirBytes();
};

void FileNamesTest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("escaped"); // how many bytes become lone surrogates
    QTest::addColumn<QString>("shown");

    const QString fffd(QChar(QChar::ReplacementCharacter));
    QTest::newRow("ascii") << QByteArray("notes.txt") << 0 << QStringLiteral("notes.txt");
    QTest::newRow("valid utf-8") << QByteArray("Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac \xf0\x9f\x98\x80.txt")
                                 << 0 << QStringLiteral("Grüße € 😀.txt");
    // The literal is split because a hex escape takes in every hex digit that follows: "\xffb"
    // would be read as one number.
    QTest::newRow("lone 0xff") << QByteArray("a\xff"
                                             "b.txt")
                               << 1 << QStringLiteral("a%1b.txt").arg(fffd);
    QTest::newRow("latin-1 umlaut") << QByteArray("M\xfcller") << 1 << QStringLiteral("M%1ller").arg(fffd);
    // The two bytes begin a three-byte character whose end is missing. Each is escaped by itself,
    // hence the count of 2.
    QTest::newRow("truncated sequence") << QByteArray("x\xe2\x82") << 2 << QStringLiteral("x%1%1").arg(fffd);
    QTest::newRow("truncated before ascii")
        << QByteArray("\xe2\x82y") << 2 << QStringLiteral("%1%1y").arg(fffd);
    // These bytes are a slash written in two bytes, which UTF-8 forbids. Decoding them as a slash
    // would put a path separator into the name.
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                  "b")
                                    << 2 << QStringLiteral("a%1%1b").arg(fffd);
    QTest::newRow("overlong three bytes")
        << QByteArray("\xe0\x80\xaf") << 3 << QString(3, QChar(QChar::ReplacementCharacter));
    // The three bytes spell U+DCFF, which lies in the range used for escapes. Taken as a
    // character, it would look like a single escaped byte and be encoded back as such.
    QTest::newRow("encoded surrogate")
        << QByteArray("\xed\xb3\xbf") << 3 << QString(3, QChar(QChar::ReplacementCharacter));
    // One past the last code point: the bits give 0x110000.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << 4
                                     << QString(4, QChar(QChar::ReplacementCharacter));
    QTest::newRow("stray continuation") << QByteArray("\x80z") << 1 << QStringLiteral("%1z").arg(fffd);
    QTest::newRow("the bytes of a BOM first")
        << QByteArray("\xef\xbb\xbf@") << 0 << QStringLiteral("\uFEFF@");
    // It is shown like the name with the lone 0xff above, yet nothing in it is escaped; only the
    // count tells the two apart.
    QTest::newRow("real U+FFFD") << QByteArray("a\xef\xbf\xbd"
                                               "b.txt")
                                 << 0 << QStringLiteral("a%1b.txt").arg(fffd);
}

void FileNamesTest::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, escaped);
    QFETCH(QString, shown);

    const QString name = decodeFileName(bytes);
#ifdef Q_OS_WIN
    QSKIP("File names are UTF-16 on Windows; there are no bytes to escape.");
#endif
    QCOMPARE(encodeFileName(name), bytes);
    QCOMPARE(hasEscapedBytes(name), escaped > 0);
    int lone = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        // A low surrogate after a high one is half of a real character and not an escape: U+1F480
        // is stored as D83D DC80, whose second unit lies in this very range.
        if (unit >= 0xDC80 && unit <= 0xDCFF && !(i > 0 && name.at(i - 1).isHighSurrogate()))
            ++lone;
    }
    QCOMPARE(lone, escaped);
    QCOMPARE(displayFileName(name), shown);
    // Valid UTF-8 reads exactly as Qt reads it, but for a leading BOM, which Qt drops: in a
    // name it is part of the name.
    if (escaped == 0) {
        // By default the decoder drops a leading BOM; this flag keeps it as U+FEFF. Names with
        // escapes are left out, as Qt puts U+FFFD in their place.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QCOMPARE(name, QString(utf8(bytes)));
    }
}

void FileNamesTest::distinctNamesStayDistinct()
{
#ifdef Q_OS_WIN
    QSKIP("File names are UTF-16 on Windows.");
#else
    // Qt's own conversion makes these two one name; the escape keeps them two files.
    const QString broken = decodeFileName("a\xff"
                                          "b.txt");
    const QString replacement = decodeFileName("a\xef\xbf\xbd"
                                               "b.txt");
    QVERIFY(broken != replacement);
    QCOMPARE(QFile::decodeName("a\xff"
                               "b.txt"),
             QFile::decodeName("a\xef\xbf\xbd"
                               "b.txt"));
    QVERIFY(encodeFileName(broken) != encodeFileName(replacement));
    // A lone surrogate that is not an escaped byte has no bytes of its own.
    QCOMPARE(encodeFileName(QString(QChar(char16_t(0xD800)))), QString(QChar(char16_t(0xD800))).toUtf8());
#endif
}

void FileNamesTest::statReachesTheRealFile()
{
#ifdef Q_OS_WIN
    QSKIP("Needs a file name that is not UTF-8.");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray bytes = folder + "/a\xff"
                                      "b.txt";
    // QFile could not create this file: it encodes the name itself and would never produce the
    // byte ff.
    testsupport::RawNames raw;
    QVERIFY(raw.writeFile(bytes, "12345"));

    const FileStatus status = fileStatus(decodeFileName(bytes));
    QVERIFY(status.exists);
    QVERIFY(status.isFile);
    QCOMPARE(status.size, qint64(5));
    QVERIFY(status.mtimeMs > 0);
    // Qt names another file, which is not there.
    QVERIFY(!QFileInfo::exists(QFile::decodeName(bytes)));
    // The lookup must be exact too: the name with a real U+FFFD may not lead to the file with the
    // byte ff.
    QVERIFY(!fileStatus(QFile::decodeName(bytes)).exists);
    QVERIFY(fileStatus(dir.path()).isDir);
#endif
}

void FileNamesTest::relativeNameKeepsItsBytes()
{
#ifdef Q_OS_WIN
    QSKIP("Needs a file name that is not UTF-8.");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray inner = QFile::encodeName(dir.path()) + "/d\xfe";
    testsupport::RawNames raw;
    QVERIFY(raw.makeFolder(inner));
    // The working folder belongs to the whole process, so it is put back before the result is
    // compared; a failed comparison returns at once.
    const QString before = QDir::currentPath();
    QVERIFY(::chdir(inner.constData()) == 0);
    // There is no folder "sub", so the ".." has to be resolved in the text alone. Both the fe of
    // the working folder and the ff of the name must survive.
    const QString absolute = absoluteFileName(decodeFileName("sub/../x\xff.txt"));
    QVERIFY(::chdir(QFile::encodeName(before).constData()) == 0);
    QCOMPARE(encodeFileName(absolute), inner + "/x\xff.txt");
#endif
}

void FileNamesTest::fileUrlsKeepTheirBytes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a byte that is not UTF-8") << "file:///tmp/a%FFb.txt"
                                              << QByteArray("/tmp/a\xff"
                                                            "b.txt");
    // The counterpart of the row above: if %FF were decoded to U+FFFD, both addresses would lead
    // to one file.
    QTest::newRow("a real U+FFFD") << "file:///tmp/a%EF%BF%BDb.txt"
                                   << QByteArray("/tmp/a\xef\xbf\xbd"
                                                 "b.txt");
    QTest::newRow("valid UTF-8 and a blank")
        << "file:///tmp/M%C3%BCller%20x.txt" << QByteArray("/tmp/Müller x.txt");
    // The host localhost means this machine and must not become part of the path.
    QTest::newRow("localhost") << "file://localhost/tmp/%FE" << QByteArray("/tmp/\xfe");
}

void FileNamesTest::fileUrlsKeepTheirBytes()
{
#ifdef Q_OS_WIN
    QSKIP("File names are UTF-16 on Windows.");
#else
    QFETCH(QString, url);
    QFETCH(QByteArray, bytes);
    // The address passes through QUrl first, so the odd byte has to survive its parsing as well as
    // localFileName.
    QCOMPARE(encodeFileName(localFileName(QUrl(url))), bytes);
#endif
}

// No window is needed, so the tests run without a display.
QTEST_GUILESS_MAIN(FileNamesTest)
#include "tst_filenames.moc"
