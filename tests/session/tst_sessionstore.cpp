/*
 * Exercises SessionStore on real files in a temporary folder, for the session JSON as well as the
 * text buffers of its tabs. Some tests let the store write and then read back; others plant
 * hand-made content and check what the reader makes of it, so tolerance for foreign or damaged
 * files is pinned apart from the writer. Every test function and every data row starts from a new
 * folder in which the session path does not exist yet, so a test that plants a file makes the
 * folder first. The _data slots fill the tables that the slots of the same name fetch row by row.
 */
#include "platform/filenames.h"
#include "session/sessionstore.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;

// Lets a TabState be a column of a data table, as missingOrMistypedValuesTakeDefaults needs. The
// macro has to stand at global scope, outside the namespace of the type.
Q_DECLARE_METATYPE(velnora::TabState)

namespace velnora {

// Failures print the tab as the session file would hold it.
char *toString(const TabState &tab)
{
    // sessionToJson takes a whole session, so the tab is wrapped as the only entry of one.
    // QCOMPARE finds this overload by argument-dependent lookup, which is why it lives in the
    // namespace of TabState. QTest::toString allocates the array and QCOMPARE frees it.
    return QTest::toString(QString::fromUtf8(SessionStore::sessionToJson(SessionData{0, 1, {tab}})));
}

// The same for a whole session; without it a failed comparison of two sessions could not show
// their contents.
char *toString(const SessionData &data)
{
    return QTest::toString(QString::fromUtf8(SessionStore::sessionToJson(data)));
}

} // namespace velnora

namespace {

// The form without braces is the one the store accepts as a tab id; invalidTabEntriesAreDropped
// shows the braced form and the one without hyphens being refused.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A session in which every field of every tab differs from its default.
SessionData richSession()
{
    SessionData data;
    data.active = 1;
    data.nextUntitled = 7;
    TabState file;
    file.id = newId();
    // The umlaut, the spaces and the ampersand have to come through JSON unchanged, yet the path
    // is proper Unicode, so roundTripKeepsEveryKey expects no pathBytes key for it.
    file.path = QStringLiteral("/home/anna/Übersicht & Notizen/log.ps1");
    file.untitledNo = 0;
    file.modified = true;
    file.hasBuffer = true;
    file.encoding = QStringLiteral("UTF-16BE");
    file.bom = true;
    file.eol = EolCr;
    file.language = QStringLiteral("powershell");
    file.line = 12345;
    file.index = 17;
    file.firstLine = 12300;
    // Milliseconds since 1970 are about 1.7e12 today, well past the 32-bit range, so an mtime
    // squeezed through an int would not survive the round trip.
    file.mtime = QDateTime::currentMSecsSinceEpoch();
    file.live = true;
    file.autoScroll = false;
    file.bookmarks = {0, 12345, 70000};
    file.spelling = QStringLiteral("en_US");
    // This tab has no path, bookmarks or spelling, so the round trip also covers a tab whose
    // optional keys are left out.
    TabState untitled;
    untitled.id = newId();
    untitled.untitledNo = 6;
    untitled.hasBuffer = true;
    untitled.encoding = QStringLiteral("ANSI");
    untitled.eol = EolLf;
    untitled.language = QStringLiteral("text");
    untitled.line = 3;
    untitled.index = 1;
    data.tabs = {file, untitled};
    return data;
}

} // namespace

class TestSessionStore : public QObject
{
    Q_OBJECT

private slots:
    // Points QStandardPaths at its test locations, so that a lookup through it during the run does
    // not lead to the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs before each test function and again before each data row, so no row sees files left by
    // another.
    void init()
    {
        // Replacing the old QTemporaryDir destroys it, and its destructor deletes the folder with
        // everything in it.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        // Neither "data" nor "session" is created here. Tests that write through the store thereby
        // check that it makes the folders, and others can assert that nothing was created.
        m_session = m_dir->filePath(QStringLiteral("data/session"));
    }

