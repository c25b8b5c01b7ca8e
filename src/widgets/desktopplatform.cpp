/*
 * Implements the Platform calls for the desktop: a sine tone written to ALSA's default playback
 * device, modal message boxes, Qt's save dialog and the serial ports Qt lists. Each call stands
 * alone; beep returns only after the tone has been played.
 */
#include "widgets/desktopplatform.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QSerialPortInfo>
#include <alsa/asoundlib.h>
#include <cmath>
#include <vector>

namespace {
// Swallows ALSA's library error messages, so a missing or busy sound device prints nothing.
void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void DesktopPlatform::beep(int frequencyHz, int durationMs) {
    if (frequencyHz <= 0 || durationMs <= 0) return;
    snd_lib_error_set_handler(silentAlsaError);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
    constexpr unsigned rate = 44100;
    // Mono signed 16-bit samples at 44.1 kHz, ALSA resampling allowed, 50 ms latency; on failure
    // the opened device is closed before returning.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate,
                           1, 50000) < 0) {
        snd_pcm_close(pcm);
        return;
    }
    // 200 ms gives 44100 * 200 / 1000 = 8820 frames.
    const size_t frames = size_t(rate) * size_t(durationMs) / 1000;
    std::vector<int16_t> buf(frames);
    for (size_t i = 0; i < frames; ++i)
        buf[i] = int16_t(8000 * std::sin(2.0 * M_PI * frequencyHz * double(i) / rate));
    size_t done = 0;
    while (done < frames) {
        // A write may take fewer frames than asked, so the loop resumes at done; after an error
        // such as an underrun, snd_pcm_recover restarts the stream and the write is retried, and
        // if it cannot, the rest of the tone is dropped.
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm, buf.data() + done, frames - done);
        if (n < 0) {
            if (snd_pcm_recover(pcm, int(n), 1) < 0) break;
            continue;
        }
        done += size_t(n);
    }
    // Drain waits until the queued frames have played; closing straight away would cut the tone
    // short.
    snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
}

void DesktopPlatform::message(QWidget* parent, Icon icon, const QString& title, const QString& text) {
    // Any icon other than the three named maps to Critical.
    const auto qicon = icon == Icon::None          ? QMessageBox::NoIcon
                       : icon == Icon::Information ? QMessageBox::Information
                       : icon == Icon::Warning     ? QMessageBox::Warning
                                                   : QMessageBox::Critical;
    QMessageBox box(qicon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QString DesktopPlatform::saveFileName(QWidget* parent, const QString& title, const QString& suggested,
                               const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

std::vector<SerialDevice> DesktopPlatform::serialPorts() {
    std::vector<SerialDevice> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice d;
        d.path = info.systemLocation();
        // Counts as USB only when both vendor and product identifiers are present.
        d.usb = info.hasVendorIdentifier() && info.hasProductIdentifier();
        d.vendor = info.vendorIdentifier();
        d.product = info.productIdentifier();
        d.serialNumber = info.serialNumber();
        out.push_back(d);
    }
    return out;
}
