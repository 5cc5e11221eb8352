#include "app/singleinstance.h"

#include "platform/privatefiles.h"
#include "platform/processes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velnora {

namespace InstanceProtocol {

QByteArray encodeRequest(const QStringList &paths)
{
    QJsonObject request;
    request.insert(QStringLiteral("paths"), QJsonArray::fromStringList(paths));
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

QStringList decodeRequest(const QByteArray &line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return {};
    QStringList paths;
    const QJsonArray array = document.object().value(QLatin1String("paths")).toArray();
    for (const QJsonValue &value : array) {
        if (value.isString() && !value.toString().isEmpty())
            paths.append(value.toString());
    }
    return paths;
}

} // namespace InstanceProtocol

namespace {

// Waits of the client, in milliseconds: the whole search for a server, one connection
// attempt, the pause between attempts, and each wait once connected.
constexpr int searchMs = 4000;
constexpr int connectMs = 300;
constexpr int retryPauseMs = 100;
constexpr int exchangeMs = 5000;
// Read in slices so a flood of bytes is looked at piece by piece and never held whole.
constexpr qint64 readSliceBytes = 64 * 1024;

#ifndef Q_OS_WIN

// A folder fit for the socket: a real directory (a link could point anywhere), ours, and
// closed to group and others, so nobody else can create or replace a socket in it.
bool isPrivateFolder(const QString &path, QString *errorText)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QString problem;
    if (!S_ISDIR(info.st_mode))
        problem = QStringLiteral("not a directory");
    else if (info.st_uid != ::geteuid())
        problem = QStringLiteral("owned by another user");
    else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        problem = QStringLiteral("open to group or others");
    if (problem.isEmpty())
        return true;
    if (errorText)
        *errorText = QStringLiteral("%1: %2").arg(path, problem);
    return false;
}

enum class SocketFile { Missing, Ours, Foreign };

SocketFile inspectSocketFile(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return SocketFile::Missing;
    if (info.st_uid != ::geteuid())
        return SocketFile::Foreign;
    // A leftover that is not a socket cannot answer; the primary replaces it.
    return S_ISSOCK(info.st_mode) ? SocketFile::Ours : SocketFile::Missing;
}

bool peerIsSameUser(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
#if defined(SO_PEERCRED)
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(descriptor), &uid, &gid) != 0)
        return false;
    return uid == ::geteuid();
#endif
}