    void roundTripKeepsEveryKey()
    {
        const SessionData written = richSession();
        QVERIFY(SessionStore::writeSession(m_session, written));

        bool ok = false;
        const SessionData read = SessionStore::readSession(m_session, &ok);
        QVERIFY(ok);
        QCOMPARE(read, written);
        // Compared on its own too, so the time is checked whether or not the equality of TabState
        // looks at it.
        QCOMPARE(read.tabs.at(0).mtime, written.tabs.at(0).mtime);

        // The file is parsed here without readSession, because a key misspelt alike in writer and
        // reader would pass the comparison above.
        const QJsonObject root =
            QJsonDocument::fromJson(readBytes(SessionStore::sessionFilePath(m_session))).object();
        QCOMPARE(root.value(QStringLiteral("version")).toInt(), 1);
        // The full set of keys each tab is written with, even where a value is a default. Adding,
        // dropping or renaming a key in the writer fails here until this list is changed with it.
        const QStringList keys = {"id",       "path",      "untitledNo", "modified", "hasBuffer",
                                  "encoding", "bom",       "eol",        "language", "line",
                                  "index",    "firstLine", "mtime",      "live",     "autoScroll"};
        for (const QJsonValue &tab : root.value(QStringLiteral("tabs")).toArray()) {
            QStringList present = tab.toObject().keys();
            present.sort();
            QStringList expected = keys;
            // Only a tab with bookmarks or a chosen dictionary has the key, so older readers see
            // what they knew.
            if (tab.toObject().value(QStringLiteral("id")).toString() == written.tabs.at(0).id)
                expected << QStringLiteral("bookmarks") << QStringLiteral("spelling");
            expected.sort();
            QCOMPARE(present, expected);
        }
    }

    void unreadableSessionsRestoreNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A tab that would be accepted in a version 1 file, so the rows with a wrong version are
        // refused for the version and not for the tab.
        const QByteArray tab = "{\"id\": \"" + newId().toLatin1() + "\", \"path\": \"/tmp/a.txt\"}";
        QTest::newRow("text that is not JSON") << QByteArray("this is no session {");
        // The tab itself is complete and only the closing "]}" is absent; nothing may be salvaged
        // from such a file.
        QTest::newRow("JSON cut off in the middle") << QByteArray("{\"version\": 1, \"tabs\": [" + tab);
        QTest::newRow("top level is an array") << QByteArray("[{\"version\": 1}]");
        QTest::newRow("top level is a number") << QByteArray("1");
        QTest::newRow("version 2 with well-formed tabs")
            << QByteArray("{\"version\": 2, \"tabs\": [" + tab + "]}");
        QTest::newRow("version missing") << QByteArray("{\"tabs\": [" + tab + "]}");
        QTest::newRow("version given as a string")
            << QByteArray("{\"version\": \"1\", \"tabs\": [" + tab + "]}");
        // Guards against truncation: 1.5 cast to an int would be 1 and pass for a known version.
        QTest::newRow("version 1.5") << QByteArray("{\"version\": 1.5, \"tabs\": [" + tab + "]}");
        QTest::newRow("empty file") << QByteArray();
    }

    void unreadableSessionsRestoreNothing()
    {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(m_session));
        QVERIFY(writeBytes(SessionStore::sessionFilePath(m_session), content));
        // Starts as true, the opposite of what is expected, so a reader that forgets to set it on
        // failure is caught.
        bool ok = true;
        const SessionData data = SessionStore::readSession(m_session, &ok);
        QVERIFY(!ok);
        // A refused file must yield a wholly default session, with no tab or number carried over
        // from the part that did parse.
        QCOMPARE(data, SessionData());
    }

    // Unlike the "empty file" row above, here not even the folder exists; the outcome has to be
    // the same.
    void missingSessionFileRestoresNothing()
    {
        bool ok = true;
        QCOMPARE(SessionStore::readSession(m_session, &ok), SessionData());
        QVERIFY(!ok);
        // The out-parameter is optional.
        QCOMPARE(SessionStore::readSession(m_session), SessionData());
    }

    // The counterpart of unreadableSessionsRestoreNothing: once the version is 1, a tab list that
    // is absent or of the wrong type counts as no tabs, and the read still succeeds.
    void versionOneWithoutTabsReadsAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty tab list") << QByteArray("{\"version\": 1, \"tabs\": []}");
        QTest::newRow("no tab list") << QByteArray("{\"version\": 1}");
        QTest::newRow("tab list is an object") << QByteArray("{\"version\": 1, \"tabs\": {\"id\": \"x\"}}");
    }

    void versionOneWithoutTabsReadsAsEmpty()
    {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(m_session));
        QVERIFY(writeBytes(SessionStore::sessionFilePath(m_session), content));
        bool ok = false;
        const SessionData data = SessionStore::readSession(m_session, &ok);
        QVERIFY(ok);
        QVERIFY(data.tabs.isEmpty());
    }

    void namesThatAreNotUtf8KeepTheirBytes_data()
    {
        QTest::addColumn<QJsonValue>("pathBytes");
        QTest::addColumn<QByteArray>("expected"); // the bytes the tab's path names
        // The byte 0xff never occurs in valid UTF-8, so this name cannot be held as ordinary text.
        // The literal is split because a hex escape takes every hex digit that follows, and
        // "\xffb" would swallow the b.
        const QByteArray bytes("/srv/a\xff"
                               "b.txt");
        // Base64 is pure ASCII, so going through Latin-1 loses nothing, and JSON can then carry
        // bytes it could not hold as text.
        const QString stored = QString::fromLatin1(bytes.toBase64());
        QTest::newRow("the bytes win over a path a reader has spoilt") << QJsonValue(stored) << bytes;
        QTest::newRow("without them the path is taken") << QJsonValue()
                                                        << QByteArray("/srv/a\xef\xbf\xbd"
                                                                      "b.txt");
        // QByteArray::fromBase64 skips characters outside the alphabet by default, so a lenient
        // decode would turn this text into a junk file name. The reader has to notice and fall
        // back to the path.
        QTest::newRow("bytes that are not base64 are ignored") << QJsonValue(QStringLiteral("not base64!"))
                                                               << QByteArray("/srv/a\xef\xbf\xbd"
                                                                             "b.txt");
        QTest::newRow("empty bytes are ignored") << QJsonValue(QString())
                                                 << QByteArray("/srv/a\xef\xbf\xbd"
                                                               "b.txt");
        QTest::newRow("bytes given as a number are ignored") << QJsonValue(7)
                                                             << QByteArray("/srv/a\xef\xbf\xbd"
                                                                           "b.txt");
    }

    // The first half writes and reads a session with the store alone and is the same for every
    // row; the second half plants the row's pathBytes beside a path already spoilt by U+FFFD.
    void namesThatAreNotUtf8KeepTheirBytes()
    {
#ifdef Q_OS_WIN
        QSKIP("File names are UTF-16 on Windows.");
#else
        QFETCH(QJsonValue, pathBytes);
        QFETCH(QByteArray, expected);

        // Written by this version: the bytes go along and come back.
        SessionData written;
        TabState tab;
        tab.id = newId();
        // decodeFileName gives a string that still remembers the odd byte, which a plain UTF-8
        // decode would have replaced. The comparison below relies on that string coming back
        // equal.
        tab.path = decodeFileName("/srv/a\xff"
                                  "b.txt");
        written.tabs = {tab};
        QVERIFY(SessionStore::writeSession(m_session, written));
        bool ok = false;
        QCOMPARE(SessionStore::readSession(m_session, &ok), written);
        QVERIFY(ok);
        const QJsonObject stored =
            QJsonDocument::fromJson(readBytes(SessionStore::sessionFilePath(m_session)))
                .object()
                .value(QStringLiteral("tabs"))
                .toArray()
                .at(0)
                .toObject();
        // Looks at the stored key itself, so the bytes are known to travel in pathBytes and not by
        // some property of the path string.
        QCOMPARE(QByteArray::fromBase64(stored.value(QStringLiteral("pathBytes")).toString().toLatin1()),
                 QByteArray("/srv/a\xff"
                            "b.txt"));

        // As another reader may have left it: the path with U+FFFD for the byte.
        QJsonObject entry{{"id", newId()},
                          {"path", QString::fromUtf8("/srv/a\xef\xbf\xbd"
                                                     "b.txt")}};
        if (!pathBytes.isUndefined())
            entry.insert(QStringLiteral("pathBytes"), pathBytes);
        const QJsonObject root{{"version", 1}, {"tabs", QJsonArray{entry}}};
        // Overwrites the file written in the first half, whose writeSession call also made the
        // folder.
        QVERIFY(writeBytes(SessionStore::sessionFilePath(m_session), QJsonDocument(root).toJson()));
        const SessionData read = SessionStore::readSession(m_session, &ok);
        QVERIFY(ok);
        QCOMPARE(read.tabs.size(), 1);
        // Compares bytes and not strings, since it is the encoded name that decides which file on
        // disk is opened.
        QCOMPARE(encodeFileName(read.tabs.at(0).path), expected);
#endif
    }

    void strayEscapesReadAsTheyAreWritten()
    {
        // JSON lets a path hold any lone surrogate, also ones no file name decodes to.
        const QByteArray json = "{\"version\": 1, \"tabs\": [{\"id\": \"" + newId().toLatin1() +
                                "\", \"path\": \"/srv/a\\udcffb\\udc64c\\ud800d.txt\"}]}";
        QVERIFY(QDir().mkpath(m_session));
        QVERIFY(writeBytes(SessionStore::sessionFilePath(m_session), json));
        bool ok = false;
        const SessionData read = SessionStore::readSession(m_session, &ok);
        QVERIFY(ok);
        QCOMPARE(read.tabs.size(), 1);
        // Only the plain start of the path is pinned, not what the lone surrogates become. What
        // counts is below: whatever was read must be written and read again without changing, or
        // the path would drift with each save.
        QVERIFY(read.tabs.at(0).path.startsWith(QStringLiteral("/srv/a")));
        QVERIFY(SessionStore::writeSession(m_session, read));
        QCOMPARE(SessionStore::readSession(m_session, &ok), read);
        QVERIFY(ok);
    }

    void invalidTabEntriesAreDropped_data()
    {
        QTest::addColumn<QJsonValue>("entry");
        const QString id = newId();
        // Pairs each id with a usable path, so the id is the only reason for dropping the entry.
        auto withId = [](const QJsonValue &value) {
            return QJsonValue(QJsonObject{{"id", value}, {"path", "/x"}});
        };
        // QUuid parses the braced form without complaint, so a check that merely asks whether the
        // id parses would let it in.
        QTest::newRow("braced UUID") << withId(QStringLiteral("{%1}").arg(id));
        QTest::newRow("empty id") << withId(QString());
        QTest::newRow("no id at all") << QJsonValue(QJsonObject{{"path", "/x"}});
        QTest::newRow("relative path as id") << withId(QStringLiteral("../x"));
        // Eleven times "../" is 33 characters and "x.j" makes 36, the length of a hyphenated UUID,
        // so a check of length alone would accept it.
        QTest::newRow("path climbing out, padded to 36 characters")
            << withId(QStringLiteral("../../../../../../../../../../../x.j"));
        // Position 8 holds the first hyphen of the 8-4-4-4-12 groups. The length and all hex
        // digits stay right, and only the separator is wrong.
        QTest::newRow("UUID with a slash instead of a hyphen")
            << withId(QString(id).replace(8, 1, QLatin1Char('/')));
        QTest::newRow("null UUID") << withId(QStringLiteral("00000000-0000-0000-0000-000000000000"));
        QTest::newRow("UUID without hyphens") << withId(QUuid::createUuid().toString(QUuid::Id128));
        QTest::newRow("id given as a number") << withId(42);
        QTest::newRow("entry that is not an object") << QJsonValue(17);
        QTest::newRow("entry that is an array") << QJsonValue(QJsonArray{id});
    }

    void invalidTabEntriesAreDropped()
    {
        QFETCH(QJsonValue, entry);
        const QString first = newId();
        const QString last = newId();
        // The bad entry sits between two good ones, so the reader must skip it and go on; one that
        // stopped there would lose the last tab.
        const QJsonArray tabs = {QJsonObject{{"id", first}}, entry, QJsonObject{{"id", last}}};
        const QJsonObject root{{"version", 1}, {"tabs", tabs}};
        QVERIFY(QDir().mkpath(m_session));
        QVERIFY(writeBytes(SessionStore::sessionFilePath(m_session), QJsonDocument(root).toJson()));

        bool ok = false;
        const SessionData data = SessionStore::readSession(m_session, &ok);
        // One bad entry does not make the session unreadable: the read still reports success and
        // the neighbours keep their order.
        QVERIFY(ok);
        QCOMPARE(data.tabs.size(), 2);
        QCOMPARE(data.tabs.at(0).id, first);
        QCOMPARE(data.tabs.at(1).id, last);
    }

    void missingOrMistypedValuesTakeDefaults_data()
    {
        QTest::addColumn<QJsonObject>("values");
        QTest::addColumn<TabState>("expected");
        // Rows are measured against a default-made TabState, not against spelt-out values, so a
        // changed default needs no change here.
        TabState defaults;
        QTest::newRow("only an id") << QJsonObject() << defaults;
        QTest::newRow("numbers given as strings")
            << QJsonObject{{"line", "5"}, {"index", "2"}, {"eol", "1"}, {"untitledNo", "3"}} << defaults;
        QTest::newRow("strings given as numbers")
            << QJsonObject{{"path", 5}, {"encoding", 16}, {"language", true}} << defaults;
        QTest::newRow("booleans given as strings")
            << QJsonObject{{"autoScroll", "no"}, {"live", "yes"}, {"bom", 1}, {"hasBuffer", "true"}}
            << defaults;
        QTest::newRow("mtime given as a string") << QJsonObject{{"mtime", "1700000000000"}} << defaults;
        // A 64-bit integer ends near 9.2e18, and casting a larger double is undefined in C++, so
        // the range has to be checked before the conversion.
        QTest::newRow("mtime far outside the 64-bit range") << QJsonObject{{"mtime", 1e300}} << defaults;
        QTest::newRow("fractional line number") << QJsonObject{{"line", 2.5}} << defaults;

        // The store hands on whole numbers as they stand, so code that uses a TabState has to
        // expect an eol of 7 or a line of -4 and limit them itself.
        TabState unclamped = defaults;
        unclamped.eol = 7;
        unclamped.line = -4;
        QTest::newRow("out-of-range values are not clamped here")
            << QJsonObject{{"eol", 7}, {"line", -4}} << unclamped;
        QTest::newRow("bookmarks given as a string") << QJsonObject{{"bookmarks", "3"}} << defaults;
        TabState wholeLines = defaults;
        // Of 3, -1, 2.5, "4", 0 and 1e12 only 3 and 0 remain; 1e12 is whole but exceeds the 32-bit
        // limit of 2147483647. The order of the file is kept, not sorted.
        wholeLines.bookmarks = {3, 0};
        QTest::newRow("bookmarks keep only non-negative whole numbers")
            << QJsonObject{{"bookmarks", QJsonArray{3, -1, 2.5, "4", 0, 1e12}}} << wholeLines;
        // Times are treated differently from line numbers: 1700000000123.9 loses its fraction,
        // while a line of 2.5 falls back to the default.
        TabState fractionalTime = defaults;
        fractionalTime.mtime = 1700000000123;
        QTest::newRow("fractional mtime is truncated")
            << QJsonObject{{"mtime", 1700000000123.9}} << fractionalTime;
    }

    void missingOrMistypedValuesTakeDefaults()
    {
        QFETCH(QJsonObject, values);
        QFETCH(TabState, expected);
        // The id is added to the expected tab and to the JSON alike, since an entry without a
        // valid id would be dropped before its other values mattered.
        expected.id = newId();
        values.insert(QStringLiteral("id"), expected.id);
        const QJsonObject root{{"version", 1}, {"tabs", QJsonArray{values}}};
        QVERIFY(QDir().mkpath(m_session));
        QVERIFY(writeBytes(SessionStore::sessionFilePath(m_session), QJsonDocument(root).toJson()));

        bool ok = false;
        const SessionData data = SessionStore::readSession(m_session, &ok);
        QVERIFY(ok);
        QCOMPARE(data.tabs.size(), 1);
        QCOMPARE(data.tabs.at(0), expected);
    }

    void topLevelValues_data()
    {
        QTest::addColumn<QJsonObject>("values");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("nextUntitled");
        QTest::newRow("both missing") << QJsonObject() << 0 << 1;
        // Untitled numbers start at 1, so 0 and negative values are raised to it, whereas active
        // is passed on even when no such tab exists.
        QTest::newRow("nextUntitled 0 reads as 1") << QJsonObject{{"nextUntitled", 0}} << 0 << 1;
        QTest::newRow("negative nextUntitled reads as 1") << QJsonObject{{"nextUntitled", -5}} << 0 << 1;
        QTest::newRow("active is not clamped when read")
            << QJsonObject{{"active", 99}, {"nextUntitled", 4}} << 99 << 4;
        QTest::newRow("active given as a string") << QJsonObject{{"active", "2"}} << 0 << 1;
    }

    void topLevelValues()
    {
        QFETCH(QJsonObject, values);
        QFETCH(int, active);
        QFETCH(int, nextUntitled);
        // Without a version the file would be refused. The tab list can stay out, as that reads as
        // an empty session.
        values.insert(QStringLiteral("version"), 1);
        QVERIFY(QDir().mkpath(m_session));
        QVERIFY(writeBytes(SessionStore::sessionFilePath(m_session), QJsonDocument(values).toJson()));
        bool ok = false;
        const SessionData data = SessionStore::readSession(m_session, &ok);
        QVERIFY(ok);
        QCOMPARE(data.active, active);
        QCOMPARE(data.nextUntitled, nextUntitled);
    }

    void invalidIdsNeverBecomePaths_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("relative path") << QStringLiteral("../x");
        QTest::newRow("braced UUID") << QUuid::createUuid().toString(QUuid::WithBraces);
        QTest::newRow("empty") << QString();
        // Exactly 36 characters, so it passes a check of length, and being absolute it would lead
        // out of the session folder altogether.
        QTest::newRow("absolute path padded to 36 characters")
            << QStringLiteral("/tmp/velnora-h5-outside-buffer-x.txt");
    }

    void invalidIdsNeverBecomePaths()
    {
        QFETCH(QString, id);
        QVERIFY(!SessionStore::isValidTabId(id));
        // An empty path is how bufferFilePath refuses an id; callers have to test for it before
        // opening anything.
        QVERIFY(SessionStore::bufferFilePath(m_session, id).isEmpty());
        QVERIFY(!SessionStore::writeBuffer(m_session, id, QStringLiteral("escaped")));
        QVERIFY(!SessionStore::writeBufferUtf8(m_session, id, "escaped"));
        // Nothing was created, not even the folders.
        QVERIFY(!QFileInfo::exists(m_session));
        QVERIFY(!QFileInfo::exists(id + QLatin1String(".txt")));

        // A file that the id would name if it were used as a path is neither seen nor read.
        QVERIFY(QDir().mkpath(SessionStore::buffersDirPath(m_session)));
        // QDir::filePath joins a relative name to the folder but returns an absolute one
        // unchanged. For "../x" the result is x.txt in the session folder, one level above the
        // buffers.
        const QString target =
            QDir(SessionStore::buffersDirPath(m_session)).filePath(id + QLatin1String(".txt"));
        // The bait is planted only for relative ids, where it stays inside the temporary folder;
        // for the absolute id it would be written to the real /tmp.
        if (QDir::isRelativePath(id))
            QVERIFY(writeBytes(target, "outside"));
        QVERIFY(!SessionStore::bufferExists(m_session, id));
        // The text given beforehand shows that a failed read leaves the caller's string untouched.
        QString text = QStringLiteral("unchanged");
        QVERIFY(!SessionStore::readBuffer(m_session, id, &text));
        QCOMPARE(text, QStringLiteral("unchanged"));
    }

    void validIdsAreAccepted()
    {
        const QString id = newId();
        QVERIFY(SessionStore::isValidTabId(id));
        // Hex digits count in either case, so a session file with upper-case ids keeps its tabs.
        QVERIFY(SessionStore::isValidTabId(id.toUpper()));
        // Spells out the layout on disk. Changing it would leave existing buffers where the store
        // no longer looks.
        QCOMPARE(SessionStore::bufferFilePath(m_session, id), m_session + "/buffers/" + id + ".txt");
        QCOMPARE(SessionStore::sessionFilePath(m_session), m_session + "/session.json");
    }

    void buffersHoldTheTextExactly_data()
    {
        QTest::addColumn<QString>("text");
        // Decoders often take a leading U+FEFF for a byte order mark and drop it. In a buffer it
        // belongs to the text and has to come back; with two of them, both do.
        QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFFfirst line\nsecond");
        QTest::newRow("only U+FEFF") << QStringLiteral("\uFEFF");
        QTest::newRow("two leading U+FEFF") << QStringLiteral("\uFEFF\uFEFFx");
        // The length 7 is given because fromUtf16 would otherwise stop at the first NUL and leave
        // just "a".
        QTest::newRow("NUL characters inside and at the end") << QString::fromUtf16(u"a\0b\0\0c\0", 7);
        QTest::newRow("mixed line breaks stay as they are") << QStringLiteral("a\r\nb\rc\nd\r\n\r");
        // U+1F600 takes two QChars but four bytes in UTF-8, so it breaks if the halves are encoded
        // separately.
        QTest::newRow("characters beyond the BMP") << QStringLiteral("smile \U0001F600 arrow \u2192 €");
        QTest::newRow("empty text") << QString();
    }

    void buffersHoldTheTextExactly()
    {
        QFETCH(QString, text);
        const QString id = newId();
        QVERIFY(SessionStore::writeBuffer(m_session, id, text));
        QVERIFY(SessionStore::bufferExists(m_session, id));
        // Plain UTF-8 of the text: no BOM of its own, no conversion of line breaks.
        QCOMPARE(readBytes(SessionStore::bufferFilePath(m_session, id)), text.toUtf8());
        // Starts with other text so that the row with empty text proves the string is really
        // overwritten.
        QString read = QStringLiteral("not read");
        QVERIFY(SessionStore::readBuffer(m_session, id, &read));
        QCOMPARE(read, text);
        // A null target is allowed and merely asks whether the buffer can be read.
        QVERIFY(SessionStore::readBuffer(m_session, id, nullptr));

        // Both writers must produce buffers that readBuffer takes alike, whether they are given a
        // QString or ready UTF-8.
        const QString second = newId();
        QVERIFY(SessionStore::writeBufferUtf8(m_session, second, text.toUtf8()));
        QVERIFY(SessionStore::readBuffer(m_session, second, &read));
        QCOMPARE(read, text);
    }

    void invalidUtf8ReadsWithReplacementCharacters()
    {
        const QString id = newId();
        // Neither 0xff nor 0xfe can occur in UTF-8. The read still succeeds, so one bad byte does
        // not cost the user the rest of the text; how many replacement characters appear is left
        // open.
        QVERIFY(SessionStore::writeBufferUtf8(m_session, id, QByteArray("ok \xff\xfe end")));
        QString text;
        QVERIFY(SessionStore::readBuffer(m_session, id, &text));
        QVERIFY(text.startsWith(QStringLiteral("ok ")));
        QVERIFY(text.endsWith(QStringLiteral(" end")));
        QVERIFY(text.contains(QChar(QChar::ReplacementCharacter)));
    }

    void missingBufferIsReported()
    {
        const QString id = newId();
        QVERIFY(!SessionStore::bufferExists(m_session, id));
        QString text = QStringLiteral("unchanged");
        QVERIFY(!SessionStore::readBuffer(m_session, id, &text));
        QCOMPARE(text, QStringLiteral("unchanged"));
    }

    void rewrittenBufferReplacesTheWholeFile()
    {
        const QString id = newId();
        // The first text is far longer than the second, so overwriting in place without shortening
        // the file would leave a tail of x behind "short".
        QVERIFY(SessionStore::writeBuffer(m_session, id, QString(100000, QLatin1Char('x'))));
        QVERIFY(SessionStore::writeBuffer(m_session, id, QStringLiteral("short")));
        QCOMPARE(readBytes(SessionStore::bufferFilePath(m_session, id)), QByteArray("short"));
        // No temporary file of the write is left beside the buffer.
        QCOMPARE(QDir(SessionStore::buffersDirPath(m_session)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{id + QLatin1String(".txt")});
    }

    void writesFailWhereTheFolderIsAFile()
    {
        // Only the parent is made, so the name "session" is free for a plain file, which then
        // keeps the store from creating its folder there.
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("data"))));
        QVERIFY(writeBytes(m_session, "a file where the session folder belongs"));
        QVERIFY(!SessionStore::writeSession(m_session, richSession()));
        QVERIFY(!SessionStore::writeBuffer(m_session, newId(), QStringLiteral("text")));

        // Here the session folder is real and only the place of the buffers is taken, so buffers
        // fail while session.json, which lies beside them, can still be written.
        const QString other = m_dir->filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        QVERIFY(writeBytes(SessionStore::buffersDirPath(other), "a file where the buffer folder belongs"));
        QString error;
        QVERIFY(!SessionStore::writeBuffer(other, newId(), QStringLiteral("text"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(SessionStore::writeSession(other, richSession()));
    }

    void staleBuffersAreRemovedAndNothingElse()
    {
        const QString kept = newId();
        const QString stale = newId();
        const QString alsoStale = newId();
        // Each buffer holds its own id as text, which lets the check further down tell that the
        // kept one is intact.
        for (const QString &id : {kept, stale, alsoStale})
            QVERIFY(SessionStore::writeBuffer(m_session, id, id));
        QDir buffers(SessionStore::buffersDirPath(m_session));
        QVERIFY(writeBytes(buffers.filePath(stale + QLatin1String(".bak")), "other ending"));
        QVERIFY(writeBytes(buffers.filePath(kept + QLatin1String(".txt.tmp")), "other ending"));
        QVERIFY(writeBytes(buffers.filePath(QStringLiteral("readme")), "no ending"));
        const QString folderId = newId();
        // A folder named just like a buffer. It must neither be deleted nor counted as a buffer,
        // even though its id is in the set to keep.
        QVERIFY(buffers.mkpath(folderId + QLatin1String(".txt")));
        QVERIFY(writeBytes(buffers.filePath(folderId + QLatin1String(".txt/inner.txt")), "inside a folder"));

        // It names which kept buffers are there, so a buffer removed from outside is noticed.
        const QString neverWritten = newId();
        // Of the three ids passed only kept comes back: neverWritten has no file, and folderId
        // names a folder. The buffer of alsoStale, passed by nobody, is deleted along with that of
        // stale.
        QCOMPARE(SessionStore::removeStaleBuffers(m_session, {kept, neverWritten, folderId}),
                 QSet<QString>{kept});
        QStringList remaining = buffers.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        remaining.sort();
        QStringList expected = {kept + QLatin1String(".txt"), kept + QLatin1String(".txt.tmp"),
                                stale + QLatin1String(".bak"), folderId + QLatin1String(".txt"),
                                QStringLiteral("readme")};
        expected.sort();
        QCOMPARE(remaining, expected);
        QVERIFY(QFileInfo::exists(buffers.filePath(folderId + QLatin1String(".txt/inner.txt"))));
        QString text;
        QVERIFY(SessionStore::readBuffer(m_session, kept, &text));
        QCOMPARE(text, kept);

        // An empty set keeps no buffer at all, so a caller must not pass one merely because its
        // list of tabs failed to load.
        SessionStore::removeStaleBuffers(m_session, {});
        QVERIFY(!SessionStore::bufferExists(m_session, kept));
        QVERIFY(QFileInfo::exists(buffers.filePath(QStringLiteral("readme"))));
        QVERIFY(QFileInfo::exists(buffers.filePath(folderId + QLatin1String(".txt/inner.txt"))));
    }

    // Cleaning up must not create the folder it looks into, and an id to keep is not reported when
    // its buffer is not there.
    void removingFromAMissingFolderDoesNothing()
    {
        QVERIFY(SessionStore::removeStaleBuffers(m_session, {newId()}).isEmpty());
        QVERIFY(!QFileInfo::exists(m_session));
    }

private:
    // Owns the folder of the current row; m_session is only a path below it and is of no use once
    // this is reset.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_session;
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_sessionstore.moc"
