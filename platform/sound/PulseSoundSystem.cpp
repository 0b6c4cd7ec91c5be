// The PulseAudio backend: the device lists read from a server connection (PulseConnection.h), and the
// streams whose callbacks on the connection's main loop thread feed the looping buffers.
#include "platform/sound/PulseSoundSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <pulse/pulseaudio.h>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/RuntimeError.h"
#include "platform/sound/HostSoundSystem.h"
#include "platform/sound/LoopingBuffer.h"
#include "platform/sound/PulseConnection.h"

namespace sound {
namespace {

// The playback stream's latency asked of the server, in blocks. What it holds is part of the engine's
// playback buffer and counts against the looping buffer's depth, so a deeper queue costs no delay; it is
// asked deep because the server, not our client thread, rides out a busy moment: that thread runs at the
// program's priority and answers a request late beside a user's compile, while the server plays on from
// what it holds. A null sink grants about half of it.
constexpr uint32_t kServerBlocks = 6;
// The capture fragment, in blocks: the server hands a fragment's blocks over together, and a longer
// burst eats the engine ring's margin against the reader catching the writer (see the RtAudio backend).
constexpr uint32_t kCaptureFragmentBlocks = 1;
// A capture stream that brings nothing for this long while it runs asks the server whether it is there;
// one that has not answered within kServerWaitMicroseconds stopped answering. A server that answers was
// only late, or this program was stopped, as a loaded machine does to both.
constexpr int64_t kCaptureStallMicroseconds = 1'500'000;

// One direction's stream on the server. The stream exists only between start and stop: a stopped buffer
// leaves the server nothing to serve, as if no client were there.
class PulseStream final : public DeviceStream {
public:
    PulseStream(std::shared_ptr<Connection> connection, std::string device, Direction direction)
        : connection_(std::move(connection)), device_(std::move(device)), direction_(direction) {}
    ~PulseStream() override { close(); }

    // Connects once to try the device and format, so that a refusal is told when the devices are prepared.
    void open(LoopingBuffer& buffer, int32_t framesPerBlock) override {
        close();
        buffer_ = &buffer;
        frameBytes_ = static_cast<size_t>(buffer.channels()) * sizeof(int16_t);
        blockBytes_ = static_cast<uint32_t>(static_cast<size_t>(framesPerBlock) * frameBytes_);
        LoopLock lock(connection_->loop());
        connect();
        if (direction_ == Direction::Capture) tellHold();
        release();
    }

    void close() noexcept override {
        if (!stream_) return;
        LoopLock lock(connection_->loop());
        release();
    }

    // A stream that cannot be made again reads as lost, and the engine treats it as a device that failed.
    void start() override {
        if (!buffer_) runtime::raise(err::kInvalidCall, kSource);
        LoopLock lock(connection_->loop());
        release();
        failed_.store(false);
        stalled_.store(false);
        askedAt_.store(0);
        const bool capture = direction_ == Direction::Capture;
        // A record stream brings blocks as soon as it is connected.
        running_ = capture;
        if (capture) lastData_.store(steadyMicroseconds(), std::memory_order_release);
        try {
            connect();
        } catch (const runtime::RuntimeError& e) {
            running_ = false;
            lastData_.store(0, std::memory_order_release);
            reason_ = e.Description();
            failed_.store(true, std::memory_order_release);
            return;
        }
        if (capture) {
            tellHold();
            return;
        }
        // The queue is filled before the stream runs, and the blocks that fill it are not yet played.
        const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
        queueBytes_ = granted ? granted->tlength : blockBytes_ * kServerBlocks;
        buffer_->setDeviceQueue(static_cast<int32_t>((queueBytes_ + blockBytes_ / 2) / blockBytes_));
        running_ = true;
        fill(pa_stream_writable_size(stream_));
        Connection::send(pa_stream_cork(stream_, 0, nullptr, nullptr));
    }

    void stop() noexcept override {
        if (!stream_) return;
        // Callbacks run under the lock, so once it is held none is inside the buffer.
        LoopLock lock(connection_->loop());
        release();
    }

    void setLive(bool live) noexcept override {
        live_.store(live, std::memory_order_relaxed);
        if (!stream_) return;
        LoopLock lock(connection_->loop());
        const pa_buffer_attr attr = playbackAttr();
        Connection::send(pa_stream_set_buffer_attr(stream_, &attr, nullptr, nullptr));
    }

