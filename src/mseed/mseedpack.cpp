/*
 * Packs runs of samples into miniSEED records with libmseed on worker threads while the calling
 * thread writes them in run order. Each worker takes the next run index from an atomic counter,
 * packs that run into its own byte array and marks it done under a mutex. The writer waits on the
 * condition variable for each run in turn, renumbers its records so sequence numbers continue
 * across runs, writes them and frees them. A stop flag, set by a packing failure, a false progress
 * callback or a failed write, ends both sides.
 */
#include "mseed/mseedpack.h"

#include <libmseed.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <thread>

namespace {

// Record handler for msr_pack: each finished record is appended to the QByteArray passed as
// handler data.
void append(char* record, int length, void* handlerData) {
    static_cast<QByteArray*>(handlerData)->append(record, length);
}

// The field is zero-filled and gets at most 10 Latin-1 bytes, so it always ends in a zero byte;
// longer codes are cut.
void setCode(char (&field)[11], const QString& code) {
    const QByteArray latin = code.toLatin1();
    std::memset(field, 0, sizeof field);
    std::memcpy(field, latin.constData(), size_t(std::min<qsizetype>(latin.size(), sizeof field - 1)));
}

// One run: false when libmseed packed fewer samples than it was given.
bool packOne(PackRun& run, const SeedCodes& codes, int recordLength, std::vector<int32_t>& buffer,
             const std::function<void(int64_t, int64_t, int32_t*)>& samples) {
    // One buffer per worker, resized for each run it packs.
    buffer.resize(size_t(run.count));
    samples(run.first, run.count, buffer.data());
    MSRecord* msr = msr_init(nullptr);
    if (!msr) return false;
    setCode(msr->network, codes.network);
    setCode(msr->station, codes.station);
    setCode(msr->location, codes.location);
    setCode(msr->channel, codes.channel);
    msr->dataquality = 'D';
    msr->starttime = run.startUs;  // libmseed's time unit is the microsecond
    msr->samprate = run.rate;
    msr->reclen = recordLength;
    msr->encoding = DE_STEIM2;
    msr->byteorder = 1;  // big-endian
    // Every run starts at 1; numberRecords later gives the real numbers in file order.
    msr->sequence_number = 1;
    msr->datasamples = buffer.data();
    msr->numsamples = run.count;
    msr->sampletype = 'i';
    // The rate as fitted, beside the header's ratio of small integers.
    blkt_100_s rate{};
    // Blockette 100 carries the fitted rate as a single-precision float.
    rate.samprate = float(run.rate);
    msr_addblockette(msr, reinterpret_cast<char*>(&rate), sizeof rate, 100, 0);
    run.records.reserve(qsizetype(run.count) + recordLength);
    int64_t packed = 0;
    // Flushing packs every sample, a last partial record included; packed receives how many went
    // in.
    const int records = msr_pack(msr, append, &run.records, &packed, 1, 0);
    msr->datasamples = nullptr;  // the buffer is ours
    msr_free(&msr);
    // Any libmseed error or any sample left over fails the run.
    return records >= 0 && packed == run.count;
}

}  // namespace

namespace {

// Numbers the records of one run from `sequence` on; returns the next number.
int32_t numberRecords(QByteArray& records, int recordLength, int32_t sequence) {
    // One MSRecord is reused by msr_unpack for every record of the run.
    MSRecord* msr = nullptr;
    for (qsizetype at = 0; at + recordLength <= records.size(); at += recordLength) {
        char* record = records.data() + at;
        // A record that does not unpack keeps its number and does not advance the sequence.
        if (msr_unpack(record, recordLength, &msr, 0, 0) != MS_NOERROR) continue;
        msr->sequence_number = sequence;
        // Its header rate as it is (not the rounded single-precision one).
        msr->samprate = msr_nomsamprate(msr);
        // Repacks only the header, with the new number and the header rate.
        msr_pack_header(msr, 1, 0);
        msr->record = nullptr;  // not libmseed's to free
        // Sequence numbers have six digits: after 999999 comes 1.
        sequence = sequence == 999999 ? 1 : sequence + 1;
    }
    if (msr) msr_free(&msr);
    return sequence;
}

}  // namespace

bool packAndWrite(std::vector<PackRun>& runs, const SeedCodes& codes, int recordLength, int threads,
                  const std::function<void(int64_t, int64_t, int32_t*)>& samples,
                  const std::function<bool()>& runDone,
                  const std::function<bool(const QByteArray&)>& write, QString* error) {
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    bool packFailed = false;
    // done is read and written only under m.
    std::vector<char> done(runs.size(), 0);
    std::mutex m;
    std::condition_variable cv;
    auto work = [&] {
        std::vector<int32_t> buffer;
        // stop is checked before taking an index, so no new run starts once anything has failed or
        // been cancelled.
        for (size_t i; !stop && (i = next.fetch_add(1)) < runs.size();) {
            const bool ok = packOne(runs[i], codes, recordLength, buffer, samples);
            // The progress callback is called only after a successful pack; its false stops all
            // workers.
            const bool go = ok && (!runDone || runDone());
            std::lock_guard lock(m);
            done[i] = 1;
            if (!ok) packFailed = true;
            if (!go) stop = true;
            cv.notify_all();
        }
    };
    std::vector<std::thread> workers;
    // Between one worker and one per run, with at least one even when there are no runs.
    for (int t = 0; t < std::clamp<int>(threads, 1, int(std::max<size_t>(runs.size(), 1))); ++t) workers.emplace_back(work);
    // In file order, as each run is ready: the writing overlaps the packing.
    bool writeFailed = false;
    int32_t sequence = 1;
    for (size_t i = 0; i < runs.size() && !writeFailed; ++i) {
        {
            std::unique_lock lock(m);
            // Waits until run i is packed or everything stops; runs already written stay in the
            // output.
            cv.wait(lock, [&] { return done[i] || stop; });
            if (!done[i]) break;
        }
        sequence = numberRecords(runs[i].records, recordLength, sequence);
        writeFailed = !write(runs[i].records);
        // Frees each run's bytes once written, so memory holds only the runs not yet written.
        runs[i].records = QByteArray();
    }
    // A failed write stops the workers before they are joined.
    if (writeFailed) stop = true;
    for (std::thread& w : workers) w.join();
    if (packFailed && error) *error = QStringLiteral("libmseed non ha potuto comprimere i campioni");
    // False after any stop, whether cancellation, a failed write or a failed pack; error is set
    // only for a failed pack.
    return !stop && !packFailed;
}
