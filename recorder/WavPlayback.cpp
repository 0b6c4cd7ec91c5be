// The playback half: halves read from the disk, widened to 16 bits and zero-stuffed to the capture rate.
#include "recorder/WavPlayback.h"

#include "frame/DebugTools.h"
#include "platform/runtime/RuntimeError.h"
#include "recorder/WavFileParts.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace recorder {

// Each half holds H file samples, which become playBlockSize output samples once stuffed by F, so
// F must be set first (takeHeader or startOnRecording). Example: playBlockSize 4096 at F 2 gives H
// 2048, a play buffer of 4097 words holding both halves, and 4096 read bytes, enough for 16-bit
// samples.
void WavPlayback::sizeBuffers(int32_t playBlockSize) {
    state_.H = playBlockSize / state_.F;
    playBuffer_.assign(std::size_t(2 * state_.H + 1), 0);
    readBuffer_.assign(std::size_t(state_.H), 0);
    readBytes_.assign(std::size_t(state_.H) * 2, 0);
}

void WavPlayback::releaseBuffers() {
    // With H at zero, take returns 0 for any block, since no samples remain in the half.
    playBuffer_.assign(1, 0);
    readBuffer_.assign(1, 0);
    state_.H = 0;
    state_.halfOffset = 0;
}

void WavPlayback::rewindCursors() {
    state_.fillHalf = state_.fillPosition = state_.halfOffset = state_.playingHalf = state_.ahead = 0;
}

void WavPlayback::takeHeader(const WavHeaderFields& header, int32_t samplingRate) {
    const int32_t rate = header.sampleRate;
    headerBits_ = header.bitsPerSample;
    headerDataSize_ = header.dataSize;
    // A rate above samplingRate would make the factor zero, and a rate of zero would divide by
    // zero. Both are refused before the division.
    if (rate <= 0 || rate > samplingRate)
        runtime::raise(runtime::err::kDivisionByZero, kWavFileSource,
                       header.wavTags
                           ? "The file's sample rate of " + std::to_string(rate) + " Hz cannot be played"
                           : std::string("The file has no WAV header"));
    const int32_t f = samplingRate / rate;
    // Only whole factors whose blocks tile a half can be zero-stuffed.
    if (!isRateFactor(f)) runtime::raise(kInvalidFileFormat, kWavFileSource, "Invalid file format");
    state_.F = f;
    state_.bytesPerSample = headerBits_ == 8 ? 1 : 2;
    const int64_t dataBytes = headerDataSize_;
    // Positions here count from 1, so this is the first byte after the header's data. A position
    // at or past the end of the file means there is no trailer.
    trailerPosition_ = headerDataSize_ >= 0 ? dataBytes + kFirstSamplePosition : 0;
    if (trailerPosition_ >= state_.fileSize) trailerPosition_ = 0;
    // A data size that the file holds ends the samples; otherwise they run to the end of the file.
    state_.dataEnd = (headerDataSize_ > 0 && kHeaderLength + dataBytes <= state_.fileSize)
                         ? kHeaderLength + dataBytes
                         : state_.fileSize;
}

// The log starts as one empty record. The samples end just before a trailer marker if one is
// found; otherwise dataEnd is kept from takeHeader.
int32_t WavPlayback::readTrailer(files::File& file, std::vector<LogRecord>& log) {
    State& s = state_;
    log.assign(1, LogRecord{});
    int32_t tracks = 0;
    auto markerAt = [&](int64_t position) {
        // markerAt takes a position counted from 1 and reads from position - 1. The whole marker
        // must lie inside the file.
        if (position <= 0 || position + kMarkerLength - 1 > s.fileSize) return false;
        uint8_t m[kMarkerLength];
        std::size_t got = 0;
        return file.readAt(position - 1, m, got) == 0 && got == std::size_t(kMarkerLength) &&
               std::memcmp(m, kTrailerMarker, kMarkerLength) == 0;
    };
    if (trailerPosition_ != 0 && !markerAt(trailerPosition_)) {
        trailerPosition_ = 0;
        // A file may hold 16-bit samples under an 8-bit header; where the marker lies tells.
        const int64_t wide = int64_t(headerDataSize_) * 2 + kFirstSamplePosition;
        if (headerBits_ == 8 && headerDataSize_ > 0 && markerAt(wide)) {
            s.bytesPerSample = 2;
            trailerPosition_ = wide;
        }
    }
    if (trailerPosition_ != 0) {
        // trailerPosition is counted from 1, so one less is the marker's offset counted from 0.
        // The samples stop before it.
        s.dataEnd = trailerPosition_ - 1;
        const int64_t textStart = trailerPosition_ - 1 + kMarkerLength;
        const int64_t textBytes = std::min<int64_t>(s.fileSize - textStart, kMaxTrailerBytes);
        std::vector<uint8_t> text(std::size_t(std::max<int64_t>(0, textBytes)));
        std::size_t got = 0;
        if (!text.empty() && file.readAt(textStart, text, got) == 0) {
            text.resize(got);
            tracks = ParseLogText(log, text);
        }
    }
    // Samples are whole: the data ends on a sample boundary.
    s.dataEnd = kHeaderLength +
                (std::max<int64_t>(0, s.dataEnd - kHeaderLength) / s.bytesPerSample) * s.bytesPerSample;
    for (LogRecord& r : log) {
        // All-zero records are left untouched, including the empty one that assign put in place.
        if (r.TunedFrequency == 0 && r.Start == 0 && r.End == 0) continue;
        auto clampOffset = [&](int32_t v) {
            const int64_t c = std::clamp<int64_t>(v, kHeaderLength, s.dataEnd);
            // An offset is clamped into the data and rounded down to a sample start. Example: with
            // 2-byte samples, kHeaderLength + 7 becomes kHeaderLength + 6.
            return clamp32(kHeaderLength + (c - kHeaderLength) / s.bytesPerSample * s.bytesPerSample);
        };
        r.Start = clampOffset(r.Start);
        r.End = clampOffset(r.End);
    }
    return tracks;
}

