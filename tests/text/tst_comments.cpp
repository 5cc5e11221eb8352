/*
 * Tests turning comments on and off in a piece of text, and finding the block comment around a
 * position. The two toggles return the new text with a count, where zero means there was nothing
 * to do, and the same call both adds and removes markers depending on what the text already holds.
 * The search works on bytes and gives a half-open range or nothing. Inputs and expected results
 * stand in the _data slots, one row for each case.
 */
#include "text/comments.h"

#include <QTest>

using namespace velnora;

class CommentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void togglesLineComments_data();
    void togglesLineComments();
    void togglesBlockComments_data();
    void togglesBlockComments();
    void findsTheBlockCommentAroundAPosition_data();
    void findsTheBlockCommentAroundAPosition();
};

void CommentsTest::togglesLineComments_data()
{
    // An empty end marker means a plain line comment; with one given, each line is enclosed by the
    // pair. The count is the number of lines changed.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    const QString slashes = QStringLiteral("//");
    // The least indentation is two, so the markers line up in column two and the other two blanks
    // of the first line move behind its marker. Blank lines neither count nor lower that minimum.
    QTest::newRow("at the least indentation, blank lines left alone")
        << slashes << QString() << QStringLiteral("    a\n  b\n\n   \n  c\n")
        << QStringLiteral("  //   a\n  // b\n\n   \n  // c\n") << 3;
    // Just one space goes with the marker: the third line had two, so four blanks of indentation
    // and one left over make five before the c.
    QTest::newRow("all commented: the markers and one space go")
        << slashes << QString() << QStringLiteral("  // a\n  //b\n    //  c")
        << QStringLiteral("  a\n  b\n     c") << 3;
    // One uncommented line is enough to comment them all. The doubled marker on the first line
    // lets the next toggle bring back exactly this text.
    QTest::newRow("mixed: every line is commented, also the commented ones")
        << slashes << QString() << QStringLiteral("// a\nb\n") << QStringLiteral("// // a\n// b\n") << 2;
    QTest::newRow("CR LF breaks and a last line without a break")
        << QStringLiteral("#") << QString() << QStringLiteral("a\r\nb") << QStringLiteral("# a\r\n# b") << 2;
    // Only the tab common to both lines stays in front; the second tab of the deeper line follows
    // the marker.
    QTest::newRow("tab indentation is kept")
        << QStringLiteral("--") << QString() << QStringLiteral("\tx\n\t\ty\n")
        << QStringLiteral("\t-- x\n\t-- \ty\n") << 2;
    QTest::newRow("a word marker") << QStringLiteral("REM") << QString() << QStringLiteral("echo on\n")
                                   << QStringLiteral("REM echo on\n") << 1;
    // The second line starts at column zero, so the first line's two blanks end up inside the
    // comment.
    QTest::newRow("a block marker encloses each line, trailing blanks outside")
        << QStringLiteral("<!--") << QStringLiteral("-->") << QStringLiteral("  <a/>  \n<b/>\n")
        << QStringLiteral("<!--   <a/> -->  \n<!-- <b/> -->\n") << 2;
    QTest::newRow("enclosed lines are opened again")
        << QStringLiteral("/*") << QStringLiteral("*/") << QStringLiteral("  /* a */\n/*b*/\n")
        << QStringLiteral("  a\nb\n") << 2;
    QTest::newRow("only blank lines: nothing to do")
        << slashes << QString() << QStringLiteral("\n  \n") << QStringLiteral("\n  \n") << 0;
    QTest::newRow("a surrogate pair stays whole")
        << QStringLiteral("#") << QString() << QStringLiteral("\U0001F600\n")
        << QStringLiteral("# \U0001F600\n") << 1;
}

void CommentsTest::togglesLineComments()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, count);
    const TextTools::Result result = Comments::toggleLineComment(text, start, end);
    QCOMPARE(result.count, count);
    // With a count of zero the text is not compared, so the "nothing to do" row pins the count
    // alone.
    if (count > 0)
        QCOMPARE(result.text, expected);
}

void CommentsTest::togglesBlockComments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The markers go next to the first and last visible characters; the leading blanks and the
    // final line break stay outside, and the second line keeps its indentation.
    QTest::newRow("enclosed inside its white space")
        << QStringLiteral("  a\n  b\n") << QStringLiteral("  /* a\n  b */\n");
    QTest::newRow("opened again") << QStringLiteral("  /* a\n  b */\n") << QStringLiteral("  a\n  b\n");
    QTest::newRow("opened without spaces inside") << QStringLiteral("/*x*/") << QStringLiteral("x");
    // To be opened again, the text must both begin and end with the markers; here it ends in b.
    QTest::newRow("a comment that only starts the text is enclosed")
        << QStringLiteral("/* a */ b") << QStringLiteral("/* /* a */ b */");
}

void CommentsTest::togglesBlockComments()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const TextTools::Result result =
        Comments::toggleBlockComment(text, QStringLiteral("/*"), QStringLiteral("*/"));
    QCOMPARE(result.text, expected);
    // A block toggle counts as one change, whether it adds or removes the markers and however many
    // lines it spans.
    QCOMPARE(result.count, 1);
    // White space alone has nothing to enclose. This does not depend on the row and is simply
    // repeated with each.
    QCOMPARE(
        Comments::toggleBlockComment(QStringLiteral(" \n"), QStringLiteral("/*"), QStringLiteral("*/")).count,
        0);
}

void CommentsTest::findsTheBlockCommentAroundAPosition_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("from"); // -1: no comment
    QTest::addColumn<int>("to");
    // The comment takes bytes 0 to 13, so its end is 14, one past the closing marker. The lone
    // star at 10 does not close it.
    const QByteArray sql = "/* SELECT * */ FROM t";
    QTest::newRow("inside the comment") << sql << 5 << 0 << 14;
    QTest::newRow("on the opening marker") << sql << 0 << 0 << 14;
    // The end counts as inside, so a cursor standing directly behind the comment still finds it.
    QTest::newRow("right after the closing marker") << sql << 14 << 0 << 14;
    QTest::newRow("after the comment") << sql << 17 << -1 << -1;
    // The nearest opening marker before position 8 is at 0, but its comment ended at 7; looking
    // backwards for an opening marker is not enough.
    QTest::newRow("between two comments") << QByteArray("/* a */ b /* c */") << 8 << -1 << -1;
    QTest::newRow("in the second of two comments") << QByteArray("/* a */ b /* c */") << 13 << 10 << 17;
    QTest::newRow("over several lines") << QByteArray("x\n/* a\nb */\n") << 7 << 2 << 11;
    // Without a closing marker there is no range to return, even though the position lies after an
    // opening one.
    QTest::newRow("a comment never closed") << QByteArray("/* a") << 3 << -1 << -1;
}

void CommentsTest::findsTheBlockCommentAroundAPosition()
{
    QFETCH(QByteArray, text);
    QFETCH(int, position);
    QFETCH(int, from);
    QFETCH(int, to);
    const auto comment = Comments::enclosingBlockComment(text, position, "/*", "*/");
    // The -1 in the table only stands for an empty optional; the function itself is not expected
    // to return it.
    QCOMPARE(comment.has_value(), from >= 0);
    if (comment)
        QCOMPARE(*comment, std::make_pair(qsizetype(from), qsizetype(to)));
}

QTEST_GUILESS_MAIN(CommentsTest)
#include "tst_comments.moc"
