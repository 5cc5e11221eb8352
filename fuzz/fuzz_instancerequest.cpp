// A second start talks to the running window over a local socket. The request line is
// parsed from random bytes, and the same bytes also reach a real listening guard in random
// pieces: it answers a line once it has its line feed, whatever the split, hands exactly
// what the parser makes of it to the window, and keeps nothing of a connection that ends.

#include "app/singleinstance.h"
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

using namespace velnora;

namespace {

SingleInstance *guard = nullptr;
QStringList lastPaths;
int requests = 0;

void settle(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    auto *dataDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velnora-fuzz-XXXXXX"));
    guard = new SingleInstance(dataDir->path());
    if (guard->handOver({}) != HandOverResult::Primary) {
        std::fprintf(stderr, "the guard could not start listening\n");
        std::abort();
    }
    QObject::connect(guard, &SingleInstance::openRequested, guard, [](const QStringList &paths) {
        lastPaths = paths;
        ++requests;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int pieces = input.ConsumeIntegralInRange<int>(1, 8);
    std::vector<size_t> cuts;
    for (int i = 1; i < pieces; ++i)
        cuts.push_back(input.ConsumeIntegral<uint16_t>());
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));

    const qsizetype lineFeed = bytes.indexOf('\n');
    const QByteArray line = lineFeed >= 0 ? bytes.left(lineFeed) : bytes;
    const QStringList parsed = InstanceProtocol::decodeRequest(line);
    for (const QString &path : parsed)
        FUZZ_EXPECT(!path.isEmpty(), QString());
    FUZZ_EXPECT(InstanceProtocol::decodeRequest(InstanceProtocol::encodeRequest(parsed).chopped(1)) == parsed,
                parsed.join(u'|'));

    const int requestsBefore = requests;
    QLocalSocket client;
    client.connectToServer(guard->serverAddress());
    FUZZ_EXPECT(client.waitForConnected(1000), client.errorString());
    qsizetype sent = 0;
    for (size_t cut : cuts) {
        const qsizetype end = qMin(bytes.size(), sent + qsizetype(cut % (bytes.size() + 1)));
        client.write(bytes.mid(sent, end - sent));
        client.flush();
        sent = end;
        QCoreApplication::processEvents();
    }
    client.write(bytes.mid(sent));
    client.flush();

    if (lineFeed >= 0) {
        QByteArray reply;
        settle([&] {
            reply += client.readAll();
            return requests > requestsBefore &&
                   (reply.size() >= 3 || client.state() != QLocalSocket::ConnectedState);
        });
        FUZZ_EXPECT(requests == requestsBefore + 1, QStringLiteral("the request was not answered"));
        // Bytes after the line feed may reach a connection the guard has already closed, and
        // the client's socket then drops the answer it had not read yet.
        if (lineFeed == bytes.size() - 1)
            FUZZ_EXPECT(reply == "OK\n", QString::fromLatin1(reply.toHex()));
        FUZZ_EXPECT(lastPaths == parsed,
                    lastPaths.join(u'|') + QStringLiteral(" against ") + parsed.join(u'|'));
    } else {
        settle([&] { return guard->pendingBytes() == bytes.size(); });
        FUZZ_EXPECT(requests == requestsBefore, QStringLiteral("a request without its line feed was taken"));
        FUZZ_EXPECT(guard->pendingBytes() == bytes.size() || bytes.isEmpty(),
                    QStringLiteral("%1 of %2 bytes held").arg(guard->pendingBytes()).arg(bytes.size()));
    }
    client.abort();
    settle([] { return guard->pendingConnectionCount() == 0; });
    FUZZ_EXPECT(guard->pendingConnectionCount() == 0, QStringLiteral("a closed connection is still held"));
    return 0;
}