void WavPlayback::startOnRecording(int64_t fileSize, int32_t factor, int32_t bytesPerSample) {
    state_.numSamples = 0;
    clearEnd();
    state_.fileSize = fileSize;
    state_.F = factor;
    state_.bytesPerSample = bytesPerSample;
    state_.filePosition = kFirstSamplePosition;
}

int32_t WavPlayback::fill(files::File& file, bool& ended) {
    State& s = state_;
    const int32_t H = s.H;
    const int32_t bps = s.bytesPerSample;
    const int64_t wanted = int64_t(H) * bps;
    // filePosition counts from 1. Only the bytes left before dataEnd are read, and never more than
    // one half.
    const int64_t available = std::clamp<int64_t>(s.dataEnd - (s.filePosition - 1), 0, wanted);
    std::size_t got = 0;
    const int32_t rc = available > 0
                           ? file.readAt(s.filePosition - 1,
                                         std::span<uint8_t>(readBytes_).first(std::size_t(available)), got)
                           : 0;
    if (rc != 0) {
        s.endOfData = true;
        ended = true;
        return rc;
    }
    // Past the data (or a file cut short) is silence, never trailer bytes.
    const std::size_t whole = got / std::size_t(bps);
    for (std::size_t k = 0; k < std::size_t(H); ++k) {
        int16_t v = 0;
        if (k < whole)
            v = bps == 1 ? int16_t((int32_t(readBytes_[k]) - 128) * 256)
                         : int16_t(uint16_t(readBytes_[2 * k] | uint16_t(readBytes_[2 * k + 1]) << 8));
        readBuffer_[k] = v;
    }
    DebugTools::CopyWords(readBuffer_.data(), playBuffer_.data() + s.fillPosition, H);
    // The cursor advances a full half even when fewer bytes came back, so the next pass of the end
    // test sees the data as ended.
    s.filePosition += wanted;
    ++s.ahead;
    if (s.filePosition - 1 >= s.dataEnd) {
        s.endOfData = true;
        // The half holding the end is recorded for playedOut. The cursors go back to the first
        // sample, into half 0, for a later pass.
        s.endHalf = s.fillHalf;
        s.filePosition = kFirstSamplePosition;
        s.fillHalf = 0;
        s.fillPosition = 0;
        ended = true;
    } else {
        s.fillHalf = 1 - s.fillHalf;
        s.fillPosition = s.fillHalf * H;
        ended = false;
    }
    return 0;
}

int32_t WavPlayback::take(std::span<int16_t> out, int32_t count, bool& switched) {
    State& s = state_;
    switched = false;
    const int32_t F = s.F;
    const int32_t H = s.H;
    // A block of count output samples takes count / F file samples, but never more than the
    // playing half still holds. Example: count 2048, F 6 and 100 samples left gives 100.
    const int32_t m = std::min(count / F, H - s.halfOffset);
    if (m <= 0) return 0;
    s.numSamples += m;
    const int16_t* src =
        playBuffer_.data() + std::size_t(H) * std::size_t(s.playingHalf) + std::size_t(s.halfOffset);
    for (int32_t k = 0; k < m; ++k)
        out[std::size_t(k) * std::size_t(F)] = src[k];
    s.halfOffset += m;
    if (s.halfOffset >= H) {
        s.halfOffset = 0;
        s.playingHalf = 1 - s.playingHalf;
        // Finishing a half frees it for wantsRead. The floor at zero keeps the count from going
        // negative.
        s.ahead = std::max(s.ahead - 1, 0);
        switched = true;
    }
    return m;
}

bool WavPlayback::playedOut() {
    State& s = state_;
    if (!s.endOfData) return false;
    if (s.runOut) return true;
    // The half just left is the one before the half now playing.
    if (1 - s.playingHalf != s.endHalf) return false;
    // When the end half has just finished playing, the half now playing is zeroed as the silence
    // that follows it. The next switch after that reports the playback over.
    std::fill_n(playBuffer_.begin() + std::ptrdiff_t(s.H) * s.playingHalf, s.H, int16_t{0});
    s.runOut = true;
    return false;
}

void WavPlayback::rewind() {
    // fill already moved the fill cursors back when the data ended, so only the read and play
    // cursors are reset here.
    state_.filePosition = kFirstSamplePosition;
    state_.halfOffset = 0;
    state_.playingHalf = 0;
    state_.ahead = 0;
}

void WavPlayback::seek(int64_t start) {
    // The stored value counts from 1, so any start of 0 or more is nonzero and marks a seek as
    // pending. numSamples becomes the sample index: start = kHeaderLength + 200 with 2-byte
    // samples gives 100.
    state_.seekPosition = start + 1;
    state_.numSamples = (start - kHeaderLength) / state_.bytesPerSample;
}

void WavPlayback::startSeek() {
    // seekPosition stays set until endSeek, so seekPending remains true across this call.
    state_.filePosition = state_.seekPosition;
    rewindCursors();
    clearEnd();
}

} // namespace recorder
