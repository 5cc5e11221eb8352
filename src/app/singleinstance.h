#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace velnora {

enum class HandOverResult { Primary = 0, HandedOver = 1, Standalone = 2 };

// The wire format between two starts: one line of compact JSON {"paths": [...]} answered
// by "OK\n". Pure functions, so they can be tested and fuzzed without sockets.
namespace InstanceProtocol {

// The request line including its terminating line feed.
QByteArray encodeRequest(const QStringList &paths);
// The paths of one request line (without its line feed): the non-empty strings of the
// "paths" array, in order; anything that is not such an object gives an empty list.
QStringList decodeRequest(const QByteArray &line);

// A connection that has sent this many bytes without a line feed is dropped; real
// requests are a few kilobytes.
inline constexpr qsizetype maxRequestBytes = 1024 * 1024;

} // namespace InstanceProtocol

// One window per data directory: the first start holds instance.lock and listens on a
// local socket; later starts hand their paths to it and end. On Unix the socket lives in
// a folder only the user can enter, and both ends insist on talking to the same user.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // "velnora-" and 16 hexadecimal digits of the SHA-1 of the cleaned absolute path.
    static QString serverNameFor(const QString &dataDir);
    // The private folder the Unix socket lives in ($XDG_RUNTIME_DIR, else velnora-<uid>
    // under the temporary folder), created when missing; empty with a reason when no
    // folder is safe to use. Empty without a reason on Windows, where named pipes are used.
    static QString socketFolder(QString *errorText = nullptr);

    QString dataDir() const { return m_dataDir; }
    QString serverName() const { return m_serverName; }
    // What QLocalServer and QLocalSocket are given: the absolute socket path on Unix,
    // the pipe name on Windows; empty when no safe folder exists.
    QString serverAddress() const;

    HandOverResult handOver(const QStringList &paths);

    bool isListening() const;
    // Connections that have sent part of a request, and the bytes they hold.
    qsizetype pendingConnectionCount() const { return m_pending.size(); }
    qsizetype pendingBytes() const;

Q_SIGNALS:
    void openRequested(QStringList paths);

private:
    enum class Delivery { Delivered, NoServer, Refused };

    bool startServer();
    Delivery deliver(const QStringList &paths, const QString &lockPath) const;
    bool takeOverLock(bool holderKnown, qint64 holderPid);
    void acceptConnections();
    void readRequest(QLocalSocket *socket);
    void dropConnection(QLocalSocket *socket);

    QString m_dataDir;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lockFile;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_pending;
};

} // namespace velnora