    bool lost() const noexcept override {
        if (failed_.load(std::memory_order_acquire) || stalled_.load(std::memory_order_acquire)) return true;
        const int64_t last = lastData_.load(std::memory_order_acquire);
        const int64_t now = steadyMicroseconds();
        if (last == 0 || now - last < kCaptureStallMicroseconds) {
            askedAt_.store(0, std::memory_order_relaxed);
            return false;
        }
        const int64_t asked = askedAt_.load(std::memory_order_relaxed);
        if (asked == 0) {
            askedAt_.store(now, std::memory_order_relaxed);
            connection_->ask();
            return false;
        }
        if (connection_->lastAnswer() >= asked) {
            // The server is there: the silence starts over.
            int64_t silentSince = last;
            lastData_.compare_exchange_strong(silentSince, now, std::memory_order_acq_rel);
            askedAt_.store(0, std::memory_order_relaxed);
            return false;
        }
        if (now - asked < static_cast<int64_t>(kServerWaitMicroseconds)) return false;
        if (!stalled_.exchange(true)) connection_->markUnanswered();
        return true;
    }
    std::string lossReason() const override {
        if (failed_.load(std::memory_order_acquire)) return reason_;
        return lost() ? kNoAnswerReason : std::string();
    }

private:
    // Under the lock: makes the stream and waits, within the bound, until the server has it ready; raises
    // kNoDriver with the reason otherwise.
    void connect() {
        if (connection_->failed()) runtime::raise(err::kNoDriver, kSource, connection_->reason());
        const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(buffer_->sampleRate()),
                                  static_cast<uint8_t>(buffer_->channels())};
        stream_ = pa_stream_new(connection_->context(), kClientName, &spec, nullptr);
        if (!stream_) runtime::raise(err::kNoDriver, kSource, connection_->reason());
        pa_stream_set_state_callback(stream_, &PulseStream::onState, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(-1);
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        // Latency adjusted so the server's own buffering follows these sizes. A record stream connects
        // running: connected corked, it left its source at the latency it had (a sink's monitor with
        // nothing else asking renders up to 2 s ahead), and its first block waited for that.
        const bool capture = direction_ == Direction::Capture;
        // Playback keeps its latency known (see fill).
        const auto flags = static_cast<pa_stream_flags_t>(
            (capture ? 0
                     : PA_STREAM_START_CORKED | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING) |
            PA_STREAM_ADJUST_LATENCY);
        const char* device = device_.c_str();
        int connected = 0;
        if (capture) {
            attr.fragsize = blockBytes_ * kCaptureFragmentBlocks;
            pa_stream_set_read_callback(stream_, &PulseStream::onRead, this);
            connected = pa_stream_connect_record(stream_, device, &attr, flags);
        } else {
            attr = playbackAttr();
            pa_stream_set_write_callback(stream_, &PulseStream::onWrite, this);
            pa_stream_set_underflow_callback(stream_, &PulseStream::onUnderflow, this);
            connected = pa_stream_connect_playback(stream_, device, &attr, flags, nullptr, nullptr);
        }
        const bool answered = connected == 0 && connection_->waitFor([&] {
            const pa_stream_state_t state = pa_stream_get_state(stream_);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        });
        if (connected == 0 && pa_stream_get_state(stream_) == PA_STREAM_READY) return;
        const std::string reason = connected == 0 && !answered ? kNoAnswerReason : connection_->reason();
        release();
        runtime::raise(err::kNoDriver, kSource, reason);
    }

    // Under the lock, on a connected record stream. The server keeps what this program does not take, up to
    // its queue (about 21.8 s), and what is on its way to the program, a few blocks; after a stop of the
    // program it hands all of it over at once. Said a little long, what it let go is counted in its place
    // but for those blocks, which are counted once blocks come on time again; said short, a stop would be
    // counted too long, and the ring would lack room for what came.
    void tellHold() noexcept {
        constexpr uint32_t kOnTheWayBlocks = 8;
        if (const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_); granted && blockBytes_ > 0)
            buffer_->setDeviceHold(static_cast<int32_t>(
                std::min<uint32_t>(granted->maxlength / blockBytes_ + kOnTheWayBlocks, INT32_MAX)));
    }

    // The server's own request size (a quarter of the queue) is kept: a whole block would leave the sink
    // no latency of its own (the server splits the queue less two requests between sink and stream), and
    // it would then wake far more often. Live, the stream has no prebuffer: the server's position runs on
    // through an underrun, as a sound card's does, and it plays silence and lets go of what comes too late
    // instead of pausing and adding the pause to the delay for good. Not live, it pauses until a block has
    // come, and every block is heard.
    pa_buffer_attr playbackAttr() const noexcept {
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = blockBytes_ * kServerBlocks;
        attr.prebuf = live_.load(std::memory_order_relaxed) ? 0 : blockBytes_;
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        return attr;
    }

