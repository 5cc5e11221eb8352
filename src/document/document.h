#pragma once

#include "text/changespan.h"
#include "text/followingcopy.h"
#include "text/wordindex.h"
#include "textfile/diskstamp.h"
#include "textfile/tailreader.h"
#include "textfile/textcodec.h"

#include <QObject>
#include <QString>

#include <functional>
#include <limits>
#include <memory>

class QDeadlineTimer;

namespace velnora {

class DocumentText;

enum class DiskState { Unchanged = 0, Changed = 1, Missing = 2 };

// One open text: which file it is (or which untitled tab), the format its bytes are read and
// written in, what of it is on disk, and what the session still has to take of it. The text
// itself stays in the editing component's document, so nothing here holds it a second time;
// the view that shows it hands its changes on.
class Document : public QObject
{
    Q_OBJECT

public:
    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    // The name of the session's copy of the text, stable while the tab lives.
    QString bufferId() const { return m_bufferId; }
    void setBufferId(const QString &id) { m_bufferId = id; }
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &path) { m_filePath = path; }
    int untitledNumber() const { return m_untitledNumber; }
    void setUntitledNumber(int number) { m_untitledNumber = number; }
    // The file's name as a tab shows it (bytes no character stands for escaped), or
    // "Unbenannt N" for an untitled one.
    QString displayName() const;

    QString encodingName() const { return m_encodingName; }
    bool hasBom() const { return m_hasBom; }
    // An encoding set by hand is no guess any more.
    void setEncoding(const QString &name, bool bom);
    // The encoding the bytes were read in; guessed when the detector chose it among the
    // legacy ones.
    void setEncodingRead(const QString &name, bool bom, bool guessed);
    LineEnding eolMode() const { return m_eolMode; }
    void setEolMode(LineEnding mode) { m_eolMode = mode; }
    // The language chosen for this document, empty when it goes by its file name and content.
    QString languageOverride() const { return m_languageOverride; }
    void setLanguageOverride(const QString &id) { m_languageOverride = id; }
    // The language its first line suggests.
    QString contentLanguage() const { return m_contentLanguage; }
    void setContentLanguage(const QString &id) { m_contentLanguage = id; }
    // The encoding was chosen by hand: reloads read the bytes as it, and the choice travels
    // with the session until the file is loaded afresh.
    bool encodingChosen() const { return m_encodingChosen; }
    void setEncodingChosen(bool chosen) { m_encodingChosen = chosen; }
    // The encoding was the detector's guess when the file was read, and nobody has chosen one
    // since.
    bool encodingGuessed() const { return m_encodingGuessed; }
    // The file last read held bytes its encoding cannot give back (a lone UTF-16 surrogate,
    // an odd trailing byte), so saving the text writes other bytes in their place.
    bool holdsUnrepresentableBytes() const { return m_unrepresentable; }
    void setHoldsUnrepresentableBytes(bool holds) { m_unrepresentable = holds; }

    const DiskStamp &diskStamp() const { return m_diskStamp; }
    void setDiskStamp(const DiskStamp &stamp) { m_diskStamp = stamp; }
    // Takes this stamp for the file's present state: what was in doubt is settled.
    void acceptDiskStamp(const DiskStamp &stamp);
    // The stamp of the file as it is now, for a text known to be what it holds.
    void rememberDiskStamp();
    // The stamp and fingerprint of the bytes just read from or written to the file, and where
    // its path leads now.
    void recordDiskBytes(const DiskStamp &stamp, quint64 hash);
    // Where the path leads now is what the document follows (a live tail's file).
    void rememberLinkTarget();
    // The change watcher reported the file: the next comparison that finds the stamp
    // unchanged compares the bytes as well, since a rewrite of the same size can keep the
    // modification time within the file system's resolution.
    void noteDiskSignal() { m_diskSignalled = true; }
    // A reload failed, so the tab does not show what the file holds: the file counts as
    // changed until a load or a save succeeds.
    bool outOfStep() const { return m_outOfStep; }
    void setOutOfStep(bool outOfStep) { m_outOfStep = outOfStep; }
    bool missingReported() const { return m_missingReported; }
    void setMissingReported(bool reported) { m_missingReported = reported; }
    DiskState diskState() const;
    // Where the path leads when it has become a symbolic link since the file was last read or
    // written, or leads elsewhere than it did then (another program put it in place of the
    // file); empty otherwise, also for a file that was a link all along.
    QString linkInPlaceOfFile() const;
    // What the last successful save had to say beyond its success (a folder that could not be
    // synced); empty when there was nothing.
    QString lastSaveNote() const { return m_lastSaveNote; }
    void setLastSaveNote(const QString &note) { m_lastSaveNote = note; }

    // The text changed since the session last wrote its snapshot.
    bool snapshotDirty() const { return m_snapshotDirty; }
    void setSnapshotDirty(bool dirty) { m_snapshotDirty = dirty; }

    // Text no file holds: unsaved changes, or anything typed into an untitled tab.
    bool holdsUnsavedText() const;

