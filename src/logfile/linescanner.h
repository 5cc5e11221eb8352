#pragma once

#include "logfile/lineindex.h"
#include "logfile/logencoding.h"

#include <QByteArrayView>

namespace velnora::LineScanner {

// Records in lines the start of every line that begins after a break in buffer, whose first
// byte lies at offset base of the file. LF, CR LF and a lone CR each end a line, as in the
// editor. Only units starting before scanEnd are looked at; the bytes after it serve to tell
// CR LF from a lone CR. Returns how far the bytes are decided: scanEnd, or the position of a
// CR at the very end when the next unit is not known yet and fileEndsThere is false.
qsizetype scan(QByteArrayView buffer, qsizetype scanEnd, qint64 base, const LogEncoding &encoding,
               bool fileEndsThere, LineIndex &lines);

// The length of the line break at the end of a line's bytes (0 when it has none).
qsizetype breakLength(QByteArrayView lineBytes, const LogEncoding &encoding);

} // namespace velnora::LineScanner
