#pragma once

#include <QtGlobal>

namespace velnora {

// Files of this size or more (and decoded texts of this many UTF-8 bytes or more) are refused.
// The editing component keeps line starts as 32-bit positions, so it cannot hold 2 GiB; the
// 64 MiB below that leave room for editing what was loaded. No text the session keeps can be
// larger, so its files are read up to this bound and no further.
constexpr qint64 maxDocumentBytes = 0x7c000000;

} // namespace velnora
