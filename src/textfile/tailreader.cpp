// Placeholder until the follower lands.
#include "textfile/tailreader.h"

namespace velnora {

TailReader::TailReader(const QString &path)
    : m_path(path)
{
}
TailReader::~TailReader() = default;
TailResult TailReader::reload(QString *)
{
    return {TailStatus::Missing, {}};
}
TailResult TailReader::poll()
{
    return {};
}

} // namespace velnora
