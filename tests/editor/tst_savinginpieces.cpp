// A save with progress goes out in pieces, each hashed while it is written: the file must
// hold the document's bytes, and the stamp the save leaves must carry the hash of exactly
// those bytes, or the next look at the disk would call the file changed by someone else.
#include "editor/editor.h"
#include "testfiles.h"
#include "textfile/contenthash.h"
#include "textfile/textcodec.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::writeBytes;

class SavingInPiecesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { Editor::setPieceBytes(m_pieceBytes); }
    void theStampHoldsTheHashOfTheWrittenBytes_data();
    void theStampHoldsTheHashOfTheWrittenBytes();

private:
    QTemporaryDir m_dir;
    const qsizetype m_pieceBytes = Editor::pieceBytes();
};

void SavingInPiecesTest::theStampHoldsTheHashOfTheWrittenBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("encoding");
    QByteArray lines;
    for (int i = 0; lines.size() < (3 << 20); ++i)
        lines += "2026-12-22 05:41 INFO worker " + QByteArray::number(i) +
                 " Gr\xC3\xB6\xC3\x9F"
                 "e\n";
    QByteArray longLine = "[";
    while (longLine.size() < (2 << 20))
        longLine += "{\"id\":12345,\"name\":\"Gr\xC3\xBC\xC3\x9F\"},";
    longLine += "{}]\n";
    QTest::newRow("UTF-8 in pieces of several threads' work") << lines << TextCodec::Utf8;
    QTest::newRow("UTF-8 with a BOM") << "\xEF\xBB\xBF" + lines << TextCodec::Utf8;
    QTest::newRow("a long line shown in rows") << longLine << TextCodec::Utf8;
    QTest::newRow("windows-1252, encoded piece by piece")
        << TextCodec::encode(QString::fromUtf8(lines), TextCodec::Ansi, false) << TextCodec::Ansi;
}

void SavingInPiecesTest::theStampHoldsTheHashOfTheWrittenBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, encoding);
    const QString path = m_dir.filePath(QStringLiteral("saved.txt"));
    QVERIFY(writeBytes(path, file));
    Editor::setPieceBytes(300 << 10);
    Editor editor;
    QVERIFY(editor.loadFile(path));
    if (encoding != TextCodec::Utf8)
        editor.setEncoding(encoding, false);
    // An edit at the start moves the component's gap away from the end, where the pieces are
    // read from.
    editor.setCursorPosition(0, editor.text(0).startsWith(u'\uFEFF') ? 1 : 0);
    editor.insert(QStringLiteral("x"));
    int reports = 0;
    QString error;
    QVERIFY2(editor.saveToFile(path, &error,
                               [&reports](qint64, qint64, bool) {
                                   ++reports;
                                   return true;
                               }),
             qPrintable(error));
    QVERIFY(reports > 3);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const qsizetype bom = file.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QCOMPARE(bytes.size(), file.size() + 1);
    QCOMPARE(bytes.left(bom), file.left(bom));
    QCOMPARE(bytes.at(bom), 'x');
    QVERIFY(bytes.sliced(bom + 1) == file.sliced(bom));
    QVERIFY(editor.diskStamp().hash.has_value());
    QCOMPARE(*editor.diskStamp().hash, ContentHash::ofFile(path).value_or(0));
}

QTEST_MAIN(SavingInPiecesTest)
#include "tst_savinginpieces.moc"