// Whether the other end has closed the connection, even with its request still unread here.
bool peerHasHungUp(qintptr descriptor)
{
    if (descriptor < 0)
        return true;
    char byte = 0;
    ssize_t result;
    do {
        result = ::recv(int(descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (result < 0 && errno == EINTR);
    // 0 is the end of the stream; a byte after the request's line feed is ignored anyway.
    return result == 0 || (result < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

#else

// The named pipe carries Qt's user-only access list; there is no folder and no socket file.
bool peerIsSameUser(qintptr)
{
    return true;
}

// A closed pipe shows in the socket's state.
bool peerHasHungUp(qintptr)
{
    return false;
}

#endif

struct LockHolder
{
    bool known = false;
    bool exists = false;
    qint64 pid = 0;
    QString host;
};

bool isThisMachine(const QString &host)
{
    if (host.isEmpty() || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0)
        return true;
#ifdef Q_OS_WIN
    // QLockFile writes the NetBIOS name there, not the DNS host name.
    return host.compare(qEnvironmentVariable("COMPUTERNAME"), Qt::CaseInsensitive) == 0;
#else
    return false;
#endif
}

LockHolder lockHolder(const QLockFile &lock, const QString &path)
{
    LockHolder holder;
    QString application;
    holder.known = lock.getLockInfo(&holder.pid, &holder.host, &application);
    holder.exists = QFileInfo::exists(path);
    return holder;
}

} // namespace

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent)
    : QObject(parent)
    , m_dataDir(dataDir)
    , m_serverName(serverNameFor(dataDir))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        // The sockets are the server's children; they must not call back while it goes.
        for (QLocalSocket *socket : m_server->findChildren<QLocalSocket *>())
            socket->disconnect(this);
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lockFile)
        m_lockFile->unlock();
    m_pending.clear();
}

QString SingleInstance::serverNameFor(const QString &dataDir)
{
    const QString path = QDir::cleanPath(QFileInfo(dataDir).absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("velnora-") + QString::fromLatin1(digest.left(16));
}

QString SingleInstance::socketFolder(QString *errorText)
{
#ifdef Q_OS_WIN
    if (errorText)
        errorText->clear();
    return {};
#else
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unsafe runtime folder is not used; ours under the temporary folder is as good.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, nullptr))
        return QDir::cleanPath(runtime);

    const QString own = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/velnora-%1").arg(::geteuid());
    if (::mkdir(QFile::encodeName(own).constData(), S_IRWXU) != 0 && errno != EEXIST) {
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(own, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    if (!isPrivateFolder(own, errorText))
        return {};
    return own;
#endif
}

QString SingleInstance::serverAddress() const
{
#ifdef Q_OS_WIN
    return m_serverName;
#else
    const QString folder = socketFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + m_serverName;
#endif
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

qsizetype SingleInstance::pendingBytes() const
{
    qsizetype total = 0;
    for (const QByteArray &bytes : m_pending)
        total += bytes.size();
    return total;
}

HandOverResult SingleInstance::handOver(const QStringList &paths)
{
    PrivateFiles::makeFolder(m_dataDir);
    const QString lockPath = m_dataDir + QStringLiteral("/instance.lock");
    if (m_lockFile)
        m_lockFile->unlock();
    m_lockFile = std::make_unique<QLockFile>(lockPath);
    // A running primary's lock never expires by age; QLockFile still takes over the lock
    // of a process that has ended.
    m_lockFile->setStaleLockTime(0);

    if (m_lockFile->tryLock(0)) {
        if (startServer())
            return HandOverResult::Primary;
        m_lockFile->unlock();
        return HandOverResult::Standalone;
    }
    if (m_lockFile->error() != QLockFile::LockFailedError)
        return HandOverResult::Standalone;

    const LockHolder holder = lockHolder(*m_lockFile, lockPath);
    // QLockFile could not remove the lock of a process that has ended (a read-only data
    // directory after a crash): nobody is there to answer, so there is nothing to wait for.
    const bool holderEnded =
        holder.known && isThisMachine(holder.host) && !Platform::processIsRunning(holder.pid);
    if (!holderEnded) {
        switch (deliver(paths, lockPath)) {
        case Delivery::Delivered:
            return HandOverResult::HandedOver;
        case Delivery::Refused:
            return HandOverResult::Standalone;
        case Delivery::NoServer:
            break;
        }
    }
    // Nobody answered for the whole search: the holder is not a live instance (an empty or
    // garbled lock, or a process id that now belongs to another program of our name).
    if (!takeOverLock(holder.known, holder.pid))
        return HandOverResult::Standalone;
    if (startServer())
        return HandOverResult::Primary;
    m_lockFile->unlock();
    return HandOverResult::Standalone;
}

bool SingleInstance::takeOverLock(bool holderKnown, qint64 holderPid)
{
    const QString lockPath = m_dataDir + QStringLiteral("/instance.lock");
    // The same companion lock QLockFile takes before removing a stale lock, so two starts
    // taking over at once cannot remove each other's fresh lock.
    QLockFile removal(lockPath + QStringLiteral(".rmlock"));
    if (!removal.tryLock(0))
        return false;
    const LockHolder now = lockHolder(*m_lockFile, lockPath);
    bool holderGone = !now.exists;
    if (!holderGone && !holderKnown)
        holderGone = !now.known; // still the same unreadable lock
    if (!holderGone && holderKnown && now.known && now.pid == holderPid) {
        // A lock written on another machine (a shared home folder) may belong to a live
        // window there, which this machine's socket cannot reach.
        holderGone = isThisMachine(now.host);
    }
    if (!holderGone)
        return false;
    m_lockFile->removeStaleLockFile();
    return m_lockFile->tryLock(0);
}

bool SingleInstance::startServer()
{
    const QString address = serverAddress();
    if (address.isEmpty()) {
        QString reason;
        socketFolder(&reason);
        qWarning("velnora: no private folder for the instance socket (%s); running on its own",
                 qUtf8Printable(reason));
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A crashed primary leaves its socket behind; this process holds the lock now.
    QLocalServer::removeServer(address);
    if (!m_server->listen(address)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

SingleInstance::Delivery SingleInstance::deliver(const QStringList &paths, const QString &lockPath) const
{
    const QString address = serverAddress();
    if (address.isEmpty())
        return Delivery::Refused;
    const QByteArray request = InstanceProtocol::encodeRequest(paths);

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < searchMs) {
        // A holder that has ended (a window closing for a restart, say) leaves no lock;
        // searching on would only keep this window waiting.
        if (!QFileInfo::exists(lockPath))
            return Delivery::NoServer;
#ifndef Q_OS_WIN
        // Only a socket of our own may receive the paths; the folder check makes a foreign
        // one unlikely, and the peer check below catches a swap after this look.
        const SocketFile file = inspectSocketFile(address);
        if (file == SocketFile::Foreign)
            return Delivery::Refused;
        if (file == SocketFile::Missing) {
            QThread::msleep(retryPauseMs);
            continue;
        }
#endif
        QLocalSocket socket;
        socket.connectToServer(address, QIODevice::ReadWrite);
        if (!socket.waitForConnected(connectMs)) {
            socket.abort();
            QThread::msleep(retryPauseMs);
            continue;
        }
        if (!peerIsSameUser(socket.socketDescriptor())) {
            socket.abort();
            return Delivery::Refused;
        }
        socket.write(request);
        socket.waitForBytesWritten(exchangeMs);
        QByteArray reply;
        QElapsedTimer replyClock;
        replyClock.start();
        while (
            reply.size() < 2 && replyClock.elapsed() < exchangeMs &&
            (socket.bytesAvailable() > 0 || socket.waitForReadyRead(int(exchangeMs - replyClock.elapsed()))))
            reply += socket.readAll();
        const bool closedUnanswered = reply.isEmpty() && socket.state() != QLocalSocket::ConnectedState;
        socket.abort();
        if (reply.startsWith("OK"))
            return Delivery::Delivered;
        // Closed without a word: the holder's event loop is over and it is on its way out, so
        // look again. A connection left hanging means it lives but is busy: no second try.
        if (!closedUnanswered)
            return Delivery::Refused;
        QThread::msleep(retryPauseMs);
    }
    return Delivery::NoServer;
}

void SingleInstance::acceptConnections()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        if (!peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(readSliceBytes);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { dropConnection(socket); });
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
        else if (socket->state() == QLocalSocket::UnconnectedState)
            dropConnection(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    while (socket->bytesAvailable() > 0) {
        QByteArray &buffer = m_pending[socket];
        const qsizetype before = buffer.size();
        const qint64 room = InstanceProtocol::maxRequestBytes + 1 - before;
        buffer += socket->read(qMin(room, readSliceBytes));
        const qsizetype lineFeed = buffer.indexOf('\n', before);
        if (lineFeed >= 0) {
            // One request per connection: what follows the line feed is ignored.
            const QByteArray line = buffer.left(lineFeed);
            m_pending.remove(socket);
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            // A start that waited in vain for this busy window has given up and opened the
            // files itself; opening them here too would show them twice.
            if (socket->state() != QLocalSocket::ConnectedState ||
                peerHasHungUp(socket->socketDescriptor())) {
                dropConnection(socket);
                return;
            }
            const QStringList paths = InstanceProtocol::decodeRequest(line);
            socket->write("OK\n");
            socket->flush();
            socket->disconnectFromServer();
            // Opening files may show a message box and run a nested event loop; nothing of
            // this socket is touched after this point.
            Q_EMIT openRequested(paths);
            return;
        }
        if (buffer.size() > InstanceProtocol::maxRequestBytes) {
            dropConnection(socket);
            return;
        }
    }
}

void SingleInstance::dropConnection(QLocalSocket *socket)
{
    m_pending.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

} // namespace velnora
