#pragma once

// The folder tree the folder-search tests work on, generated in a temporary folder:
// nested folders, "node_modules" at depth, "Node_Modules", hidden entries, a symbolic link
// loop and a linked folder, a binary file, UTF-16LE with BOM, windows-1252, a file of
// exactly the size limit and one a byte larger, and a text with a zero byte after the
// binary test window.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringConverter>
#include <QStringList>
#include <QTemporaryDir>

namespace folderfixture {

inline constexpr qint64 sizeLimit = 20971520;

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray utf16le(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(text));
}

// A file of exactly size bytes holding "needle" on its first and its last line.
inline QByteArray sizedText(qint64 size)
{
    QByteArray bytes("needle first\n");
    const QByteArray tail("last needle\n");
    const QByteArray line("filler text of a large file\n");
    bytes.reserve(size);
    while (bytes.size() + line.size() + tail.size() <= size)
        bytes += line;
    bytes += QByteArray(size - bytes.size() - tail.size(), 'z');
    bytes += tail;
    return bytes;
}

inline QByteArray zeroAfterWindow()
{
    QByteArray bytes;
    while (bytes.size() < 9000)
        bytes += "plain text before the zero byte\n";
    bytes += '\0';
    bytes += " and a needle after it\nend\n";
    return bytes;
}

struct Tree
{
    QTemporaryDir dir;
    QString root;
    // Relative path -> original bytes of every file that was written.
    QMap<QString, QByteArray> files;

    bool write(const QString &relative, const QByteArray &bytes)
    {
        files.insert(relative, bytes);
        return writeFile(root + QLatin1Char('/') + relative, bytes);
    }
    QString path(const QString &relative) const { return root + QLatin1Char('/') + relative; }
    QByteArray bytes(const QString &relative) const { return readFile(path(relative)); }

    bool build()
    {
        if (!dir.isValid())
            return false;
        root = QDir(dir.path()).canonicalPath() + QStringLiteral("/tree");
        bool ok = QDir().mkpath(root);
        ok &= write("a.txt", "needle one\nneedle two\n");
        ok &= write("b.cpp", "int needle;\r\nint other;\r\n");
        ok &= write("sub/c.TXT", "Needle\n");
        ok &= write("sub/deeper/d.txt", "no hit here\n");
        ok &= write("sub/deeper/node_modules/x.txt", "needle\n");
        ok &= write("node_modules/y.txt", "needle\n");
        ok &= write("Node_Modules/z.txt", "needle\n");
        ok &= write(".hidden.txt", "needle\n");
        ok &= write(".hiddendir/h.txt", "needle\n");
        ok &= write("binary.dat", QByteArray("needle\0\x01\x02 needle", 16));
        ok &= write("utf16.txt", utf16le(QStringLiteral("needle ü\r\nsecond needle\r\n")));
        ok &= write("ansi.txt", "needle \xE4\xF6\xFC\n");
        ok &= write("exact.txt", sizedText(sizeLimit));
        ok &= write("over.txt", sizedText(sizeLimit + 1));
        ok &= write("nul.txt", zeroAfterWindow());
        ok &= QFile::link(root, root + QStringLiteral("/loop"));
        ok &= QFile::link(root + QStringLiteral("/sub"), root + QStringLiteral("/linkdir"));
        return ok;
    }

    // What a folder search with subfolders lists, in the order it lists them: the files of
    // the root in any order, then the subfolders by name.
    static QStringList rootFiles()
    {
        return {"a.txt", "b.cpp", "binary.dat", "utf16.txt", "ansi.txt", "exact.txt", "over.txt", "nul.txt"};
    }
    static QStringList subfolderFiles() { return {"Node_Modules/z.txt", "sub/c.TXT", "sub/deeper/d.txt"}; }
    // Hits of "needle" without regard to case in every searched file.
    static QMap<QString, int> hitsIgnoringCase()
    {
        return {{"a.txt", 2},     {"b.cpp", 1},    {"sub/c.TXT", 1}, {"Node_Modules/z.txt", 1},
                {"utf16.txt", 2}, {"ansi.txt", 1}, {"exact.txt", 2}, {"nul.txt", 1}};
    }
};

} // namespace folderfixture
