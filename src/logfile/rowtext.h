#pragma once

#include "logfile/logencoding.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace velnora {

// A row's text as the view draws it, with the file offset of every character, so a click,
// a selection and the caret map between the screen and the bytes. Tabs are expanded to the
// next tab stop; control characters (NUL among them) become their visible symbols.
struct RowText
{
    QString display;
    // offsets[i] is the first byte of the character display[i] comes from; one more entry
    // holds the row's end.
    std::vector<qint64> offsets;

    static RowText make(const LogEncoding &encoding, QByteArrayView bytes, qint64 base, int tabWidth);
    // The display index of the character holding offset (the end for offsets past it).
    qsizetype indexOf(qint64 offset) const;
};

} // namespace velnora
