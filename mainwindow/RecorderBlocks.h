// The recorder as the block drivers reach it.
#pragma once

#include "dsp/BlockDriverPorts.h"

namespace recorder {
// Only declared here, so the header needs no wav file header; the source file includes it.
class clsWavFile;
}

namespace mainwindow {

// Forwards each block driver call to the wav file it wraps; the source file narrows the counts on
// the way.
class WavFileRecorder final : public Nerix::BlockRecorder {
public:
    explicit WavFileRecorder(recorder::clsWavFile& wav) : wav_(wav) {}
    bool PlayingBlocks() const override;
    bool Recording() const override;
    void GetNextSamples(int16_t* block, int32_t n) override;
    void AddSamples(const int16_t* block, int32_t n) override;
    void AddSilence(int64_t samples) override;
    bool IsPlaying() const override;

private:
    // A reference, so the wav file must outlive this recorder.
    recorder::clsWavFile& wav_;
};

} // namespace mainwindow