    // Where the text lives; the view that shows the document sets it before any edit.
    void setText(DocumentText *text) { m_text = text; }
    // Edits as the view reports them, before they are made, in component positions. Edits
    // it does not report (a silent load, a live append) are followed by forgetChanges and
    // dropWholeCopy.
    void textAboutToBeInserted(qint64 position, const char *text, qint64 length);
    void textAboutToBeRemoved(qint64 position, qint64 length);

    // What edits touched since the session last took the text; a change the span could not
    // follow (a silent load, an append in live mode) leaves it unknown.
    const ChangeSpan &changeSpan() const { return m_changeSpan; }
    // The touched stretch as one change, or the whole text; either way the text as it is now
    // becomes the base of what follows. Positions and bytes are the document's own, without
    // the cuts of rows.
    TextChange takeChange();
    // A text shown in rows may come with its cuts and a *finish that takes them out, for the
    // caller to run elsewhere.
    QByteArray takeWholeText(std::function<void(QByteArray &)> *finish = nullptr);
    // Copies the whole text out for takeWholeText a slice at a time until the deadline has
    // passed, following the edits made between the calls; true once the copy is the text as
    // it is now. A small text is left for takeWholeText to take at once.
    bool copyWholeText(const QDeadlineTimer &deadline);
    void dropWholeCopy();
    // The next text the session takes must be whole: the last one did not reach the disk.
    void forgetChanges() { m_changeSpan.forget(); }

    // Live mode (document_live.cpp): the text follows the file as it grows, like tail -f, and
    // cannot be edited meanwhile.
    bool startLive(QString *errorText = nullptr);
    void stopLive();
    // Takes in at most maxBytes of what the file grew by; more tells whether it holds more.
    TailStatus pollLive(qint64 maxBytes = TailReader::maxBytesPerPoll, bool *more = nullptr);
    bool isLive() const { return m_tailReader != nullptr; }
    // Why a file of this size is not opened.
    static QString tooLargeText(qint64 size);

    // Word completion's index of this text (document_words.cpp), read from the start in slices
    // (indexMoreWords, called by whoever drives it until it has nothing left to do) so that a
    // large text never holds the window up; the part read is kept up to date with each change,
    // never reading more than the change and the words around it. Positions are the
    // component's.
    const WordIndex &words() const { return m_words; }
    bool wordsIndexed() const { return m_wordsIndexedTo == allWordsIndexed; }
    // Reads slices until the deadline has passed; true while more is left to read now (not
    // during a silent put, whose end signals wordsToIndex again).
    bool indexMoreWords(const QDeadlineTimer &deadline);
    // An edit about to be made, as the view reports it.
    void wordsAboutToChange(qint64 position, qint64 length, bool deletion);
    // Before a silent put: a replace starts the index afresh, an append leaves its words to
    // the slices that read the text.
    void forgetIndexedWords();
    void unreadWordsAtEnd();
    // Puts back the words of the last change once it is done.
    void finishWordUpdate();

Q_SIGNALS:
    // Part of the text has not been read into the word index.
    void wordsToIndex();
    // Live mode put in what the file holds or grew by.
    void liveTextShown();

private:
    void setLiveStamp();
    void updateWordsBeforeChange(int position, int length, bool deletion);
    char byteAt(qint64 position) const;
    // The whole copy takes an insertion announced without its text once the text is in.
    void settleCopyInsertion();
    TextChange takeChangeAmongRows();
    int componentLength() const;
    qint64 textLength() const;
    QByteArray textRange(qsizetype from, qsizetype to) const;
    QByteArray utf8Text() const;
    bool showsLongLinesInRows() const;
    long rowEndingCutsBefore(long position) const;
    QByteArray strippedRange(qsizetype from, qsizetype to) const;

    QString m_bufferId;
    QString m_filePath;
    int m_untitledNumber = 0;
    QString m_encodingName = TextCodec::Utf8;
    bool m_hasBom = false;
    LineEnding m_eolMode = EolCrLf;
    QString m_languageOverride;
    QString m_contentLanguage;
    bool m_encodingChosen = false;
    bool m_encodingGuessed = false;
    bool m_unrepresentable = false;
    DiskStamp m_diskStamp;
    // Where the path's symbolic link led when the file was last read or written; empty when
    // the path was no link.
    QString m_diskLinkTarget;
    mutable bool m_diskSignalled = false;
    bool m_outOfStep = false;
    bool m_missingReported = false;
    QString m_lastSaveNote;
    bool m_snapshotDirty = true;
    DocumentText *m_text = nullptr;
    std::unique_ptr<TailReader> m_tailReader;
    ChangeSpan m_changeSpan;
    FollowingCopy m_wholeCopy;
    // Where an insertion into the part copied goes, and its length; -1 when none waits.
    qint64 m_copyInsertionAt = -1;
    qint64 m_copyInsertionLength = 0;
    // textLength when m_changeSpan was last reset.
    qint64 m_changeBaseTextLength = 0;
    static constexpr long allWordsIndexed = std::numeric_limits<long>::max();
    WordIndex m_words;
    // The words of the text before this position are in m_words (no word runs across it);
    // allWordsIndexed once the whole text is.
    long m_wordsIndexedTo = 0;
    bool m_wordUpdatePending = false;
    long m_pendingWordsFrom = -1;
    long m_pendingWordsTail = 0;
};

} // namespace velnora