    // Under the lock.
    void release() noexcept {
        running_ = false;
        lastData_.store(0, std::memory_order_release);
        if (!stream_) return;
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_CREATING) {
            connection_->adopt(stream_);
        } else {
            // Disconnecting does not drain, so nothing here waits for the server.
            if (state == PA_STREAM_READY) pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        stream_ = nullptr;
    }

    static void onState(pa_stream* stream, void* user) {
        auto* self = static_cast<PulseStream*>(user);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        // Our own disconnect clears this callback first, so an end seen here is the server's.
        if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && !self->failed_.load()) {
            self->running_ = false;
            self->lastData_.store(0, std::memory_order_release);
            self->reason_ = self->connection_->reason();
            self->failed_.store(true, std::memory_order_release);
        }
        Connection::signal(self->connection_.get());
    }

    static void onRead(pa_stream* stream, size_t, void* user) {
        auto* self = static_cast<PulseStream*>(user);
        for (;;) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
            // A hole in the stream (no data where bytes are counted) is heard as silence.
            if (self->running_) {
                self->buffer_->deviceCapture(static_cast<const int16_t*>(data),
                                             static_cast<int32_t>(bytes / self->frameBytes_));
                self->lastData_.store(steadyMicroseconds(), std::memory_order_release);
            }
            pa_stream_drop(stream);
        }
    }

    static void onWrite(pa_stream*, size_t bytes, void* user) {
        static_cast<PulseStream*>(user)->fill(bytes);
    }

    // Not live, a server that ran out stops until it has a block again, and asks for nothing meanwhile,
    // having asked for all it lacks: it is given a block at once, silence if none has come, so a late UI
    // thread only stretches the time.
    static void onUnderflow(pa_stream* stream, void* user) {
        auto* self = static_cast<PulseStream*>(user);
        const size_t bytes = pa_stream_writable_size(stream);
        if (self->running_ && !self->buffer_->live() && bytes != static_cast<size_t>(-1))
            self->fill(bytes, true);
    }

    // The server asks for what it lacks of its queue; once it lacks all of it, the blocks it held have been
    // played. While the queue still holds some, a block the UI thread has not handed over yet is waited
    // for; once it has run dry, the live server plays on without us and silence keeps our place in its
    // time until a block has come (those after it are on their way), and one that is not waits for the
    // next block.
    void fill(size_t bytes, bool stopped = false) noexcept {
        if (!running_) return;
        tellHeld();
        if (bytes >= queueBytes_) buffer_->deviceQueueRanDry();
        size_t owed = stopped ? blockBytes_ : 0;
        while (bytes >= frameBytes_) {
            // Not live, every block is waited for, unless the server stopped for want of one.
            const bool dry = (bytes >= queueBytes_ && buffer_->live()) || owed > 0;
            void* data = nullptr;
            size_t size = bytes;
            if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data) return;
            size = std::min(size, bytes);
            if (owed > 0) size = std::min(size, owed);
            size -= size % frameBytes_;
            const int32_t given = size == 0
                                      ? 0
                                      : buffer_->devicePlay(static_cast<int16_t*>(data),
                                                            static_cast<int32_t>(size / frameBytes_),
                                                            dry ? LoopingBuffer::Shortfall::SilenceUntilABlock
                                                                : LoopingBuffer::Shortfall::Wait);
            if (given == 0) {
                pa_stream_cancel_write(stream_);
                return;
            }
            const size_t written = static_cast<size_t>(given) * frameBytes_;
            if (pa_stream_write(stream_, data, written, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            bytes -= written;
            owed -= std::min(owed, written);
            // The ring ran out: what the server still lacks waits for its next request.
            if (written < size) return;
        }
    }

    // The server splits the latency between the stream's queue and the sink, and grants what the sink can
    // do: only its answer, not the blocks handed, says how far ahead of the ear the buffer's depth reaches.
    void tellHeld() noexcept {
        pa_usec_t latency = 0;
        int negative = 0;
        if (pa_stream_get_latency(stream_, &latency, &negative) < 0 || negative) return;
        const pa_usec_t block = pa_bytes_to_usec(blockBytes_, pa_stream_get_sample_spec(stream_));
        if (block > 0) buffer_->setDeviceHeld(static_cast<int32_t>((latency + block / 2) / block));
    }

    std::shared_ptr<Connection> connection_;
    std::string device_;
    Direction direction_;
    LoopingBuffer* buffer_ = nullptr;
    size_t frameBytes_ = sizeof(int16_t);
    uint32_t blockBytes_ = 0;
    uint32_t queueBytes_ = 0; // the playback queue the server granted
    std::atomic<bool> live_{true};
    pa_stream* stream_ = nullptr;
    // Under the lock; the UI thread reads reason_ only once failed_ says it is written.
    bool running_ = false;
    std::string reason_;
    std::atomic<bool> failed_{false};
    // The capture stream's last data, 0 while it does not run; a stall seen once stays lost until the
    // next start.
    mutable std::atomic<int64_t> lastData_{0};
    mutable std::atomic<bool> stalled_{false};
    // When the UI thread asked the server about a silent capture stream; 0 while none is asked.
    mutable std::atomic<int64_t> askedAt_{0};
};

