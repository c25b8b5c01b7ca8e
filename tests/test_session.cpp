// The live session without a window: the message line whose causes end,
// the sample buffer's requests passed on as signals and recording lines,
// the offset in force during a replay, and a finished block reaching the
// waterfall history.
#include "session/livesession.h"
#include "signal/samplebuffer.h"
#include "signal/spectrumstore.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Collects what the session passes on to its recorder, so the tests can count samples and read
// lines.
struct FakeRecording : LiveSession::Recording {
    std::vector<int16_t> samples;
    QStringList lines;
    void recordSample(int16_t v) override { samples.push_back(v); }
    void recordLine(const QString& l) override { lines << l; }
};

class Session : public ::testing::Test {
protected:
    TestEnvironment env;
    LiveSession session;  // the buffer's host from here on
    FunctionGenerator& buf = Segnale();

    // Only the block length is set here; no attach call is made, because the session's
    // construction makes it the buffer's host.
    void SetUp() override { ASSERT_TRUE(buf.setNsamples(1024)); }
    void feed(int count, int16_t value) {
        for (int i = 0; i < count; ++i) buf.InserisciDatoSeriale(value);
    }
};

// clearMessage removes the line only when it still equals the given cause exactly; once text is
// appended, clearing that cause does nothing. Only the two shows, the append and the final clear
// emit messageChanged, four in all, the last with an empty line.
TEST_F(Session, AMessageIsClearedOnlyWhileItIsStillShown) {
    QSignalSpy shown(&session, &LiveSession::messageChanged);
    session.showMessage(LiveSession::kSerialData);
    session.clearMessage(LiveSession::kNoRecordingInPlayback);  // another cause ended
    EXPECT_EQ(session.message(), LiveSession::kSerialData);
    session.appendMessage(QStringLiteral(" INP.TXT ;"));
    session.clearMessage(LiveSession::kSerialData);  // no longer the whole line
    EXPECT_EQ(session.message(), LiveSession::kSerialData + QStringLiteral(" INP.TXT ;"));
    session.showMessage(LiveSession::kNoPlaybackWhileRecording);
    session.clearMessage(LiveSession::kNoPlaybackWhileRecording);
    EXPECT_EQ(session.message(), QString());
    ASSERT_EQ(shown.count(), 4);
    EXPECT_EQ(shown.last().at(0).toString(), QString());
}

// The session turns the buffer's generate and transform requests into signals and passes samples
// and lines to its recorder only while recording; the block line ends with the offset set through
// useOffset.
TEST_F(Session, ABlockOfTheBufferIsRecordedAndAnalysedThroughTheSession) {
    FakeRecording rec;
    session.setRecorder(&rec);
    session.useOffset(QStringLiteral("-12"));
    QSignalSpy generate(&session, &LiveSession::generateRequested);
    QSignalSpy transform(&session, &LiveSession::transformRequested);

    // First block with recording off: one of each signal, and nothing is written.
    feed(1024, 5);  // not recording: no lines
    EXPECT_TRUE(rec.samples.empty());
    EXPECT_TRUE(rec.lines.isEmpty());
    EXPECT_EQ(generate.count(), 1);
    EXPECT_EQ(transform.count(), 1);

    session.setRecording(true);
    // Second block, recording: 1024 samples and one line.
    feed(1024, 7);
    EXPECT_EQ(rec.samples.size(), 1024u);
    ASSERT_EQ(rec.lines.size(), 1);
    EXPECT_TRUE(rec.lines[0].endsWith(QStringLiteral("-12"))) << rec.lines[0].toStdString();
    EXPECT_EQ(transform.count(), 2);

    // With no recorder, ten more samples leave the old recorder's count at 1024.
    session.setRecorder(nullptr);  // the recorder gone: nothing is written anywhere
    feed(10, 1);
    EXPECT_EQ(rec.samples.size(), 1024u);
}

// offsetInForce gives the replayed file's offset during playback and the useOffset value
// otherwise; offsetText, which the buffer reads, keeps the serial one throughout. Each of the two
// playback changes emits playbackChanged.
TEST_F(Session, TheOffsetInForceIsTheReplayedFilesDuringAReplay) {
    session.useOffset(QStringLiteral("-225"));
    session.setReplayOffset(QStringLiteral("-300"));
    EXPECT_EQ(session.offsetInForce(), QStringLiteral("-225"));
    QSignalSpy replay(&session, &LiveSession::playbackChanged);
    session.setPlayback(true);
    EXPECT_TRUE(session.state.STATOPlayBack);
    EXPECT_EQ(session.offsetInForce(), QStringLiteral("-300"));
    // The buffer still records with the serial box's offset.
    EXPECT_EQ(session.offsetText(), QStringLiteral("-225"));
    session.setPlayback(false);
    EXPECT_EQ(session.offsetInForce(), QStringLiteral("-225"));
    EXPECT_EQ(replay.count(), 2);
}

TEST_F(Session, AFinishedBlockGoesIntoTheWaterfallAndIsAnnounced) {
    // Every bin is given a value, so that the finished block has something to store.
    for (int i = 0; i < SpectrumStore::kBins; ++i) Spettro().set(i, 100.0);
    QSignalSpy analysed(&session, &LiveSession::blockAnalysed);
    ASSERT_TRUE(session.waterfall.ring(0).empty());
    // blockDone adds an entry to waterfall ring 0 and emits blockAnalysed once.
    session.blockDone(1'000'000);
    EXPECT_FALSE(session.waterfall.ring(0).empty());
    EXPECT_EQ(analysed.count(), 1);
}

// Setting the size it already has (1024) emits nothing; going to 512 and back emits twice.
// hzPerBin reads 1.0 at 512 and 2.0 at 1024.
TEST_F(Session, BlockSizeIsAnnouncedOnlyWhenItChanges) {
    QSignalSpy sizes(&session, &LiveSession::blockSizeChanged);
    session.setBlockSize(1024);
    EXPECT_EQ(sizes.count(), 0);
    session.setBlockSize(512);
    EXPECT_EQ(session.hzPerBin(), 1.0);
    session.setBlockSize(1024);
    EXPECT_EQ(session.hzPerBin(), 2.0);
    EXPECT_EQ(sizes.count(), 2);
}

}  // namespace
