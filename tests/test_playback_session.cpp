// Replay without the window: the file name from the date boxes, one step
// per block with the block line's fields, the lines a step refuses, and
// the jump rules (what LOAD stored, the file the positions belong to, a
// file that shrank).
#include "playback/playbacksession.h"
#include "testsupport.h"

#include <QFile>
#include <vector>

namespace {

class Session : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes, const QString& name = "day.txt") {
        const QString path = env.dir() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    PlaybackSession::Step step() {
        return s.playBlock([this](int16_t v) { samples.push_back(v); }, block);
    }

    TestEnvironment env;
    PlaybackSession s;
    PlaybackSession::Block block;
    std::vector<int16_t> samples;
};

const QByteArray kTwoBlocks = "#INIZIO REGISTRAZIONE 21/11/2016 - 10:00:00\r\n"
                              " 1 \r\n-2 \r\n"
                              "#FINE TRASFORMATA 7 Tick 5 (10:00:01:3) - Offset :-225\r\n"
                              "# a note\r\n 3 \n 4\r"
                              "#FINE TRASFORMATA 8 Tick 6 (10:00:02:50) - Offset :-5\r\n"
                              " 5 \r\n"
                              "#FINE REGISTRAZIONE 21/11/2016 - 10:00:02\r\n";

TEST(PlaybackFileName, DateTextsAsTyped) {
    EXPECT_EQ(playback::fileName("2016", "11", "8"), "DATA/TERRAVIGIL2016-11-8.txt");
    EXPECT_EQ(playback::fileName("2016", "11", "08"), "DATA/TERRAVIGIL2016-11-08.txt");
    EXPECT_TRUE(playback::namesDayFile("2016", "11", " 8"));
    for (const char* bad : {"../x", "a\\b", "/etc"}) EXPECT_FALSE(playback::namesDayFile("2016", bad, "8")) << bad;
}

TEST_F(Session, OneStepReplaysOneBlockThenTheEnd) {
    ASSERT_TRUE(s.open(write(kTwoBlocks)));
    ASSERT_EQ(step(), PlaybackSession::Step::Block);
    EXPECT_EQ(samples, (std::vector<int16_t>{1, -2}));
    EXPECT_EQ(block.time, "10:00:01:3");
    EXPECT_EQ(block.offset, "-225");
    ASSERT_EQ(step(), PlaybackSession::Step::Block);
    EXPECT_EQ(samples, (std::vector<int16_t>{1, -2, 3, 4}));
    EXPECT_EQ(block.time, "10:00:02:50");
    EXPECT_EQ(block.offset, "-5");
    // The partial block is replayed, then the end of the file.
    EXPECT_EQ(step(), PlaybackSession::Step::End);
    EXPECT_EQ(samples.back(), 5);
    EXPECT_EQ(step(), PlaybackSession::Step::End);
    s.close();
    EXPECT_EQ(step(), PlaybackSession::Step::End);
}

TEST_F(Session, SampleNumbersFollowTheLocaleAndRoundDown) {
    ASSERT_TRUE(s.open(write(" 2,5 \r\n-2,5\r\n 32767 \r\n-32768\r\n#FINE TRASFORMATA 1 Tick 1 (t) - Offset :0\r\n")));
    ASSERT_EQ(step(), PlaybackSession::Step::Block);
    EXPECT_EQ(samples, (std::vector<int16_t>{2, -3, 32767, -32768}));
}

TEST_F(Session, LinesAStepRefuses) {
    const char* bad[] = {
        "abc",
        "",
        " 32768 ",
        "-40000,5",
        "#FINE TRASFORMATA 2 Tick 5 10:00:02:0",            // no "("
        "#FINE TRASFORMATA 2 Tick x (10:00:02:0) - Offset :0",  // no whole number after Tick
        "#FINE TRASFORMATA 2 (10:00:02:0) - Offset :0",       // no Tick
        "#FINE TRASFORMATA 2 Tick 5 (10:00:02:0) - Offset 0",  // no ":" after ")"
    };
    for (const char* line : bad) {
        samples.clear();
        ASSERT_TRUE(s.open(write(QByteArray(" 1 \r\n") + line + "\r\n 2 \r\n#FINE TRASFORMATA 1 Tick 1 (t) - Offset :0\r\n")));
        EXPECT_EQ(step(), PlaybackSession::Step::Error) << line;
        EXPECT_EQ(samples, std::vector<int16_t>{1}) << line;
    }
}

TEST_F(Session, JumpsGoOnlyToStoredEntriesOfTheLoadedFile) {
    const QString path = write(kTwoBlocks);
    EXPECT_EQ(s.jumpTo(1), PlaybackSession::Jump::NotStored);  // no LOAD yet
    ASSERT_EQ(s.load(path, {}), DayIndex::Outcome::Completed);
    EXPECT_EQ(s.index().entryCount(), 5);
    EXPECT_EQ(s.jumpTo(5), PlaybackSession::Jump::NotStored);
    EXPECT_EQ(s.jumpTo(0), PlaybackSession::Jump::NotStored);

    // With no file open the jump opens the loaded one.
    ASSERT_FALSE(s.isOpen());
    ASSERT_EQ(s.jumpTo(2), PlaybackSession::Jump::Positioned);
    ASSERT_EQ(step(), PlaybackSession::Step::Block);
    EXPECT_EQ(samples, (std::vector<int16_t>{3, 4}));
    EXPECT_EQ(block.time, "10:00:02:50");

    // The positions belong to the loaded file, not to another one open.
    ASSERT_TRUE(s.open(write(kTwoBlocks, "other.txt")));
    EXPECT_EQ(s.jumpTo(2), PlaybackSession::Jump::NotStored);

    // Cut after LOAD: entry 3 lies beyond the end now.
    s.close();
    ASSERT_TRUE(QFile::resize(path, kTwoBlocks.indexOf("#FINE TRASFORMATA 8")));
    EXPECT_EQ(s.jumpTo(3), PlaybackSession::Jump::SeekFailed);
    EXPECT_EQ(s.jumpTo(2), PlaybackSession::Jump::Positioned);
    EXPECT_EQ(step(), PlaybackSession::Step::End);

    ASSERT_TRUE(QFile::remove(path));
    s.close();
    EXPECT_EQ(s.jumpTo(1), PlaybackSession::Jump::OpenFailed);
    EXPECT_FALSE(s.error().isEmpty());
    // A LOAD that does not complete leaves nothing to jump to.
    write(QByteArray(kTwoBlocks).replace("Tick 6", "Tick x"));
    EXPECT_EQ(s.load(path, {}), DayIndex::Outcome::Malformed);
    EXPECT_EQ(s.jumpTo(1), PlaybackSession::Jump::NotStored);
}

}  // namespace