// What one listing gathers on the main loop's thread.
struct Listing {
    Connection* connection;
    std::string defaultSink;
    std::string defaultSource;
    DeviceListBuilder playback;
    DeviceListBuilder capture;
};

class PulseSoundSystem final : public HostSoundSystem {
public:
    explicit PulseSoundSystem(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {
        enumerate();
    }

    std::vector<DeviceEntry> PlaybackDevices() override { return playback_; }
    std::vector<DeviceEntry> CaptureDevices() override { return capture_; }

    std::unique_ptr<PlaybackDevice> CreatePlaybackDevice(const std::string& id) override {
        requireListed(playback_, id, kSource);
        return std::make_unique<ServerPlaybackDevice>(streams(id, Direction::Playback), hub());
    }
    std::unique_ptr<CaptureDevice> CreateCaptureDevice(const std::string& id) override {
        requireListed(capture_, id, kSource);
        return std::make_unique<ServerCaptureDevice>(streams(id, Direction::Capture), hub());
    }

    // A connection that failed (the server went away) stays failed: a server that came back is
    // reached through a new one. Streams of the old one keep it until they are closed.
    void RefreshDevices() override {
        bool usable = false;
        if (connection_) {
            LoopLock lock(connection_->loop());
            usable = !connection_->failed();
        }
        if (!usable) {
            connection_.reset();
            try {
                connection_ = Connection::open();
            } catch (const runtime::RuntimeError&) {
            }
        }
        enumerate();
    }

private:
    // A device's streams stay on the connection it was made on, even after a refresh made a new one.
    StreamMaker streams(const std::string& id, Direction direction) const {
        return [connection = connection_, id, direction] {
            return std::make_unique<PulseStream>(connection, id, direction);
        };
    }

    void enumerate() {
        playback_.clear();
        capture_.clear();
        if (!connection_) return;
        LoopLock lock(connection_->loop());
        if (connection_->failed()) return;
        pa_context* context = connection_->context();
        Listing listing{connection_.get(), {}, {}, {}, {}};
        const auto onServer = [](pa_context*, const pa_server_info* info, void* user) {
            auto* l = static_cast<Listing*>(user);
            if (info && info->default_sink_name) l->defaultSink = info->default_sink_name;
            if (info && info->default_source_name) l->defaultSource = info->default_source_name;
            Connection::signal(l->connection);
        };
        const auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* user) {
            auto* l = static_cast<Listing*>(user);
            if (eol == 0 && info)
                l->playback.add({describe(info->description, info->name), info->name},
                                l->defaultSink == info->name);
            Connection::signal(l->connection);
        };
        const auto onSource = [](pa_context*, const pa_source_info* info, int eol, void* user) {
            auto* l = static_cast<Listing*>(user);
            if (eol == 0 && info)
                l->capture.add({describe(info->description, info->name), info->name},
                               l->defaultSource == info->name);
            Connection::signal(l->connection);
        };
        // The defaults come first: each list puts its default at the front as it is read.
        if (!connection_->finish(pa_context_get_server_info(context, onServer, &listing))) return;
        if (!connection_->finish(pa_context_get_sink_info_list(context, onSink, &listing))) return;
        if (!connection_->finish(pa_context_get_source_info_list(context, onSource, &listing))) return;
        playback_ = listing.playback.take();
        capture_ = listing.capture.take();
    }

    static std::string describe(const char* description, const char* name) {
        return description && *description ? description : name;
    }

    std::shared_ptr<Connection> connection_;
    std::vector<DeviceEntry> playback_;
    std::vector<DeviceEntry> capture_;
};

} // namespace

std::unique_ptr<SoundSystem> createPulseSoundSystem() {
    return std::make_unique<PulseSoundSystem>(Connection::open());
}

} // namespace sound
